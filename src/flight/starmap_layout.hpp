// The starmap window's layout on its own 601 x 513 canvas, where the data's dialog item list 2000
// may move its pieces, and the six buttons' labels and enabled states.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/resource_loaders.hpp"
#include "flight/starmap_rules.hpp"

namespace game {

inline constexpr float kStarmapCanvasWidth = 601.0f;
inline constexpr float kStarmapCanvasHeight = 513.0f;
inline constexpr std::int16_t kStarmapDitlId = 2000;

enum class StarmapButton : std::uint8_t {
    Borders = 0,
    ClearRoute = 1,
    Find = 2,
    ZoomOut = 3,
    ZoomIn = 4,
    Done = 5,
};
inline constexpr std::size_t kStarmapButtonCount = 6;

struct StarmapLayout {
    StarmapRect window{0.0f, 0.0f, 601.0f, 513.0f};
    StarmapRect map{9.0f, 8.0f, 458.0f, 420.0f};
    StarmapRect panel{474.0f, 8.0f, 120.0f, 429.0f};
    StarmapRect status{8.0f, 436.0f, 586.0f, 42.0f};
    // By StarmapButton.
    std::array<StarmapRect, kStarmapButtonCount> buttons = {{
        {11.0f, 483.0f, 130.0f, 25.0f},
        {155.0f, 483.0f, 120.0f, 25.0f},
        {288.0f, 483.0f, 99.0f, 25.0f},
        {408.0f, 483.0f, 25.0f, 25.0f},
        {438.0f, 483.0f, 25.0f, 25.0f},
        {483.0f, 483.0f, 99.0f, 25.0f},
    }};

    bool operator==(const StarmapLayout&) const = default;
};

// The defaults with the items of a DITL 2000 laid over them: an item replaces its piece's default
// only when its rectangle is not empty (left < right, top < bottom) and fits the window (at most
// 601 wide and 513 high); a larger one keeps the default with a Warn line.
StarmapLayout Starmap_LayoutFromItems(std::span<const DitlItem> items);

// The layout from the data's DITL 2000, or the defaults without it.
StarmapLayout Starmap_LoadLayout();

// The index of the first button whose rectangle holds the point: left and top edges included, right
// and bottom edges not. -1 when none does.
int Starmap_HitButton(const StarmapLayout& layout, float x, float y);

// The point lies in the rectangle, right and bottom edges excluded.
bool Starmap_RectContains(const StarmapRect& rect, float x, float y);

// The button's label: STR# 150 entry (Borders 56 hidden / 57 shown, Clear Route 49, Find 60, zoom
// out 17, zoom in 18, Done 5), else the built-in English text; "?" for an index outside 0..5.
std::string Starmap_ButtonLabel(int button, bool borders_shown);

// Borders, Find and Done always; Clear Route as given; zoom out below span 2.0; zoom in above 0.5.
bool Starmap_ButtonEnabled(int button, bool clear_route_enabled, float span);

}  // namespace game
