// The system arrival block bound to the flight screen.
#include "flight_view/arrival_block.hpp"

#include <string>

#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"
#include "ui/text_reader.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace game {

namespace {

constexpr std::uint16_t kNoPicture = 0;

}  // namespace

void PlayerTick_JumpArrivalBlock(SdlPlatform& platform, SpaceflightView& view, HudRenderer& hud, GameState& game,
                                 std::uint64_t now_ms, const std::optional<RestrictedTravelArrival>& arrival) {
    // With no arrival pending this costs one test, so callers need not check the flag themselves
    // before calling.
    if (!game.arrival_pending) {
        return;
    }
    ArrivalScreen screen;
    screen.reset_space_dust = [&platform, &view, &game] { view.ResetSpaceDust(platform, game); };
    screen.show_text = [&platform, &view, &hud, &game](const std::string& text) {
        // An empty text opens no window, so an arrival without one does not halt the flight.
        if (text.empty()) {
            return;
        }
        // The reader runs modally, so it is handed a callback that draws the flight frame, HUD
        // included, behind it.
        TeskTextReader_RunWindow(
            platform, game, text, true, [&platform, &view, &hud, &game] { view.RenderFrame(platform, game, &hud); },
            kNoPicture, true);
    };
    // The callbacks hold references to the arguments and locals of this call, so `screen` must not
    // be kept beyond it.
    Arrival_RunSystemArrivalBlock(game, now_ms, platform.GameTicks(), arrival, screen);
}

}  // namespace game
