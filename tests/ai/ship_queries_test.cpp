// Whether a ship is destroyed, disabled or hostile to the player, and what the player can see of a
// cloaked ship.
#include "ai/ship_queries.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// These constants are indexes counted from zero, the form the ship fields hold. The tables builder
// takes ids that are 128 higher, so class 12 is entered as 140.
constexpr std::int16_t kPlainClass = 12;   // 300 armour, 400 fuel
constexpr std::int16_t kSturdyClass = 13;  // 300 armour, disabled only below 10%
constexpr std::int16_t kDerelictGovernment = 0;
constexpr std::int16_t kPlainGovernment = 1;
constexpr std::int16_t kDoubleArmourPersonality = 0;

// Builds the tables and moves them into a fresh game whose player flies the plain class at its
// full 300 armour. Tests may change the result freely, as each call makes its own.
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    auto& plain = tables.Ship(128 + kPlainClass, "Plain");
    plain.max_armor = 300;
    plain.max_fuel = 400;
    auto& sturdy = tables.Ship(128 + kSturdyClass, "Sturdy");
    sturdy.max_armor = 300;
    // This flag lowers the limit for being disabled from a third of the maximum armour to a tenth:
    // 30 instead of about 100 for this class.
    sturdy.flags = 0x0010;
    tables.Government(128 + kDerelictGovernment, "Derelicts").flags_primary = 0x0800;
    tables.Government(128 + kPlainGovernment, "Plain");
    // The factor multiplies the class armour, so a plain ship with this personality has a maximum
    // of 600.
    tables.Personality(128 + kDoubleArmourPersonality, "Tank").factor_40 = 2.0f;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = kPlainClass;
    game->player->armor = 300.0f;
    game->player->in_use = true;
    // Slot 2 is the one mission made active here, with the goal that leaves its ships disabled
    // until they are boarded. The case of an inactive slot relies on slot 3 staying untouched.
    game->mission_status[2].active = true;
    game->mission_slots[2].ship_goal = 5;
    return game;
}

// A healthy plain ship at full armour, with the given slot as its instance id. What isn't set here
// keeps the defaults of Ship, and each case then changes just the fields it is about.
Ship MakeShip(std::int16_t slot) {
    Ship ship;
    ship.in_use = true;
    ship.ship_instance_id = slot;
    ship.ship_class_id = kPlainClass;
    ship.armor = 300.0f;
    // Zero means that no countdown runs; a positive value alone makes Ship_IsDestroyed true, even
    // at full armour.
    ship.death_countdown = 0.0f;
    return ship;
}

TEST(ShipIsDestroyedTest, ARunningCountdownOrNoArmour) {
    Ship ship = MakeShip(3);
    EXPECT_FALSE(game::Ship_IsDestroyed(ship));
    ship.death_countdown = 0.5f;
    EXPECT_TRUE(game::Ship_IsDestroyed(ship));
    // The countdown is no longer positive, so from here on the armour is what counts. Zero armour
    // is already destroyed, not just a negative value.
    ship.death_countdown = -1.0f;
    ship.armor = 0.0f;
    EXPECT_TRUE(game::Ship_IsDestroyed(ship));
    ship.armor = -4.0f;
    EXPECT_TRUE(game::Ship_IsDestroyed(ship));
}

