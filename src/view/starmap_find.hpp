// The starmap's Find: asks for a system name and answers the best-matching known system. For now
// it finds nothing; the dialog and the name matching come with the full Find.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/font_cache.hpp"

namespace game {

class SdlPlatform;
struct GameState;

// The system the player looked for, or nothing. `redraw` draws the starmap behind the dialog. For
// now nothing is found.
std::optional<std::int16_t> Starmap_RunFindDialog(SdlPlatform& platform, TeskFontCache& fonts, GameState& game,
                                                  const std::function<void()>& redraw);

}  // namespace game
