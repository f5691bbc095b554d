// The AI reset, the escort goal, the government variant and the hostility roll of a new ship.
#include "ai/ai_goals.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/ai_world.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// Checks how the AI functions set a ship's goal, targets, variant, heading and arrival state, and
// how many random numbers they use. Wherever chance plays a part, a second std::mt19937 with the
// game's seed repeats the expected draws beside the call; comparing its next output or its whole
// state with the game's engine then proves the number of draws as well as the value. The
// table-driven tests build a fresh game for each case, so nothing carries over between cases.
// Fields are often preset to values that the call should replace or keep, which makes both
// outcomes visible.
TEST(ShipResetAiStateTest, ClearsTheGoalAndLeadersButNotTheTargets) {
    Ship ship;
    ship.ai_last_inspected_slot = 9;
    ship.jump_destination_stellar_id = 140;
    ship.ai_state_code = 4;
    ship.ai_control_mode = 6;
    ship.escort_command_code = 2;
    ship.trail_target_slot = 3;
    ship.resolved_squad_leader_ship_slot = 5;
    ship.primary_target_ship_slot = 7;
    ship.ai_secondary_target_slot = 130;
    ship.squad_leader_ship_slot = 2;

    ship.ResetAiState();

    // Starts from a default ship and names just the fields that end up different from it.
    // Comparing whole ships thus also proves that the state code, control mode, trail target and
    // resolved leader are back at their defaults, and that no other field was touched.
    Ship expected;
    expected.ai_last_inspected_slot = -1;
    expected.jump_destination_stellar_id = -2;
    expected.escort_command_code = -1;
    expected.primary_target_ship_slot = 7;
    expected.ai_secondary_target_slot = 130;
    expected.squad_leader_ship_slot = 2;
    EXPECT_EQ(ship, expected);
}

TEST(ShipSetEscortGoalTest, EscortsTheLeaderOrThePlayerAndRecallsItsFighters) {
    struct Case {
        std::int16_t behaviour;
        std::int16_t leader;
        std::int16_t state;
    };
    // State 12 needs both behaviour 6 and leader slot 0. The second and third rows change the
    // leader and the last changes the behaviour, and each of them falls back to state 10.
    const std::vector<Case> cases = {
        {6, 0, 12},  // the player's escort keeps with the player
        {6, 3, 10},  // an escort of a ship keeps with that ship
        {6, -1, 10},
        {5, 0, 10},  // a carried fighter keeps with its carrier, even the player's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.behaviour << " led by " << c.leader);
        const auto game = std::make_unique<GameState>();
        Ship& ship = game->ships[4];
        ship.in_use = true;
        ship.ship_instance_id = 4;
        ship.ai_behavior_code = c.behaviour;
        ship.squad_leader_ship_slot = c.leader;
        // Preset so that the expected -1 shows the old target being dropped; the control mode
        // below is preset to show the opposite, that it is left alone.
        ship.primary_target_ship_slot = 9;
        ship.ai_control_mode = 6;
        // Slot 5 is its fighter, slot 6 an escort it leads, slot 7 another carrier's fighter.
        for (const std::int16_t slot : {5, 6, 7}) {
            Ship& other = game->ships[static_cast<std::size_t>(slot)];
            other.in_use = true;
            other.ship_instance_id = slot;
            // Only slot 5 meets both conditions for a recall, behaviour 5 and leader 4. Slot 6
            // fails on the behaviour and slot 7 on the leader, so the two conditions are tested
            // one at a time.
            other.ai_behavior_code = slot == 6 ? 6 : 5;
            other.squad_leader_ship_slot = slot == 7 ? 2 : 4;
            other.primary_target_ship_slot = 11;
            other.ai_state_code = 4;
            other.ai_control_mode = 6;
        }

        game::Ship_SetEscortGoal(*game, ship);

        EXPECT_EQ(ship.primary_target_ship_slot, -1);
        EXPECT_EQ(ship.ai_secondary_target_slot, c.leader);
        EXPECT_EQ(ship.ai_state_code, c.state);
        EXPECT_EQ(ship.ai_control_mode, 6);  // the steering is the goal machine's
        const Ship& fighter = game->ships[5];
        EXPECT_EQ(fighter.primary_target_ship_slot, -1);
        // The recalled fighter gets the slot of its carrier as its secondary target, here ship 4.
        // Unlike the carrier, it also has its control mode set back to 0.
        EXPECT_EQ(fighter.ai_secondary_target_slot, 4);
        EXPECT_EQ(fighter.ai_state_code, 5);
        EXPECT_EQ(fighter.ai_control_mode, 0);
        for (const std::size_t untouched : {6u, 7u}) {
            EXPECT_EQ(game->ships[untouched].ai_state_code, 4) << untouched;
            EXPECT_EQ(game->ships[untouched].primary_target_ship_slot, 11) << untouched;
        }
    }
}

