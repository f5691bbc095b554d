// Murk level arithmetic.
#include "core/murk_level.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

// Distances are clamped here before squaring so that dx² + dy² stays inside 64 bits; murk is
// saturated long before (level 31 is reached at about 1,600 px for density 1).
constexpr double kMaxAxisDistance = 2147483647.0;

std::int64_t AxisDistance(float camera, float point) {
    const double distance = std::fabs(static_cast<double>(camera - std::trunc(point)));
    if (std::isnan(distance)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::min(distance, kMaxAxisDistance));
}

}  // namespace

std::int32_t Murk_RawLevelAt(std::int32_t density, float camera_x, float camera_y, float x, float y) {
    if (density < 1) {
        return 0;
    }
    const std::int64_t dx = AxisDistance(camera_x, x);
    const std::int64_t dy = AxisDistance(camera_y, y);
    const std::int64_t squared = dx * dx + dy * dy;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t product = squared > kMax / density ? kMax : squared * density;
    // A double holds every product of the game's distances exactly enough that the truncation
    // agrees with the exact rational product × 12 / 1,000,000.
    const double level = std::trunc(static_cast<double>(product) * 1.2e-5);
    if (!(level > 0.0)) {
        return 0;
    }
    return level >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(level);
}

std::int32_t Murk_LevelAt(std::int32_t density, float camera_x, float camera_y, float x, float y) {
    return std::min(Murk_RawLevelAt(density, camera_x, camera_y, x, y), kMurkFullLevel);
}

}  // namespace game
