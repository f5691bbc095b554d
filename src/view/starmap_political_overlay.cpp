// The territory overlay: built clear for now, uploaded and drawn each frame.
#include "view/starmap_political_overlay.hpp"

#include <algorithm>

#include <SDL3/SDL_error.h>

#include "core/log.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

PoliticalOverlay Starmap_BuildPoliticalOverlay(GameState& /*game*/, const StarmapView& /*view*/,
                                               const StarmapRect& map) {
    PoliticalOverlay overlay;
    overlay.width = std::max(1, static_cast<std::int32_t>(map.width));
    overlay.height = std::max(1, static_cast<std::int32_t>(map.height));
    overlay.pixels.assign(static_cast<std::size_t>(overlay.width) * static_cast<std::size_t>(overlay.height) * 4, 0);
    return overlay;
}

void Starmap_DrawPoliticalOverlay(SdlPlatform& platform, const PoliticalOverlay& overlay, float left, float top) {
    std::unique_ptr<SdlTexture> texture =
        SdlTexture_CreateFromRgba(platform.Renderer(), overlay.width, overlay.height, overlay.pixels);
    if (texture == nullptr) {
        Log_Warn("political overlay texture upload failed: {}", SDL_GetError());
        return;
    }
    const SDL_FRect target{left, top, static_cast<float>(overlay.width), static_cast<float>(overlay.height)};
    SDL_RenderTexture(platform.Renderer(), texture->Get(), nullptr, &target);
}

}  // namespace game
