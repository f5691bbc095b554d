// The mini-map overlay (a stand-in for now).
#include "view/minimap_overlay.hpp"

namespace game {

void MiniMapOverlay::LoadTextures(SdlPlatform& /*platform*/) {}

void MiniMapOverlay::Draw(SdlPlatform& /*platform*/, GameState& /*game*/) {}

int MiniMap_HandleClick(GameState& /*game*/, SdlPlatform& /*platform*/, float /*window_x*/, float /*window_y*/) {
    return 0;
}

}  // namespace game
