// The scrolling text box, its key mapping and auto-repeat, and the scroll arrow buttons.
#include "ui/text_scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include <SDL3/SDL_render.h>

#include "platform/text_draw.hpp"
#include "ui/word_wrap.hpp"

namespace game {

namespace {

// Wraps a text into lines once, then draws the part of it that the scroll offset brings into view.
// The offset runs from 0 at the top to scroll_range at the end, and the key actions and the
// auto-repeat both move it within those limits. The range depends on the content height, the view
// height and a pad taken from the font's ascent, so UpdateScrollRange must run again after
// view_rect changes. The drawing helpers at the end are shared with the text reader's window.
constexpr SDL_Color kScrollTextColour{255, 255, 255, 255};
constexpr SDL_Color kArrowEnabled{255, 255, 255, 255};
constexpr SDL_Color kArrowDisabled{38, 38, 38, 255};

// Real milliseconds as 60 Hz ticks.
std::uint64_t TicksOf(std::uint64_t ms) {
    // Multiplies before dividing to keep short times: 50 ms gives 3000 / 1000 = 3 ticks, where
    // dividing first would give 0.
    return ms * 60 / 1000;
}

// One pixel of auto-repeat; false (and the repeat ends) when the text is already at that end.
bool StepOnce(ScrollAutoRepeat& repeat, TeskTextScrollView& view) {
    if (repeat.up ? view.scroll_offset > 0.0f : view.scroll_offset < view.scroll_range) {
        // The clamp matters for a fractional offset: one pixel up from 0.4 stops at 0 instead of
        // -0.6.
        view.scroll_offset = std::clamp(view.scroll_offset + (repeat.up ? -1.0f : 1.0f), 0.0f, view.scroll_range);
        return true;
    }
    repeat.active = false;
    return false;
}

int TruncatedInt(float value) {
    // NaN is handled first because std::clamp would pass it through, and converting it to int is
    // undefined. The bounds below keep other values within int.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
}

}  // namespace

float TextScroll_PadForAscent(int ascent) {
    // With a line height of 11, an ascent of 9 gives 2 + 2 = 4. An ascent of 11 or more gives the
    // minimum of 2.
    return std::max(0.0f, kTextScrollLineHeight - static_cast<float>(ascent)) + 2.0f;
}

float TextScroll_RangeFor(float content_height, float view_height, float pad) {
    const float overflow = std::max(0.0f, content_height - view_height);
    // The pad is added only when the text overflows, so a text that fits has range 0 and cannot
    // scroll. Content of 110 in a view of 100 with pad 4 gives 14; scrolled to the end, the last
    // baseline lies at 110 - 14 = 96, leaving 4 pixels below it for descenders.
    return overflow > 0.0f ? overflow + pad : 0.0f;
}

TeskTextScrollView::TeskTextScrollView(TeskFontCache& font_cache, std::string_view text, const SDL_FRect& view)
    : view_rect(view), fonts(font_cache) {
    // A zero or negative width becomes 1, so the wrapping always has a positive width to work
    // with.
    const int width = std::max(1, TruncatedInt(view.w));
    // Lines are measured with the same family, size and style that Draw uses, so the breaks match
    // what is drawn.
    lines = Text_WrapLines(text, width, [this](std::string_view line) {
        return fonts.TextWidth(kTextScrollFamily, kTextScrollFontSize, 0, line);
    });
    content_height = kTextScrollLineHeight * static_cast<float>(lines.size());
    scroll_offset = 0.0f;
    scroll_pad = TextScroll_PadForAscent(fonts.Ascent(kTextScrollFamily, kTextScrollFontSize, 0));
    // Must come last, as it reads content_height and scroll_pad.
    UpdateScrollRange();
}

void TeskTextScrollView::UpdateScrollRange() {
    // Does not touch scroll_offset, so a caller that makes the range smaller has to clamp the
    // offset itself, as FitShortText does.
    scroll_range = TextScroll_RangeFor(content_height, view_rect.h, scroll_pad);
}

bool TeskTextScrollView::Scroll(TextScrollAction action) {
    const float r = scroll_range;
    const float o = scroll_offset;
    // Moving up needs room above, moving down room below; otherwise nothing changes. A move is
    // held to the range.
    const bool can_go_up = o > 0.0f;
    const bool can_go_down = o < r;
    float next = o;
    switch (action) {
        case TextScrollAction::LineUp:
            next = can_go_up ? o - kTextScrollLineStep : o;
            break;
        case TextScrollAction::LineDown:
            next = can_go_down ? o + kTextScrollLineStep : o;
            break;
        case TextScrollAction::PageUp:
            next = can_go_up ? o - kTextScrollPageStep : o;
            break;
        case TextScrollAction::PageDown:
            next = can_go_down ? o + kTextScrollPageStep : o;
            break;
        case TextScrollAction::Top:
            next = can_go_up ? 0.0f : o;
            break;
        case TextScrollAction::Bottom:
            next = can_go_down ? r : o;
            break;
        case TextScrollAction::None:
            break;
    }
    // Exact comparison is enough, since a blocked move copies o unchanged.
    if (next == o) {
        return false;
    }
    // A step larger than the room left stops at the end of the range. The max keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    scroll_offset = std::clamp(next, 0.0f, std::max(r, 0.0f));
    return scroll_offset != o;
}

void TeskTextScrollView::Draw(SdlPlatform& platform) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &view_rect);
    // A negative size would turn clipping off in SDL; an empty view draws nothing instead.
    const SDL_Rect clip{TruncatedInt(view_rect.x), TruncatedInt(view_rect.y), std::max(TruncatedInt(view_rect.w), 0),
                        std::max(TruncatedInt(view_rect.h), 0)};
    SDL_SetRenderClipRect(renderer, &clip);

    const float top = view_rect.y;
    const float bottom = view_rect.y + view_rect.h;
    // Only the lines that meet the view are visited: line i sits on the baseline
    // top + 11 (i + 1) - offset and is drawn once that is at or below the top.
    std::size_t first = 0;
    if (scroll_offset > kTextScrollLineHeight) {
        const double skipped = std::floor(static_cast<double>(scroll_offset) / kTextScrollLineHeight) - 1.0;
        first = static_cast<std::size_t>(std::min(skipped, static_cast<double>(lines.size())));
    }
    float baseline = top + kTextScrollLineHeight * static_cast<float>(first + 1) - scroll_offset;
    for (std::size_t i = first; i < lines.size(); ++i) {
        // Later lines lie lower still, so the first one that starts at or below the bottom edge
        // ends the loop.
        if (baseline - kTextScrollLineHeight >= bottom) {
            break;
        }
        if (baseline >= top) {
            Text_Draw(platform, fonts, kTextScrollFamily, kTextScrollFontSize, 0, kScrollTextColour, view_rect.x,
                      baseline, lines[i]);
        }
        baseline += kTextScrollLineHeight;
    }
    SDL_SetRenderClipRect(renderer, nullptr);
}

