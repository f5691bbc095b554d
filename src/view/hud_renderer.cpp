// The flight HUD (a stand-in for now).
#include "view/hud_renderer.hpp"

namespace game {

bool HudRenderer::Install(SdlPlatform& /*platform*/, GameState& /*game*/) {
    return false;
}

void HudRenderer::Draw(SdlPlatform& /*platform*/, GameState& /*game*/, bool /*landed*/) {}

}  // namespace game
