// Pixel checks shared by the HUD's readback tests.
#pragma once

#include <string>

#include <SDL3/SDL_pixels.h>

#include "support/platform/headless_platform.hpp"

namespace hudtest {

// The same red, green and blue (alpha is not compared).
inline bool Same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

inline std::string Show(SDL_Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Whether any pixel of the colour lies in the box (window pixels, right and bottom exclusive).
inline bool AnyPixel(const testkit::WindowFrame& frame, int left, int top, int right, int bottom, SDL_Color color) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (Same(frame.At(x, y), color)) return true;
        }
    }
    return false;
}

}  // namespace hudtest
