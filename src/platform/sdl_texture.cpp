// Texture upload from RGBA bytes.
#include "platform/sdl_texture.hpp"

namespace game {

std::unique_ptr<SdlTexture> SdlTexture_CreateFromRgba(SDL_Renderer* renderer, int width, int height,
                                                      std::span<const std::uint8_t> rgba) {
    if (renderer == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    // SDL reads pitch x height bytes, so a short buffer must be refused here.
    const std::uint64_t pitch = static_cast<std::uint64_t>(width) * 4u;
    if (pitch > static_cast<std::uint64_t>(INT32_MAX) || rgba.size() / pitch < static_cast<std::uint64_t>(height)) {
        return nullptr;
    }
    // RGBA32 names the byte order in memory (R, G, B, A) whatever the machine's endianness.
    auto texture = std::make_unique<SdlTexture>(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height));
    if (texture->Get() == nullptr) {
        return nullptr;
    }
    if (!SDL_UpdateTexture(texture->Get(), nullptr, rgba.data(), static_cast<int>(pitch)) ||
        !SDL_SetTextureBlendMode(texture->Get(), SDL_BLENDMODE_BLEND)) {
        return nullptr;
    }
    return texture;
}

}  // namespace game
