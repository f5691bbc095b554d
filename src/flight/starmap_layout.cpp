// The starmap layout from DITL 2000, button hits and labels.
#include "flight/starmap_layout.hpp"

#include <optional>
#include <vector>

#include "core/log.hpp"
#include "core/string_lookup.hpp"

namespace game {

namespace {

// Which DITL item (counted from 0) moves which piece; item 6 moves nothing.
constexpr std::size_t kItemDone = 0;
constexpr std::size_t kItemStatus = 1;
constexpr std::size_t kItemMap = 2;
constexpr std::size_t kItemZoomOut = 3;
constexpr std::size_t kItemZoomIn = 4;
constexpr std::size_t kItemPanel = 5;
constexpr std::size_t kItemClearRoute = 7;
constexpr std::size_t kItemBorders = 8;
constexpr std::size_t kItemFind = 9;

// The piece is assigned only after the tests have passed, so a short item list or an unusable
// rectangle leaves the default that `StarmapLayout` was built with.
void Override(StarmapRect& piece, std::span<const DitlItem> items, std::size_t item) {
    if (item >= items.size()) {
        return;
    }
    const DitlItem& source = items[item];
    // The differences are signed, so swapped edges give a negative size, which the next test turns
    // away together with a size of zero.
    const std::int32_t width = static_cast<std::int32_t>(source.right) - source.left;
    const std::int32_t height = static_cast<std::int32_t>(source.bottom) - source.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // The map item also sizes the territory overlay's image: a rectangle far larger than the window
    // would ask for gigabytes.
    if (width > static_cast<std::int32_t>(kStarmapCanvasWidth) ||
        height > static_cast<std::int32_t>(kStarmapCanvasHeight)) {
        Log_Warn("starmap layout: DITL 2000 item {} is larger than the window; default kept", item);
        return;
    }
    // Edges become a corner and a size: left 10, right 110, top 20, bottom 45 gives a piece 100
    // wide and 25 high at (10, 20).
    piece = StarmapRect{static_cast<float>(source.left), static_cast<float>(source.top), static_cast<float>(width),
                        static_cast<float>(height)};
}

}  // namespace

// Starts from the defaults and treats each piece on its own, so one bad item does not disturb the
// others. Item numbers and button numbers differ: item 0 is Done, which is button 5, hence the
// explicit pairing.
StarmapLayout Starmap_LayoutFromItems(std::span<const DitlItem> items) {
    StarmapLayout layout;
    Override(layout.buttons[static_cast<std::size_t>(StarmapButton::Done)], items, kItemDone);
    Override(layout.status, items, kItemStatus);
    Override(layout.map, items, kItemMap);
    Override(layout.buttons[static_cast<std::size_t>(StarmapButton::ZoomOut)], items, kItemZoomOut);
    Override(layout.buttons[static_cast<std::size_t>(StarmapButton::ZoomIn)], items, kItemZoomIn);
    Override(layout.panel, items, kItemPanel);
    Override(layout.buttons[static_cast<std::size_t>(StarmapButton::ClearRoute)], items, kItemClearRoute);
    Override(layout.buttons[static_cast<std::size_t>(StarmapButton::Borders)], items, kItemBorders);
    Override(layout.buttons[static_cast<std::size_t>(StarmapButton::Find)], items, kItemFind);
    return layout;
}

StarmapLayout Starmap_LoadLayout() {
    const std::optional<std::vector<DitlItem>> items = Resource_LoadDitl(kStarmapDitlId);
    if (!items) {
        return StarmapLayout{};
    }
    return Starmap_LayoutFromItems(*items);
}

// With the right and bottom edges left out, two rectangles that touch never both hold the same
// point. The default zoom out button takes x from 408 up to, but not including, 433.
bool Starmap_RectContains(const StarmapRect& rect, float x, float y) {
    return x >= rect.left && x < rect.left + rect.width && y >= rect.top && y < rect.top + rect.height;
}

// The search runs in `StarmapButton` order, so where the data makes two buttons overlap, the lower
// index gets the click.
int Starmap_HitButton(const StarmapLayout& layout, float x, float y) {
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        if (Starmap_RectContains(layout.buttons[i], x, y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Starmap_ButtonLabel(int button, bool borders_shown) {
    switch (button) {
        case 0:
            // The label names what the next click will do, not the present state.
            return borders_shown ? Str_UiLabelOrDefault(57, "Hide Borders") : Str_UiLabelOrDefault(56, "Show Borders");
        case 1:
            return Str_UiLabelOrDefault(49, "Clear Route");
        case 2:
            return Str_UiLabelOrDefault(60, "Find");
        case 3:
            return Str_UiLabelOrDefault(17, "-");
        case 4:
            return Str_UiLabelOrDefault(18, "+");
        case 5:
            return Str_UiLabelOrDefault(5, "Done");
        default:
            return "?";
    }
}

// The two zoom cases use the same strict comparisons as `Starmap_ZoomOut` and `Starmap_ZoomIn`, so
// the button is enabled exactly when the step would change the view.
bool Starmap_ButtonEnabled(int button, bool clear_route_enabled, float span) {
    switch (button) {
        case 1:
            return clear_route_enabled;
        case 3:
            return span < kStarmapSpanZoomOutLimit;
        case 4:
            return span > kStarmapSpanZoomInLimit;
        default:
            return true;
    }
}

}  // namespace game