// Class 0 belongs to a government with a fixed variant, class 1 to one that varies, class 2 to none.
std::unique_ptr<GameState> MakeVariantGame(std::int16_t fixed_variant) {
    testkit::TablesBuilder tables;
    tables.Government(130, "Fixed").fixed_variant = fixed_variant;
    tables.Government(131, "Varied");
    // The government is given as a table index, while the builder takes resource ids that count
    // from 128: id 130 is index 2 and id 131 is index 3. The ship ids 128 to 130 become classes 0
    // to 2 in the same way.
    tables.Ship(128, "Fixed class").government = 2;
    tables.Ship(129, "Varied class").government = 3;
    tables.Ship(130, "Free class");
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    return game;
}

TEST(ShipAssignGovernmentVariantTest, OneDrawWhichAFixedVariantReplaces) {
    struct Case {
        std::int16_t ship_class;
        std::int16_t fixed_variant;
        bool drawn_value;  // the variant is the draw's top bit
    };
    // The row with a fixed variant of 0 shows that 0 is a real setting and not "none": the second
    // ship draws 1 and must still end up with 0. The last three rows set a fixed variant on a
    // government that the ship's class does not belong to, or give the ship no class, so the draw
    // stands.
    const std::vector<Case> cases = {
        {0, 1, false}, {0, 0, false}, {1, 1, true}, {2, 1, true}, {-1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.ship_class << " fixed " << c.fixed_variant);
        const auto game = MakeVariantGame(c.fixed_variant);
        std::mt19937 reference{game::kGameRandomSeed};
        // Two ships, so that both values of the top bit come up (seed 42 draws 0, then 1).
        for (int n = 0; n < 2; ++n) {
            Ship ship;
            ship.ship_class_id = c.ship_class;
            // Neither a draw nor a fixed variant can give 7, so a call that left the field alone
            // would fail.
            ship.government_variant = 7;
            game::Ship_AssignGovernmentVariant(*game, ship);
            // The engine yields 32 bits, so shifting by 31 leaves the top bit alone, 0 or 1.
            const auto drawn = static_cast<std::int16_t>(reference() >> 31);
            EXPECT_EQ(ship.government_variant, c.drawn_value ? drawn : c.fixed_variant);
        }
        // Both engines have drawn twice by now. Their next outputs agree only if they stand at the
        // same place in the sequence.
        EXPECT_EQ(game->random(), reference());  // one draw per ship, also when it was replaced
    }
}

TEST(ShipRollHostileToPlayerTest, ClassFlagsAndTheRatingRoll) {
    // The roll that seed 42 gives, worked out on an engine of our own.
    std::mt19937 reference{game::kGameRandomSeed};
    const int roll = game::Random_UniformBelow(reference, 1344);
    // The ship turns hostile when half the rating reaches the roll plus 256. If the roll were 100,
    // the threshold would be 712: 712 and 713 both halve to 356 and pass, while 710 halves to 355
    // and fails.
    const int threshold_rating = 2 * (roll + 256);
    struct Case {
        std::uint16_t flags;
        std::int32_t rating;
        bool hostile;
        bool draws;
    };
    // The roll runs from 0 to 1343, so half the rating must reach between 256 and 1599. A rating
    // of 3200 halves to 1600 and passes whatever is rolled; 510 halves to 255 and cannot pass. The
    // rows decided by flags alone expect no draw.
    const std::vector<Case> cases = {
        {0x0000, 100000, false, false},
        {0x0400, 100000, false, false},
        {0x0440, 0, false, false},  // "never" wins over "always"
        {0x0040, 0, true, false},
        {0x0060, 0, true, false},  // "always" wins over the roll
        {0x0020, threshold_rating, true, true},
        {0x0020, threshold_rating + 1, true, true},
        {0x0020, threshold_rating - 2, false, true},
        {0x0020, 3200, true, true},  // half of it reaches every roll
        {0x0020, 510, false, true},  // half of it reaches none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " rating " << c.rating);
        testkit::TablesBuilder tables;
        tables.Ship(128, "Class").flags = c.flags;
        const auto game = std::make_unique<GameState>();
        game->scenario = tables.Take();
        game->combat_rating = c.rating;
        Ship& ship = game->ships[4];
        ship.ship_instance_id = 4;
        ship.ship_class_id = 0;
        // A fresh engine, since `reference` has already spent its draw on working out the
        // threshold.
        std::mt19937 engine{game::kGameRandomSeed};
        EXPECT_EQ(game::Ship_RollHostileToPlayer(*game, ship), c.hostile);
        // Skips one output if the case should have rolled and none otherwise, so the comparison
        // below fails on a missing draw as well as on an extra one.
        engine.discard(c.draws ? 1 : 0);
        EXPECT_EQ(game->random(), engine());
    }
}

