// Nebula pictures on the starmap: loading the seven sizes, blending them by the brighter colour and
// drawing the best-fitting one over each active, reached nebula.
#include "view/starmap_nebulae.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include <SDL3/SDL_error.h>

#include "core/log.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

// Loads up to seven pictures of a nebula and later draws the one picked for its current size on
// the map. Starmap_LoadNebulaImages gives each nebula a block of consecutive picture ids and keeps
// every picture in the slot of its number. Starmap_DrawNebulae matches image sets to nebulae by
// position, so the sets must be in the order of the scenario's table. It converts the nebula's
// rectangle through the map view and stretches the picked texture over it.
constexpr std::int16_t kNebulaPictBase = 9500;

// One Warn per run however many textures and openings refuse the blend mode.
bool g_blend_warned = false;

// Each channel becomes the larger of picture and background, so black parts of a picture change
// nothing and overlapping nebulae do not add up: 90 over 40 gives 90. A renderer may refuse a
// custom mode, hence the test and the additive fallback, where the same opaque pixels give 130.
void SetMaxBlend(SDL_Texture* texture) {
    const SDL_BlendMode max_blend =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_MAXIMUM,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_MAXIMUM);
    if (SDL_SetTextureBlendMode(texture, max_blend)) {
        return;
    }
    if (!g_blend_warned) {
        g_blend_warned = true;
        Log_Warn("nebula max blend unsupported ({}); using additive", SDL_GetError());
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
}

}  // namespace

NebulaImageSet Starmap_LoadNebulaImages(SdlPlatform& platform, std::int16_t nebula_index) {
    NebulaImageSet set;
    if (nebula_index < 0) {
        return set;
    }
    for (int j = 0; j < static_cast<int>(set.images.size()); ++j) {
        // Seven ids per nebula: index 2, size 3 is 9500 + 14 + 3 = 9517. The sum is an int, so it
        // can be checked before the cast to 16 bits. Index 3323 is the last whole set, ending at
        // 32767; later ids are larger still, so the loop stops.
        const int id = kNebulaPictBase + 7 * nebula_index + j;
        if (id > 0x7fff) {
            break;
        }
        const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(static_cast<std::int16_t>(id));
        if (!bytes) {
            // The slot stays empty rather than closing up, and the other sizes are still tried.
            continue;
        }
        std::optional<DecodedImage> image = Pict_Decode(ByteSpan(bytes->data(), bytes->size()));
        if (!image || image->width <= 0 || image->height <= 0) {
            continue;
        }
        NebulaImage& entry = set.images[static_cast<std::size_t>(j)];
        // The size is recorded even if the upload then fails, so drawing has to test the texture
        // as well as the picked index.
        entry.width = image->width;
        entry.height = image->height;
        entry.texture = SdlTexture_CreateFromRgba(platform.Renderer(), image->width, image->height, image->pixels);
        if (entry.texture != nullptr) {
            SetMaxBlend(entry.texture->Get());
        }
    }
    return set;
}

void Starmap_DrawNebulae(SdlPlatform& platform, GameState& game, std::span<const NebulaImageSet> images,
                         const StarmapView& view, const StarmapRect& map) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    // A nebula can reach past the map's edge, and the clip keeps it off the panel and the frame.
    const SDL_Rect clip{static_cast<int>(map.left), static_cast<int>(map.top), static_cast<int>(map.width),
                        static_cast<int>(map.height)};
    SDL_SetRenderClipRect(renderer, &clip);
    const std::size_t count = std::min(images.size(), game.scenario.nebulae.size());
    for (std::size_t n = 0; n < count; ++n) {
        const Nebula& nebula = game.scenario.nebulae[n];
        if (nebula.width == 0 || nebula.height == 0 || !nebula.active || !nebula.explored) {
            continue;
        }
        const float half_width = map.width * 0.5f;
        const float half_height = map.height * 0.5f;
        // Both edges are rounded, so neighbouring edges meet on whole units. With centre 0, span 2
        // and a map 400 wide, a nebula at x 100 and 200 wide runs from 250 to 350. These are
        // offsets inside the map; its corner is added for the target.
        const float x0 = std::round((static_cast<float>(nebula.x) - view.center_x) / view.span + half_width);
        const float x1 =
            std::round((static_cast<float>(nebula.x + nebula.width) - view.center_x) / view.span + half_width);
        const float y0 = std::round((static_cast<float>(nebula.y) - view.center_y) / view.span + half_height);
        const float y1 =
            std::round((static_cast<float>(nebula.y + nebula.height) - view.center_y) / view.span + half_height);
        // Too small to see at this zoom; a negative width or height is dropped here as well.
        if (x1 - x0 < 1.0f || y1 - y0 < 1.0f) {
            continue;
        }
        const NebulaImageSet& set = images[n];
        std::array<std::int32_t, 7> widths{};
        std::array<std::int32_t, 7> heights{};
        for (std::size_t j = 0; j < set.images.size(); ++j) {
            widths[j] = set.images[j].width;
            heights[j] = set.images[j].height;
        }
        const int k = NebulaImage_Pick(widths, heights, static_cast<std::int32_t>(x1 - x0),
                                       static_cast<std::int32_t>(y1 - y0), game.safe);
        if (k < 0 || set.images[static_cast<std::size_t>(k)].texture == nullptr) {
            continue;
        }
        const SDL_FRect target{x0 + map.left, y0 + map.top, x1 - x0, y1 - y0};
        SDL_RenderTexture(renderer, set.images[static_cast<std::size_t>(k)].texture->Get(), nullptr, &target);
    }
    // Removes the clip altogether instead of restoring an earlier one, so a caller with its own
    // clip must set it again.
    SDL_SetRenderClipRect(renderer, nullptr);
}

// Lets the next refused blend mode log again; textures already loaded keep the mode they have.
void Starmap_ResetNebulaBlendWarningForTesting() {
    g_blend_warned = false;
}

}  // namespace game
