// The point-drawn parts of the flight scene: faded pixel lines, straight beams with their corona,
// lightning bolts, and the batch that sends runs of equally coloured points to the renderer at once.
// The line and beam walkers emit into any sink with Point(x, y, red, green, blue, alpha), so the
// rules can be checked without a renderer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <SDL3/SDL_render.h>

#include "scenario/game_random.hpp"

namespace game {

// Sends points to the renderer. Batched, each run of points of one RGBA colour goes out as one
// SDL_RenderPoints call when the colour changes or on Flush; otherwise every point is its own
// SDL_RenderPoint. Either way the points reach the window in the order they came.
class PointBatch {
public:
    PointBatch(SDL_Renderer* renderer, bool batched) : renderer_(renderer), batched_(batched) {
        points_.reserve(1024);
    }
    ~PointBatch() { Flush(); }
    PointBatch(const PointBatch&) = delete;
    PointBatch& operator=(const PointBatch&) = delete;

    void Point(float x, float y, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
        const std::uint32_t colour = (static_cast<std::uint32_t>(red) << 24) |
                                     (static_cast<std::uint32_t>(green) << 16) |
                                     (static_cast<std::uint32_t>(blue) << 8) | alpha;
        if (!batched_) {
            SDL_SetRenderDrawColor(renderer_, red, green, blue, alpha);
            SDL_RenderPoint(renderer_, x, y);
            return;
        }
        if (colour != colour_ && !points_.empty())
            Flush();
        colour_ = colour;
        points_.push_back(SDL_FPoint{x, y});
    }

    void Flush() {
        if (points_.empty())
            return;
        SDL_SetRenderDrawColor(renderer_, static_cast<std::uint8_t>(colour_ >> 24),
                               static_cast<std::uint8_t>(colour_ >> 16), static_cast<std::uint8_t>(colour_ >> 8),
                               static_cast<std::uint8_t>(colour_));
        SDL_RenderPoints(renderer_, points_.data(), static_cast<int>(points_.size()));
        points_.clear();
    }

private:
    SDL_Renderer* renderer_;
    bool batched_;
    std::uint32_t colour_ = 0;
    std::vector<SDL_FPoint> points_;
};

// A line of points whose opacity ramps: levels 0..32 (clamped), alpha = level × 255 / 32. It starts
// at `start` when there is a ramp-in, else at `peak`; it rises by one a point over the first
// `ramp_in` steps, falls by one a point over the last `ramp_out` steps, and ends early at level 0.
template <class Sink>
void Render_DrawFadedLine(Sink& sink, int x0, int y0, int x1, int y1, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue, int peak, int start, int ramp_in, int ramp_out) {
    peak = std::clamp(peak, 0, 32);
    start = std::clamp(start, 0, 32);
    ramp_in = std::clamp(ramp_in, 0, 32);
    ramp_out = std::clamp(ramp_out, 0, 32);
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int n = std::max(dx, dy);
    if (n == 0)
        return;
    const int step_x = x1 >= x0 ? 1 : -1;
    const int step_y = y1 >= y0 ? 1 : -1;
    const bool steep = dy > dx;
    const int minor = steep ? dx : dy;
    int level = ramp_in > 0 ? start : peak;
    int error = n / 2;
    int x = x0;
    int y = y0;
    for (int d = 0; d <= n && level > 0; ++d) {
        sink.Point(x, y, red, green, blue, static_cast<std::uint8_t>(level * 255 / 32));
        if (d < ramp_in) {
            level = std::min(level + 1, peak);
        } else if (n - d < ramp_out) {
            --level;
        } else {
            level = peak;
        }
        error -= minor;
        if (steep) {
            y += step_y;
            if (error < 0) {
                x += step_x;
                error += n;
            }
        } else {
            x += step_x;
            if (error < 0) {
                y += step_y;
                error += n;
            }
        }
    }
}

// A straight beam: a core of one line (three from width 2) and, with a falloff above 0, corona
// lines at ±(width + k) that grow fainter and shorter with k.
template <class Sink>
void Beam_DrawStraight(Sink& sink, int x0, int y0, int x1, int y1, std::uint32_t beam_colour, int width,
                       std::uint32_t corona_colour, int falloff) {
    const bool steep = std::abs(x1 - x0) < std::abs(y1 - y0);
    auto line = [&](int offset, std::uint32_t colour, int peak, int start, int ramp_in, int ramp_out) {
        const int ox = steep ? offset : 0;
        const int oy = steep ? 0 : offset;
        Render_DrawFadedLine(sink, x0 + ox, y0 + oy, x1 + ox, y1 + oy, static_cast<std::uint8_t>(colour >> 16),
                             static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour), peak, start,
                             ramp_in, ramp_out);
    };
    line(0, beam_colour, 32, 32, 0, 20);
    if (width >= 2) {
        line(-1, beam_colour, 16, 16, 0, 10);
        line(1, beam_colour, 16, 16, 0, 10);
    }
    if (falloff <= 0)
        return;
    // From k = 4 a line starts at level 0 or less after a ramp-in, so it draws nothing.
    for (int k = 0; 16 - k * falloff > 2 && k < 4; ++k) {
        const int peak = 16 - k * falloff;
        line(-(width + k), corona_colour, peak, 8 - 2 * k, 2 * k, 8 + 6 * k);
        line(width + k, corona_colour, peak, 8 - 2 * k, 2 * k, 8 + 6 * k);
    }
}