TextScrollAction TextScroll_ActionForKey(PcKeyCode key) {
    switch (key) {
        case 0x60:
            return TextScrollAction::Top;
        case 0x61:
            return TextScrollAction::LineUp;
        case 0x62:
            return TextScrollAction::PageUp;
        case 0x65:
            return TextScrollAction::Bottom;
        case 0x66:
            return TextScrollAction::LineDown;
        case 0x67:
            return TextScrollAction::PageDown;
        default:
            return TextScrollAction::None;
    }
}

void ScrollAutoRepeat::Begin(TeskTextScrollView& view, bool upwards, std::uint64_t now_ms) {
    active = true;
    up = upwards;
    last_tick = TicksOf(now_ms);
    // The first pixel moves at once, so a click shorter than a tick still scrolls. With no room to
    // move, StepOnce ends the repeat again.
    StepOnce(*this, view);
}

bool ScrollAutoRepeat::Advance(TeskTextScrollView& view, bool button_down, std::uint64_t now_ms) {
    if (!active) {
        return false;
    }
    // A released button ends the repeat before any ticks are counted, so the time since the last
    // call adds no movement.
    if (!button_down) {
        active = false;
        return false;
    }
    const std::uint64_t now = TicksOf(now_ms);
    bool changed = false;
    if (now > last_tick) {
        // Each step moves one pixel, so the loop ends at the end of the range whatever the gap.
        for (std::uint64_t tick = last_tick; tick < now && active; ++tick) {
            // StepOnce stands on the left of the ||, because on the right it would no longer be
            // called once `changed` is true. From tick 100 to 103 this makes three steps.
            changed = StepOnce(*this, view) || changed;
        }
        // Whole ticks since a fixed start are compared, not elapsed milliseconds, so calls closer
        // together than a tick lose no time.
        last_tick = now;
    }
    return changed;
}

void DrawScrollArrowButton(SdlPlatform& platform, const ServicesButtonArt& art, const SDL_FRect& rect, bool up,
                           bool enabled) {
    art.DrawButton(platform, rect, enabled ? ButtonState::Normal : ButtonState::Disabled);
    // Drawn after the button so that the arrow lies on top of it.
    DrawArrowGlyph(platform.Renderer(), rect, up, enabled ? kArrowEnabled : kArrowDisabled);
}

void DrawTextureAt(SdlPlatform& platform, const SdlTexture* texture, float x, float y) {
    if (texture == nullptr || texture->Get() == nullptr) {
        return;
    }
    float width = 0.0f;
    float height = 0.0f;
    // The texture is drawn at its own size, so without that size there is nothing to draw.
    if (!SDL_GetTextureSize(texture->Get(), &width, &height)) {
        return;
    }
    const SDL_FRect target{x, y, width, height};
    SDL_RenderTexture(platform.Renderer(), texture->Get(), nullptr, &target);
}

}  // namespace game
