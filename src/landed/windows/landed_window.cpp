// The landed window; it opens nothing until the landed screen is built.
#include "landed/windows/landed_window.hpp"

namespace game {

LandedExit TeskLanded_RunWindow(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                                LandedContext& /*context*/, const TeskPreferences& /*prefs*/, HudRenderer& /*hud*/) {
    return LandedExit::Launch;
}

}  // namespace game
