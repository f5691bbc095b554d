// The asteroid field of the player's system.
#pragma once

namespace game {

struct GameState;

// Spawns the field of the player's current system (at flight start, on arrival and on launch). For
// now nothing.
void Asteroid_SpawnSystemField(GameState& game);

// Moves and spins the rocks by one flight step at step scale `s`, from the scene's visual update.
// For now nothing.
void Asteroid_MoveAll(GameState& game, float s);

}  // namespace game
