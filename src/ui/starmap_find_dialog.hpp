// The starmap's Find dialog (DLOG 3005): a text field for a system name, Find and Cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/font_cache.hpp"

namespace game {

class SdlPlatform;
struct GameState;

// Runs the dialog: item 5 is emptied and takes the name, item 1 (or Return) searches, item 3 (or
// Escape) cancels. Answers the best-matching known system, or nothing for a cancel, a failed
// search, a quit request or a missing dialog (with a Todo line). `redraw` draws what lies behind.
std::optional<std::int16_t> Starmap_RunFindDialog(SdlPlatform& platform, TeskFontCache& fonts, GameState& game,
                                                  const std::function<void()>& redraw);

// Installs the dialog above as the one the starmap's Find button opens.
void Starmap_InstallFindDialog();

}  // namespace game
