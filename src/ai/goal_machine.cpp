// The goal state machine; the goals' mechanics come with their own work.
#include "ai/goal_machine.hpp"

namespace game {

void Ship_StepGoal(GameState& /*game*/, Ship& /*ship*/, std::uint64_t /*clock_ms*/, float /*step_scale*/) {}

}  // namespace game
