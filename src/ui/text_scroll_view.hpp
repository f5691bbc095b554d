// A word-wrapped, vertically scrolling box of white text on black, scrolled by keys, by arrow
// buttons held with the mouse, or by its owner; and the arrow buttons themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "platform/font_cache.hpp"
#include "platform/pc_key_code.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/services_button_art.hpp"

namespace game {

// Lines are 11 px apart, in font family 3 at size 9, plain, white.
inline constexpr float kTextScrollLineHeight = 11.0f;
inline constexpr TeskFontFamily kTextScrollFamily = kFontFamilyGeneva;
inline constexpr float kTextScrollFontSize = 9.0f;
// How far one key press moves the text.
inline constexpr float kTextScrollLineStep = 10.0f;
inline constexpr float kTextScrollPageStep = 250.0f;

enum class TextScrollAction : std::uint8_t {
    None = 0,
    LineUp = 1,
    LineDown = 2,
    Top = 3,
    PageUp = 4,
    Bottom = 5,
    PageDown = 6,
};

// The extra room at the end that keeps the last line's descenders visible: max(0, 11 - ascent) + 2.
float TextScroll_PadForAscent(int ascent);
// The largest offset: the overflow of the content past the view plus the pad, or 0 when it fits.
float TextScroll_RangeFor(float content_height, float view_height, float pad);

class TeskTextScrollView {
public:
    // Wraps the Mac OS Roman text to the view's width (at least 1 px) once; the offset starts at 0.
    TeskTextScrollView(TeskFontCache& fonts, std::string_view text, const SDL_FRect& view);

    // True when the offset changed. Every result stays within 0 .. scroll_range.
    bool Scroll(TextScrollAction action);
    // Recomputes scroll_range after view_rect changed; the offset is not clamped by it.
    void UpdateScrollRange();
    // Fills the view black and draws the lines that meet it. Clipping is switched off afterwards.
    void Draw(SdlPlatform& platform);

    SDL_FRect view_rect;
    std::vector<std::string> lines;
    float content_height = 0.0f;  // 11 x the line count
    float scroll_range = 0.0f;
    float scroll_offset = 0.0f;  // how far the text is scrolled up
    float scroll_pad = 0.0f;
    TeskFontCache& fonts;
};

// Home Top, Up LineUp, Page Up PageUp, End Bottom, Down LineDown, Page Down PageDown; else None.
TextScrollAction TextScroll_ActionForKey(PcKeyCode key);

// A scroll arrow held with the mouse: one pixel per 60 Hz tick of real time (ms x 60 / 1000).
struct ScrollAutoRepeat {
    // Starts the repeat and steps once at once.
    void Begin(TeskTextScrollView& view, bool up, std::uint64_t now_ms);
    // Steps once per tick elapsed since the last call while the button is down; a released button
    // or a step at the end of the range ends the repeat. True when the offset changed.
    bool Advance(TeskTextScrollView& view, bool button_down, std::uint64_t now_ms);

    bool active = false;
    bool up = false;
    std::uint64_t last_tick = 0;
};

// The three-state button (Normal when enabled, Disabled otherwise) with an arrow glyph in white, or
// (38, 38, 38) when disabled.
void DrawScrollArrowButton(SdlPlatform& platform, const ServicesButtonArt& art, const SDL_FRect& rect, bool up,
                           bool enabled);

// The texture at its own size with its top-left corner at (x, y); nothing for a null handle.
void DrawTextureAt(SdlPlatform& platform, const SdlTexture* texture, float x, float y);

}  // namespace game
