// The flight loop's automation goal in a build whose harness is off.
#include "probe/automation_goal.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"

namespace {

TEST(AutomationGoalTest, AFreshGoalIsIdleAndItsStepPressesNothing) {
    game::AutomationGoal goal;
    EXPECT_EQ(goal.goal_kind, 0);
    EXPECT_EQ(goal.goal_phase, game::AutomationGoalPhase::Idle);
    EXPECT_EQ(goal.goal_target_id, -1);
    EXPECT_EQ(goal.requested_slot, -1);
    EXPECT_EQ(goal.landing_radius, -1.0f);

    const auto game = std::make_unique<game::GameState>();
    game::FlightPollResult controls;
    controls.thrust = true;
    const game::FlightPollResult before = controls;
    const game::AutomationGoal idle = goal;
    goal.Tick(*game, 5000, controls, 0.63f);
    EXPECT_EQ(controls, before);
    EXPECT_EQ(goal, idle);
}

}  // namespace
