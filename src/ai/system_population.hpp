// The traffic of the player's system, its mission ships, stellar defences and raiders, and its
// reinforcement fleet.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// One pass of the system's population (every 60 Hz sub-tick and on a jump arrival): the active
// missions' auxiliary and timed special ships, traffic while the system holds fewer ships than its
// average (the player's own group not counted), one more defender of a launched stellar defence,
// and once per arming the raiders that come after a player escorting freighters. `clock_ms` only
// goes on to the missions that end themselves.
void Npc_UpdateSystemPopulation(GameState& game, std::int16_t system, std::uint64_t clock_ms);

// One ship arriving at the edge of `system` from hyperspace (or out of a gate): a personality, a
// fleet (which places itself; -1 then) or a dude ship of the system. The slot or -1.
std::int16_t Npc_SpawnTrafficShip(GameState& game, std::int16_t system);

// One defender of stellar `stellar_id` launching from it to attack the player: a ship of its
// defence dude (its unavailable classes when need be) under the stellar's government. The slot or
// -1; the stellar's defence counts as launched.
std::int16_t Stellar_LaunchDefenseFleet(GameState& game, std::int16_t stellar_id);

// The reinforcement call of the player's system, once per flight step of scale `step_scale`: the
// timer runs down, a quarter before the end the player is warned once, and at the end the
// system's reinforcement fleet arrives on patrol.
void System_UpdateReinforcementFleet(GameState& game, float step_scale);

}  // namespace game
