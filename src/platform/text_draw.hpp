// Drawing Mac OS Roman text on the logical canvas, sharp at any pixel density: the text is rendered
// from a font opened at the device-pixel size and drawn scaled back to logical units.
#pragma once

#include <string_view>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include "core/text_encoding.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

// The sizes one draw works with: the logical size, the point size opened (p) and the factor
// between them (k = p / size), by which the rendered text is shrunk back to logical units.
struct TextRenderScale {
    float size = kDefaultFontSize;
    float pixel_size = kDefaultFontSize;
    float factor = 1.0f;
};

// size ≤ 0 becomes 12; p = roundf(max(pixel_scale, 1) × size × 64) / 64; k = p / size.
TextRenderScale Text_RenderScale(float pixel_scale, float size);

// Where a rendered text of texture_width × texture_height pixels is drawn, in logical units: at x,
// its top at baseline − ascent / k, its size the texture's divided by k. `ascent` is the opened
// font's, in pixels.
SDL_FRect Text_PlaceTexture(const TextRenderScale& scale, float x, float baseline_y, int ascent,
                            int texture_width, int texture_height);

// Draws a Mac OS Roman text with its baseline at baseline_y, starting at x. Nothing is drawn for an
// empty text or without a font; render and upload failures are logged and skipped.
void Text_Draw(SdlPlatform& platform, TeskFontCache& fonts, TeskFontFamily family, float size,
               TeskFontStyle style, SDL_Color color, float x, float baseline_y, std::string_view mac_roman);

// Draws the text centred between left and right.
void Text_DrawCentered(SdlPlatform& platform, TeskFontCache& fonts, TeskFontFamily family, float size,
                       TeskFontStyle style, SDL_Color color, float left, float right, float baseline_y,
                       std::string_view mac_roman);

}  // namespace game
