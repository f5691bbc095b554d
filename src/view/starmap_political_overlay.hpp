// The governments' territories tinted over the starmap. For now the image is built empty (every
// pixel clear); the territories themselves come with the full overlay.
#pragma once

#include <cstdint>
#include <vector>

#include "flight/starmap_rules.hpp"

namespace game {

class SdlPlatform;
struct GameState;

// The tint at the map's pixel resolution: width x height pixels of red, green, blue and alpha,
// rows from the top; untouched pixels are clear.
struct PoliticalOverlay {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::vector<std::uint8_t> pixels;
};

// The overlay for the view in the map rectangle: max(1, width) x max(1, height) pixels. For now
// every pixel is clear.
PoliticalOverlay Starmap_BuildPoliticalOverlay(GameState& game, const StarmapView& view, const StarmapRect& map);

// Uploads the pixels and draws them at the map rectangle's position; Warn and nothing drawn when
// the upload fails.
void Starmap_DrawPoliticalOverlay(SdlPlatform& platform, const PoliticalOverlay& overlay, float left, float top);

}  // namespace game
