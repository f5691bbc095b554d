// The mission state a new game starts from, and the availability numbers of the definitions.
#include "missions/mission_progress.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// The state is dirtied first, so the expectations after the call hold only if the reset really
// wrote those fields. The gender is the exception: it has to come through the call unchanged.
TEST(MissionResetAllStateTest, EveryMissionMarkAndBitIsCleared) {
    auto game = std::make_unique<GameState>();
    game->mission_status[3].active = true;
    game->mission_status[3].failed = true;
    game->mission_status[3].travel_done = true;
    game::ControlBit_Write(*game, 42, true);
    game::ControlBit_Write(*game, 9999, true);
    game->gender_operand = 0;
    game->mission_offer_marks[0][7] = 1;
    game->mission_offer_marks[1][8] = 1;
    game->mission_last_roll_stellar = 12;
    game->mission_offer_location = 3;
    game->offering_ship_slot = 4;
    game->current_script_mission = 2;
    game->mission_offer_in_space = true;

    game::Mission_ResetAllState(*game);
    EXPECT_FALSE(game->mission_status[3].active);
    EXPECT_FALSE(game->mission_status[3].failed);
    EXPECT_FALSE(game::ControlBit_Test(*game, 42));
    EXPECT_FALSE(game::ControlBit_Test(*game, 9999));
    // Each control bit has its own byte under the same number, so bit 42 is checked in the storage
    // too.
    EXPECT_EQ(game->control_bit_bytes[42], 0);
    EXPECT_EQ(game->gender_operand, 0) << "the pilot's gender stays";
    EXPECT_EQ(game->mission_offer_marks[0][7], 0);
    EXPECT_EQ(game->mission_offer_marks[1][8], 0);
    // These hold indices or slots, where 0 is a usable value, so "none" is -1.
    EXPECT_EQ(game->mission_last_roll_stellar, -1);
    EXPECT_EQ(game->mission_offer_location, -1);
    EXPECT_EQ(game->offering_ship_slot, -1);
    EXPECT_EQ(game->current_script_mission, -1);
    EXPECT_FALSE(game->mission_offer_in_space);
}

TEST(MissionRerollAvailabilityTest, EachDefinitionDrawsOneToAHundredInOrder) {
    auto game = std::make_unique<GameState>();
    game->scenario = testkit::TablesBuilder().Take();
    // The cap keeps the loop within the first 1000 rolls when the mission table is longer.
    const std::size_t count = std::min<std::size_t>(game->scenario.missions.size(), 1000);
    ASSERT_GT(count, 0u);
    game->mission_rolls_stale = false;
    // A second engine with the game's seed replays the draws. Random_UniformBelow gives 0 to 99,
    // so the added 1 makes the range 1 to 100.
    std::mt19937 expected_engine(game::kGameRandomSeed);

    game::Mission_RerollAvailabilityRandoms(*game);
    for (std::size_t i = 0; i < count; ++i) {
        const int roll = game->mission_availability_rolls[i];
        ASSERT_EQ(roll, 1 + game::Random_UniformBelow(expected_engine, 100)) << i;
        ASSERT_GE(roll, 1);
        ASSERT_LE(roll, 100);
    }
    EXPECT_TRUE(game->mission_rolls_stale) << "targets are to be resolved again";
    // Both engines must now stand at the same point; one extra or missing draw would make their
    // next raw outputs differ.
    EXPECT_EQ(game->random(), expected_engine()) << "exactly one draw per definition";

    // Without definitions nothing is drawn.
    auto empty = std::make_unique<GameState>();
    game::Mission_RerollAvailabilityRandoms(*empty);
    EXPECT_EQ(empty->random(), std::mt19937(game::kGameRandomSeed)());
}

}  // namespace
