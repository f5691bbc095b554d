// The asteroid field of the player's system.
#pragma once

namespace game {

struct GameState;

// Spawns the field of the player's current system (at flight start, on arrival and on launch). For
// now nothing.
void Asteroid_SpawnSystemField(GameState& game);

}  // namespace game
