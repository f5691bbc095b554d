// The system arrival block (a stand-in for now).
#include "flight_view/arrival_block.hpp"

namespace game {

void PlayerTick_JumpArrivalBlock(SdlPlatform& /*platform*/, SpaceflightView& /*view*/, HudRenderer& /*hud*/,
                                 GameState& /*game*/, std::uint64_t /*now_ms*/,
                                 const std::optional<RestrictedTravelArrival>& /*arrival*/) {}

}  // namespace game
