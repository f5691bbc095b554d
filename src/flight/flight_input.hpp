// The flight keys' edge latches as a whole.
#pragma once

namespace game {

struct GameState;

// Marks every flight key latch as held: the fourteen flight latches, the cloak, player-info and
// mini-map latches and the ten escort-command latches. Run before the first frame and after every
// window opened from flight, so that a key still held when the window closes does not act again.
void FlightInput_LatchAllHeld(GameState& game);

}  // namespace game
