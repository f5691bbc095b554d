// The automation goal's step. No goal command arrives in this build, so only the idle goal exists.
#include "probe/automation_goal.hpp"

namespace game {

void AutomationGoal::Tick(GameState& /*game*/, std::uint64_t /*now_ms*/, FlightPollResult& /*controls*/,
                          float /*time_scale*/) {}

}  // namespace game
