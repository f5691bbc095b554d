// The geometry of a scrolling list of equal-height rows (visible rows, the row under the mouse,
// where a row is drawn, the scrollbar's parts) and the drawing of its rows and scrollbar. The
// owner keeps the rows and the selection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "core/resource_loaders.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

enum class ScrollbarPart : std::int32_t {
    None = 0,
    UpArrow = 1,
    DownArrow = 2,
    TrackAbove = 3,  // the track above the thumb
    TrackBelow = 4,
    Thumb = 5,
};

// Row texts are drawn in font family 3 at size 9.
inline constexpr TeskFontFamily kListRowFamily = kFontFamilyGeneva;
inline constexpr float kListRowTextSize = 9.0f;
inline constexpr TeskRgbColor kListScrollbarTrack{48, 48, 48};
inline constexpr TeskRgbColor kListScrollbarEdge{192, 192, 192};
inline constexpr TeskRgbColor kListScrollbarThumb{128, 128, 128};

struct TeskListControl {
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};  // the list area, in the current logical coordinates
    float row_height = 0.0f;
    std::size_t row_count = 0;
    std::int32_t first_visible_row = 0;  // the row drawn at the top

    // Whole rows that fit (at least 1); 0 when the row height is not positive.
    std::int32_t RowsPerPage() const;
    // How far the list scrolls: max(0, row_count − RowsPerPage).
    std::int32_t MaxScroll() const;
    void ClampScroll();
    void ScrollBy(std::int32_t delta);
    // Scrolls only as far as needed to show the row.
    void ScrollToRow(std::int32_t row);
    // The row under the point; the list's right and bottom edges are outside it.
    std::optional<std::size_t> RowAtPoint(float x, float y) const;
    SDL_FRect RowRect(std::size_t row) const;
    // The scrollbar part under the point; None when nothing scrolls or the point is outside the
    // bar (right and bottom edges outside).
    ScrollbarPart HitTestScrollbar(const SDL_FRect& bar, float x, float y) const;
};

// Where the scrollbar's parts lie: the arrow height, the track between the arrows, and the
// thumb's height and top.
struct ListScrollbarGeometry {
    float arrow = 0.0f;
    float track = 0.0f;
    float thumb = 0.0f;
    float thumb_top = 0.0f;
};

// The geometry of the bar, or nothing when the list has nothing to scroll or the bar has no
// positive width and height.
std::optional<ListScrollbarGeometry> ListScrollbar_Geometry(const TeskListControl& list, const SDL_FRect& bar);

// The one-pixel-high rows of an arrow: row i is 2 (i + 1) wide, centred on the bar, the tip at the
// top for the up arrow and at the bottom for the down arrow.
std::vector<SDL_FRect> ListScrollbar_ArrowRows(const SDL_FRect& bar, float arrow, bool up);

// Fills the row with `highlighted` when selected, else `normal`, and draws the Mac OS Roman text
// at x + 4 on the baseline y + 9.
void DrawListRow(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& row_rect, std::string_view text,
                 bool selected, TeskRgbColor text_colour, TeskRgbColor normal, TeskRgbColor highlighted);

// The track, the thumb and both arrows; nothing when the list has nothing to scroll.
void DrawListScrollbar(SdlPlatform& platform, const TeskListControl& list, const SDL_FRect& bar);

// One arrow of the scrollbar in the edge colour.
void ListScrollbar_DrawArrow(SDL_Renderer* renderer, const SDL_FRect& bar, float arrow, bool up);

}  // namespace game
