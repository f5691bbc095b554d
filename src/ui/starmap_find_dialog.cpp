// The starmap's Find dialog.
#include "ui/starmap_find_dialog.hpp"

#include "core/log.hpp"
#include "flight/starmap_rules.hpp"
#include "platform/sdl_platform.hpp"
#include "ui/dialog_window.hpp"
#include "view/starmap_find.hpp"

namespace game {

namespace {

// Asks for a system name in a modal dialog and turns it into a system number through
// Starmap_FindSystemByName. The loop runs one dialog step at a time and ends on Find, Cancel or a
// quit request. Starmap_InstallFindDialog hands the function to the starmap code, which calls it
// from there.
constexpr std::int16_t kFindDialog = 3005;
constexpr std::size_t kFindItem = 1;
constexpr std::size_t kCancelItem = 3;
constexpr std::size_t kNameItem = 5;

}  // namespace

std::optional<std::int16_t> Starmap_RunFindDialog(SdlPlatform& platform, TeskFontCache& fonts, GameState& game,
                                                  const std::function<void()>& redraw) {
    std::optional<UiDialogWindow> window = UiWindow_LoadDialog(platform, kFindDialog);
    if (!window) {
        Log_Todo("starmap search DLOG 0xbbd unavailable; Find is a no-op");
        return std::nullopt;
    }
    UiWindow_SetItemText(*window, kNameItem, "");
    // The field takes typing at once: the player opens Find to type a name.
    UiWindow_SetTextSelection(*window, kNameItem, 0, 0);
    while (!platform.QuitRequested()) {
        short hit = -1;
        UiWindow_RunModalStep(platform, fonts, *window, hit, redraw);
        if (hit == static_cast<short>(kFindItem)) {
            // A quit that arrives in the same step as Find wins, and no search is made.
            if (platform.QuitRequested()) {
                return std::nullopt;
            }
            const std::int16_t found = Starmap_FindSystemByName(game, UiWindow_GetItemText(*window, kNameItem));
            // System number 0 is a valid answer; only a negative result means that no name
            // matched.
            return found >= 0 ? std::optional<std::int16_t>(found) : std::nullopt;
        }
        if (hit == static_cast<short>(kCancelItem)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void Starmap_InstallFindDialog() {
    Starmap_SetFindDialog(Starmap_RunFindDialog);
}

}  // namespace game
