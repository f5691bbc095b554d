// Encounter windows not built yet: boarding and ship communication open nothing.
#include "encounters/windows/encounter_windows.hpp"

namespace game {

void Player_HandleBoardTargetCommand(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                                     SpaceflightView& /*view*/, HudRenderer& /*hud*/) {}

std::uint8_t TeskShipComm_RunDialog(SdlPlatform& /*platform*/, GameState& /*game*/, short /*slot*/,
                                    SpaceflightView& /*view*/, HudRenderer& /*hud*/) {
    return 0;
}

}  // namespace game
