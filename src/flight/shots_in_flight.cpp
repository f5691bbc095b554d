// Shots, beams and weapon effects in flight.
#include "flight/shots_in_flight.hpp"

namespace game {

void Shot_UpdateAll(GameState& /*game*/, float /*s*/, const TeskPreferences& /*prefs*/) {}

void Beam_UpdateAll(GameState& /*game*/, float /*s*/) {}

void Ship_TallyInboundThreats(GameState& /*game*/) {}

}  // namespace game
