// Until the window is built the service closes at once.
#include "missions/windows/mission_board_window.hpp"

namespace game {

LandedExit RunMissionBbsDialog(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                               short /*stellar_id*/, const std::function<void()>& /*redraw*/) {
    return LandedExit::BackToMenu;
}

}  // namespace game
