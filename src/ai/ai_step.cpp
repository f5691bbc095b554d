// The per-step AI; the goal choosers, the goal machine and the steering come with the AI proper.
#include "ai/ai_step.hpp"

namespace game {

void Ship_StepAi(GameState& /*game*/, Ship& /*ship*/, std::uint64_t /*clock_ms*/, float /*step_scale*/) {}

void Ship_UpdateCombatOdds(GameState& /*game*/, Ship& /*ship*/) {}

}  // namespace game
