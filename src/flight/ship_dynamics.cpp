// Ship flight dynamics.
#include "flight/ship_dynamics.hpp"

namespace game {

void Ship_UpdateMovement(GameState& /*game*/, Ship& /*ship*/, const ShipClass& /*ship_class*/, float /*s*/) {}

}  // namespace game
