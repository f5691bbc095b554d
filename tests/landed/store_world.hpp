// The store tests' galaxy: one port with an outfitter and a shipyard, two ship classes and a few
// outfits, and a player in the courier with credits to spare. Header-only, so that both the rule
// tests and the window tests build it.
#pragma once

#include <cstdint>
#include <memory>

#include "ai/ai_codes.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace store_world {

inline constexpr std::int16_t kPort = 150;
inline constexpr std::int16_t kCourier = 128;  // the player's: price 20,000, free mass 100
inline constexpr std::int16_t kHauler = 129;   // price 50,000, a two-line grid label
inline constexpr std::int16_t kWidget = 128;   // price 100, mass 5, at most 10
inline constexpr std::int16_t kCharm = 129;    // price 1,000, massless, not sellable
inline constexpr std::int32_t kCredits = 100000;

inline testkit::TablesBuilder MakeTables() {
    testkit::TablesBuilder tables;
    tables.System(128, "Home");
    game::Stellar& port = tables.Stellar(kPort, "Harbor");
    port.tech_level = 5;
    port.present = true;
    port.system_index = 0;
    port.flags = 0x01 | 0x04 | 0x08;

    game::ShipClass& courier = tables.Ship(kCourier, "Courier");
    courier.mass = 100;
    courier.free_mass = 100;
    courier.price = 20000;
    courier.tech_level = 1;
    courier.max_fuel = 300;
    courier.shipyard_chance = 100;
    courier.hire_chance = 100;
    courier.texts[0] = "Courier";
    courier.texts[2] = "Swift";
    game::ShipClass& hauler = tables.Ship(kHauler, "Hauler");
    hauler.mass = 300;
    hauler.free_mass = 200;
    hauler.price = 50000;
    hauler.tech_level = 2;
    hauler.max_fuel = 600;
    hauler.shipyard_chance = 100;
    hauler.hire_chance = 100;
    hauler.texts[0] = "Hauler\\n(heavy)";
    hauler.texts[2] = "Big";

    game::Outfit& widget = tables.Outfit(kWidget, "Widget");
    widget.price = 100;
    widget.mass = 5;
    widget.max_count = 10;
    widget.tech_level = 1;
    widget.outfitter_chance = 100;
    widget.store_label = "Widget";
    widget.group_text = "widget";
    widget.text_939 = "widgets";
    game::Outfit& charm = tables.Outfit(kCharm, "Charm");
    charm.price = 1000;
    charm.max_count = 5;
    charm.tech_level = 1;
    charm.outfitter_chance = 100;
    charm.flags = 0x0008;
    charm.store_label = "Lucky\\ncharm";
    charm.group_text = "charm";
    charm.text_939 = "charms";
    return tables;
}

inline std::unique_ptr<game::GameState> MakeGame(testkit::TablesBuilder& tables) {
    auto game = std::make_unique<game::GameState>();
    game->scenario = tables.Take();
    game->random.seed(42);
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = kCourier - 128;
    player.credits = kCredits;
    player.current_system_id = 0;
    player.ai_secondary_target_slot = kPort;
    player.active_weapon_bank_slot = -1;
    return game;
}

inline std::int16_t& Held(game::GameState& game, std::int16_t outfit_id) {
    return game.outfit_counts[static_cast<std::size_t>(outfit_id - 128)];
}

// Fills slots 1..count with the player's escorts.
inline void AddEscorts(game::GameState& game, int count) {
    for (int slot = 1; slot <= count; ++slot) {
        game::Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        ship.in_use = true;
        ship.squad_leader_ship_slot = 0;
        ship.ai_behavior_code = game::AiCode(game::AiBehavior::Escort);
        ship.mission_fleet_slot = -1;
    }
}

}  // namespace store_world
