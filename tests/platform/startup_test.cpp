// Platform start-up: the window and renderer it makes, its failures, and life without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/sdl_platform.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"

namespace {

using testkit::HeadlessPlatformTest;

// Checks what SdlPlatform sets up in Initialize, how it fails, and what its accessors return when
// Initialize was never called. Tests on the shared fixture receive a platform that is already
// started. The others build their own, because the environment or the log capture has to be in
// place before Initialize runs. The two parameterized suites feed one test body from a table of
// cases, and compare the captured log with the number of lines each case expects.
constexpr const char* kProbeWarning =
    "[WARN] KT_PROBE is set but this build was configured with KALTESK_ENABLE_PROBE=OFF; the probe harness is "
    "inactive";

// Counts the log lines that begin with the prefix and carry something after it, so an error
// message with no SDL detail behind it is not counted.
std::size_t CountStartingWith(const testkit::LogCapture& log, const std::string& prefix) {
    std::size_t count = 0;
    for (const auto& line : log.Lines()) {
        // rfind with position 0 can match only at the start of the line, which makes it a
        // starts-with test. The strict size comparison rejects a line that is exactly the prefix.
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size()) {
            ++count;
        }
    }
    return count;
}

TEST_F(HeadlessPlatformTest, StartsAWindowedCanvasOfTheWholeWindow) {
    SDL_Window* window = platform->Window();
    // A fatal assertion, since the SDL calls below need a real window.
    ASSERT_NE(window, nullptr);
    ASSERT_NE(platform->Renderer(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Kalvoren Tesk");
    const SDL_WindowFlags flags = SDL_GetWindowFlags(window);
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(flags & SDL_WINDOW_HIGH_PIXEL_DENSITY, 0u);
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u);
    int min_width = 0;
    int min_height = 0;
    SDL_GetWindowMinimumSize(window, &min_width, &min_height);
    EXPECT_EQ(min_width, 1024);
    EXPECT_EQ(min_height, 768);

    EXPECT_STREQ(SDL_GetAppMetadataProperty(SDL_PROP_APP_METADATA_NAME_STRING), "Kalvoren Tesk");
    EXPECT_STREQ(SDL_GetAppMetadataProperty(SDL_PROP_APP_METADATA_VERSION_STRING), "0.1.0");
    EXPECT_STREQ(SDL_GetHint("SDL_VIDEO_MAC_FULLSCREEN_SPACES"), "0");

    const game::FloatSize size = platform->WindowSize();
    EXPECT_FLOAT_EQ(size.width, 1024.0f);
    EXPECT_FLOAT_EQ(size.height, 768.0f);
    // At 1024 x 768 the scaled placement has scale 1, so logical and window widths are the same
    // number.
    EXPECT_EQ(platform->placement.mode, game::PlacementMode::ScaledWindow);
    EXPECT_FLOAT_EQ(platform->placement.scale, 1.0f);
    EXPECT_FLOAT_EQ(platform->placement.logical_width, 1024.0f);
    EXPECT_FLOAT_EQ(platform->placement.width, 1024.0f);
    EXPECT_TRUE(platform->placement_stack.empty());
    EXPECT_FLOAT_EQ(platform->PixelScale(), 1.0f);

    // The gameplay clock starts at SDL's own tick count: read between two readings of SDL's clock,
    // it lies between them, however far the millisecond moved in between.
    const std::uint64_t sdl_before = SDL_GetTicks();
    const std::uint64_t game_ticks = platform->GameTicks();
    const std::uint64_t sdl_after = SDL_GetTicks();
    EXPECT_LE(sdl_before, game_ticks);
    EXPECT_LE(game_ticks, sdl_after);
}

TEST_F(HeadlessPlatformTest, SetWindowedSwitchesFullscreen) {
    platform->SetWindowed(false);
    // SDL may apply a fullscreen change asynchronously; without this wait the flags could still
    // show the old state.
    SDL_SyncWindow(platform->Window());
    EXPECT_NE(SDL_GetWindowFlags(platform->Window()) & SDL_WINDOW_FULLSCREEN, 0u);
    platform->SetWindowed(true);
    SDL_SyncWindow(platform->Window());
    EXPECT_EQ(SDL_GetWindowFlags(platform->Window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST(PlatformStartupTest, FullscreenUnlessWindowed) {
    // Declared before the platform so that it is destroyed after it, keeping the headless settings
    // in force for the platform's whole life.
    testkit::HeadlessEnvironment environment;
    game::SdlPlatform platform;
    ASSERT_TRUE(platform.Initialize(false));
    EXPECT_NE(SDL_GetWindowFlags(platform.Window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

struct FailureCase {
    std::string name;
    std::string variable;  // set to a driver that does not exist
    std::string error_prefix;
    // Whether Window() is still non-null after the failed Initialize.
    bool has_window;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PlatformFailureTest, LogsSdlErrorAndReturnsFalse) {
    const FailureCase& c = GetParam();
    // A start that failed in SDL_Init never quits SDL, which would keep this case's driver that
    // does not exist for every later start in the process.
    const testkit::SdlQuitGuard quit_sdl;
    // Being declared after the quit guard, this is destroyed first, so SDL quits once the
    // environment object is gone.
    testkit::HeadlessEnvironment environment;
    environment.Env().Set(c.variable, "nosuchdriver");
    // The video driver variable has two spellings; both get the bad name so that neither can still
    // select a working driver.
    if (c.variable == "SDL_VIDEO_DRIVER") {
        environment.Env().Set("SDL_VIDEODRIVER", "nosuchdriver");
    }
    testkit::LogCapture log;
    {
        // The inner scope destroys the platform before the log is examined, so the counts below
        // also cover anything logged during teardown.
        game::SdlPlatform platform;
        EXPECT_FALSE(platform.Initialize(true));
        EXPECT_EQ(platform.Renderer(), nullptr);
        // A video failure comes before any window exists, while a renderer failure comes after the
        // window was made and leaves it in place.
        EXPECT_EQ(platform.Window() != nullptr, c.has_window);
    }
    EXPECT_EQ(CountStartingWith(log, "[ERROR] " + c.error_prefix), 1u) << ::testing::PrintToString(log.Lines());
    // Together with the check above, this means the expected error is the sole line logged.
    EXPECT_EQ(log.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformFailureTest,
    ::testing::Values(FailureCase{"NoVideoDriver", "SDL_VIDEO_DRIVER", "SDL initialization failed: ", false},
                      FailureCase{"NoRenderDriver", "SDL_RENDER_DRIVER", "SDL renderer creation failed: ", true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

struct ProbeVariableCase {
    std::string name;
    // nullopt skips setting the variable, whereas an empty string does set it; the two cases
    // expect 0 and 1 warnings.
    std::optional<std::string> value;
    std::size_t warnings;
};

void PrintTo(const ProbeVariableCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeVariableTest : public ::testing::TestWithParam<ProbeVariableCase> {};

TEST_P(ProbeVariableTest, WarnsOnceWhenSetEvenEmpty) {
    testkit::HeadlessEnvironment environment;
    if (GetParam().value.has_value()) {
        environment.Env().Set("KT_PROBE", *GetParam().value);
    }
    // Capture has to begin before Initialize, which is where the warning is expected.
    testkit::LogCapture log;
    game::SdlPlatform platform;
    ASSERT_TRUE(platform.Initialize(true));
    EXPECT_EQ(log.Count(kProbeWarning), GetParam().warnings);
    // Holds in all three cases: setting the variable brings a warning but does not activate the
    // probe.
    EXPECT_FALSE(platform.probe.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProbeVariableTest,
                         ::testing::Values(ProbeVariableCase{"Unset", std::nullopt, 0},
                                           ProbeVariableCase{"Empty", std::string(), 1},
                                           ProbeVariableCase{"Set", std::string("1"), 1}),
                         [](const ::testing::TestParamInfo<ProbeVariableCase>& info) { return info.param.name; });

TEST(PlatformWithoutWindowTest, AccessorsFallBack) {
    game::SdlPlatform platform;
    EXPECT_EQ(platform.Renderer(), nullptr);
    EXPECT_EQ(platform.Window(), nullptr);
    const game::FloatSize size = platform.WindowSize();
    EXPECT_FLOAT_EQ(size.width, 1024.0f);
    EXPECT_FLOAT_EQ(size.height, 768.0f);
    EXPECT_FLOAT_EQ(platform.PixelScale(), 1.0f);
    EXPECT_FALSE(platform.QuitRequested());
    // The mode before start-up is Fixed with zero width; a started platform has ScaledWindow
    // instead.
    EXPECT_EQ(platform.placement.mode, game::PlacementMode::Fixed);
    EXPECT_FLOAT_EQ(platform.placement.scale, 1.0f);
    EXPECT_FLOAT_EQ(platform.placement.width, 0.0f);
    EXPECT_FLOAT_EQ(platform.ui_scale, 1.0f);

    // Nothing to draw on: these change no state and do not crash.
    platform.SetWindowed(true);
    platform.Present();
    platform.ApplyRenderScale();
    EXPECT_FALSE(platform.TakeFileDialogResult().has_value());

    // Relayout without a window works from 1024 x 768.
    platform.SetPlacement(game::Placement_FitLogicalCanvas(512, 384, 100, 100, 4.0f));
    // The 512 x 384 canvas fits 1024 x 768 at 1024 / 512 = 2 and 768 / 384 = 2, so the scale is 2
    // and the placed width is 512 x 2 = 1024.
    platform.Relayout();
    EXPECT_FLOAT_EQ(platform.placement.scale, 2.0f);
    EXPECT_FLOAT_EQ(platform.placement.width, 1024.0f);
}

}  // namespace