TEST(ShipRollHostileToPlayerTest, NeverWhenTrailedOrWithoutAClass) {
    testkit::TablesBuilder tables;
    tables.Ship(128, "Always").flags = 0x0040;
    const auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    Ship& ship = game->ships[4];
    ship.ship_instance_id = 4;
    ship.ship_class_id = 0;
    // The steps from here on build on each other in one game, changing one condition at a time.
    ship.trail_target_slot = 4;  // trailing itself does not count
    EXPECT_TRUE(game::Ship_RollHostileToPlayer(*game, ship));
    game->ships[9].trail_target_slot = 4;  // a free slot does not count either
    EXPECT_TRUE(game::Ship_RollHostileToPlayer(*game, ship));
    game->ships[9].in_use = true;
    EXPECT_FALSE(game::Ship_RollHostileToPlayer(*game, ship));
    // Slot 9 is freed again first, so that the missing class is the sole reason left for the last
    // refusal.
    game->ships[9].in_use = false;
    ship.ship_class_id = -1;
    EXPECT_FALSE(game::Ship_RollHostileToPlayer(*game, ship));
}

TEST(ShipBeginLaunchFromStellarTest, DepartureHeadingAndLandingMemory) {
    struct Case {
        const char* name;
        std::uint16_t flags2;
        std::int16_t fixed_heading;
        std::int16_t class_fuel;
        bool draws;
        int degrees;  // when fixed
        std::int16_t memory;
    };
    // A heading counts as fixed only with one of the two flags and a value from 0 to 359. The
    // second row shows that 0 is a valid heading; the third has the flag but a value of 360, just
    // outside the range, and is drawn instead.
    const std::vector<Case> cases = {
        {"fixed by 0x0010", 0x0010, 90, 400, false, 90, 140},
        {"fixed by 0x0020", 0x0020, 0, 400, false, 0, 140},
        {"a fixed heading out of range is drawn", 0x0010, 360, 400, true, 0, 140},
        {"no fixed heading is drawn", 0x0000, 90, 400, true, 0, 140},
        {"a hull without fuel forgets the stellar", 0x0000, 90, 0, true, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeAiGame();
        // Stellar id 140 sits at index 12, since the ids count from 128. The call below takes the
        // id, not the index.
        game::Stellar& stellar = game->scenario.stellars[140 - 128];
        stellar.flags2 = c.flags2;
        stellar.value_26 = c.fixed_heading;
        game->scenario.ship_classes[testkit::kAiTrader].max_fuel = c.class_fuel;
        Ship& ship = testkit::PlaceAiShip(*game, 4, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
        // Differs from the fixed headings 90 and 0 degrees, so it shows that the call really sets
        // the heading.
        ship.heading = 2.0f;
        std::mt19937 reference(game::kGameRandomSeed);
        // The reference engine is advanced only where a draw is expected, so comparing the engines
        // below also proves that a fixed heading uses no random number.
        const int degrees = c.draws ? game::Random_UniformInRange(reference, 0, 359) : c.degrees;
        game::Ship_BeginLaunchFromStellar(*game, ship, 140);
        EXPECT_EQ(game->random, reference);
        // The factor turns degrees into radians: 90 degrees become about 1.5708.
        EXPECT_FLOAT_EQ(ship.heading, static_cast<float>(degrees) * 0.017453292f);
        EXPECT_EQ(ship.jump_destination_stellar_id, c.memory);
    }
    // A stellar id outside the table: no heading, no memory, no draw.
    const auto game = testkit::MakeAiGame();
    Ship& ship = testkit::PlaceAiShip(*game, 4, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
    ship.heading = 2.0f;
    game::Ship_BeginLaunchFromStellar(*game, ship, 5000);
    EXPECT_EQ(ship.heading, 2.0f);
    // -1 means that the field was not touched, as opposed to the -2 that a hull without fuel gets
    // above. The secondary target still takes the id, even though no stellar matches it.
    EXPECT_EQ(ship.jump_destination_stellar_id, -1);
    EXPECT_EQ(ship.ai_secondary_target_slot, 5000);
    EXPECT_EQ(game->random, std::mt19937(game::kGameRandomSeed));
}

TEST(ShipBeginArrivalTest, ArmsTheArrivalWithARandomFoldDelayAndLogsIt) {
    const auto game = testkit::MakeAiGame();
    Ship& ship = testkit::PlaceAiShip(*game, 7, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
    ship.ai_behavior_code = 3;
    ship.ai_control_mode = 12;
    // A 3-4-5 triangle, which gives the speed of 5.00 expected in the log line.
    ship.vel_x = 3.0f;
    ship.vel_y = -4.0f;
    // Both timers start away from zero, so that the zeros expected below prove a reset.
    ship.animation_timer = 5.0f;
    ship.arrival_monitor_ticks = 9.0f;
    std::mt19937 reference(game::kGameRandomSeed);
    const int delay = game::Random_UniformInRange(reference, 0, 9);
    // Has to exist before the call, so that the line logged by the call is caught.
    const testkit::LogCapture log;
    game::Ship_BeginArrival(*game, ship);
    EXPECT_EQ(game->random, reference);
    EXPECT_EQ(ship.ai_state_code, 8);
    EXPECT_EQ(ship.ai_control_mode, 12);
    EXPECT_EQ(ship.hyperspace_jump_timer, -999.0f);
    EXPECT_EQ(ship.set_step_direction, 1);
    EXPECT_EQ(ship.set_index, 0);
    // The delay of 0 to 9 is stored as a negative bank level: a draw of 6 gives -6.
    EXPECT_EQ(ship.bank_level, -static_cast<float>(delay));
    EXPECT_EQ(ship.animation_timer, 0.0f);
    EXPECT_EQ(ship.arrival_monitor_ticks, 0.0f);
    EXPECT_TRUE(ship.arrival_monitor_active);
    EXPECT_TRUE(
        log.Contains("[INFO] NPC arrival monitor armed: slot=7 class=1 behavior=3 state=8 control=12 "
                     "speed=5.00 jump_timer=-999.00"));
}

TEST(ShipTargetRandomPlayerThreatTest, DrawsSlotsUntilAThreatAndAttacksEvenWithoutOne) {
    const auto game = testkit::MakeAiGame();
    Ship& ship = testkit::PlaceAiShip(*game, 4, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
    ship.ai_secondary_target_slot = 140;
    // Nobody threatens the player: Attack with no target, no draw, the secondary target kept.
    EXPECT_EQ(game::Ship_TargetRandomPlayerThreat(*game, ship), -1);
    EXPECT_EQ(ship.ai_state_code, 4);
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
    EXPECT_EQ(ship.ai_secondary_target_slot, 140);
    EXPECT_EQ(game->random, std::mt19937(game::kGameRandomSeed));

    // Two attackers of the player; one elsewhere and one disabled do not count.
    const auto attacker = [&](std::int16_t slot) -> Ship& {
        Ship& other = testkit::PlaceAiShip(*game, slot, testkit::kAiTrader, testkit::kAiPirates, 0.0f, 0.0f);
        other.primary_target_ship_slot = 0;
        other.ai_state_code = 4;
        return other;
    };
    attacker(20);
    attacker(41);
    // These two fill the player's slot and the attack state just like the real threats, and differ
    // in one point each: the system they are in, and their armor.
    attacker(30).current_system_id = 8;
    attacker(35).armor = 10.0f;
    std::mt19937 reference(game::kGameRandomSeed);
    int expected = -1;
    while (expected != 20 && expected != 41) {
        // Gives slots 1 to 63, leaving out the player's slot 0. Draws that hit something other
        // than a threat are thrown away and repeated, so the number of draws depends on the
        // sequence, and the reference has to go through the same misses.
        expected = game::Random_UniformBelow(reference, 63) + 1;
    }
    EXPECT_EQ(game::Ship_TargetRandomPlayerThreat(*game, ship), expected);
    EXPECT_EQ(ship.primary_target_ship_slot, expected);
    // Finding a threat clears the secondary target, whereas the call without one left it at 140.
    EXPECT_EQ(ship.ai_secondary_target_slot, -1);
    EXPECT_EQ(game->random, reference);
}

TEST(ShipTargetRandomPlayerAttackerTest, ShipsAttackingOrFleeingThePlayer) {
    const auto game = testkit::MakeAiGame();
    Ship& ship = testkit::PlaceAiShip(*game, 4, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
    Ship& fleeing = testkit::PlaceAiShip(*game, 9, testkit::kAiTrader, testkit::kAiPirates, 0.0f, 0.0f);
    fleeing.primary_target_ship_slot = 0;
    // State 3 with the player as its target is enough to be picked here. The idle ship below has
    // the same target, but its state is left as it was placed, so it must not end the search.
    fleeing.ai_state_code = 3;
    Ship& idle = testkit::PlaceAiShip(*game, 10, testkit::kAiTrader, testkit::kAiPirates, 0.0f, 0.0f);
    idle.primary_target_ship_slot = 0;
    std::mt19937 reference(game::kGameRandomSeed);
    // The body is empty because the draws themselves are the point: the loop uses up the misses
    // until slot 9 comes up, and the engine is then where the game's should be.
    while (game::Random_UniformBelow(reference, 63) + 1 != 9) {
    }
    EXPECT_EQ(game::Ship_TargetRandomPlayerAttacker(*game, ship), 9);
    EXPECT_EQ(ship.ai_state_code, 4);
    EXPECT_EQ(game->random, reference);
}

TEST(ShipBeginAttackOnPlayerTest, APersonalityShowsItsQuoteOnceWhenItTurns) {
    struct Case {
        const char* name;
        std::int32_t flags;
        bool hostile_already;
        bool mission;
        bool safe;
        bool ship_dying;
        bool player_dying;
        bool quote;
    };
    // The first row meets all the conditions for a quote, and the three after it break one each.
    // The last four are two pairs: with `safe` on, the ship's own dying silences the quote, and
    // with it off, the player's does.
    const std::vector<Case> cases = {
        {"a personality that turns with a quote", 0x0010, false, false, true, false, false, true},
        {"without the quote flag", 0x0001, false, false, true, false, false, false},
        {"already hostile", 0x0010, true, false, true, false, false, false},
        {"flying for a mission", 0x0010, false, true, true, false, false, false},
        {"safe on: the ship itself dying", 0x0010, false, false, true, true, false, false},
        {"safe on: the player dying does not matter", 0x0010, false, false, true, false, true, true},
        {"safe off: the player dying", 0x0010, false, false, false, false, true, false},
        {"safe off: the ship dying does not matter", 0x0010, false, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::StringArchive archive;
        // The quote that the personality's value_46 of 7 is expected to bring up. The string is
        // added before the archive is opened.
        archive.String(5006, "You will regret this.");
        archive.Open();
        const auto game = testkit::MakeAiGame();
        game->safe = c.safe;
        game->sim_time_ms = 100;
        game::Personality& personality = game->scenario.personalities[12];
        personality.value_50 = static_cast<std::int16_t>(c.flags);
        personality.value_46 = 7;
        Ship& ship = testkit::PlaceAiShip(*game, 4, testkit::kAiWarship, testkit::kAiPirates, 0.0f, -300.0f);
        ship.pers_def_slot = 12;
        if (c.hostile_already) {
            // Slot 0 as target together with state 4 is the very condition the call leaves behind,
            // so this ship does not turn and has nothing to say.
            ship.primary_target_ship_slot = 0;
            ship.ai_state_code = 4;
        }
        if (c.mission) {
            ship.mission_fleet_slot = 2;
        }
        if (c.ship_dying) {
            ship.death_countdown = 20.0f;
        }
        if (c.player_dying) {
            game->player->death_countdown = 20.0f;
        }
        game::Ship_BeginAttackOnPlayer(*game, ship);
        EXPECT_EQ(ship.pers_hail_shown, c.quote);
        EXPECT_EQ(game->status_message_text, c.quote ? "You will regret this." : "");
        // The quote comes with a single sound request; without a quote there must be none.
        EXPECT_EQ(game->ui_sound_requests.size(), c.quote ? 1u : 0u);
        EXPECT_EQ(game->offering_ship_slot, -1);
        // The attack itself does not depend on the quote: target and state are expected in each
        // case, also for a ship that is dying or flying for a mission.
        EXPECT_EQ(ship.primary_target_ship_slot, 0);
        EXPECT_EQ(ship.ai_state_code, 4);
    }
}

}  // namespace
