// The player's ship statistics, outfit limits, free mass and resale value.
#include "scenario/player_ship_stats.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::OutfitLimit;
using game::PlayerShipStats;

// Checks what the player's ship can do and is worth, starting from one ship class and adding the
// effects of the held outfits. Player_ComputeShipStats works the sums out afresh, while
// Player_RefreshShipStats keeps them in the game until the valid flag is cleared. Outfit limits,
// free mass and resale value use the same class and counts, and come to zero when the player has
// no class. Each case changes a fresh game, so its expected numbers can be worked out from
// MakeGame alone.
constexpr std::int16_t kClass = 3;

// Outfit indexes.
constexpr int kShieldPack = 0;   // shield 25, shield recharge 7, fuel regeneration every 5 steps
constexpr int kHullPlate = 1;    // armour -300, acceleration 5, speed 6, turn 7
constexpr int kFuelTank = 2;     // fuel 20, cargo 3, armour recharge 40
constexpr int kGunMount = 3;     // one extra gun slot
constexpr int kTurretMount = 4;  // one extra turret slot
constexpr int kGun = 5;          // a gun, at most 10
constexpr int kTurret = 6;       // a turret, at most 10
constexpr int kRockets = 7;      // ammunition for weapon 2, at most 50
constexpr int kWidget = 8;       // at most 4
constexpr int kWidgetRack = 9;   // raises the widget's maximum
constexpr int kSoldOut = 10;     // not sold with the ship

// The figures are round and mostly different, so a wrong sum points to the statistic it came from.
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    game::ShipClass& ship = tables.Ship(128 + kClass, "Corvette");
    ship.max_shield = 100;
    ship.max_armor = 200;
    ship.max_fuel = 300;
    ship.cargo_space = 20;
    ship.acceleration = 10.0f;
    ship.speed = 20.0f;
    ship.turn_rate = 30.0f;
    ship.shield_recharge = 0.5f;
    ship.armor_recharge = 0.25f;
    ship.fuel_regen = 10;
    // This flag lets the class's own fuel regeneration count; without it the class adds none.
    ship.flags = 0x0008;
    ship.max_guns = 2;
    ship.max_turrets = 1;
    ship.free_mass = 100;
    ship.mass = 50;
    ship.price = 1000;
    // Fills the effect slots in the order of the pairs. A record has four slots, so a fifth pair
    // would run past the arrays. The returned reference lets the caller adjust the record before
    // the tables are handed over.
    const auto outfit = [&](int index,
                            std::initializer_list<std::pair<std::int16_t, std::int16_t>> pairs) -> game::Outfit& {
        game::Outfit& record = tables.Outfit(static_cast<std::int16_t>(128 + index));
        // High enough not to get in the way; the outfits whose limit is tested set their own.
        record.max_count = 100;
        std::size_t k = 0;
        for (const auto& [kind, value] : pairs) {
            std::int16_t* kinds[] = {&record.effect_kind_1, &record.effect_kind_2, &record.effect_kind_3,
                                     &record.effect_kind_4};
            std::int16_t* values[] = {&record.effect_value_1, &record.effect_value_2, &record.effect_value_3,
                                      &record.effect_value_4};
            *kinds[k] = kind;
            *values[k] = value;
            ++k;
        }
        return record;
    };
    outfit(kShieldPack, {{4, 25}, {5, 7}, {18, 5}});
    outfit(kHullPlate, {{6, -300}, {7, 5}, {8, 6}, {9, 7}});
    outfit(kFuelTank, {{12, 20}, {2, 3}, {29, 40}});
    outfit(kGunMount, {{45, 1}});
    outfit(kTurretMount, {{46, 1}});
    game::Outfit& gun = outfit(kGun, {{1, 0}});
    gun.flags = 0x0001;
    gun.max_count = 10;
    game::Outfit& turret = outfit(kTurret, {{1, 1}});
    turret.flags = 0x0002;
    turret.max_count = 10;
    // The effect value 2 is a weapon index, so it matches the weapon added below with id 128 + 2.
    outfit(kRockets, {{3, 2}}).max_count = 50;
    tables.Weapon(128 + 2, "Rocket pod").max_ammo = 10;
    outfit(kWidget, {}).max_count = 4;
    // Unlike the weapon effects, this one names its target by id, here 136 for outfit index 8.
    outfit(kWidgetRack, {{27, 128 + kWidget}});
    game::Outfit& sold_out = outfit(kSoldOut, {});
    sold_out.flags = 0x0004;
    sold_out.price = 5000;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = kClass;
    return game;
}

