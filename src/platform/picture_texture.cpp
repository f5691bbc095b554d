// Picture textures and backdrops.
#include "platform/picture_texture.hpp"

#include <optional>
#include <vector>

#include "core/decoded_image.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"

namespace game {

// Turns a stored picture into a texture by lookup, decoding and upload, where a step runs only if
// the one before it gave a result, and draws a texture under a temporary placement that fits it
// into the window.
std::unique_ptr<SdlTexture> Pict_LoadTexture(SdlPlatform& platform, std::int16_t pict_id) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(pict_id);
    if (!bytes) {
        return nullptr;
    }
    const std::optional<DecodedImage> image = Pict_Decode(*bytes);
    if (!image) {
        return nullptr;
    }
    return SdlTexture_CreateFromRgba(platform.Renderer(), image->width, image->height, image->pixels);
}

void DrawBackdropTexture(SdlPlatform& platform, SDL_Texture* texture) {
    if (texture == nullptr) {
        return;
    }
    float width = 0.0f;
    float height = 0.0f;
    if (!SDL_GetTextureSize(texture, &width, &height)) {
        return;
    }
    const FloatSize window = platform.WindowSize();
    // The scope is a named local so that the placement lasts through the draw below. A 640x480
    // texture in a 1280x720 window with ui_scale 2 gets min(2, 1.5, 2) = 1.5.
    PlacementScope scope(platform,
                         Placement_FitLogicalCanvas(width, height, window.width, window.height, platform.ui_scale));
    const SDL_FRect target{0.0f, 0.0f, width, height};
    SDL_RenderTexture(platform.Renderer(), texture, nullptr, &target);
}

}  // namespace game
