// The ships a system is populated with on arrival: the active missions' fleets and the system's
// personalities.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Spawns the fleets and special ships of the active missions that belong in `system`; `arrival` is
// true when the player has just come in (ships then face their heading), `clock_ms` the gameplay
// clock. For now there are no spawns: it does nothing.
void Npc_SpawnMissionFleets(GameState& game, std::int16_t system, bool arrival, std::uint64_t clock_ms);

// Spawns the personality ships of `system` that pass their presence, activation and probability
// tests. For now there are no spawns: it does nothing.
void Npc_SpawnSystemPersonalities(GameState& game, std::int16_t system);

}  // namespace game