// The float fields allow for rounding, because the order in which outfit effects are added may
// differ from the sums written in the cases. The slot counts must match exactly.
void ExpectStats(const PlayerShipStats& actual, const PlayerShipStats& expected) {
    EXPECT_FLOAT_EQ(actual.max_shield, expected.max_shield);
    EXPECT_FLOAT_EQ(actual.max_armor, expected.max_armor);
    EXPECT_FLOAT_EQ(actual.fuel_capacity, expected.fuel_capacity);
    EXPECT_FLOAT_EQ(actual.capacity, expected.capacity);
    EXPECT_FLOAT_EQ(actual.acceleration, expected.acceleration);
    EXPECT_FLOAT_EQ(actual.top_speed, expected.top_speed);
    EXPECT_FLOAT_EQ(actual.turn_rate, expected.turn_rate);
    EXPECT_FLOAT_EQ(actual.shield_recharge, expected.shield_recharge);
    EXPECT_FLOAT_EQ(actual.armor_recharge, expected.armor_recharge);
    EXPECT_FLOAT_EQ(actual.fuel_regen, expected.fuel_regen);
    EXPECT_EQ(actual.gun_slots, expected.gun_slots);
    EXPECT_EQ(actual.turret_slots, expected.turret_slots);
}

TEST(PlayerShipStatsTest, ClassAndOutfits) {
    struct Case {
        const char* name;
        std::function<void(GameState&)> setup;
        PlayerShipStats expected;
    };
    // In order: shield, armour, fuel, cargo, acceleration, speed, turn, the two recharge rates,
    // fuel regeneration, guns, turrets. The class's regeneration of 10 comes out as 0.1.
    const PlayerShipStats base = {100, 200, 300, 20, 10, 20, 30, 0.5f, 0.25f, 0.1f, 2, 1};
    // Copies the base and changes only the named fields, so each case also checks that the others
    // stay as they were.
    const auto with = [&](std::function<void(PlayerShipStats&)> change) {
        PlayerShipStats stats = base;
        change(stats);
        return stats;
    };
    const std::vector<Case> cases = {
        {"the class alone", [](GameState&) {}, base},
        {"no class", [](GameState& g) { g.player->ship_class_id = -1; }, {0, 0, 0, 0, 500, 400, 40, 0, 0, 0, 0, 0}},
        {"a class index past the table",
         [](GameState& g) { g.player->ship_class_id = 900; },
         {0, 0, 0, 0, 500, 400, 40, 0, 0, 0, 0, 0}},
        {"fuel regeneration needs the class flag", [](GameState& g) { g.scenario.ship_classes[kClass].flags = 0; },
         with([](PlayerShipStats& s) { s.fuel_regen = 0.0f; })},
        {"two shield packs", [](GameState& g) { g.outfit_counts[kShieldPack] = 2; }, with([](PlayerShipStats& s) {
             // 100 + 2 x 25. Recharge effects count in thousandths, so 2 x 7 adds 0.014, and each
             // pack regenerates a fifth of a unit, which makes 0.4 for two.
             s.max_shield = 150;
             s.shield_recharge = 0.5f + 0.014f;
             s.fuel_regen = 0.1f + 0.4f;
         })},
        {"a hull plate drives the armour below 0", [](GameState& g) { g.outfit_counts[kHullPlate] = 1; },
         with([](PlayerShipStats& s) {
             // 200 - 300 would be -100; the sum is held at 0.
             s.max_armor = 0;
             s.acceleration = 15;
             s.top_speed = 26;
             s.turn_rate = 37;
         })},
        {"fuel tanks stop at 32000",
         [](GameState& g) {
             g.scenario.outfits[kFuelTank].effect_value_1 = 1000;
             g.outfit_counts[kFuelTank] = 40;
         },
         with([](PlayerShipStats& s) {
             // 300 + 40 x 1000 would be 40300. The cargo effect has no such stop here: 20 + 40 x 3
             // is 140.
             s.fuel_capacity = 32000;
             s.capacity = 140;
             s.armor_recharge = 0.25f + 1.6f;
         })},
        {"fuel never below 0",
         [](GameState& g) {
             g.scenario.outfits[kFuelTank].effect_value_1 = -400;
             g.outfit_counts[kFuelTank] = 1;
         },
         with([](PlayerShipStats& s) {
             // 300 - 400 would be negative. The tank's cargo and recharge effects still count.
             s.fuel_capacity = 0;
             s.capacity = 23;
             s.armor_recharge = 0.25f + 0.04f;
         })},
        {"one gun mount", [](GameState& g) { g.outfit_counts[kGunMount] = 1; },
         with([](PlayerShipStats& s) { s.gun_slots = 3; })},
        {"two gun mounts without slot balance",
         [](GameState& g) {
             // Slot balance is on unless switched off. Without it, mounts of one kind add a single
             // slot however many are held, so the class's two guns become three and not four.
             g.outfit_slot_balance = false;
             g.outfit_counts[kGunMount] = 2;
         },
         with([](PlayerShipStats& s) { s.gun_slots = 3; })},
        {"two gun mounts with slot balance", [](GameState& g) { g.outfit_counts[kGunMount] = 2; },
         with([](PlayerShipStats& s) { s.gun_slots = 4; })},
        {"three turret mounts", [](GameState& g) { g.outfit_counts[kTurretMount] = 3; },
         with([](PlayerShipStats& s) { s.turret_slots = 4; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        c.setup(*game);
        ExpectStats(game::Player_ComputeShipStats(*game), c.expected);
    }
}

// Code that changes outfits or the class must clear the valid flag itself, because the refresh
// does not notice such changes.
TEST(PlayerShipStatsTest, TheCacheIsFilledWhenStale) {
    const auto game = MakeGame();
    game->outfit_counts[kShieldPack] = 1;
    EXPECT_FALSE(game->player_stats_valid);
    EXPECT_EQ(game::Player_RefreshShipStats(*game), game::Player_ComputeShipStats(*game));
    EXPECT_TRUE(game->player_stats_valid);
    EXPECT_EQ(game->max_shield, 125.0f);
    EXPECT_EQ(game->fuel_capacity, 300.0f);
    EXPECT_EQ(game->gun_slots, 2);
    // While valid the cache is what counts; clearing the flag recomputes it.
    game->outfit_counts[kShieldPack] = 3;
    EXPECT_EQ(game::Player_RefreshShipStats(*game).max_shield, 125.0f);
    game->player_stats_valid = false;
    EXPECT_EQ(game::Player_RefreshShipStats(*game).max_shield, 175.0f);
}

// An expected limit reads: copies held, the maximum, and whether the maximum is reached. An index
// without an outfit counts as full at zero, so a caller that looks only at the last value adds
// nothing.
TEST(OutfitLimitTest, Limits) {
    struct Case {
        const char* name;
        int index;
        std::function<void(GameState&)> setup;
        OutfitLimit expected;
    };
    const std::vector<Case> cases = {
        {"an index below the table", -1, [](GameState&) {}, {0, 0, true}},
        {"an index past the outfits", 512, [](GameState&) {}, {0, 0, true}},
        {"below the maximum", kWidget, [](GameState& g) { g.outfit_counts[kWidget] = 3; }, {3, 4, false}},
        {"at the maximum", kWidget, [](GameState& g) { g.outfit_counts[kWidget] = 4; }, {4, 4, true}},
        {"one raising outfit leaves the maximum",
         kWidget,
         [](GameState& g) {
             g.outfit_counts[kWidget] = 4;
             // The racks multiply the maximum by their number, so a single one changes nothing and
             // two turn 4 into 8.
             g.outfit_counts[kWidgetRack] = 1;
         },
         {4, 4, true}},
        {"two raising outfits double it",
         kWidget,
         [](GameState& g) {
             g.outfit_counts[kWidget] = 4;
             g.outfit_counts[kWidgetRack] = 2;
         },
         {4, 8, false}},
        {"ammunition without its launcher", kRockets, [](GameState&) {}, {0, 0, true}},
        {"ammunition for two launchers",
         kRockets,
         [](GameState& g) {
             // The launchers are counted from the mounted weapons, not from outfits. Two of them
             // at 10 rounds each allow 20, which is less than the outfit's own maximum of 50.
             g.player->weapon_banks[2].mounted = 2;
             g.outfit_counts[kRockets] = 5;
         },
         {5, 20, false}},
        {"ammunition filling two launchers",
         kRockets,
         [](GameState& g) {
             g.player->weapon_banks[2].mounted = 2;
             g.outfit_counts[kRockets] = 20;
         },
         {20, 20, true}},
        {"a gun with a free slot", kGun, [](GameState& g) { g.outfit_counts[kGun] = 1; }, {1, 2, false}},
        {"guns in every slot", kGun, [](GameState& g) { g.outfit_counts[kGun] = 2; }, {2, 2, true}},
        {"a gun on a class without gun slots",
         kGun,
         [](GameState& g) { g.scenario.ship_classes[kClass].max_guns = 0; },
         {0, 0, true}},
        {"a gun without a class", kGun, [](GameState& g) { g.player->ship_class_id = -1; }, {0, 0, true}},
        {"two gun mounts with slot balance",
         kGun,
         [](GameState& g) {
             g.outfit_counts[kGun] = 3;
             // Two slots from the class and one per mount make 4, so a fourth gun still fits.
             g.outfit_counts[kGunMount] = 2;
         },
         {3, 4, false}},
        {"two gun mounts without slot balance",
         kGun,
         [](GameState& g) {
             g.outfit_slot_balance = false;
             g.outfit_counts[kGun] = 3;
             // The two mounts now add one slot together, so three guns already fill the ship.
             g.outfit_counts[kGunMount] = 2;
         },
         {3, 3, true}},
        {"slot sums of damaged data stop at the 16-bit range",
         kGun,
         [](GameState& g) {
             g.scenario.outfits[kGunMount].effect_value_1 = -30000;
             // 2 - 2 x 30000 is -59998, which does not fit 16 bits. It stops at -32768 instead of
             // wrapping to a positive number that would offer slots.
             g.outfit_counts[kGunMount] = 2;
         },
         {0, -32768, true}},
        {"a turret in the only turret slot", kTurret, [](GameState& g) { g.outfit_counts[kTurret] = 1; }, {1, 1, true}},
        {"turrets do not count against guns", kGun, [](GameState& g) { g.outfit_counts[kTurret] = 5; }, {0, 2, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        c.setup(*game);
        EXPECT_EQ(game::Player_OutfitLimit(*game, c.index), c.expected);
    }
}

TEST(PlayerShipValueTest, FreeMassAndResale) {
    const auto game = MakeGame();
    game->scenario.outfits[kWidget].mass = 10;
    game->scenario.outfits[kWidget].price = 100;
    EXPECT_EQ(game::Player_FreeOutfitMass(*game), 100);
    // A quarter of the class price of 1000.
    EXPECT_EQ(game::Player_ShipResaleValue(*game), 250);
    game->outfit_counts[kWidget] = 3;
    // Held next to the widgets to show that its price of 5000 is left out.
    game->outfit_counts[kSoldOut] = 1;  // a flag 0x0004 outfit is not part of the resale value
    EXPECT_EQ(game::Player_FreeOutfitMass(*game), 70);
    // Outfits bring half their price: 3 x 100 x 0.5 is 150. Their mass of 3 x 10 leaves 70 of the
    // 100.
    EXPECT_EQ(game::Player_ShipResaleValue(*game), 250 + 150);
    // An outfit whose mass and price follow the hull: 10 x 50 x 0.01 = 5 per copy is below the
    // listed 10; the price is 100 x 50.
    game->scenario.outfits[kWidget].flags = 0x0600;
    EXPECT_EQ(game::Player_FreeOutfitMass(*game), 70);
    // Three copies at 5000 each, halved, are 7500. The free mass above stays at 70 because the
    // larger of the listed and the scaled mass counts.
    EXPECT_EQ(game::Player_ShipResaleValue(*game), 250 + 7500);
    // 11 x 10 is more than the 100 available.
    game->outfit_counts[kWidget] = 11;
    EXPECT_EQ(game::Player_FreeOutfitMass(*game), 0);  // never negative
    game->player->ship_class_id = -1;
    EXPECT_EQ(game::Player_FreeOutfitMass(*game), 0);
    EXPECT_EQ(game::Player_ShipResaleValue(*game), 0);
}

TEST(PlayerShipValueTest, ResaleSaturatesNearTheTopOfTheRange) {
    const auto game = MakeGame();
    game::ShipClass& ship = game->scenario.ship_classes[kClass];
    ship.price = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(game::Player_ShipResaleValue(*game), 536870911);  // trunc(price x 0.25)
    // Four copies at half this price come to twice the 32-bit maximum before the ship is even
    // added, so the sum has to be formed in a wider type and then cut.
    game->scenario.outfits[kWidget].price = std::numeric_limits<std::int32_t>::max();
    game->outfit_counts[kWidget] = 4;
    EXPECT_EQ(game::Player_ShipResaleValue(*game), std::numeric_limits<std::int32_t>::max());
    // A quarter of this is -1000; a negative value is reported as 0.
    ship.price = -4000;
    game->outfit_counts[kWidget] = 0;
    EXPECT_EQ(game::Player_ShipResaleValue(*game), 0);
}

}  // namespace
