// Whole runs of the program's main body, each in a child process (the install root, the support
// folder and the key map are process-wide): what it logs, which files it leaves and its exit status.
#include <gtest/gtest.h>

#include <SDL3/SDL_surface.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/preferences.hpp"
#include "demo_data/demo_data.hpp"
#include "support/child_process.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// One sandbox per run: a per-user data folder, a working directory and a folder for game data.
class AppRunTest : public ::testing::Test {
protected:
    // `Run` hands this folder to the child as XDG_DATA_HOME, which is why the child's support
    // folder lands inside the sandbox.
    fs::path DataHome() const { return dir / "data"; }
    fs::path Work() const { return dir / "work"; }
    // Has to match the path the program builds below the data folder, since the tests compare
    // logged paths with it character by character.
    fs::path Support() const { return DataHome() / "Brenmoor Software" / "Kal Tesk"; }
    fs::path PrefsFile() const { return Support() / "Kal Tesk Prefs.prf"; }
    fs::path IniFile() const { return Support() / "Kal Tesk Extra Prefs.ini"; }

    // An install folder holding the core archive and the executable the player would pick.
    fs::path MakeGameFolder(const fs::path& folder) const {
        // Placeholder contents are enough for the folder to be accepted as an install root; the
        // session then logs `kSessionLine` because it gets no tables from the archive.
        testkit::WriteFile(folder / "Tesk.rez", "archive");
        testkit::WriteFile(folder / "Kal Tesk.exe", "program");
        // The canonical form is returned because the tests look for this exact path in the log and
        // the ini file; a symbolic link in the temporary path would otherwise make the two
        // spellings differ.
        return fs::weakly_canonical(folder);
    }

    // Starts the helper program with a mode word as its first argument, followed by what that mode
    // needs, such as a path. Files in the sandbox stay between calls within one test, so a second
    // run sees the preferences and pilots the first one left.
    testkit::ChildResult Run(std::vector<std::string> arguments,
                             std::map<std::string, std::optional<std::string>> environment = {}) {
        fs::create_directories(Work());
        testkit::ChildOptions options;
        options.arguments = std::move(arguments);
        options.working_directory = Work();
        // Keeps the child off the real screen, sound device and user folders. The video driver is
        // named under both the older and the newer SDL spelling. The last three variables are
        // given no value here; a test that wants one passes it in `environment`.
        options.environment = {
            {"XDG_DATA_HOME", DataHome().string()},
            {"HOME", (dir / "home").string()},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_VIDEO_DRIVER", "offscreen"},
            {"SDL_RENDER_DRIVER", "software"},
            {"SDL_AUDIO_DRIVER", "dummy"},
            {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
            {"KALTESK_LOG_FILE", std::nullopt},
            {"KT_PROBE", std::nullopt},
            {"KT_MISSION_TRACE", std::nullopt},
        };
        // Applied after the defaults, so the caller's entry wins over one of the same name.
        for (auto& [name, value] : environment) options.environment[name] = value;
        return testkit::RunChild(testkit::HelperPath("kt_app_main_child"), options);
    }

    // The root of all the paths above. It belongs to the fixture object, which googletest makes
    // anew for each test.
    testkit::TempDir dir;
};

// Splits at newlines without keeping them. A newline at the end adds no empty line: "a\nb\n" gives
// a and b, while "a\n\nb" gives a, an empty line and b. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // A last line without a newline has been stored by now; going on would set `start` from
        // npos.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Counts whole lines that are equal, so the expected text must include the level tag and
// everything up to the line's end.
std::size_t CountLine(const std::string& text, const std::string& line) {
    std::size_t count = 0;
    for (const std::string& l : Lines(text)) count += l == line ? 1 : 0;
    return count;
}

// Whether the lines appear in this order (others may stand between them).
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = Lines(text);
    // One forward walk over the log: `at` is never set back, so each expected line is looked for
    // behind the one matched before it.
    std::size_t at = 0;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at] != want) ++at;
        if (at == lines.size()) {
            return ::testing::AssertionFailure() << "missing or out of order: " << want << "\n--- log ---\n" << text;
        }
        // Steps past the match, so a line listed twice needs two occurrences. The first-run test
        // relies on this for its two saves.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Builds the expected bytes with the game's own defaults and encoder, so a changed default needs
