// The docked service frame.
#include "landed/windows/docked_frame.hpp"

#include "core/log.hpp"
#include "landed/landed_services.hpp"
#include "landed/windows/bar_window.hpp"
#include "landed/windows/store_window.hpp"
#include "landed/windows/trade_center_window.hpp"
#include "missions/windows/mission_board_window.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

// Turns a raw service number into one modal dialog call and hands that dialog's exit back to the
// caller. The switch sits between a placement push and its matching pop, and each case leaves by
// break rather than by return, so the pop is reached whichever dialog ran. Outfitter and shipyard
// share one store dialog and differ only in the service value passed to it.
LandedExit TeskLanded_RunDockedSubWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game, std::uint8_t service,
                                         short stellar_id, const std::function<void()>& redraw) {
    // The dialog may set placements of its own; the one saved here is current again afterwards.
    platform.PushPlacement(platform.placement);
    // Stands for a service outside the five cases below, so the caller's menu loop simply carries
    // on.
    LandedExit result = LandedExit::BackToMenu;
    switch (static_cast<LandedService>(service)) {
        case LandedService::TradeCenter:
            result = RunTradeCenterDialog(platform, audio, game, stellar_id, redraw);
            break;
        case LandedService::Outfitter:
        case LandedService::Shipyard:
            result =
                RunStoreDialog(platform, audio, game, static_cast<LandedService>(service), stellar_id, redraw, false);
            break;
        case LandedService::MissionBbs:
            result = RunMissionBbsDialog(platform, audio, game, stellar_id, redraw);
            break;
        case LandedService::Bar:
            result = RunBarDialog(platform, audio, game, stellar_id, redraw);
            break;
        default: {
            const std::string_view title = LandedService_Title(service);
            Log_Info("opening docked sub-window dialog '{}' at stellar {}", title, stellar_id);
            Log_Todo("service '{}' has no sub-window frame art; returning to the dock menu", title);
            break;
        }
    }
    platform.PopPlacement();
    return result;
}

}  // namespace game
