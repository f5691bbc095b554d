// The asteroid field.
#include "flight/asteroid_field.hpp"

namespace game {

void Asteroid_SpawnSystemField(GameState& /*game*/) {}

}  // namespace game
