// Nebula pictures on the starmap: each nebula has seven pictures of increasing size; the map draws
// the one that best fits the nebula's size on screen, over the black map and under the systems,
// blended so that overlapping nebulae keep their brighter colour.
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

// The pictures of nebula `nebula_index` (its table index): entry j from PICT 9500 + 7 x index + j,
// each given the brighter-of-two blending (additive, after one Warn per run, where the renderer
// refuses it). Missing or undecodable pictures leave their entry empty.
NebulaImageSet Starmap_LoadNebulaImages(SdlPlatform& platform, std::int16_t nebula_index);

// Draws the active, reached nebulae into the map rectangle, clipped to it, each with the picture
// that fits its size on screen (both axes when the game's `safe` switch is on); a nebula under one
// pixel wide or high is left out.
void Starmap_DrawNebulae(SdlPlatform& platform, GameState& game, std::span<const NebulaImageSet> images,
                         const StarmapView& view, const StarmapRect& map);

// Lets the next refused blend mode log its Warn again.
void Starmap_ResetNebulaBlendWarningForTesting();

}  // namespace game
