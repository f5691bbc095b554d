// The AI reset, the escort goal, the government variant and the hostility roll of a new ship.
#include "ai/ai_goals.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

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
        ship.primary_target_ship_slot = 9;
        ship.ai_control_mode = 6;
        // Slot 5 is its fighter, slot 6 an escort it leads, slot 7 another carrier's fighter.
        for (const std::int16_t slot : {5, 6, 7}) {
            Ship& other = game->ships[static_cast<std::size_t>(slot)];
            other.in_use = true;
            other.ship_instance_id = slot;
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
            ship.government_variant = 7;
            game::Ship_AssignGovernmentVariant(*game, ship);
            const auto drawn = static_cast<std::int16_t>(reference() >> 31);
            EXPECT_EQ(ship.government_variant, c.drawn_value ? drawn : c.fixed_variant);
        }
        EXPECT_EQ(game->random(), reference());  // one draw per ship, also when it was replaced
    }
}

TEST(ShipRollHostileToPlayerTest, ClassFlagsAndTheRatingRoll) {
    // The roll that seed 42 gives, worked out on an engine of our own.
    std::mt19937 reference{game::kGameRandomSeed};
    const int roll = game::Random_UniformBelow(reference, 1344);
    const int threshold_rating = 2 * (roll + 256);
    struct Case {
        std::uint16_t flags;
        std::int32_t rating;
        bool hostile;
        bool draws;
    };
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
        std::mt19937 engine{game::kGameRandomSeed};
        EXPECT_EQ(game::Ship_RollHostileToPlayer(*game, ship), c.hostile);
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
    ship.trail_target_slot = 4;  // trailing itself does not count
    EXPECT_TRUE(game::Ship_RollHostileToPlayer(*game, ship));
    game->ships[9].trail_target_slot = 4;  // a free slot does not count either
    EXPECT_TRUE(game::Ship_RollHostileToPlayer(*game, ship));
    game->ships[9].in_use = true;
    EXPECT_FALSE(game::Ship_RollHostileToPlayer(*game, ship));
    game->ships[9].in_use = false;
    ship.ship_class_id = -1;
    EXPECT_FALSE(game::Ship_RollHostileToPlayer(*game, ship));
}

}  // namespace
