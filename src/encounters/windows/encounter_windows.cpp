// Encounter windows; they open nothing until the encounters are built.
#include "encounters/windows/encounter_windows.hpp"

namespace game {

void Player_HandleBoardTargetCommand(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                                     SpaceflightView& /*view*/, HudRenderer& /*hud*/) {}

std::uint8_t TeskShipComm_RunDialog(SdlPlatform& /*platform*/, GameState& /*game*/, short /*slot*/,
                                    SpaceflightView& /*view*/, HudRenderer& /*hud*/) {
    return 0;
}

NegotiationExit TeskNegotiation_RunDestinationDialog(SdlPlatform& /*platform*/, GameState& /*game*/,
                                                     short /*stellar_id*/, SpaceflightView& /*view*/,
                                                     HudRenderer& /*hud*/) {
    return NegotiationExit::Closed;
}

}  // namespace game
