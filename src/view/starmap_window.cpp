// The starmap window's stand-in.
#include "view/starmap_window.hpp"

#include "core/log.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

StarmapResult TeskStarmap_RunWindow(SdlPlatform& platform, GameState& /*state*/, short /*focus_system*/,
                                    SpaceflightView* /*view*/, HudRenderer* /*hud*/, short /*hypergate*/) {
    Log_Todo("starmap: the galaxy map window is not built yet; closing at once");
    StarmapResult result;
    result.quit = platform.QuitRequested() ? 1 : 0;
    return result;
}

}  // namespace game
