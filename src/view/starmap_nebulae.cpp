// Nebula pictures on the starmap: none yet.
#include "view/starmap_nebulae.hpp"

namespace game {

NebulaImageSet Starmap_LoadNebulaImages(SdlPlatform& /*platform*/, std::int16_t /*nebula_index*/) {
    return NebulaImageSet{};
}

void Starmap_DrawNebulae(SdlPlatform& /*platform*/, GameState& /*game*/, std::span<const NebulaImageSet> /*images*/,
                         const StarmapView& /*view*/, const StarmapRect& /*map*/) {}

}  // namespace game
