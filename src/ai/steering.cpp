// The steering modes; they come with their own work.
#include "ai/steering.hpp"

namespace game {

void Ship_StepSteering(GameState& /*game*/, Ship& /*ship*/, float /*step_scale*/) {}

}  // namespace game
