// The probe harness's automation goal, which would fly the player's ship toward one objective by
// pressing flight controls. The harness is off in this build, so no goal ever starts: the flight
// loop's goal stays idle and its step changes nothing.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;
struct FlightPollResult;

enum class AutomationGoalPhase : std::int32_t {
    Idle = 0,
    Select = 1,
    Move = 2,
    Engage = 3,
    Waiting = 4,
    Complete = 5,
    Failed = 6,
    Cancelled = 7,
};

struct AutomationGoal {
    std::int32_t goal_kind = 0;  // 0 none, 1 land_at, 2 jump_to, 3 destroy
    AutomationGoalPhase goal_phase = AutomationGoalPhase::Idle;
    std::string goal_target;
    std::string goal_detail;
    std::int16_t goal_target_id = -1;
    std::int16_t requested_slot = -1;
    std::uint8_t allow_gone = 0;
    std::uint64_t deadline_ms = 0;
    float landing_radius = -1.0f;
    std::uint8_t press_toggle = 0;
    std::int32_t cycle_count = 0;
    std::int32_t presses_left = 0;

    // One simulation step of the goal at simulated time `now_ms`: it may press entries of
    // `controls`. A goal of kind none, or in a final phase, does nothing.
    void Tick(GameState& game, std::uint64_t now_ms, FlightPollResult& controls, float time_scale);

    bool operator==(const AutomationGoal&) const = default;
};

}  // namespace game
