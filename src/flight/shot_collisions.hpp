// Collision detection of shots: the two passes of each world step.
#pragma once

namespace game {

struct GameState;

// Shots against ships and asteroids. For now nothing.
void Shot_CollideWithShipsAndAsteroids(GameState& game);

// Proximity fuses and shots against stellars. For now nothing.
void Shot_CheckProximityAndStellars(GameState& game);

}  // namespace game
