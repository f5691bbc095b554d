// Text drawing: one rendered surface and one texture per call, nothing kept between calls.
#include "platform/text_draw.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.hpp"

namespace game {

// Draws text by rendering it at device-pixel size and shrinking the result by the same factor.
// Text_RenderScale chooses the size to open, the text is converted to UTF-8 and rendered to a
// surface, and Text_PlaceTexture turns the pixel measurements back into logical units.
// Text_DrawCentered only measures and then passes a left edge to Text_Draw, which frees its
// surface and texture before returning.
TextRenderScale Text_RenderScale(float pixel_scale, float size) {
    TextRenderScale scale;
    // NaN fails this test too and gets the default, so the division for the factor has a positive
    // divisor.
    scale.size = size > 0.0f ? size : kDefaultFontSize;
    // Whole sixty-fourths of a point, so that a density's sizes land on few distinct keys.
    scale.pixel_size = std::roundf(std::max(pixel_scale, 1.0f) * scale.size * 64.0f) / 64.0f;
    // Taken from the rounded size, so shrinking undoes exactly what was opened: 12 points at scale
    // 1.33 open at 15.953125, a factor of about 1.3294.
    scale.factor = scale.pixel_size / scale.size;
    return scale;
}

SDL_FRect Text_PlaceTexture(const TextRenderScale& scale, float x, float baseline_y, int ascent,
                            int texture_width, int texture_height) {
    const float k = scale.factor;
    // With a factor of 2, an ascent of 22 puts the top 11 units above the baseline.
    return SDL_FRect{x, baseline_y - static_cast<float>(ascent) / k, static_cast<float>(texture_width) / k,
                     static_cast<float>(texture_height) / k};
}

void Text_Draw(SdlPlatform& platform, TeskFontCache& fonts, TeskFontFamily family, float size,
               TeskFontStyle style, SDL_Color color, float x, float baseline_y, std::string_view mac_roman) {
    if (mac_roman.empty()) {
        return;
    }
    const TextRenderScale scale = Text_RenderScale(platform.PixelScale(), size);
    TTF_Font* font = fonts.GetFont(family, scale.pixel_size, style);
    if (font == nullptr) {
        return;
    }
    const std::string utf8 = Text_MacRomanToUtf8(mac_roman);
    SDL_Surface* surface = TTF_RenderText_Blended(font, utf8.data(), utf8.size(), color);
    if (surface == nullptr) {
        Log_Warn("text '{}' failed to render: {}", utf8, SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    // Released before the texture is checked, so a failed upload does not leak it.
    SDL_DestroySurface(surface);
    if (texture == nullptr) {
        Log_Warn("text texture upload failed: {}", SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_FRect target = Text_PlaceTexture(scale, x, baseline_y, TTF_GetFontAscent(font), texture->w, texture->h);
    SDL_RenderTexture(renderer, texture, nullptr, &target);
    SDL_DestroyTexture(texture);
}

void Text_DrawCentered(SdlPlatform& platform, TeskFontCache& fonts, TeskFontFamily family, float size,
                       TeskFontStyle style, SDL_Color color, float left, float right, float baseline_y,
                       std::string_view mac_roman) {
    const TextRenderScale scale = Text_RenderScale(platform.PixelScale(), size);
    // Measured on the font that draws it, so the centring holds at every density.
    int width = 0;
    if (!mac_roman.empty()) {
        // Without a font the width stays 0, which does no harm because Text_Draw then draws
        // nothing.
        if (TTF_Font* font = fonts.GetFont(family, scale.pixel_size, style)) {
            const std::string utf8 = Text_MacRomanToUtf8(mac_roman);
            int height = 0;
            if (!TTF_GetStringSize(font, utf8.data(), utf8.size(), &width, &height)) {
                width = 0;
            }
        }
    }
    // The width is in device pixels: between 100 and 300, a width of 120 at factor 2 starts at 200
    // - 30 = 170.
    const float x = (left + right) / 2.0f - (static_cast<float>(width) / scale.factor) / 2.0f;
    Text_Draw(platform, fonts, family, size, style, color, x, baseline_y, mac_roman);
}

}  // namespace game
