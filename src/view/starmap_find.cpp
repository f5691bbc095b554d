// The starmap's Find: the installed dialog.
#include "view/starmap_find.hpp"

#include <utility>

#include "core/log.hpp"

namespace game {

namespace {

// Holds the one installed dialog in a function-local static, built on first use, so it can be
// installed during start-up whatever the initialisation order of other files.
// Starmap_SetFindDialog replaces it and Starmap_OpenFindDialog calls it; until then it is empty.
StarmapFindDialog& InstalledDialog() {
    static StarmapFindDialog dialog;
    return dialog;
}

}  // namespace

void Starmap_SetFindDialog(StarmapFindDialog dialog) {
    InstalledDialog() = std::move(dialog);
}

std::optional<std::int16_t> Starmap_OpenFindDialog(SdlPlatform& platform, TeskFontCache& fonts, GameState& game,
                                                   const std::function<void()>& redraw) {
    const StarmapFindDialog& dialog = InstalledDialog();
    if (!dialog) {
        Log_Todo("starmap: no Find dialog installed; Find is a no-op");
        return std::nullopt;
    }
    return dialog(platform, fonts, game, redraw);
}

}  // namespace game
