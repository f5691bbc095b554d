// The arrival in a new system as the flight screen calls it: the arrival block's rules bound to the
// view's space dust and the text reader over the flight frame.
#pragma once

#include <cstdint>
#include <optional>

#include "flight/system_arrival.hpp"

namespace game {

class SdlPlatform;
class SpaceflightView;
class HudRenderer;
struct GameState;

// Every flight step with the frame's clock reading (`now_ms`), and after a transit with its record.
// It does nothing unless an arrival is pending.
void PlayerTick_JumpArrivalBlock(SdlPlatform& platform, SpaceflightView& view, HudRenderer& hud, GameState& game,
                                 std::uint64_t now_ms, const std::optional<RestrictedTravelArrival>& arrival);

}  // namespace game
