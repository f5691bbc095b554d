// The store tests' galaxy.
#include "store_fixture.hpp"

#include <cstddef>

namespace store_test {

// Builds the small galaxy the store tests run in, and a game set in it. MakeStoreTables adds
// stellars, two ship classes and one outfit to the law tests' tables. A test can go on altering
// the returned builder until MakeStoreGame takes the tables out of it; from then on changes belong
// in game->scenario. SetPairs fills an outfit's slots in order from the first, takes at most four
// pairs and leaves the slots past the end of the list as they were.
void SetPairs(game::Outfit& outfit, std::initializer_list<std::pair<std::int16_t, std::int16_t>> pairs) {
    std::int16_t* kinds[] = {&outfit.effect_kind_1, &outfit.effect_kind_2, &outfit.effect_kind_3,
                             &outfit.effect_kind_4};
    std::int16_t* values[] = {&outfit.effect_value_1, &outfit.effect_value_2, &outfit.effect_value_3,
                              &outfit.effect_value_4};
    std::size_t k = 0;
    for (const auto& [kind, value] : pairs) {
        *kinds[k] = kind;
        *values[k] = value;
        ++k;
    }
}

testkit::TablesBuilder MakeStoreTables() {
    testkit::TablesBuilder tables = law_test::MakeLawTables();
    game::Stellar& port = tables.Stellar(kPort, "Port");
    port.government = law_test::kCore;
    port.tech_level = 5;
    // Special tech 7 puts tech 7 items on sale here although the level is only 5, while tech 6 is
    // still refused.
    port.special_techs = {7, 0x7FFF, 0, 0, 0, 0, 0, 0};
    port.flags = 0x0008;
    port.x = 100;
    port.y = -50;
    tables.Stellar(kFreePort, "Free port").tech_level = 5;
    game::Stellar& ally_port = tables.Stellar(kAllyPort, "Ally port");
    ally_port.government = law_test::kAlly;
    ally_port.tech_level = 5;
    game::Stellar& enemy_port = tables.Stellar(kEnemyPort, "Enemy port");
    enemy_port.government = law_test::kEnemy;
    enemy_port.tech_level = 5;

    game::ShipClass& shuttle = tables.Ship(kShuttle, "Shuttle");
    shuttle.mass = 100;
    // An outfit of mass 100 just fits this, and one of 101 does not.
    shuttle.free_mass = 100;
    shuttle.cargo_space = 20;
    shuttle.price = 20000;
    shuttle.tech_level = 2;
    shuttle.max_shield = 50;
    shuttle.max_armor = 60;
    shuttle.max_fuel = 300;
    game::ShipClass& freighter = tables.Ship(kFreighter, "Freighter");
    freighter.mass = 300;
    freighter.free_mass = 200;
    freighter.cargo_space = 100;
    freighter.price = 50000;
    freighter.tech_level = 3;
    freighter.max_shield = 400;
    freighter.max_armor = 500;
    freighter.max_fuel = 600;

    game::Outfit& widget = tables.Outfit(kWidget, "Widget");
    widget.price = 100;
    widget.mass = 5;
    widget.max_count = 10;
    widget.tech_level = 3;
    widget.outfitter_chance = 100;
    return tables;
}

std::unique_ptr<game::GameState> MakeStoreGame(testkit::TablesBuilder& tables) {
    auto game = std::make_unique<game::GameState>();
    game->scenario = tables.Take();
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_instance_id = 0;
    // The class is held as an index, so id 128 becomes 0, while the target slot below takes the
    // stellar id 200 unchanged.
    player.ship_class_id = static_cast<std::int16_t>(Index(kShuttle));
    player.credits = kStartCredits;
    player.ai_secondary_target_slot = kPort;
    player.active_weapon_bank_slot = -1;
    return game;
}

}  // namespace store_test
