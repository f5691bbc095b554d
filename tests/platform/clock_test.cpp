// The gameplay clock: multiplier changes never make it jump, and the x2 key doubles its rate.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl_platform.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"

namespace {

using testkit::HeadlessPlatformTest;

// Measures the gameplay clock against real time over about delay_ms.
struct Rate {
    std::uint64_t real_ms;
    std::uint64_t game_ms;
};

Rate MeasureRate(const game::SdlPlatform& platform, std::uint32_t delay_ms) {
    const std::uint64_t real_start = SDL_GetTicks();
    const std::uint64_t game_start = platform.GameTicks();
    SDL_Delay(delay_ms);
    const std::uint64_t game_end = platform.GameTicks();
    const std::uint64_t real_end = SDL_GetTicks();
    return Rate{real_end - real_start, game_end - game_start};
}

// The game interval lies inside the real one, so it can only come out short when the thread was
// descheduled between the reads; a tenth of slack keeps a loaded machine from failing the test while
// a wrong rate (1x against 2x) still does.
void ExpectRate(const Rate& rate, double multiplier) {
    const double expected = multiplier * static_cast<double>(rate.real_ms);
    EXPECT_LE(static_cast<double>(rate.game_ms), expected + multiplier + 1.0);
    EXPECT_GE(static_cast<double>(rate.game_ms), expected * 0.9 - 2.0);
}

TEST_F(HeadlessPlatformTest, X2KeyDoublesClockWithoutJumpOrSilence) {
    std::vector<bool> hook_calls;
    platform->clock_multiplier_hook = [&hook_calls](bool suppress) { hook_calls.push_back(suppress); };
    testkit::LogCapture log;

    SDL_SetModState(SDL_KMOD_CAPS);
    const std::uint64_t real_before = SDL_GetTicks();
    const std::uint64_t before = platform->GameTicks();
    EXPECT_FALSE(platform->PollEvent().has_value());
    const std::uint64_t after = platform->GameTicks();
    const std::uint64_t real_spent = SDL_GetTicks() - real_before;
    EXPECT_GE(after, before);
    EXPECT_LE(after - before, 2 * real_spent + 1) << "the clock jumped when the multiplier changed";
    EXPECT_TRUE(platform->clock_scaled);
    EXPECT_TRUE(platform->x2_key_engaged);
    EXPECT_EQ(platform->clock_multiplier, 2u);

    const Rate doubled = MeasureRate(*platform, 120);
    ExpectRate(doubled, 2.0);

    // Later polls with the lock still on change nothing.
    platform->PollMainMenuInput();
    platform->PollFlightInput();
    EXPECT_EQ(log.Count("[WARN] x2 key engaged (2x gameplay clock)"), 1u);
    EXPECT_EQ(log.Count("[INFO] x2: gameplay clock scaled (2x), presentation unchanged"), 1u);

    SDL_SetModState(SDL_KMOD_NONE);
    const std::uint64_t real_release = SDL_GetTicks();
    const std::uint64_t scaled_before = platform->GameTicks();
    platform->PollFlightInput();
    EXPECT_LE(platform->GameTicks() - scaled_before, 2 * (SDL_GetTicks() - real_release) + 2);
    EXPECT_EQ(log.Count("[WARN] x2 key released (1x gameplay clock)"), 1u);
    EXPECT_EQ(log.Count("[INFO] probe: accelerated mode disabled"), 1u);
    EXPECT_FALSE(platform->clock_scaled);
    EXPECT_EQ(platform->clock_multiplier, 1u);

    const Rate normal = MeasureRate(*platform, 60);
    ExpectRate(normal, 1.0);

    EXPECT_EQ(hook_calls, (std::vector<bool>{false, false}));
    EXPECT_EQ(log.Lines().size(), 4u) << ::testing::PrintToString(log.Lines());
}

struct MultiplierCase {
    std::string name;
    bool scaled;
    std::uint32_t multiplier;
    bool notify;
    std::uint32_t expected_multiplier;
    bool expected_hook_argument;
    std::string expected_line;
};

void PrintTo(const MultiplierCase& c, std::ostream* os) {
    *os << c.name;
}

class ClockMultiplierTest : public ::testing::TestWithParam<MultiplierCase> {};

TEST_P(ClockMultiplierTest, RebasesSetsAndNotifies) {
    const MultiplierCase& c = GetParam();
    const testkit::SdlQuitGuard quit_sdl;  // SDL's clock is used without SDL_Init
    game::SdlPlatform platform;  // the clock needs no window
    std::vector<bool> hook_calls;
    platform.clock_multiplier_hook = [&hook_calls](bool suppress) { hook_calls.push_back(suppress); };
    testkit::LogCapture log;

    platform.SetClockMultiplier(true, 3, false);
    SDL_Delay(20);
    // A change that did not rebase would jump by the 20 ms already run times the change of rate;
    // the bound allows only the real time spent around the call, however loaded the machine is.
    const std::uint64_t real_before = SDL_GetTicks();
    const std::uint64_t before = platform.GameTicks();
    platform.SetClockMultiplier(c.scaled, c.multiplier, c.notify);
    const std::uint64_t after = platform.GameTicks();
    const std::uint64_t real_spent = SDL_GetTicks() - real_before;
    EXPECT_LE(after - before, 4u * (real_spent + 1)) << "no jump";

    EXPECT_EQ(platform.clock_scaled, c.scaled);
    EXPECT_EQ(platform.clock_multiplier, c.expected_multiplier);
    EXPECT_EQ(hook_calls, (std::vector<bool>{false, c.expected_hook_argument}));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1], c.expected_line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockMultiplierTest,
    ::testing::Values(MultiplierCase{"ScaledAndNotified", true, 2, true, 2, true,
                                     "[INFO] x2: gameplay clock scaled (2x), presentation unchanged"},
                      MultiplierCase{"ScaledQuietly", true, 4, false, 4, false,
                                     "[INFO] x2: gameplay clock scaled (4x), presentation unchanged"},
                      MultiplierCase{"ScaledByOneStaysAtOne", true, 1, true, 1, true,
                                     "[INFO] x2: gameplay clock scaled (1x), presentation unchanged"},
                      MultiplierCase{"ScaledByZeroStaysAtOne", true, 0, true, 1, true,
                                     "[INFO] x2: gameplay clock scaled (1x), presentation unchanged"},
                      MultiplierCase{"UnscaledIgnoresMultiplier", false, 2, true, 1, false,
                                     "[INFO] probe: accelerated mode disabled"}),
    [](const ::testing::TestParamInfo<MultiplierCase>& info) { return info.param.name; });

TEST(ClockTest, MultiplierChangeWithoutHookIsFine) {
    const testkit::SdlQuitGuard quit_sdl;  // SDL's clock is used without SDL_Init
    game::SdlPlatform platform;
    const std::uint64_t before = platform.GameTicks();
    platform.SetClockMultiplier(true, 2, true);
    EXPECT_GE(platform.GameTicks(), before);
    EXPECT_EQ(platform.clock_multiplier, 2u);
}

}  // namespace
