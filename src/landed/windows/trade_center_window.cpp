// Until the window is built the service closes at once.
#include "landed/windows/trade_center_window.hpp"

namespace game {

LandedExit RunTradeCenterDialog(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                                short /*stellar_id*/, const std::function<void()>& /*redraw*/) {
    return LandedExit::BackToMenu;
}

}  // namespace game
