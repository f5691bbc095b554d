// Saturating money arithmetic at the ends of the 32-bit range.
#include "scenario/credits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Runs tables of operands and expected results through the credit functions, whose results must
// stay inside the 32-bit range instead of wrapping. The narrow limits are the expected clamps, and
// the 64-bit limits serve as extreme inputs. Each row streams its operands, so a failure names the
// case.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kWideMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kWideMin = std::numeric_limits<std::int64_t>::min();

TEST(CreditsTest, AddSaturates) {
    struct Case {
        std::int32_t credits;
        std::int64_t delta;
        std::int32_t expected;
    };
    // kMax + kWideMax and kMin + kWideMin overflow even 64 bits, so a plain widened sum clamped
    // afterwards would not do.
    const std::vector<Case> cases = {
        {100, 50, 150},           {100, -150, -50},           {kMax - 1, 1, kMax},    {kMax, 1, kMax},
        {kMax, kWideMax, kMax},   {kMin, -1, kMin},           {kMin, kWideMin, kMin}, {kMax, kWideMin, kMin},
        {0, 5'000'000'000, kMax}, {-5, -5'000'000'000, kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Credits_Add(c.credits, c.delta), c.expected) << c.credits << " + " << c.delta;
    }
}

TEST(CreditsTest, MultiplySaturates) {
    struct Case {
        std::int32_t amount;
        std::int64_t factor;
        std::int32_t expected;
    };
    // 21474836 x 100 still fits, 47 below kMax; one more credit gives 2147483700 and clamps.
    // Negating kMin gives kMax + 1, hence kMax.
    const std::vector<Case> cases = {
        {21474836, 100, 2147483600}, {21474837, 100, kMax}, {-21474837, 100, kMin}, {kMax, kWideMax, kMax},
        {kMax, kWideMin, kMin},      {kMin, -1, kMax},      {0, kWideMax, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Credits_Multiply(c.amount, c.factor), c.expected) << c.amount << " x " << c.factor;
    }
}

TEST(CreditsTest, FromDoubleTruncatesAndSaturates) {
    struct Case {
        double amount;
        std::int32_t expected;
    };
    // Truncation is towards zero, so 2147483646.9 stays one below kMax. NaN has no nearest end and
    // gives 0.
    const std::vector<Case> cases = {
        {12.9, 12},    {-12.9, -12},          {2147483646.9, kMax - 1}, {2147483647.0, kMax}, {2147483648.0, kMax},
        {1e300, kMax}, {-2147483648.5, kMin}, {-1e300, kMin},           {INFINITY, kMax},     {-INFINITY, kMin},
        {NAN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Credits_FromDouble(c.amount), c.expected) << c.amount;
    }
    EXPECT_EQ(game::Credits_Saturate(kWideMax), kMax);
    EXPECT_EQ(game::Credits_Saturate(kWideMin), kMin);
    EXPECT_EQ(game::Credits_Saturate(-7), -7);
}

}  // namespace
