// Point defence.
#include "flight/point_defence.hpp"

namespace game {

void Ship_AutoFirePointDefence(GameState& /*game*/, Ship& /*ship*/) {}

}  // namespace game
