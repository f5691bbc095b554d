// Scrolling list geometry and drawing.
#include "ui/list_control.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <SDL3/SDL_render.h>

#include "platform/text_draw.hpp"

namespace game {

namespace {

// Turns a list's rectangle, row height, row count and first visible row into scroll limits, row
// positions and scrollbar parts, and paints rows and the scrollbar from those results. Scroll
// limits start at RowsPerPage, which MaxScroll subtracts from the row count; the scroll methods
// clamp to that result. Hit testing and drawing of the scrollbar both take their layout from
// ListScrollbar_Geometry, so the part under the mouse matches what is painted. Row counts and
// offsets are worked out in 64 bits and capped here before they return to 32-bit fields.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A non-negative quotient truncated toward zero, kept inside the 32-bit range (NaN gives 0).
std::int64_t TruncatedCount(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    // The cap comes before the cast because converting an out-of-range float to an integer is
    // undefined. As a float the limit rounds up to 2147483648, so any smaller float still fits.
    return value >= static_cast<float>(kInt32Max) ? kInt32Max : static_cast<std::int64_t>(value);
}

// The row count in signed arithmetic: counts past the 32-bit range scroll as far as a 32-bit
// offset can.
std::int64_t SignedRowCount(std::size_t row_count) {
    return row_count > static_cast<std::size_t>(kInt32Max) ? kInt32Max : static_cast<std::int64_t>(row_count);
}

bool NothingToScroll(const TeskListControl& list) {
    return SignedRowCount(list.row_count) - list.RowsPerPage() <= 0;
}

void SetDrawColor(SDL_Renderer* renderer, TeskRgbColor colour) {
    SDL_SetRenderDrawColor(renderer, colour.red, colour.green, colour.blue, 255);
}

}  // namespace

std::int32_t TeskListControl::RowsPerPage() const {
    if (!(row_height > 0.0f)) {
        return 0;
    }
    // A partly visible row is not counted: a height of 100 with rows of 18 gives 5. A list shorter
    // than one row still pages by 1.
    return static_cast<std::int32_t>(std::max<std::int64_t>(TruncatedCount(rect.h / row_height), 1));
}

std::int32_t TeskListControl::MaxScroll() const {
    return static_cast<std::int32_t>(std::max<std::int64_t>(SignedRowCount(row_count) - RowsPerPage(), 0));
}

// Needed after the row count or the size changes, since the stored offset does not follow by
// itself. With 5 rows per page, shrinking from 20 rows to 8 pulls an offset of 15 back to 3.
void TeskListControl::ClampScroll() {
    first_visible_row = std::clamp(first_visible_row, 0, MaxScroll());
}

void TeskListControl::ScrollBy(std::int32_t delta) {
    // Summed in 64 bits so that a huge delta cannot overflow before the clamp.
    const std::int64_t target = static_cast<std::int64_t>(first_visible_row) + delta;
    first_visible_row = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, MaxScroll()));
}

void TeskListControl::ScrollToRow(std::int32_t row) {
    const std::int64_t rows_per_page = RowsPerPage();
    std::int64_t first = first_visible_row;
    if (row < first) {
        first = row;
    } else if (row >= first + rows_per_page) {
        // Puts the row last on the page: with 5 rows per page and offset 0, row 7 gives 7 - 5 + 1
        // = 3, showing rows 3 to 7.
        first = static_cast<std::int64_t>(row) - rows_per_page + 1;
    }
    first_visible_row = static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 0, MaxScroll()));
}

std::optional<std::size_t> TeskListControl::RowAtPoint(float x, float y) const {
    // Written as a negated test so that NaN coordinates also miss; the height check guards the
    // division below.
    if (!(rect.x <= x && x < rect.x + rect.w && rect.y <= y && y < rect.y + rect.h && row_height > 0.0f)) {
        return std::nullopt;
    }
    // A partly visible bottom row can be hit although RowsPerPage leaves it out.
    const std::int64_t row = TruncatedCount((y - rect.y) / row_height) + first_visible_row;
    // The point may lie in the blank area below the last row.
    if (row < 0 || static_cast<std::uint64_t>(row) >= row_count) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(row);
}

SDL_FRect TeskListControl::RowRect(std::size_t row) const {
    // Negative for rows scrolled off the top, which puts their rectangle above the list.
    const std::int64_t offset = SignedRowCount(row) - first_visible_row;
    return SDL_FRect{rect.x, rect.y + static_cast<float>(offset) * row_height, rect.w, row_height};
}

