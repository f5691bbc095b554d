// Nebula pictures on the starmap. For now no pictures are loaded and nothing is drawn; the
// pictures, their choice by size and their blending come with the full nebulae.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "flight/starmap_rules.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

class SdlPlatform;
struct GameState;

// The seven pictures of one nebula, of increasing size; an entry without a picture has no texture
// and a size of 0.
struct NebulaImage {
    std::unique_ptr<SdlTexture> texture;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
struct NebulaImageSet {
    std::array<NebulaImage, 7> images;
};

// The pictures of nebula `nebula_index` (its table index). For now an empty set.
NebulaImageSet Starmap_LoadNebulaImages(SdlPlatform& platform, std::int16_t nebula_index);

// Draws the active, reached nebulae into the map rectangle. For now nothing.
void Starmap_DrawNebulae(SdlPlatform& platform, GameState& game, std::span<const NebulaImageSet> images,
                         const StarmapView& view, const StarmapRect& map);

}  // namespace game
