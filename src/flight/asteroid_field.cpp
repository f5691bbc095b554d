// The asteroid field.
#include "flight/asteroid_field.hpp"

namespace game {

void Asteroid_SpawnSystemField(GameState& /*game*/) {}

void Asteroid_MoveAll(GameState& /*game*/, float /*s*/) {}

}  // namespace game
