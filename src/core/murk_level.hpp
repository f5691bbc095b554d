// How deep a point lies in a nebula's murk as seen from the camera: the darkening level that the
// sprite drawing and the flight simulation both read.
#pragma once

#include <cstdint>

namespace game {

// The level at which murk hides a sprite completely.
inline constexpr std::int32_t kMurkFullLevel = 31;

// trunc((dx² + dy²) × density × 1.2e-5) with dx = trunc(|camera_x − trunc(x)|), dy likewise;
// 0 when density < 1. The squared distance times the density is taken in 64-bit integers (a
// 32-bit product overflows at a few thousand pixels); a product past the 64-bit range saturates,
// and so does a level past the 32-bit range.
std::int32_t Murk_RawLevelAt(std::int32_t density, float camera_x, float camera_y, float x, float y);

// The raw level limited to 0 .. 31.
std::int32_t Murk_LevelAt(std::int32_t density, float camera_x, float camera_y, float x, float y);

}  // namespace game
