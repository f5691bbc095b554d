// Encounter windows not built yet: boarding opens nothing.
#include "encounters/windows/encounter_windows.hpp"

namespace game {

void Player_HandleBoardTargetCommand(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                                     SpaceflightView& /*view*/, HudRenderer& /*hud*/) {}

}  // namespace game
