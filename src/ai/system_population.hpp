// The traffic of the player's system and its reinforcement fleet.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// One pass of the system's traffic spawning (every 60 Hz sub-tick and on a jump arrival). For now
// no traffic is spawned.
void Npc_UpdateSystemPopulation(GameState& game, std::int16_t system, std::uint64_t clock_ms);

// The reinforcement fleet's upkeep, once per flight step of scale `step_scale`. For now nothing.
void System_UpdateReinforcementFleet(GameState& game, float step_scale);

}  // namespace game
