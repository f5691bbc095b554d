// The asteroid field of the player's system: up to 16 rocks kept around the player, spawned when the
// player enters a system, moved by the scene's visual update and broken into fragments by shots.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Spawns the field of the player's current system (at flight start, on arrival and on launch): every
// slot is freed, then the system's count of rocks (at most 16) is spawned and all 16 slots get a new
// place around the player and a new drift. A system without rocks marks the field cleared.
void Asteroid_SpawnSystemField(GameState& game);

// One more rock of the current system's field in the first free slot, with a type the system's mask
// allows; its place is left to the caller. -1 when the system has no record, no rocks, no types, or
// already as many rocks as its count.
int Asteroid_SpawnOne(GameState& game);

// A fragment of type `type` at (x, y) in the first free slot, drifting slowly; -1 when every slot is
// taken.
int Asteroid_SpawnFragment(GameState& game, float x, float y, std::int16_t type);

// Moves and spins the rocks by one flight step at step scale `s` (a negative scale moves nothing),
// from the scene's visual update. Rocks of a cleared field, rocks worn below -31999 and free slots
// are freed.
void Asteroid_MoveAll(GameState& game, float s);

}  // namespace game
