// The extra preferences file: its exact text, the lenient reader with one warning per bad line,
// install roots that read back exactly as they were saved, and saves that never leave a half file.
#include "app/extra_prefs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_replace.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using game::TeskExtraPrefs;

// Ends with the section line, so that an install-root line can follow at once and stand under
// [paths].
const std::vector<std::string> kHeader = {
    "# Kal Tesk SDL port extra preferences.",
    "# Port-only settings that have no slot in Kal Tesk Prefs.prf.",
    "# install_root: folder containing Tesk.rez / Tesk Files.",
    "# ui_scale / flight_scene_scale / mission_scale: presentation",
    "# multipliers in [0.5, 4]; 1.0 is native.",
    "[paths]",
};

// The documented layout, line by line, for the given install-root line (if any) and value texts.
std::string DocumentedText(std::optional<std::string> root_line, const std::string& ui, const std::string& flight,
                           const std::string& mission, const std::string& window, const std::string& switches) {
    // switches holds one character per option in file order and must be six long: "001001" sets
    // outfit_prices and weapon_cadence to 1 and the other four to 0.
    std::vector<std::string> lines = kHeader;
    if (root_line) lines.push_back(*root_line);
    const std::vector<std::string> rest = {
        "",
        "[display]",
        "ui_scale=" + ui,
        "flight_scene_scale=" + flight,
        "mission_scale=" + mission,
        "# run_in_window: 1 keeps the normal resizable window, 0 switches to",
        "# fullscreen (the original's Run in a Window toggle).",
        "run_in_window=" + window,
        "",
        "# Clean-room fixes for confirmed bugs in the original game.",
        "# safe bundles the correctness fixes; the rest can be turned off",
        "# for a more faithful original experience.",
        "[bugfixes]",
        "safe=" + switches.substr(0, 1),
        "outfit_slot_balance=" + switches.substr(1, 1),
        "outfit_prices=" + switches.substr(2, 1),
        "cron_events=" + switches.substr(3, 1),
        "particle_fog=" + switches.substr(4, 1),
        "weapon_cadence=" + switches.substr(5, 1),
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Every field differs from its default, so a load or parse that forgets to reset one, or a save
// that forgets to write one, fails a comparison. A new preference needs an unusual value here too.
TeskExtraPrefs Unusual() {
    TeskExtraPrefs prefs;
    prefs.install_root = fs::path("/somewhere/else");
    prefs.ui_scale = 3.0f;
    prefs.flight_scene_scale = 0.75f;
    prefs.mission_scale = 2.0f;
    prefs.safe = false;
    prefs.outfit_slot_balance = false;
    prefs.outfit_prices = false;
    prefs.cron_events = false;
    prefs.particle_fog = false;
    prefs.weapon_cadence = false;
    prefs.run_in_window = false;
    return prefs;
}

TEST(ExtraPrefsFormatTest, DefaultsAreTheDocumentedText) {
    EXPECT_EQ(game::ExtraPrefs_Format(TeskExtraPrefs{}), DocumentedText(std::nullopt, "1", "1", "1", "1", "111111"));
}

TEST(ExtraPrefsFormatTest, ValuesAreWrittenInTheirLines) {
    TeskExtraPrefs prefs = Unusual();
    prefs.install_root = fs::path("/games/Kal Tesk");
    prefs.ui_scale = 1.05f;
    // A value of 4/3 shows that scales are written with six significant digits: 1.33333.
    prefs.flight_scene_scale = 1.0f / 3.0f * 4.0f;
    prefs.mission_scale = 0.5f;
    prefs.outfit_prices = true;
    prefs.weapon_cadence = true;
    EXPECT_EQ(game::ExtraPrefs_Format(prefs),
              DocumentedText("install_root=/games/Kal Tesk", "1.05", "1.33333", "0.5", "0", "001001"));
}

TEST(ExtraPrefsFormatTest, ScalesReadBackAsSaved) {
    // These values have few digits, so the six-digit text gives back the same float and an exact
    // comparison holds. The 4/3 above would come back as 1.33333, a slightly different float.
    for (const float scale : {0.5f, 1.05f, 1.3f, 2.5f, 3.999f, 4.0f}) {
        TeskExtraPrefs prefs;
        prefs.ui_scale = scale;
        std::istringstream in(*game::ExtraPrefs_Format(prefs));
        TeskExtraPrefs loaded;
        game::ExtraPrefs_Parse(in, loaded, "p");
        EXPECT_EQ(loaded.ui_scale, scale);
    }
}

// One file text, what it must set, and the warnings it must give (path text "P").
struct ParseCase {
    // Also used as the test's name by the last argument of the suite, so googletest needs it
    // unique and made of letters and digits.
    const char* name;
    std::string text;
    // Turns a default object into the expected one; null means that the text must leave all
    // defaults in place.
    std::function<void(TeskExtraPrefs&)> expect;
    // Without the common prefix, which the test adds, and in the order of the lines.
    std::vector<std::string> warnings;
};

// Googletest finds this by its signature and prints the case name on a failure instead of the
// object's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ExtraPrefsParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ExtraPrefsParseTest, AppliesGoodLinesAndReportsBadOnes) {
    const ParseCase& c = GetParam();
    std::istringstream in(c.text);
    TeskExtraPrefs prefs = Unusual();  // a parse starts from the defaults
    testkit::LogCapture log;
    game::ExtraPrefs_Parse(in, prefs, "P");

    TeskExtraPrefs expected;
    if (c.expect) c.expect(expected);
    EXPECT_EQ(prefs, expected);
    std::vector<std::string> warnings;
    for (const std::string& w : c.warnings) warnings.push_back("[WARN] extra prefs 'P': " + w);
    // Comparing all the lines also catches a warning given twice or for a good line.
    EXPECT_EQ(log.Lines(), warnings);
}

// With "ui_scale=" in front, the line is 9 bytes over the limit: 65536 + 9 = 65545.
const std::string kLongValue(game::kExtraPrefsMaxLineBytes, '7');

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtraPrefsParseTest,
    ::testing::Values(
        ParseCase{"Empty", "", nullptr, {}},
        ParseCase{"SpacesAroundEquals", "ui_scale = 2.5\n", [](auto& p) { p.ui_scale = 2.5f; }, {}},
        ParseCase{"ScaleAboveFour", "ui_scale=4.01\n", nullptr, {"invalid ui_scale '4.01' on line 1; using 1.0"}},
        ParseCase{"ScaleBelowHalf", "\n\nflight_scene_scale=0.49", nullptr,
                  {"invalid flight_scene_scale '0.49' on line 3; using 1.0"}},
        ParseCase{"ScaleBoundsAccepted", "ui_scale=4\nmission_scale=0.5\nflight_scene_scale=25e-1\n",
                  [](auto& p) {
                      // Both bounds belong to the range, and an exponent is allowed: 25e-1 is 2.5.
                      p.ui_scale = 4.0f;
                      p.mission_scale = 0.5f;
                      p.flight_scene_scale = 2.5f;
                  },
                  {}},
        ParseCase{"ScaleWithTrailingText", "ui_scale=2x\n", nullptr, {"invalid ui_scale '2x' on line 1; using 1.0"}},
        ParseCase{"ScaleNotDecimal", "ui_scale=0x2\nui_scale=inf\nui_scale=nan\nui_scale=\nui_scale=+2\nui_scale=2,5\n",
                  nullptr,
                  {"invalid ui_scale '0x2' on line 1; using 1.0", "invalid ui_scale 'inf' on line 2; using 1.0",
                   "invalid ui_scale 'nan' on line 3; using 1.0", "invalid ui_scale '' on line 4; using 1.0",
                   "invalid ui_scale '+2' on line 5; using 1.0", "invalid ui_scale '2,5' on line 6; using 1.0"}},
        ParseCase{"BadScaleFallsToOneNotToTheEarlierValue", "mission_scale=3\nmission_scale=9\n", nullptr,
                  {"invalid mission_scale '9' on line 2; using 1.0"}},
        ParseCase{"LastValidLineWins", "ui_scale=2\nui_scale=3\nsafe=off\nsafe=on\n",
                  [](auto& p) { p.ui_scale = 3.0f; }, {}},
        ParseCase{"SwitchWordsInAnyCase",
                  "safe=No\noutfit_slot_balance=FALSE\noutfit_prices=Off\ncron_events=0\nparticle_fog=yes\n"
                  "weapon_cadence=TRUE\nrun_in_window=0\n",
                  [](auto& p) {
                      // Five of the seven switches go off; yes and TRUE match the defaults and so
                      // need no line here.
                      p.safe = false;
                      p.outfit_slot_balance = false;
                      p.outfit_prices = false;
                      p.cron_events = false;
                      p.run_in_window = false;
                  },
                  {}},
        ParseCase{"UnknownSwitchWordKeepsOn", "safe=Yes\nsafe=enabled\n", nullptr,
                  {"invalid safe 'enabled' on line 2; keeping on"}},
        ParseCase{"UnknownSwitchWordKeepsOff", "safe=0\nsafe=enabled\nparticle_fog=\n",
                  [](auto& p) { p.safe = false; },
                  {"invalid safe 'enabled' on line 2; keeping off", "invalid particle_fog '' on line 3; keeping on"}},
        ParseCase{"KeysAreCaseSensitive", "UI_SCALE=2\n", nullptr, {"unknown key 'UI_SCALE' on line 1, ignoring"}},
        ParseCase{"EmptyKey", "=5\n", nullptr, {"unknown key '' on line 1, ignoring"}},
        ParseCase{"SectionsAndCommentsAreSkipped",
                  "[display]\n; a comment\n# another\n   \t\n  [bugfixes] safe=0\n  # safe=0\nui_scale\n", nullptr,
                  {"line 7 has no '=', ignoring"}},
        ParseCase{"KeysCountInAnySection", "[bugfixes]\nui_scale=2\n[paths]\nsafe=0\n",
                  [](auto& p) {
                      // Section names are not used to tell keys apart: ui_scale counts under
                      // [bugfixes] and safe under [paths].
                      p.ui_scale = 2.0f;
                      p.safe = false;
                  },
                  {}},
        ParseCase{"OnlySpaceTabCrLfAreTrimmed", "\tsafe\t=\toff \r\n\vcron_events=0\n",
                  [](auto& p) { p.safe = false; }, {"unknown key '\vcron_events' on line 2, ignoring"}},
        ParseCase{"CarriageReturnLineEnds", "ui_scale=2\r\nrun_in_window=0\r\n",
                  [](auto& p) {
                      // The carriage return is trimmed from the end of the value; if it stayed,
                      // both values would be reported as invalid.
                      p.ui_scale = 2.0f;
                      p.run_in_window = false;
                  },
                  {}},
        ParseCase{"RootBetweenDoubleQuotes", "install_root=\"/games/Kal Tesk \"\n",
                  [](auto& p) { p.install_root = fs::path("/games/Kal Tesk "); }, {}},
        ParseCase{"RootBetweenSingleQuotes", "install_root = ' /games'\n",
                  [](auto& p) { p.install_root = fs::path(" /games"); }, {}},
        ParseCase{"RootWithUnmatchedQuotesIsTakenAsIs", "install_root=\"/games'\n",
                  [](auto& p) { p.install_root = fs::path("\"/games'"); }, {}},
        ParseCase{"RootWithEqualsSign", "install_root=/data/a=b\n",
                  [](auto& p) { p.install_root = fs::path("/data/a=b"); }, {}},
        ParseCase{"EmptyRootClearsAnEarlierOne", "install_root=/games\ninstall_root=\n", nullptr, {}},
        ParseCase{"EmptyQuotedRootClears", "install_root=/games\ninstall_root=\"\"\n", nullptr, {}},
        ParseCase{"OverlongLineIsSkippedAndCounted", "safe=0\nui_scale=" + kLongValue + "\nmission_scale=2\n",
                  [](auto& p) {
                      // The overlong line is dropped as a whole and ui_scale keeps its default,
                      // while the line after it is read normally.
                      p.safe = false;
                      p.mission_scale = 2.0f;
                  },
                  {"line 2 is longer than 65536 bytes, ignoring"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

class ExtraPrefsFileTest : public ::testing::Test {
protected:
    // The fault hook is not held by the fixture and would go on failing saves in later tests;
    // clearing it here also covers a test that ended early.
    void TearDown() override { game::File_SetReplaceFaultForTesting({}); }

    // Spelled out here and not taken from ExtraPrefs_GetPath, so that SaveThenLoadRoundTrips can
    // check that function against it.
    fs::path Path() const { return sandbox.Support() / "Kal Tesk Extra Prefs.ini"; }

    testkit::TempInstallRoot sandbox;
};

TEST_F(ExtraPrefsFileTest, SaveThenLoadRoundTrips) {
    ASSERT_EQ(game::ExtraPrefs_GetPath(), Path());
    TeskExtraPrefs prefs = Unusual();
    EXPECT_FALSE(game::ExtraPrefs_Load(prefs)) << "no file yet";
    EXPECT_EQ(prefs, TeskExtraPrefs{}) << "a failed load still resets";

    // Filled again because the failed load has put prefs back to the defaults.
    prefs = Unusual();
    {
        // This capture ends with its block, so the one for the load starts empty and its check
        // sees the load alone.
        testkit::LogCapture log;
        ASSERT_TRUE(game::ExtraPrefs_Save(prefs));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[INFO] extra prefs: saved '" + Path().string() + "'"}));
    }
    EXPECT_EQ(testkit::ReadFileText(Path()), *game::ExtraPrefs_Format(prefs));
    TeskExtraPrefs loaded;
    testkit::LogCapture log;
    ASSERT_TRUE(game::ExtraPrefs_Load(loaded));
    EXPECT_EQ(loaded, prefs);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ExtraPrefsFileTest, LoadReportsBadLinesWithThePath) {
    testkit::WriteFile(Path(), "ui_scale=2\nbogus\n");
    TeskExtraPrefs prefs;
    testkit::LogCapture log;
    EXPECT_TRUE(game::ExtraPrefs_Load(prefs)) << "bad lines do not fail the load";
    EXPECT_EQ(prefs.ui_scale, 2.0f);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"[WARN] extra prefs '" + Path().string() + "': line 2 has no '=', ignoring"}));
}

TEST_F(ExtraPrefsFileTest, FolderInPlaceOfTheFileGivesTheDefaults) {
    // Creating a folder below Path() makes Path() itself a folder. Whether a folder can be opened
    // as a stream depends on the system, so the load's return value is left unchecked.
    fs::create_directories(Path() / "inside");
    TeskExtraPrefs prefs = Unusual();
    EXPECT_NO_THROW(game::ExtraPrefs_Load(prefs)) << "a read error is no exception";
    EXPECT_EQ(prefs, TeskExtraPrefs{});
}

// Roots that the reader would trim or unquote are saved quoted; all others as they are.
TEST_F(ExtraPrefsFileTest, InstallRootsReadBackExactly) {
    // The writer adds quotes just where the reader would change the text: a space or tab at an
    // end, or a matching pair of quotes around it. The reader takes off one pair, so a root with
    // its own quotes is written with two pairs and keeps one. A quote on one side only, or a root
    // that is a single quote character, is no pair and is written bare.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/games/Kal Tesk", "install_root=/games/Kal Tesk"},
        {"/games/Kal Tesk ", "install_root=\"/games/Kal Tesk \""},
        {" /games", "install_root=\" /games\""},
        {"/games/tab\t", "install_root=\"/games/tab\t\""},
        {"\"/games\"", "install_root=\"\"/games\"\""},
        {"'/games'", "install_root=\"'/games'\""},
        {"\"/games'", "install_root=\"/games'"},
        {"/games/it's \"here\"", "install_root=/games/it's \"here\""},
        {"/data/a=b", "install_root=/data/a=b"},
        {"\"", "install_root=\""},
        {" ", "install_root=\" \""},
    };
    for (const auto& [root, line] : cases) {
        TeskExtraPrefs prefs;
        prefs.install_root = fs::path(root);
        ASSERT_TRUE(game::ExtraPrefs_Save(prefs)) << root;
        const std::string text = testkit::ReadFileText(Path());
        // The line breaks on both sides force a match of the whole line, so unwanted quotes or a
        // lost space show up.
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << root;
        TeskExtraPrefs loaded;
        ASSERT_TRUE(game::ExtraPrefs_Load(loaded));
        EXPECT_EQ(loaded.install_root, prefs.install_root) << "'" << root << "'";
    }
}

