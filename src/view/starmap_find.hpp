// The starmap's Find button opens a dialog that asks for a system name. The dialog is built from
// the widgets above this library, so the window reaches it through a function the program installs
// at start-up (see ui/starmap_find_dialog.hpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/font_cache.hpp"

namespace game {

class SdlPlatform;
struct GameState;

// Asks for a system and answers the one found, or nothing. `redraw` draws the starmap behind the
// dialog.
using StarmapFindDialog = std::function<std::optional<std::int16_t>(
    SdlPlatform& platform, TeskFontCache& fonts, GameState& game, const std::function<void()>& redraw)>;

// Installs the dialog the Find button opens; an empty function uninstalls it.
void Starmap_SetFindDialog(StarmapFindDialog dialog);

// Runs the installed dialog; without one, a Todo line and nothing found.
std::optional<std::int16_t> Starmap_OpenFindDialog(SdlPlatform& platform, TeskFontCache& fonts, GameState& game,
                                                   const std::function<void()>& redraw);

}  // namespace game
