// Three-state button art: every window's buttons are drawn from three picture pieces (left cap,
// stretched middle, right cap) in a Normal, Highlighted or Disabled strip, with a text or glyph
// label on top; and the hit test that finds the clicked button.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "core/decoded_image.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

enum class ButtonState : std::uint8_t {
    Normal = 0,
    Highlighted = 1,  // the selected or pressed button
    Disabled = 2,
};

// The first PICT of each strip; its pieces are first, first + 1 and first + 2 (left cap, middle,
// right cap), and a cap's mask is the PICT 100 above the cap.
inline constexpr std::int16_t kButtonStripNormalPict = 7500;
inline constexpr std::int16_t kButtonStripHighlightedPict = 7503;
inline constexpr std::int16_t kButtonStripDisabledPict = 7506;
inline constexpr std::int16_t kButtonCapMaskOffset = 100;
inline constexpr float kButtonCapWidth = 13.0f;
// What a missing piece is filled with.
inline constexpr SDL_Color kButtonFlatFill{1, 4, 12, 255};
// Labels: font family 0 at size 12, plain.
inline constexpr TeskFontFamily kButtonLabelFamily = kFontFamilySystem;
inline constexpr float kButtonLabelSize = 12.0f;

// Each piece may be null (drawn as the flat fill). Members are destroyed right cap first.
struct ButtonStrip {
    std::unique_ptr<SdlTexture> left_cap;
    std::unique_ptr<SdlTexture> middle;
    std::unique_ptr<SdlTexture> right_cap;
};

// Owns its textures, which belong to the renderer of the platform that loaded them. Created empty
// by the window that uses it and loaded once when the window opens; loading again replaces every
// piece.
class ServicesButtonArt {
public:
    // Loads the three strips; true when at least one piece of any strip was uploaded. With nothing
    // loaded, one Warn line per call.
    bool Load(SdlPlatform& platform);
    // Loads one strip; sets any_loaded when a piece uploads, never clears it. A failed piece never
    // stops the others.
    void LoadStrip(SdlPlatform& platform, std::int16_t first_pict, ButtonStrip& strip, bool& any_loaded);
    // The button's background: the caps 13 px wide, the middle stretched between them (never to a
    // negative width), the right cap drawn last. Leaves the draw colour as it set it.
    void DrawButton(SdlPlatform& platform, const SDL_FRect& rect, ButtonState state) const;

    // Normal, Highlighted, Disabled; destroyed from the last to the first.
    std::array<ButtonStrip, 3> strips;
    bool loaded = false;
};

// Makes the cap transparent wherever the mask's red byte is 128 or more; other pixels keep their
// alpha. False, leaving the cap alone, when the sizes differ or either image is short.
bool ButtonCap_ApplyMask(DecodedImage& cap, const DecodedImage& mask);

// Left cap, middle and right cap rectangles of a button, in drawing order.
std::array<SDL_FRect, 3> Button_PieceRects(const SDL_FRect& rect);

// floor(y + height × 0.5) + 5: the baseline of a text centred vertically in the button.
float Button_LabelBaseline(const SDL_FRect& rect);

// The 2 × 2 squares of an up or down chevron centred in the rectangle, in integer geometry: none
// when the rectangle is under 10 px high, otherwise 2 × (height / 10) rows of two squares.
std::vector<SDL_FRect> ArrowGlyph_Squares(const SDL_FRect& rect, bool up);

struct LineSegment {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool operator==(const LineSegment&) const = default;
};

// The one-pixel lines of a '+' (arms of width / 8) or '-' (half-length width / 9) label: each bar
// drawn twice, the second shifted by (+1, +1). Empty for any other kind.
std::vector<LineSegment> ButtonLabel_SignLines(const SDL_FRect& rect, char kind);

// Draws an up or down chevron centred in the rectangle in the colour.
void DrawArrowGlyph(SDL_Renderer* renderer, const SDL_FRect& rect, bool up, const SDL_Color& color);

// The label centred in the button. Only its first character picks the kind: '^' an up chevron,
// '&' a down chevron, '+' a plus and '-' a minus sign; any other text is drawn in family 0, size
// 12. An empty label draws nothing. The label is Mac OS Roman.
void DrawButtonLabel(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& rect, std::string_view label,
                     const SDL_Color& color);

// A clickable button: its rectangle and the id its window dispatches on.
struct ServiceButton {
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t id = 0;
};

// The id of the first button, in order, whose rectangle holds the point, edges included.
std::optional<std::uint8_t> ServiceButton_HitTest(std::span<const ServiceButton> buttons, float x, float y);

}  // namespace game
