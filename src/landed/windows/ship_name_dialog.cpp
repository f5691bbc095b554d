// The ship name prompt on the data's dialog layout.
#include "landed/windows/ship_name_dialog.hpp"

#include "landed/ship_name.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "ui/dialog_window.hpp"

namespace game {

// Repeats modal steps until the accept item yields a name that ShipName_Check takes, the cancel
// item is hit or the program is asked to quit. A refused name keeps the dialog open.
std::optional<std::string> RunShipNameDialog(SdlPlatform& platform, GameState& game, const ShipClass& ship_class,
                                             const std::function<void()>& redraw) {
    std::optional<UiDialogWindow> window = UiWindow_LoadDialog(platform, kShipNameDialogId);
    if (!window) {
        return std::nullopt;
    }
    TeskFontCache fonts;
    UiWindow_SetItemText(*window, kShipNamePromptItem, ShipName_Prompt(ship_class));
    // Drawn only once the layout is there, so a missing dialog leaves the generator alone.
    const std::string proposal = ShipName_Propose(game, ship_class);
    UiWindow_SetItemText(*window, kShipNameFieldItem, proposal);
    // Selects the whole proposal, so the first key typed replaces it and accepting at once keeps
    // it.
    UiWindow_SetTextSelection(*window, kShipNameFieldItem, 0, static_cast<std::int32_t>(proposal.size()));
    while (!platform.QuitRequested()) {
        // Starts at -1, which matches neither item, so a step that reports no hit just goes round
        // to the quit test again.
        short hit = -1;
        UiWindow_RunModalStep(platform, fonts, *window, hit, redraw);
        if (hit == static_cast<short>(kShipNameCancelItem)) {
            return std::nullopt;
        }
        if (hit != static_cast<short>(kShipNameAcceptItem)) {
            continue;
        }
        ShipNameCheck check = ShipName_Check(UiWindow_GetItemText(*window, kShipNameFieldItem));
        if (check.accepted) {
            return std::move(check.name);
        }
        // The refused text stays in the field, selected from its start, and the loop waits for
        // another try.
        UiWindow_SetTextSelection(*window, kShipNameFieldItem, 0, kShipNameOverlongSelection);
    }
    return std::nullopt;
}

}  // namespace game
