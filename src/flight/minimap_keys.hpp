// The mini-map's rules that flight runs: showing it and its zoom keys.
#pragma once

namespace game {

struct GameState;

// Shows the mini-map from now on (it fades out a while after its last use), at the middle zoom
// when it was zoomed in to the limit.
void MiniMap_Show(GameState& game);

// Once per flight step: the zoom-out and zoom-in keys held and a modifier (Shift, left Control or
// Option) held. One press zooms once; the check also hides a map unused for 500 ticks.
void MiniMap_HandleZoomKeys(GameState& game, bool zoom_out, bool zoom_in, bool modifier);

}  // namespace game
