// The mini-map's zoom keys.
#pragma once

namespace game {

struct GameState;

// Once per flight step: the zoom-out and zoom-in keys held and a modifier (Shift, left Control or
// Option) held. For now nothing.
void MiniMap_HandleZoomKeys(GameState& game, bool zoom_out, bool zoom_in, bool modifier);

}  // namespace game
