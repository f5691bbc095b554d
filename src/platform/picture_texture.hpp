// Pictures as textures: the one-call loader of a 'PICT' resource, and a texture drawn as a
// backdrop fitted into the window.
#pragma once

#include <cstdint>
#include <memory>

#include <SDL3/SDL_render.h>

#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

// Looks the picture up, decodes it and uploads it to the platform's renderer. Null on any failure;
// the lookup and the decoder log their own lines, nothing more is logged here.
std::unique_ptr<SdlTexture> Pict_LoadTexture(SdlPlatform& platform, std::int16_t pict_id);

// Draws the texture at its own size as a logical canvas fitted into the window, at most at the
// platform's ui_scale, and leaves the placement stack as it was. Nothing for a null texture or one
// whose size cannot be read.
void DrawBackdropTexture(SdlPlatform& platform, SDL_Texture* texture);

}  // namespace game
