// Squad leaders, escort formations and where ships stand after the player arrives.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// Rebuilds the squad-leader flags and resolved leaders once per world step. For now it does nothing.
void Npc_UpdateFleetLeaders(GameState& game);

// Places the leader's escorts on their formation stations, at once when `snap`. For now it does
// nothing.
void Ship_PlaceEscortsInFormation(GameState& game, Ship& leader, bool snap);

// After a hyperspace arrival (`restore` false) or a take-off (`restore` true): releases ships left
// behind, re-places the escorts and sets arriving ships back along their heading. For now it does
// nothing.
void Npc_ProcessSystemArrival(GameState& game, bool restore, std::uint64_t clock_ms);

}  // namespace game
