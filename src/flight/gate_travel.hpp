// Travel through hypergates and wormholes: where a gate or a wormhole leads, and the transit that
// puts the player in the destination system at once, without fuel or days.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;
struct StarSystem;

// The system index of stellar `stellar` (a resource id): its own when that is inside the system
// table, else the first system that lists it; -1 without a record.
std::int16_t Stellar_GetSystemIndex(GameState& game, std::int16_t stellar);

// The destination stellar of hypergate `gate` in system index `system`: the first of the gate's
// eight destinations whose system resolves to `system`; -1 when none, or when `gate` is no
// hypergate or `system` is negative.
std::int16_t Hypergate_FindDestination(GameState& game, std::int16_t gate, std::int16_t system);

// The destination stellar of wormhole `wormhole`, drawn uniformly from its listed destinations that
// lead to a visible system, or, when it lists none, from every other present wormhole without
// destinations of its own outside the player's system. -1 when there is none (a wormhole whose
// listed destinations are all unusable leads nowhere).
std::int16_t Wormhole_PickDestination(GameState& game, std::int16_t wormhole);

// Moves the player through a gate (`wormhole` false) or a wormhole to stellar `destination`: the
// new system, its visit, the player on the stellar, the arrival banner, the departure sound and the
// full-screen flash, and the travel state reset with an arrival pending. False, and nothing
// changed, when the destination or its system is unusable.
bool Travel_ArriveViaGate(GameState& game, std::int16_t destination, bool wormhole);

// "Emerging in" (a wormhole) or "Entering" (a hypergate), the system's name, "system on" and the
// pilot's date, with "No stellar objects present." for a system without stellars; each piece from
// the flight string list when it has it.
std::string Travel_FormatArrivalBanner(GameState& game, const StarSystem& system, bool wormhole);

}  // namespace game
