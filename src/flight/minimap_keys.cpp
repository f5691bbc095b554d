// The mini-map's zoom keys.
#include "flight/minimap_keys.hpp"

namespace game {

void MiniMap_HandleZoomKeys(GameState& /*game*/, bool /*zoom_out*/, bool /*zoom_in*/, bool /*modifier*/) {}

}  // namespace game
