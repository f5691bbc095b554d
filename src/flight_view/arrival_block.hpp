// The arrival in a new system: populating it once the player's jump or gate transit has landed.
#pragma once

#include <cstdint>
#include <optional>

namespace game {

class SdlPlatform;
class SpaceflightView;
class HudRenderer;
struct GameState;

// A transit through a hypergate or wormhole: the destination (a hypergate's destination stellar, or
// the wormhole's destination) and whether it was a wormhole.
struct RestrictedTravelArrival {
    std::int16_t destination = -1;
    bool wormhole = false;
};

// Every flight step with the frame's clock reading (`now_ms`), and after a transit with its record.
// It does nothing unless an arrival is pending. For now nothing.
void PlayerTick_JumpArrivalBlock(SdlPlatform& platform, SpaceflightView& view, HudRenderer& hud, GameState& game,
                                 std::uint64_t now_ms, const std::optional<RestrictedTravelArrival>& arrival);

}  // namespace game
