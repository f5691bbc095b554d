// The starmap's Find: nothing found yet.
#include "view/starmap_find.hpp"

#include "core/log.hpp"

namespace game {

std::optional<std::int16_t> Starmap_RunFindDialog(SdlPlatform& /*platform*/, TeskFontCache& /*fonts*/,
                                                  GameState& /*game*/, const std::function<void()>& /*redraw*/) {
    Log_Todo("starmap: Find is not built yet; nothing found");
    return std::nullopt;
}

}  // namespace game