// Each case changes one fresh ship, while the game is shared and stays as built. Damage disables a
// ship when its armour is strictly below a share of its maximum, and the cases sit on both sides
// of that limit.
TEST(ShipIsDisabledTest, GovernmentMissionDefenceAndArmourRules) {
    const auto game = MakeGame();
    struct Case {
        const char* name;
        std::function<void(Ship&)> set_up;
        bool disabled;
    };
    const std::vector<Case> cases = {
        {"full armour", [](Ship&) {}, false},
        {"derelict government at full armour", [](Ship& s) { s.government_id = kDerelictGovernment; }, true},
        {"plain government", [](Ship& s) { s.government_id = kPlainGovernment; }, false},
        {"government outside the table", [](Ship& s) { s.government_id = 400; }, false},
        // 300 x 33.333 = 9999.9: armour 99.999 is no longer below it.
        {"armour 100", [](Ship& s) { s.armor = 100.0f; }, false},
        {"armour 99.999", [](Ship& s) { s.armor = 99.999f; }, false},
        {"armour 99.99", [](Ship& s) { s.armor = 99.99f; }, true},
        {"sturdy class at exactly 10%",
         [](Ship& s) {
             // A tenth of 300 is 30, and the comparison is strict: 30 still flies, 29.9 does not.
             s.ship_class_id = kSturdyClass;
             s.armor = 30.0f;
         },
         false},
        {"sturdy class below 10%",
         [](Ship& s) {
             s.ship_class_id = kSturdyClass;
             s.armor = 29.9f;
         },
         true},
        {"personality doubles the maximum",
         [](Ship& s) {
             // The limit follows the raised maximum: 33.333% of 600 is 199.998, so 199 is disabled
             // and 200 is not. Without the factor both would be well above the limit.
             s.pers_def_slot = kDoubleArmourPersonality;
             s.armor = 199.0f;
         },
         true},
        {"personality, armour 200",
         [](Ship& s) {
             s.pers_def_slot = kDoubleArmourPersonality;
             s.armor = 200.0f;
         },
         false},
        {"personality outside the table",
         [](Ship& s) {
             // An index past the table leaves the class maximum of 300 in force, so 99 falls below
             // the limit of 99.999.
             s.pers_def_slot = 2000;
             s.armor = 99.0f;
         },
         true},
        // A carried fighter has 399.9 armour at most: 33.3% of it is 133.3.
        {"carried fighter, armour 133",
         [](Ship& s) {
             s.ai_behavior_code = 5;
             s.armor = 133.0f;
         },
         true},
        {"carried fighter, armour 134",
         [](Ship& s) {
             s.ai_behavior_code = 5;
             s.armor = 134.0f;
         },
         false},
        {"defence ship is never disabled by damage",
         [](Ship& s) {
             // Armour 1 would disable an ordinary ship of this class; an origin stellar lifts the
             // damage rule.
             s.origin_stellar_id = 200;
             s.armor = 1.0f;
         },
         false},
        {"defence ship of derelicts",
         [](Ship& s) {
             // The government rule still applies to a defence ship, although damage does not. Its
             // armour is full here, so the government alone decides.
             s.origin_stellar_id = 200;
             s.government_id = kDerelictGovernment;
         },
         true},
        {"mission ship to rescue", [](Ship& s) { s.mission_fleet_slot = 2; }, true},
        {"mission ship to rescue, boarded",
         [](Ship& s) {
             // Boarding ends the rescue state: the same ship in the same active mission is no
             // longer disabled.
             s.mission_fleet_slot = 2;
             s.boarded_target_latch = true;
         },
         false},
        {"mission ship of an inactive slot", [](Ship& s) { s.mission_fleet_slot = 3; }, false},
        {"mission ship of no slot", [](Ship& s) { s.mission_fleet_slot = 16; }, false},
        {"no class: no maximum armour",
         [](Ship& s) {
             // Without a class the maximum is zero, and zero armour is not below zero.
             // Ship_IsDestroyed would still count such a ship as destroyed.
             s.ship_class_id = -1;
             s.armor = 0.0f;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ship ship = MakeShip(3);
        c.set_up(ship);
        EXPECT_EQ(game::Ship_IsDisabled(*game, ship), c.disabled);
    }
}

// The player carries both marks that change the result for other ships: a rescue mission, which
// would disable a ship at full armour, and an origin stellar, which would protect it from damage.
// Neither may count for the player.
TEST(ShipIsDisabledTest, MissionRulesSkipThePlayer) {
    const auto game = MakeGame();
    game->player->mission_fleet_slot = 2;
    game->player->origin_stellar_id = 200;
    EXPECT_FALSE(game::Ship_IsDisabled(*game, *game->player));
    game->player->armor = 50.0f;  // of the player's maximum of 300
    EXPECT_TRUE(game::Ship_IsDisabled(*game, *game->player));
    // A completed objective ends the rescue rule for other ships too, even though this one was
    // never boarded.
    game->mission_status[2].objective_complete = true;
    Ship rescued = MakeShip(3);
    rescued.mission_fleet_slot = 2;
    EXPECT_FALSE(game::Ship_IsDisabled(*game, rescued));
}

TEST(ShipMaximaTest, ArmourAndFuelFromTheClass) {
    const auto game = MakeGame();
    Ship ship = MakeShip(3);
    ship.pers_def_slot = kDoubleArmourPersonality;
    ship.ai_behavior_code = 5;
    // Both factors apply together: 300 x 2 x 1.333 = 799.8.
    EXPECT_FLOAT_EQ(game::Ship_GetMaxArmor(*game, ship), 300.0f * 2.0f * 1.333f);
    EXPECT_EQ(game::Ship_GetMaxFuel(*game, ship), 400.0f);  // fuel has no personality factor
    EXPECT_EQ(game::Ship_GetMaxArmor(*game, *game->player), 300.0f);
    EXPECT_EQ(game::Ship_GetMaxFuel(*game, *game->player), 400.0f);
    // A class index outside the table gives zero for both maxima, whatever personality or
    // behaviour the ship still has.
    ship.ship_class_id = 700;
    EXPECT_EQ(game::Ship_GetMaxArmor(*game, ship), 0.0f);
    EXPECT_EQ(game::Ship_GetMaxFuel(*game, ship), 0.0f);
}

TEST(ShipMaximaTest, ThePlayersFromTheShipFigures) {
    const auto game = MakeGame();
    game::Outfit& plating = game->scenario.outfits[4];
    plating.effect_kind_1 = 6;  // armour
    plating.effect_value_1 = 50;
    plating.effect_kind_2 = 12;  // fuel
    plating.effect_value_2 = 20000;
    // Two of the outfit give 300 + 2 x 50 = 400 armour. Fuel would come to 400 + 2 x 20000 =
    // 40400, but the figure is capped at 32000.
    game->outfit_counts[4] = 2;
    EXPECT_EQ(game::Ship_GetMaxArmor(*game, *game->player), 400.0f);
    EXPECT_EQ(game::Ship_GetMaxFuel(*game, *game->player), 32000.0f);
    // A ship that is not the player's never counts the player's outfits.
    EXPECT_EQ(game::Ship_GetMaxArmor(*game, MakeShip(3)), 300.0f);
    // The cached figures answer while they are valid.
    game->player_stats_valid = true;
    // These values differ from what class and outfits would add up to, so getting them back shows
    // that the cache was read.
    game->max_armor = 123.0f;
    game->fuel_capacity = 45.0f;
    EXPECT_EQ(game::Ship_GetMaxArmor(*game, *game->player), 123.0f);
    EXPECT_EQ(game::Ship_GetMaxFuel(*game, *game->player), 45.0f);
    game->player->ship_class_id = -1;
    // The cache must be dropped first, or the armour would still read 123. With no class, two
    // platings of 50 remain.
    game->player_stats_valid = false;
    EXPECT_EQ(game::Ship_GetMaxArmor(*game, *game->player), 100.0f);  // the outfits alone
}

// The steps build on each other. A cloak of 32 hides the target from an ordinary observer, the
// all-seeing personality undoes that, and state 21 then rules out even the all-seeing observer.
TEST(ShipCloakRulesTest, LaunchingTargetsAndCloaks) {
    const auto game = MakeGame();
    Ship target = MakeShip(4);
    Ship observer = MakeShip(5);
    EXPECT_TRUE(game::Ship_CanEngageUnderCloakRules(*game, target, observer));
    target.cloak_level = 32.0f;
    EXPECT_FALSE(game::Ship_CanEngageUnderCloakRules(*game, target, observer));
    observer.pers_def_slot = game::kAllSeeingPersonality;
    EXPECT_TRUE(game::Ship_CanEngageUnderCloakRules(*game, target, observer));
    target.ai_state_code = 21;  // taking off: nobody engages it
    EXPECT_FALSE(game::Ship_CanEngageUnderCloakRules(*game, target, observer));
}

// The ship under test is slot 4, and slot 0 stands for the player. By default it attacks the
// player and counts as hostile, so each case shows what one change does to that.
TEST(ShipIsHostileToPlayerTest, TargetsVisibilityAndFollowers) {
    struct Case {
        const char* name;
        std::function<void(GameState&, Ship&)> set_up;
        bool hostile;
    };
    const std::vector<Case> cases = {
        {"attacks the player", [](GameState&, Ship&) {}, true},
        {"not in use", [](GameState&, Ship& s) { s.in_use = false; }, false},
        {"disabled", [](GameState&, Ship& s) { s.armor = 10.0f; }, false},
        {"the player's escort", [](GameState&, Ship& s) { s.squad_leader_ship_slot = 0; }, false},
        {"no target", [](GameState&, Ship& s) { s.primary_target_ship_slot = -1; }, false},
        {"taking off", [](GameState&, Ship& s) { s.ai_state_code = 21; }, false},
        {"cloaked", [](GameState&, Ship& s) { s.cloak_level = 32.0f; }, false},
        {"cloaked, but the player sees all",
         [](GameState& g, Ship& s) {
             s.cloak_level = 32.0f;
             g.player->pers_def_slot = game::kAllSeeingPersonality;
         },
         true},
        {"defence ship with any target",
         [](GameState&, Ship& s) {
             // Target 7 is a stranger and state 10 makes an ordinary ship harmless, yet a defence
             // ship with a target is hostile all the same.
             s.origin_stellar_id = 200;
             s.primary_target_ship_slot = 7;
             s.ai_state_code = 10;
         },
         true},
        {"attacks the player's escort", [](GameState&, Ship& s) { s.primary_target_ship_slot = 6; }, true},
        {"attacks a stranger", [](GameState&, Ship& s) { s.primary_target_ship_slot = 7; }, false},
        {"manoeuvre timer runs", [](GameState&, Ship& s) { s.ai_maneuver_timer = 5.0f; }, false},
        {"escorting its leader", [](GameState&, Ship& s) { s.ai_state_code = 10; }, false},
        {"bombarding", [](GameState&, Ship& s) { s.ai_state_code = 18; }, false},
        {"leads a follower that attacks the player",
         [](GameState& g, Ship& s) {
             // The leader's own target is a stranger, so the hostility comes from its follower in
             // slot 8 alone.
             s.primary_target_ship_slot = 7;
             g.ships[8].primary_target_ship_slot = 0;
         },
         true},
        {"leads a follower that attacks the player's escort",
         [](GameState& g, Ship& s) {
             s.primary_target_ship_slot = 7;
             g.ships[8].primary_target_ship_slot = 6;
         },
         true},
        {"follower on a manoeuvre",
         [](GameState& g, Ship& s) {
             // A running manoeuvre timer silences the follower just as it silences a ship's own
             // attack.
             s.primary_target_ship_slot = 7;
             g.ships[8].primary_target_ship_slot = 0;
             g.ships[8].ai_maneuver_timer = 1.0f;
         },
         false},
        {"follower disabled",
         [](GameState& g, Ship& s) {
             s.primary_target_ship_slot = 7;
             g.ships[8].primary_target_ship_slot = 0;
             g.ships[8].armor = 1.0f;
         },
         false},
        {"passive leader of an attacking follower",
         [](GameState& g, Ship& s) {
             // State 12 keeps the leader from answering for its follower, though the follower is
             // free to attack.
             s.primary_target_ship_slot = 7;
             s.ai_state_code = 12;
             g.ships[8].primary_target_ship_slot = 0;
         },
         false},
        {"quiet leader of an attacking follower",
         [](GameState& g, Ship& s) {
             // The leader still targets the player, but its timer cancels that. The follower's
             // attack makes it hostile again, unlike in the plain timer case, where the follower
             // is after a stranger.
             s.ai_maneuver_timer = 3.0f;
             g.ships[8].primary_target_ship_slot = 0;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, because the changes also reach the player and the other ships.
        const auto game = MakeGame();
        Ship& ship = game->ships[4] = MakeShip(4);
        ship.primary_target_ship_slot = 0;
        ship.ai_state_code = 4;
        game->ships[6] = MakeShip(6);
        // Slot 6 follows the player and so is the escort that the cases attack; slot 7 has no
        // leader set and serves as the stranger.
        game->ships[6].squad_leader_ship_slot = 0;
        game->ships[7] = MakeShip(7);
        game->ships[8] = MakeShip(8);
        game->ships[8].squad_leader_ship_slot = 4;
        // The follower starts on the stranger, so it adds no hostility unless a case turns it on
        // the player or the escort.
        game->ships[8].primary_target_ship_slot = 7;
        // Runs last, so that a case can override any of the defaults above.
        c.set_up(*game, ship);
        EXPECT_EQ(game::Ship_IsHostileToPlayer(*game, ship), c.hostile);
    }
}

}  // namespace
