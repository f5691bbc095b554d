// Until the stores are built the service closes at once.
#include "landed/windows/store_window.hpp"

namespace game {

LandedExit RunStoreDialog(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                          LandedService /*service*/, short /*stellar_id*/, const std::function<void()>& /*redraw*/,
                          bool /*hire*/) {
    return LandedExit::BackToMenu;
}

}  // namespace game
