// Room in the player's fighter bays.
#include "ai/carried_fighters.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// The first weapon that is a bay for the class, with one mounted on the player's ship; -1 when none.
int FindPlayerBay(const GameState& game, std::int16_t fighter_class) {
    const std::size_t count = std::min(game.scenario.weapons.size(), kWeaponBankCount);
    for (std::size_t w = 0; w < count; ++w) {
        const Weapon& weapon = game.scenario.weapons[w];
        if (weapon.guidance == kWeaponGuidanceFighterBay && game.player->weapon_banks[w].mounted >= 1 &&
            weapon.ammo_type == fighter_class + kFirstScenarioId) {
            return static_cast<int>(w);
        }
    }
    return -1;
}

// The first outfit with an ammunition pair for the bay; -1 when none.
int FindBayOutfit(const GameState& game, int bay) {
    const std::size_t count = std::min(game.scenario.outfits.size(), game.outfit_counts.size());
    for (std::size_t o = 0; o < count; ++o) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(game.scenario.outfits[o])) {
            if (pair.kind == kOutfitEffectAmmunition && pair.value == bay) {
                return static_cast<int>(o);
            }
        }
    }
    return -1;
}

}  // namespace

bool Player_FighterBayHasRoom(const GameState& game, std::int16_t fighter_class, std::int16_t outfit,
                              std::int16_t bay_weapon) {
    int outfit_index = outfit;
    int aboard = 0;
    if (outfit == -1 && bay_weapon == -1) {
        const int bay = FindPlayerBay(game, fighter_class);
        if (bay < 0) {
            return false;
        }
        outfit_index = FindBayOutfit(game, bay);
        if (outfit_index < 0) {
            return false;
        }
        aboard = game.player->weapon_banks[static_cast<std::size_t>(bay)].ammo;
    } else if (outfit == -1 || bay_weapon == -1) {
        return false;
    } else {
        if (outfit_index < 0 || static_cast<std::size_t>(outfit_index) >= game.outfit_counts.size()) {
            return false;
        }
        aboard = game.outfit_counts[static_cast<std::size_t>(outfit_index)];
    }
    const Outfit* record = Table_AtIndex(game.scenario.outfits, outfit_index);
    if (record == nullptr) {
        return false;
    }
    int in_space = 0;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& ship = game.ships[i];
        if (ship.in_use && ship.ship_class_id == fighter_class && ship.squad_leader_ship_slot == 0 &&
            ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter) && ship.mission_fleet_slot == -1) {
            ++in_space;
        }
    }
    return aboard + in_space < record->max_count;
}

std::int16_t Npc_SpawnCarriedFighter(GameState& /*game*/, Ship& /*carrier*/, int /*bay_weapon*/) {
    return -1;
}

bool Carrier_LaunchFighter(GameState& /*game*/, Ship& /*carrier*/) {
    return false;
}

}  // namespace game
