// The checks that move active missions on during play.
#pragma once

namespace game {

struct GameState;

// Arrival bookkeeping of the active mission slots for the player's (new) system, after every
// arrival and every scripted move. For now it does nothing: the progress checks come with the
// missions.
void Mission_UpdateSlotsOnSystemArrival(GameState& game);

}  // namespace game
