// Until the window is built the service closes at once.
#include "landed/windows/bar_window.hpp"

namespace game {

LandedExit RunBarDialog(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/, short /*stellar_id*/,
                        const std::function<void()>& /*redraw*/) {
    return LandedExit::BackToMenu;
}

}  // namespace game
