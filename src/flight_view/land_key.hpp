// The land key in flight: landing on the selected stellar, or using a hypergate or wormhole.
#pragma once

#include <cstdint>
#include <functional>

#include "flight/flight_step.hpp"
#include "flight_view/arrival_block.hpp"
#include "landed/landed_context.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
class SpaceflightView;
class HudRenderer;
struct GameState;
struct TeskPreferences;

// The frame width of spïn sheet `spin_id`: 0 when the sheet is missing, has no frames or no width.
using SpinFrameWidth = std::function<std::int32_t(std::int32_t spin_id)>;

// What the land key reaches outside the rules: the sprite sheets, the windows, the clock and the
// arrival block. The flight screen binds it to the platform and the view; tests to fakes. Every
// member must be set.
struct LandKeyHost {
    SpinFrameWidth frame_width;
    // The starmap in gate mode for hypergate `gate`, drawn over the flight scene without the HUD.
    std::function<FlightMapChoice(std::int16_t gate)> run_gate_starmap;
    // The landed screen for the landing in `context`: Launch or Quit.
    std::function<LandedExit(LandedContext& context)> run_landed;
    std::function<std::uint64_t()> game_ticks;  // the gameplay clock in ms
    // The arrival block after a transit, with the clock reading and the transit's record.
    std::function<void(std::uint64_t clock_ms, const RestrictedTravelArrival& arrival)> jump_arrival_block;
};

// 0 nothing more to do, 1 the application is quitting, 2 a window or transit happened (the flight
// loop re-reads its clock and ends the frame's steps).
int Player_UseStellarOrGate(GameState& game, const LandKeyHost& host);
int Player_UseStellarOrGate(SdlPlatform& platform, SdlAudio& audio, SpaceflightView& view, HudRenderer& hud,
                            GameState& game, const TeskPreferences& prefs);

// The size the landing radius of stellar `stellar` is computed from: the frame width of its normal
// sprite, 150 when that cannot be measured, 0 when the stellar or its current sprite is unusable.
std::int32_t Stellar_GetSpriteSpan(GameState& game, std::int16_t stellar, const SpinFrameWidth& frame_width);
std::int32_t Stellar_GetSpriteSpan(SdlPlatform& platform, SpaceflightView& view, GameState& game, std::int16_t stellar);

}  // namespace game
