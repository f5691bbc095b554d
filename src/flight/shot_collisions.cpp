// Collision detection of shots.
#include "flight/shot_collisions.hpp"

namespace game {

void Shot_CollideWithShipsAndAsteroids(GameState& /*game*/) {}

void Shot_CheckProximityAndStellars(GameState& /*game*/) {}

}  // namespace game
