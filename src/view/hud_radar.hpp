// The radar's drawing geometry: blip positions at 1/32 of the distance, the box and circle shapes
// clipped to the radar, and the home arrow. Pure, so the shapes are tested without a renderer.
#pragma once

#include <array>
#include <cstdint>

#include <SDL3/SDL_render.h>

namespace game {

// A box in whole logical pixels, bounds included in its extent as the radar uses them.
struct HudBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    bool operator==(const HudBox&) const = default;
};

HudBox HudBox_Intersect(const HudBox& a, const HudBox& b);

// A blip's coordinate: ceil(centre + ceil(object - player) / 32), the inner difference in single
// precision, the division and addition in double, converted to single precision before the outer
// ceiling; in 64 bits, so far-off objects cannot overflow.
std::int64_t Radar_BlipCoordinate(float centre, float object, float player);

// A stellar circle's half size by its sprite's frame width: 1 below 90, 2 below 200, else 3.
int Radar_StellarHalfSize(int frame_width);

// The points of a circle inside the box: centre ((l + r + 1) / 2, (t + b + 1) / 2), radius (r - l) / 2,
// the midpoint algorithm with eight symmetric points a step, each given only when inside the box
// (bounds included).
template <typename Plot>
void HudCircle_ForEachPoint(const HudBox& box, Plot&& plot) {
    const std::int64_t cx = (box.left + box.right + 1) / 2;
    const std::int64_t cy = (box.top + box.bottom + 1) / 2;
    std::int64_t x = (box.right - box.left) / 2;
    std::int64_t y = 0;
    std::int64_t decision = 1 - x;
    const auto put = [&](std::int64_t px, std::int64_t py) {
        if (px >= box.left && px <= box.right && py >= box.top && py <= box.bottom) {
            plot(px, py);
        }
    };
    while (x >= y) {
        put(cx + x, cy + y);
        put(cx - x, cy + y);
        put(cx + x, cy - y);
        put(cx - x, cy - y);
        put(cx + y, cy + x);
        put(cx - y, cy + x);
        put(cx + y, cy - x);
        put(cx - y, cy - x);
        if (decision < 0) {
            decision += 2 * y + 3;
        } else {
            decision += 2 * (y - x) + 5;
            --x;
        }
        ++y;
    }
}

// The four strips of a one-pixel outline (x, y, w, h): top, bottom, left, right; none when empty.
std::array<SDL_FRect, 4> HudBox_OutlineStrips(const HudBox& box);

struct HudLine {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// The home arrow for a player at (px, py): the shaft from 25 to 50 pixels out from the centre toward
// the system centre, then two barbs of 6 pixels at the tip, 135 degrees either side; every end
// rounded up.
std::array<HudLine, 3> Radar_HomeArrow(float cx, float cy, float px, float py);

// Whether the home arrow is due at all: the player further out than sqrt(7000000).
bool Radar_PlayerFarOut(float px, float py);

void HudDraw_BoxOutline(SDL_Renderer* renderer, const HudBox& box);
void HudDraw_CircleInBox(SDL_Renderer* renderer, const HudBox& box);

}  // namespace game