// no change here. The offsets used in the setup test refer to this same layout.
std::vector<std::uint8_t> DefaultPrefsFile() {
    game::TeskPreferences prefs;
    game::Prefs_SetDefaults(prefs);
    const auto bytes = game::Prefs_Encode(prefs);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Its absence is checked as well as its presence: a count of zero shows that a root was found
// without asking the player.
const std::string kNoRootWarning =
    "[WARN] no Kal Tesk install root found; asking the player to locate the Halden Edition data";
// The session runs over a core archive that holds nothing: it says so first thing.
const std::string kSessionLine = "[ERROR] game session: scenario resource tables could not be loaded";

// The game folder lies in the child's working directory, where the search finds it, so the log
// names it by the relative path 'Kal Tesk'.
TEST_F(AppRunTest, FirstRunSavesDefaultsAndEndsAfterTheSession) {
    MakeGameFolder(Work() / "Kal Tesk");
    const auto result = Run({"run"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    const std::string saved = "[INFO] preferences: saved '" + PrefsFile().string() + "'";
    // The saved line stands at both ends of the session: once before the scale is reported and
    // once after the session has ended.
    EXPECT_TRUE(InOrder(result.standard_error, {"[INFO] preferences: using original defaults",
                                                "[INFO] extra prefs: no 'Kal Tesk Extra Prefs.ini' yet", saved,
                                                "[INFO] presentation scale: ui=1 flight=1 mission=1",
                                                "[INFO] install root: 'Kal Tesk'", kSessionLine, saved}));
    // `InOrder` lets further lines stand in between, so the exact number of saves needs its own
    // check.
    EXPECT_EQ(CountLine(result.standard_error, saved), 2u);
    EXPECT_EQ(CountLine(result.standard_error, kNoRootWarning), 0u);
    // The session changed nothing, so the second save must leave the same bytes as the first.
    EXPECT_EQ(testkit::ReadFileBytes(PrefsFile()), DefaultPrefsFile());
    EXPECT_FALSE(fs::exists(IniFile())) << "nothing to remember yet";
}

// No game folder is made here, so the search fails and the locate screen comes up. Quitting there
// is a normal end with status 0.
TEST_F(AppRunTest, QuittingTheLocateScreenEndsWithoutASession) {
    const auto result = Run({"quit-on-locate"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_TRUE(InOrder(result.standard_error,
                        {"[INFO] presentation scale: ui=1 flight=1 mission=1", kNoRootWarning,
                         "[INFO] player quit from the locate-data screen"}));
    // A full run saves twice; a single save shows that the one after the session was not reached.
    EXPECT_EQ(CountLine(result.standard_error, "[INFO] preferences: saved '" + PrefsFile().string() + "'"), 1u)
        << "saved once, when the window opened";
    EXPECT_EQ(CountLine(result.standard_error, kSessionLine), 0u);
    EXPECT_EQ(testkit::ReadFileBytes(PrefsFile()), DefaultPrefsFile());
    EXPECT_FALSE(fs::exists(IniFile()));
}

TEST_F(AppRunTest, ChosenFolderIsRememberedBeforeTheSessionAndFoundNextTime) {
    // Placed outside the working directory, so the search cannot find it and only the player's
    // choice or the ini file can lead there.
    const fs::path root = MakeGameFolder(dir / "games" / "Kal Tesk");
    // The child is given the path of the executable, but what the program remembers is the folder
    // that holds it.
    const auto first = Run({"locate", (root / "Kal Tesk.exe").string()});
    EXPECT_EQ(first.exit_status, 0) << first.standard_error;
    // The order matters: the ini file is written before the session starts, so the choice would
    // survive a session that ends badly.
    EXPECT_TRUE(InOrder(first.standard_error,
                        {kNoRootWarning, "[INFO] extra prefs: saved '" + IniFile().string() + "'",
                         "[INFO] using player-selected Kal Tesk install root '" + root.string() + "'", kSessionLine,
                         "[INFO] preferences: saved '" + PrefsFile().string() + "'"}));
    const std::string ini = testkit::ReadFileText(IniFile());
    // The newlines on both sides make this a match of a whole line, so a longer path or another
    // key ending in the same words does not pass.
    EXPECT_NE(ini.find("\ninstall_root=" + root.string() + "\n"), std::string::npos) << ini;

    // Same sandbox, but no path is passed: the root can come only from the ini file the first run
    // wrote.
    const auto second = Run({"run"});
    EXPECT_EQ(second.exit_status, 0) << second.standard_error;
    EXPECT_EQ(CountLine(second.standard_error, kNoRootWarning), 0u);
    EXPECT_TRUE(InOrder(second.standard_error,
                        {"[INFO] install root (configured): '" + root.string() + "'", kSessionLine}));
    EXPECT_EQ(testkit::ReadFileText(IniFile()), ini) << "a configured root is not saved again";
}

TEST_F(AppRunTest, ChosenFolderThatCannotBeSavedStillStartsTheSession) {
    const fs::path root = MakeGameFolder(dir / "games" / "Kal Tesk");
    // Creating the inner folder also turns the ini path itself into a folder, and one that is not
    // empty, so it cannot simply be replaced by a file.
    fs::create_directories(IniFile() / "in the way");  // a folder where the file should go
    const auto result = Run({"locate", (root / "Kal Tesk.exe").string()});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    // The failed write is logged as an error, yet the chosen root is still used for this run and
    // the exit status stays 0.
    EXPECT_TRUE(InOrder(result.standard_error,
                        {"[ERROR] extra prefs: failed while writing '" + IniFile().string() + "'",
                         "[ERROR] could not persist the selected Kal Tesk install root; the current session will continue",
                         "[INFO] using player-selected Kal Tesk install root '" + root.string() + "'", kSessionLine}));
    EXPECT_TRUE(fs::is_directory(IniFile() / "in the way"));
}

TEST_F(AppRunTest, ConfiguredRootIsUsedAndAnInvalidOneFallsBackToTheSearch) {
    const fs::path root = MakeGameFolder(dir / "games" / "Kal Tesk");
    // Written by hand, without a run that chose the folder, and with no game folder in the working
    // directory: the configured root is the only way to the data.
    testkit::WriteFile(IniFile(), "install_root=" + root.string() + "\n");
    auto result = Run({"run"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_TRUE(InOrder(result.standard_error,
                        {"[INFO] install root (configured): '" + root.string() + "'", kSessionLine}));
    EXPECT_EQ(CountLine(result.standard_error, "[INFO] preferences: saved '" + PrefsFile().string() + "'"), 2u);

    // Now the setting names a folder that does not exist, while the working directory gets a game
    // folder. The run must pass over the setting and end at the relative 'Kal Tesk', without
    // asking the player.
    testkit::WriteFile(IniFile(), "install_root=" + (dir / "nothing here").string() + "\n");
    MakeGameFolder(Work() / "Kal Tesk");
    result = Run({"run"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(CountLine(result.standard_error, kNoRootWarning), 0u);
    EXPECT_TRUE(InOrder(result.standard_error, {"[INFO] install root: 'Kal Tesk'", kSessionLine}));
}

// What the run hands the session, from the two preference files and the environment.
struct SetupCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique among the cases.
    const char* name;
    // Text of the extra preferences file; with nullopt none is written and the program starts
    // without one.
    std::optional<std::string> ini;
    bool borders_off_in_prefs;
    std::map<std::string, std::optional<std::string>> environment;
    // The complete standard output of the child, line by line; an additional line fails the case.
    std::vector<std::string> report;
    std::string scale_line;
};

// Googletest finds this by argument lookup, so it must stay in the namespace of `SetupCase`.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SetupCase& c, std::ostream* os) {
    *os << c.name;
}

class AppRunSetupTest : public AppRunTest, public ::testing::WithParamInterface<SetupCase> {};

// Each case lays out the files, runs the child once in report mode, then checks three things: what
// the session saw, the logged scales and the preferences saved afterwards.
TEST_P(AppRunSetupTest, SessionSeesThePreferencesAndItsChoicesAreSaved) {
    const SetupCase& c = GetParam();
    MakeGameFolder(Work() / "Kal Tesk");
    if (c.ini) testkit::WriteFile(IniFile(), *c.ini);
    if (c.borders_off_in_prefs) {
        std::vector<std::uint8_t> prefs = DefaultPrefsFile();
        // Byte 118 holds the starmap borders. With it at 0 the child has to report
        // starmap_show_borders=0, as the BordersOffAndTraceOn case expects.
        prefs[118] = 0;
        testkit::WriteFile(PrefsFile(), prefs);
    }
    const auto result = Run({"report"}, c.environment);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(Lines(result.standard_output), c.report);
    EXPECT_EQ(CountLine(result.standard_error, c.scale_line), 1u) << result.standard_error;
    // The session turned the starmap borders off; the second save keeps that.
    const auto saved = testkit::ReadFileBytes(PrefsFile());
    // An assertion and not an expectation, since the lines below index into the bytes.
    ASSERT_EQ(saved.size(), 140u);
    EXPECT_EQ(saved[118], 0);
    // Holds for the windowed cases and the fullscreen one alike; the mode travels in the ini file
    // as run_in_window.
    EXPECT_EQ(saved[104], 0) << "the window mode never goes into this file";
}

// The second case sets every ini key used here away from its default: run_in_window=0 must come
// out as fullscreen=1, and the three scales must reach the log unchanged. In the third, the trace
// value "full" is reported as level 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppRunSetupTest,
    ::testing::Values(
        SetupCase{"Defaults", std::nullopt, false, {},
                  {"fullscreen=0", "run_in_window=1", "starmap_show_borders=1", "ui_scale=1", "mission_trace=0",
                   "hook_installed=1"},
                  "[INFO] presentation scale: ui=1 flight=1 mission=1"},
        SetupCase{"FullscreenAndScales", "run_in_window=0\nui_scale=2\nflight_scene_scale=1.25\nmission_scale=0.5\n",
                  false, {},
                  {"fullscreen=1", "run_in_window=0", "starmap_show_borders=1", "ui_scale=2", "mission_trace=0",
                   "hook_installed=1"},
                  "[INFO] presentation scale: ui=2 flight=1.25 mission=0.5"},
        SetupCase{"BordersOffAndTraceOn", std::nullopt, true, {{"KT_MISSION_TRACE", "full"}},
                  {"fullscreen=0", "run_in_window=1", "starmap_show_borders=0", "ui_scale=1", "mission_trace=2",
                   "hook_installed=1"},
                  "[INFO] presentation scale: ui=1 flight=1 mission=1"}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

TEST_F(AppRunTest, AcceleratedClockSilencesSoundAndMusicButTheX2KeyDoesNot) {
    MakeGameFolder(Work() / "Kal Tesk");
    const auto result = Run({"hook"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    // The lines are states printed in sequence: double speed leaves both outputs on, the
    // accelerated clock silences both, and lifting it brings both back. Comparing the whole list
    // also fixes their order.
    EXPECT_EQ(Lines(result.standard_output),
              (std::vector<std::string>{"x2 audio_suppressed=0 music_suppressed=0",
                                        "accelerated audio_suppressed=1 music_suppressed=1",
                                        "timed_on_gameplay_clock=1",
                                        "lifted audio_suppressed=0 music_suppressed=0"}));
}

TEST_F(AppRunTest, ExceptionsFromTheSessionEndTheRunWithStatusOne) {
    MakeGameFolder(Work() / "Kal Tesk");
    // One mode throws a standard exception, whose text "boom" must appear in the log; the other
    // throws something else, for which there is no text to print.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"throw", "[ERROR] fatal: unhandled exception: boom"},
        {"throw-other", "[ERROR] fatal: unhandled non-standard exception"}};
    for (const auto& [mode, line] : cases) {
        const auto result = Run({mode});
        EXPECT_EQ(result.exit_status, 1) << mode << "\n" << result.standard_error;
        EXPECT_EQ(CountLine(result.standard_error, line), 1u) << result.standard_error;
        // Each run has its own log, so the count starts afresh for the second mode. The one save
        // left is that from startup.
        EXPECT_EQ(CountLine(result.standard_error, "[INFO] preferences: saved '" + PrefsFile().string() + "'"), 1u)
            << "the closing save is skipped";
    }
}

TEST_F(AppRunTest, PlatformThatCannotStartEndsWithStatusOneAndNoFile) {
    MakeGameFolder(Work() / "Kal Tesk");
    const auto result =
        Run({"run"}, {{"SDL_VIDEODRIVER", "nosuchdriver"}, {"SDL_VIDEO_DRIVER", "nosuchdriver"}});
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    // Searched as a part of the line, since SDL's own message follows and its wording is not fixed
    // here.
    EXPECT_NE(result.standard_error.find("[ERROR] SDL initialization failed: "), std::string::npos)
        << result.standard_error;
    // Startup must stop before the preferences are written and before the scale is reported; the
    // game folder is there, so a missing root cannot be the cause.
    EXPECT_EQ(result.standard_error.find("preferences: saved"), std::string::npos);
    EXPECT_EQ(result.standard_error.find("presentation scale"), std::string::npos);
    EXPECT_FALSE(fs::exists(PrefsFile()));
}

// The program over the demo data as a player starts it: the splash, the loading bar, then the menu
// with every button revealed and the preview faded in, where q ends the run. Nothing is logged at
// Warn or Error, and no Todo line but those the demo data expects.
TEST_F(AppRunTest, DemoDataReachesTheMenuAndQEndsTheRun) {
    const std::optional<demo::DemoContents> contents = demo::DemoData_Write(Work() / "Kal Tesk");
    ASSERT_TRUE(contents);
    const fs::path frame_file = dir / "menu.bmp";
    // The child is told where to store the menu's frame, which the second half of the test
    // examines pixel by pixel.
    const auto result = Run({"menu", frame_file.string()});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(Lines(result.standard_output), (std::vector<std::string>{"menu_reached=1", "frame_saved=1"}));
    for (const std::string& line : Lines(result.standard_error)) {
        // `rfind` with position 0 can match only at the start of the line, so this asks whether
        // the line begins with the tag.
        EXPECT_NE(line.rfind("[WARN]", 0), 0u) << line;
        EXPECT_NE(line.rfind("[ERROR]", 0), 0u) << line;
        const std::string todo = "[TODO(decomp)] ";
        if (line.rfind(todo, 0) == 0) {
            const auto& expected = contents->expected_todo_lines;
            // The tag is cut off first, because the demo's list holds the bare messages.
            EXPECT_NE(std::find(expected.begin(), expected.end(), line.substr(todo.size())), expected.end()) << line;
        }
    }
    // The byte 0x95 is compared as it stands, so the log must pass the name through without
    // converting it to UTF-8. The image resource is the same number as the id: 0x025d is 605.
    EXPECT_EQ(CountLine(result.standard_error, "[INFO] loaded sp\x95" "n 605: image resource 0x025d, mask resource "
                                               "0x0000, 220x40 tiles (1x2)"),
              1u);

    // The frame the menu showed: the demo's buttons in their two columns, the preview in its frame and
    // the line without a pilot in the label colour, centred near the bottom. SDL is used here without
    // a platform, so it is shut down again after, for the tests that follow in this process.
    const testkit::SdlQuitGuard quit_sdl;
    SDL_Surface* loaded = SDL_LoadBMP(frame_file.string().c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // The copy has a fixed pixel format and no longer needs the loaded surface, which is therefore
    // released before the result is checked for null.
    SDL_Surface* frame = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(loaded);
    ASSERT_NE(frame, nullptr);
    // The areas sampled below are fixed pixel positions in a frame of 1024 by 768, so another size
    // would make them meaningless.
    ASSERT_EQ(frame->w, 1024);
    ASSERT_EQ(frame->h, 768);
    // The colour starts as black, so a read that fails cannot count as ink in the checks below.
    const auto pixel = [frame](int x, int y) {
        SDL_Color c{0, 0, 0, 0};
        SDL_ReadSurfacePixel(frame, x, y, &c.r, &c.g, &c.b, &c.a);
        return c;
    };
    for (std::size_t i = 0; i < contents->menu_buttons.size(); ++i) {
        const demo::DemoRect& button = contents->menu_buttons[i];
        const SDL_Color fill = pixel(button.x + 6, button.y + 5);  // inside the button, left of its label
        EXPECT_GT(fill.b, 40) << "button " << i;
        EXPECT_GT(fill.b, fill.r) << "button " << i;
    }
    // These two compare the rectangles the demo reports, not pixels; the loop above has tied each
    // rectangle to the frame.
    EXPECT_LT(contents->menu_buttons[2].x, contents->menu_buttons[3].x) << "QUIT TESK left of ENTER SHIP";
    EXPECT_EQ(contents->menu_buttons[0].y, contents->menu_buttons[3].y) << "NEW PILOT beside ENTER SHIP";
    int preview_ink = 0;
    // Every fourth pixel both ways gives 50 rows of 65 samples, 3250 in all, of which more than
    // 200 must be clearly lit in red or green.
    for (int y = 260; y < 460; y += 4) {
        for (int x = 100; x < 360; x += 4) {
            const SDL_Color c = pixel(x, y);
            preview_ink += c.r > 60 || c.g > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(preview_ink, 200) << "the preview's picture shows";
    // Start values beyond either edge: if no pixel matches, `right` stays at -1 and `left` at
    // 1024, and the assertion below the loop fails before a centre is worked out.
    int left = 1024;
    int right = -1;
    for (int y = 680; y < 698; ++y) {
        for (int x = 300; x < 724; ++x) {
            const SDL_Color c = pixel(x, y);
            // Takes only pixels with red and hardly any green or blue, so white or grey points in
            // the strip do not widen the measured span.
            if (c.r > 40 && c.g < 20 && c.b < 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, left) << "the line without a pilot";
    // The middle of the outermost matching pixels must lie within 3 of the frame's centre: 400 and
    // 622 give 511, which passes.
    EXPECT_NEAR((left + right) / 2.0, 512.0, 3.0);
    SDL_DestroySurface(frame);
}

}  // namespace

namespace {

// The first line that begins with `prefix`, without it; empty when there is none.
std::string AfterPrefix(const std::string& text, const std::string& prefix) {
    // A line that consists of the prefix alone gives an empty result too, so a caller that must
    // tell the cases apart needs a further check, as the closing quote is below.
    for (const std::string& line : Lines(text)) {
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(prefix.size());
        }
    }
    return {};
}

TEST_F(AppRunTest, NewPilotOnTheDemoFliesAndResumesNextTime) {
    // The demo data is written once and serves both runs, and the pilot made in the first must
    // still be there for the second.
    ASSERT_TRUE(demo::DemoData_Write(Work() / "Kal Tesk"));
    const auto first = Run({"new-pilot"});
    EXPECT_EQ(first.exit_status, 0) << first.standard_error;
    EXPECT_EQ(Lines(first.standard_output), (std::vector<std::string>{"pilot_created=1", "flight_left=1"}))
        << first.standard_error;
    EXPECT_TRUE(InOrder(first.standard_error, {"[INFO] new pilot created; choose ENTER SHIP to fly",
                                               "[INFO] entering spaceflight mode",
                                               "[INFO] leaving spaceflight mode to the main menu"}));
    // The prefix ends with the opening quote, so the remainder starts with the callsign, which
    // runs to the next quote. If the line was not logged, the remainder is empty, no quote is
    // found and the assertion stops the test.
    const std::string callsign = AfterPrefix(first.standard_error, "[INFO] new pilot active: callsign '");
    const std::size_t quote = callsign.find('\'');
    ASSERT_NE(quote, std::string::npos) << first.standard_error;
    const std::string pilot = callsign.substr(0, quote);
    // The callsign read from the log is also the file's name, so this ties the logged pilot to the
    // one on disk.
    EXPECT_TRUE(fs::is_regular_file(Support() / "Pilots" / (pilot + ".plt")));

    // No pilot is named to the child; it has to find the one from the first run by itself, and the
    // log line must carry the same callsign.
    const auto second = Run({"resume"});
    EXPECT_EQ(second.exit_status, 0) << second.standard_error;
    EXPECT_EQ(CountLine(second.standard_error, "[INFO] auto-resumed pilot '" + pilot + "'"), 1u)
        << second.standard_error;
}

}  // namespace
