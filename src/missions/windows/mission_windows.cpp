// Mission windows; they open nothing until the windows are built.
#include "missions/windows/mission_windows.hpp"

namespace game {

void TeskMission_RunMissionInfoWindow(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                                      const std::function<void()>& /*redraw_behind*/) {}

MissionOfferResult TeskMission_RunMissionOfferWindow(SdlPlatform& /*platform*/, SdlAudio& /*audio*/,
                                                     GameState& /*game*/, short /*definition*/,
                                                     const std::function<void()>& /*redraw_behind*/) {
    return MissionOfferResult::Declined;
}

}  // namespace game