// The number of straight-line steps a lightning bolt is cut into; below 2 nothing is drawn.
inline int Beam_LightningSegments(int x0, int y0, int x1, int y1, int density) {
    const double major = static_cast<double>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
    return static_cast<int>(std::trunc(major * static_cast<double>(density) * 0.01));
}

// A jagged bolt of segments - 1 pieces whose inner corners stray up to ±amplitude from the straight
// line (x, then y, drawn from `random`), each piece drawn as `width` lines fainter away from the
// middle; only the last piece fades out.
template <class Sink>
void Beam_DrawLightning(Sink& sink, std::mt19937& random, int x0, int y0, int x1, int y1, std::uint32_t colour,
                        int width, int density, int amplitude, int start_level) {
    const int segments = Beam_LightningSegments(x0, y0, x1, y1, density);
    if (segments < 2)
        return;
    const bool steep = std::abs(x1 - x0) < std::abs(y1 - y0);
    const auto red = static_cast<std::uint8_t>(colour >> 16);
    const auto green = static_cast<std::uint8_t>(colour >> 8);
    const auto blue = static_cast<std::uint8_t>(colour);
    const int spread = std::max(amplitude, 0);
    const int band = 32 / (width + 1);
    int from_x = x0;
    int from_y = y0;
    for (int i = 0; i < segments - 1; ++i) {
        const bool last = i == segments - 2;
        int to_x = x1;
        int to_y = y1;
        if (!last) {
            const double along = static_cast<double>(i + 1);
            const auto count = static_cast<double>(segments);
            to_x = static_cast<int>(std::nearbyint(x0 + along * static_cast<double>(x1 - x0) / count));
            to_y = static_cast<int>(std::nearbyint(y0 + along * static_cast<double>(y1 - y0) / count));
            to_x += Random_UniformBelow(random, 2 * spread + 1) - spread;
            to_y += Random_UniformBelow(random, 2 * spread + 1) - spread;
        }
        const int ramp_out = last ? 32 : 0;
        for (int j = 0; j < width; ++j) {
            const int level = std::max(1, start_level - j * band);
            for (const int offset : {-j, j}) {
                const int ox = steep ? offset : 0;
                const int oy = steep ? 0 : offset;
                Render_DrawFadedLine(sink, from_x + ox, from_y + oy, to_x + ox, to_y + oy, red, green, blue, level,
                                     level, 0, ramp_out);
                if (j == 0)
                    break;
            }
        }
        from_x = to_x;
        from_y = to_y;
    }
}

}  // namespace game
