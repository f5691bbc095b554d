// Murk levels: the squared distance times the density in 64-bit integers, scaled, truncated and
// limited to 0..31 (the raw form without the upper limit).
#include "core/murk_level.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct MurkCase {
    std::string name;
    std::int32_t density;
    float camera_x;
    float camera_y;
    float x;
    float y;
    std::int32_t raw;
    std::int32_t level;
};

void PrintTo(const MurkCase& c, std::ostream* os) {
    *os << c.name;
}

class MurkLevelTest : public ::testing::TestWithParam<MurkCase> {};

TEST_P(MurkLevelTest, RawAndLimitedLevels) {
    const MurkCase& c = GetParam();
    EXPECT_EQ(game::Murk_RawLevelAt(c.density, c.camera_x, c.camera_y, c.x, c.y), c.raw);
    EXPECT_EQ(game::Murk_LevelAt(c.density, c.camera_x, c.camera_y, c.x, c.y), c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MurkLevelTest,
    ::testing::Values(
        // 250,000 × 100 × 1.2e-5 = 300.
        MurkCase{"far_point_saturates", 100, 0.0f, 0.0f, 300.0f, 400.0f, 300, 31},
        MurkCase{"near_point", 100, 0.0f, 0.0f, 30.0f, 40.0f, 3, 3},
        MurkCase{"camera_away_from_origin", 100, 1000.0f, -500.0f, 970.0f, -460.0f, 3, 3},
        // 499² × 1.2e-5 = 2.988...: truncated, not rounded.
        MurkCase{"truncates_toward_zero", 1, 0.0f, 0.0f, 0.0f, 499.9f, 2, 2},
        // The point is truncated before the distance: |0 − trunc(−30.9)| = 30.
        MurkCase{"point_truncated_first", 100, 0.0f, 0.0f, -30.9f, -40.9f, 3, 3},
        // The camera is not: |0.6 − 30| = 29.4, truncated to 29; 29² + 40² = 2441 → 2.
        MurkCase{"camera_keeps_its_fraction", 100, 0.6f, 0.0f, 30.0f, 40.0f, 2, 2},
        MurkCase{"level_30_is_kept", 1, 0.0f, 0.0f, 1582.0f, 0.0f, 30, 30},
        // 5,000² × 100 = 2.5e9: past the signed 32-bit range, where a 32-bit product turns negative.
        MurkCase{"product_past_32_bits", 100, 0.0f, 0.0f, 5000.0f, 0.0f, 30000, 31},
        // 20,000² × 100 = 4e10.
        MurkCase{"twenty_thousand_pixels", 100, 0.0f, 0.0f, 20000.0f, 0.0f, 480000, 31},
        MurkCase{"density_zero", 0, 0.0f, 0.0f, 300.0f, 400.0f, 0, 0},
        MurkCase{"negative_density", -5, 0.0f, 0.0f, 300.0f, 400.0f, 0, 0},
        MurkCase{"at_the_camera", 1000, 10.0f, 10.0f, 10.0f, 10.0f, 0, 0},
        // Distances beyond any system saturate instead of overflowing.
        MurkCase{"huge_distance", 2147483647, 0.0f, 0.0f, 3.0e38f, -3.0e38f, 2147483647, 31}),
    [](const ::testing::TestParamInfo<MurkCase>& info) { return info.param.name; });

}  // namespace
