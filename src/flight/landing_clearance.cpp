// Landing clearance and the screen fade.
#include "flight/landing_clearance.hpp"

namespace game {

void Stellar_UpdateLandingClearance(GameState& /*game*/) {}

void ScreenFade_Step(GameState& /*game*/, float /*ms*/) {}

}  // namespace game
