// The player-info window (a stand-in for now).
#include "pilot/windows/player_info_window.hpp"

namespace game {

PlayerInfoWindowResult TeskPlayerInfo_RunWindow(SdlPlatform& /*platform*/, GameState& /*game*/,
                                                const std::function<void()>& /*redraw_behind*/) {
    return {};
}

}  // namespace game
