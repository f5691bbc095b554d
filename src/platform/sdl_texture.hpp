// Owning handle of one renderer texture, and the upload of RGBA pixels that every picture, sprite
// and button loader goes through.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <SDL3/SDL_render.h>

namespace game {

struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// Destroying it destroys the texture. Screens hold these as std::unique_ptr<SdlTexture>.
class SdlTexture {
public:
    explicit SdlTexture(SDL_Texture* texture) : texture_(texture) {}

    SDL_Texture* Get() const { return texture_.get(); }

private:
    std::unique_ptr<SDL_Texture, SdlTextureDeleter> texture_;
};

// A static texture of width x height pixels from rows of R, G, B, A bytes (top row first), drawn
// with alpha blending. Null when the renderer is missing, the size is not positive, fewer than
// width x height x 4 bytes are given, or SDL cannot create or fill the texture.
std::unique_ptr<SdlTexture> SdlTexture_CreateFromRgba(SDL_Renderer* renderer, int width, int height,
                                                      std::span<const std::uint8_t> rgba);

}  // namespace game
