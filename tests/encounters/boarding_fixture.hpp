// A small boarding world for the boarding rule tests: the AI test tables, the player in the runabout
// (strength 100, crew 10) and a disabled hauler of a trader population in slot 5 as the player's target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

#include "ai/ai_codes.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"

namespace testkit {

inline constexpr std::int16_t kBoardedSlot = 5;
inline constexpr std::int16_t kBoardedDude = 3;
// Outfit indexes the boarding tests fill in.
inline constexpr std::size_t kMissileRacks = 20;  // ammunition for the missile launcher
inline constexpr std::size_t kMarinesOutfit = 21;
inline constexpr std::size_t kRecruitsOutfit = 22;  // negative marines

class BoardingWorld {
public:
    BoardingWorld() {
        game::GameState& g = *game;
        game::ShipClass& player_class = Class(kAiPlayerHull);
        player_class.crew = 10;
        player_class.cargo_space = 30;
        game::ShipClass& hauler = Class(kAiTrader);
        hauler.crew = 20;
        hauler.cargo_space = 0;
        hauler.max_fuel = 0;
        hauler.price = 0;
        hauler.max_armor = 300;
        target = &PlaceAiShip(g, kBoardedSlot, kAiTrader, kAiMilitia, 40.0f, 0.0f);
        target->dude_index = kBoardedDude;
        // No ammunition the player could use unless a test mounts a launcher.
        for (game::WeaponBank& bank : target->weapon_banks) {
            bank.ammo = 0;
        }
        g.player->primary_target_ship_slot = kBoardedSlot;
        g.player->ship_class_id = kAiPlayerHull;
    }

    game::ShipClass& Class(std::int16_t index) { return game->scenario.ship_classes[static_cast<std::size_t>(index)]; }
    game::DudeDef& Dude() { return game->scenario.dude_defs[static_cast<std::size_t>(kBoardedDude)]; }
    game::Outfit& OutfitAt(std::size_t index) { return game->scenario.outfits[index]; }

    // An escort of the player in `slot` of class `ship_class`.
    game::Ship& AddEscort(std::int16_t slot, std::int16_t ship_class) {
        game::Ship& escort = PlaceAiShip(*game, slot, ship_class, -1, 100.0f, 100.0f);
        escort.squad_leader_ship_slot = 0;
        escort.ai_behavior_code = game::AiCode(game::AiBehavior::Escort);
        return escort;
    }

    // The missile launcher on the player and missile racks as its ammunition outfit.
    void MountMissileLauncher() {
        game::Outfit& racks = OutfitAt(kMissileRacks);
        racks.name = "Missile Rack";
        racks.group_text = "missile";
        racks.text_939 = "missiles";
        racks.effect_kind_1 = 3;
        racks.effect_value_1 = static_cast<std::int16_t>(kAiMissile);
        racks.max_count = 1000;
        game->player->weapon_banks[static_cast<std::size_t>(kAiMissile)].mounted = 1;
        game->scenario.weapons[static_cast<std::size_t>(kAiMissile)].max_ammo = 12;
    }

    std::unique_ptr<game::GameState> game = MakeAiGame();
    game::Ship* target = nullptr;
};

}  // namespace testkit
