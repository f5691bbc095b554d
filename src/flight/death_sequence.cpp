// The death sequence of a destroyed ship.
#include "flight/death_sequence.hpp"

namespace game {

void Ship_StepDeathSequence(GameState& /*game*/, Ship& /*player*/, float /*s*/) {}

void Ship_DeathSequenceTick(GameState& /*game*/, Ship& /*ship*/) {}

}  // namespace game