TEST_F(ExtraPrefsFileTest, RootWithALineBreakIsRefused) {
    ASSERT_TRUE(game::ExtraPrefs_Save(Unusual()));
    const std::string old_text = testkit::ReadFileText(Path());
    // Written as it is, the first root would add a line safe=0 to the file and turn that switch
    // off on the next load. Quotes would not help, since the reader works line by line.
    for (const std::string root : {"/games\nsafe=0", "/games\r", "/ga\r\nmes"}) {
        TeskExtraPrefs prefs;
        prefs.install_root = fs::path(root);
        EXPECT_FALSE(game::ExtraPrefs_Format(prefs).has_value());
        testkit::LogCapture log;
        EXPECT_FALSE(game::ExtraPrefs_Save(prefs));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[ERROR] extra prefs: cannot save '" + Path().string() +
                                                         "': the install root holds a line break"}));
        EXPECT_EQ(testkit::ReadFileText(Path()), old_text);
    }
}

TEST_F(ExtraPrefsFileTest, FailedSavesLogAndKeepTheOldFile) {
    ASSERT_TRUE(game::ExtraPrefs_Save(Unusual()));
    // The old file holds unusual values and the failing saves try to write the defaults, so new
    // text that reaches the file changes the bytes.
    const std::vector<std::uint8_t> old_bytes = testkit::ReadFileBytes(Path());
    const std::string open_error = "[ERROR] extra prefs: could not open '" + Path().string() + "' for writing";
    const std::string write_error = "[ERROR] extra prefs: failed while writing '" + Path().string() + "'";
    // The open step has its own message; the four later steps share one.
    const std::vector<std::pair<game::FileReplaceStep, std::string>> cases = {
        {game::FileReplaceStep::Open, open_error},    {game::FileReplaceStep::Write, write_error},
        {game::FileReplaceStep::Close, write_error},  {game::FileReplaceStep::Verify, write_error},
        {game::FileReplaceStep::Rename, write_error}};
    for (const auto& [step, error] : cases) {
        // The capture copies step under its own name because C++17 does not let a lambda capture a
        // structured binding directly.
        game::File_SetReplaceFaultForTesting([step = step](game::FileReplaceStep at) { return at == step; });
        testkit::LogCapture log;
        EXPECT_FALSE(game::ExtraPrefs_Save(TeskExtraPrefs{}));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{error}));
        EXPECT_EQ(testkit::ReadFileBytes(Path()), old_bytes);
        std::vector<std::string> names;
        // The support folder may hold nothing but the preferences file, so a leftover temporary
        // file of any name is found.
        for (const auto& entry : fs::directory_iterator(sandbox.Support())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Kal Tesk Extra Prefs.ini"})) << "no temporary file is left";
    }
}

TEST_F(ExtraPrefsFileTest, WithoutASupportFolderSaveNamesTheBareFile) {
    sandbox.FailPrefPath("no home");
    testkit::LogCapture log;
    EXPECT_FALSE(game::ExtraPrefs_Save(TeskExtraPrefs{}));
    TeskExtraPrefs prefs = Unusual();
    EXPECT_FALSE(game::ExtraPrefs_Load(prefs));
    EXPECT_EQ(prefs, TeskExtraPrefs{});
    // The load ran after the save, so the save's error being last shows that the load added no
    // line of its own. Earlier lines are not checked.
    const auto lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "[ERROR] extra prefs: the support folder is unavailable; cannot save 'Kal Tesk Extra Prefs.ini'");
}

}  // namespace
