// The governments' territories tinted over the starmap. Every explored, known, inhabited system
// radiates its government's influence over a disc; each pixel takes the colour of the strongest
// influence, darker towards a territory's edge. The image is computed at the map's pixel size,
// kept while the view does not change, and its texture kept until the next rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "flight/starmap_rules.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

class SdlPlatform;
struct GameState;

// The tint at the map's pixel resolution: width x height pixels of red, green, blue and alpha,
// rows from the top; untouched pixels are clear. `texture` holds the pixels once uploaded.
struct PoliticalOverlay {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::vector<std::uint8_t> pixels;
    std::unique_ptr<SdlTexture> texture;
};

// The overlay for the view in the map rectangle: max(1, width) x max(1, height) pixels. Each claim
// is walked over the disc where its influence can reach; the result is the reference loop's.
PoliticalOverlay Starmap_BuildPoliticalOverlay(GameState& game, const StarmapView& view, const StarmapRect& map);

// The same image by the plain loop over each claim's whole square of reach, for comparison.
PoliticalOverlay Starmap_BuildPoliticalOverlayReference(GameState& game, const StarmapView& view,
                                                        const StarmapRect& map);

// Draws the overlay at the map rectangle's position, uploading its pixels first when it has no
// texture yet; Warn and nothing drawn when the upload fails (tried again on the next draw).
void Starmap_DrawPoliticalOverlay(SdlPlatform& platform, PoliticalOverlay& overlay, float left, float top);

// How many overlays were built and uploaded so far in this process.
struct PoliticalOverlayCounters {
    int builds = 0;
    int uploads = 0;
};
PoliticalOverlayCounters Starmap_PoliticalOverlayCountersForTesting();

}  // namespace game