// Example: a 16 by 200 bar for 50 rows, 10 per page, has arrows of 16, a track of 168 and a thumb
// of 10 * 168 / 50 = 33.6. At offset 20 of 40 the thumb has made half its 134.4 of travel, so its
// top is at bar.y + 83.2.
std::optional<ListScrollbarGeometry> ListScrollbar_Geometry(const TeskListControl& list, const SDL_FRect& bar) {
    if (NothingToScroll(list) || !(bar.w > 0.0f) || !(bar.h > 0.0f)) {
        return std::nullopt;
    }
    ListScrollbarGeometry geometry;
    // Half the height at most, so the two arrows never overlap on a short bar.
    geometry.arrow = std::min(bar.w, bar.h * 0.5f);
    geometry.track = std::max(bar.h - 2.0f * geometry.arrow, 1.0f);
    const float rows = static_cast<float>(std::max<std::size_t>(list.row_count, 1));
    geometry.thumb = static_cast<float>(list.RowsPerPage()) * geometry.track / rows;
    if (geometry.thumb > geometry.track) {
        geometry.thumb = geometry.track;
    } else if (geometry.thumb < geometry.arrow) {
        // Keeps the thumb of a very long list from shrinking to a sliver.
        geometry.thumb = geometry.arrow;
    }
    geometry.thumb_top = bar.y + geometry.arrow +
                         (geometry.track - geometry.thumb) * static_cast<float>(list.first_visible_row) /
                             static_cast<float>(std::max(list.MaxScroll(), 1));
    return geometry;
}

ScrollbarPart TeskListControl::HitTestScrollbar(const SDL_FRect& bar, float x, float y) const {
    const std::optional<ListScrollbarGeometry> geometry = ListScrollbar_Geometry(*this, bar);
    if (!geometry || !(bar.x <= x && x < bar.x + bar.w && bar.y <= y && y < bar.y + bar.h)) {
        return ScrollbarPart::None;
    }
    // The arrows are tested before the thumb, so they win wherever a short bar makes them overlap.
    if (y < bar.y + geometry->arrow) {
        return ScrollbarPart::UpArrow;
    }
    if (y >= bar.y + bar.h - geometry->arrow) {
        return ScrollbarPart::DownArrow;
    }
    if (geometry->thumb_top <= y && y < geometry->thumb_top + geometry->thumb) {
        return ScrollbarPart::Thumb;
    }
    return y < geometry->thumb_top ? ScrollbarPart::TrackAbove : ScrollbarPart::TrackBelow;
}

// An arrow of 16 gives a step of 4, so four rows 2, 4, 6 and 8 wide; pointing up, they start at
// bar.y + 4 and run down to bar.y + 7.
std::vector<SDL_FRect> ListScrollbar_ArrowRows(const SDL_FRect& bar, float arrow, bool up) {
    const float half = arrow * 0.5f;
    const float centre = up ? bar.y + half : bar.y + bar.h - half;
    const float step = std::max(arrow * 0.25f, 2.0f);
    const std::int64_t count = TruncatedCount(step);
    std::vector<SDL_FRect> rows;
    // The cap limits just the memory set aside up front; the vector still grows past it if needed.
    rows.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, 4096)));
    for (std::int64_t i = 0; i < count; ++i) {
        const float width = 2.0f * static_cast<float>(i + 1);
        const float y = up ? centre - step + static_cast<float>(i) : centre + step - static_cast<float>(i);
        rows.push_back(SDL_FRect{bar.x + bar.w * 0.5f - static_cast<float>(i + 1), y, width, 1.0f});
    }
    return rows;
}

void ListScrollbar_DrawArrow(SDL_Renderer* renderer, const SDL_FRect& bar, float arrow, bool up) {
    const std::vector<SDL_FRect> rows = ListScrollbar_ArrowRows(bar, arrow, up);
    if (rows.empty()) {
        return;
    }
    SetDrawColor(renderer, kListScrollbarEdge);
    SDL_RenderFillRects(renderer, rows.data(), static_cast<int>(rows.size()));
}

void DrawListRow(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& row_rect, std::string_view text,
                 bool selected, TeskRgbColor text_colour, TeskRgbColor normal, TeskRgbColor highlighted) {
    SDL_Renderer* renderer = platform.Renderer();
    SetDrawColor(renderer, selected ? highlighted : normal);
    SDL_RenderFillRect(renderer, &row_rect);
    const SDL_Color colour{text_colour.red, text_colour.green, text_colour.blue, 255};
    Text_Draw(platform, fonts, kListRowFamily, kListRowTextSize, 0, colour, row_rect.x + 4.0f, row_rect.y + 9.0f,
              text);
}

void DrawListScrollbar(SdlPlatform& platform, const TeskListControl& list, const SDL_FRect& bar) {
    const std::optional<ListScrollbarGeometry> geometry = ListScrollbar_Geometry(list, bar);
    if (!geometry) {
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    SetDrawColor(renderer, kListScrollbarTrack);
    SDL_RenderFillRect(renderer, &bar);
    SetDrawColor(renderer, kListScrollbarEdge);
    SDL_RenderRect(renderer, &bar);
    // Inset by one pixel on each side so the thumb does not paint over the bar's outline drawn
    // just before.
    const SDL_FRect thumb{bar.x + 1.0f, geometry->thumb_top, bar.w - 2.0f, geometry->thumb};
    SetDrawColor(renderer, kListScrollbarThumb);
    SDL_RenderFillRect(renderer, &thumb);
    SetDrawColor(renderer, kListScrollbarEdge);
    SDL_RenderRect(renderer, &thumb);
    ListScrollbar_DrawArrow(renderer, bar, geometry->arrow, true);
    ListScrollbar_DrawArrow(renderer, bar, geometry->arrow, false);
}

}  // namespace game
