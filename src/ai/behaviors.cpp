// The behaviours by AI type; they come with their own work.
#include "ai/behaviors.hpp"

namespace game {

void Ship_StepTrader(GameState& /*game*/, Ship& /*ship*/) {}

void Ship_StepArmedTrader(GameState& /*game*/, Ship& /*ship*/) {}

void Ship_StepWarship(GameState& /*game*/, Ship& /*ship*/) {}

void Ship_StepBoardingWarship(GameState& /*game*/, Ship& /*ship*/) {}

void Ship_StepPatrol(GameState& /*game*/, Ship& /*ship*/) {}

void Ship_StepEscort(GameState& /*game*/, Ship& /*ship*/, std::uint64_t /*clock_ms*/) {}

}  // namespace game
