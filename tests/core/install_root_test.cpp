// Install root: which folder qualifies, the candidate order, the configured root and the cache;
// the support folder and its sub-folders.
#include "core/install_root.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/child_process.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using testkit::LogCapture;
using testkit::TempInstallRoot;
using testkit::WorkingDirectoryGuard;

// Drives the install root search, its cache and the support folder through temporary folder trees.
// Each case builds its files inside a sandbox, sets the working directory where relative
// candidates matter, calls the game function and compares both the returned path and the complete
// list of captured log lines. Setup comes before the capture, so that the comparison covers just
// the calls under test. Expected paths are stored as relative text or with tokens, since the
// sandbox's location is known only at run time. The last test leaves the sandbox and asks a helper
// program what the media library really reports.
constexpr const char* kNotFoundLine =
    "[TODO(decomp)] no Kal Tesk install folder was found next to the executable or relative to the working "
    "directory";

// The working directory of every case; "../../.." from it is the sandbox's "work".
constexpr const char* kWorkingFolder = "work/a/b/c";

// A dangling link has a directory entry but no target, so it tells a check that follows links from
// one that only looks for the name.
enum class Entry { File, Folder, DanglingLink };

// Paths under "bin" land in the reported executable folder, paths under "work/a/b/c" in the
// working directory, and "work" itself lies three levels above that.
struct LayoutItem {
    const char* relative;  // inside the sandbox
    Entry kind;
};

// Selects the expected log line: a searched and a configured root are worded differently, and
// NotFound also requires an empty result.
enum class Outcome { Searched, Configured, NotFound };

// The rows fill this struct by position, so the field order matters; the two defaulted fields stay
// last to let ordinary rows leave them out.
struct RootCase {
    const char* name;
    std::vector<LayoutItem> layout;
    Outcome outcome;
    // The root as returned and logged; "{exe}" stands for the reported executable folder and
    // "{sandbox}" for the sandbox. Empty when nothing is found.
    std::string expected;
    // False makes the sandbox report no executable folder, which removes the candidates built on
    // it and leaves the ones relative to the working directory.
    bool report_base = true;
    // With nullptr no configured root is set at all, which differs from setting one that does not
    // qualify.
    const char* configured = nullptr;  // relative to the sandbox
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in failure
// messages instead of a dump of its contents.
void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

// The executable folder's text already ends in a separator, so "{exe}Kal Tesk" with a base of
// "/t/bin/" becomes "/t/bin/Kal Tesk"; "{sandbox}/chosen" has to bring its own slash.
std::string Expand(std::string text, const TempInstallRoot& sandbox) {
    // Works on the by-value parameter through a reference, and replaces the first occurrence only;
    // no row repeats a token.
    const auto replace = [&text](const std::string& token, const std::string& value) {
        const auto at = text.find(token);
        // Without this test a missing token would hand npos to replace, which throws
        // std::out_of_range.
        if (at != std::string::npos) text.replace(at, token.size(), value);
    };
    replace("{exe}", sandbox.BasePathText());
    replace("{sandbox}", sandbox.Sandbox().string());
    return text;
}

// Items are created in row order. Files are written empty, so a case can only pass on the presence
// and kind of an entry, not on its content.
void BuildLayout(const TempInstallRoot& sandbox, const std::vector<LayoutItem>& layout) {
    for (const LayoutItem& item : layout) {
        switch (item.kind) {
        case Entry::File: sandbox.WriteAt(item.relative, std::string_view()); break;
        case Entry::Folder: sandbox.MakeFolder(item.relative); break;
        // No layout here creates "nowhere", so the link's target stays absent.
        case Entry::DanglingLink: sandbox.MakeLink(item.relative, sandbox.Sandbox() / "nowhere"); break;
        }
    }
}

class InstallRootSearchTest : public ::testing::TestWithParam<RootCase> {};

// The sandbox, the layout, the working directory and the configured root must all be in place
// before the single resolve call, because its result is cached.
TEST_P(InstallRootSearchTest, FindsTheExpectedRootAndLogsOneLine) {
    const RootCase& c = GetParam();
    TempInstallRoot sandbox;
    if (!c.report_base) sandbox.ReportNoBasePath();
    BuildLayout(sandbox, c.layout);
    // Declared after the sandbox, so its destructor runs before the sandbox's.
    WorkingDirectoryGuard cwd(sandbox.Sandbox() / kWorkingFolder);
    // Joining a path with a null pointer is undefined, so rows without a configured folder must
    // skip this.
    if (c.configured != nullptr) {
        game::InstallRoot_SetConfigured(sandbox.Sandbox() / c.configured);
    }

    // Created last, so nothing logged during the setup can reach the comparison below.
    LogCapture capture;
    const std::optional<fs::path> root = game::InstallRoot_Resolve();

    const std::string expected = Expand(c.expected, sandbox);
    std::string line;
    switch (c.outcome) {
    case Outcome::Searched: line = "[INFO] install root: '" + expected + "'"; break;
    case Outcome::Configured: line = "[INFO] install root (configured): '" + expected + "'"; break;
    case Outcome::NotFound: line = kNotFoundLine; break;
    }
    // Comparing the whole list also fails on a second line, for example a warning about a
    // configured folder that was dropped.
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{line});
    if (c.outcome == Outcome::NotFound) {
        EXPECT_FALSE(root.has_value());
    } else {
        // ASSERT leaves the test here on failure, so the dereference below never touches an empty
        // optional.
        ASSERT_TRUE(root.has_value());
        // Comparing text instead of paths pins the exact spelling, including the trailing
        // separator of "{exe}" and the unresolved "../../..".
        EXPECT_EQ(root->string(), expected);
    }
}

// Rows with two qualifying folders fix the order: the executable's folder beats the working
// directory's "Kal Tesk", the executable's own "Kal Tesk" beats the one three levels up, and the
// working directory's beats that one too. From "work/a/b/c", "../../../Kal Tesk" is "work/Kal
// Tesk". A core entry counts as file or folder, while the data entry has to be a folder.
INSTANTIATE_TEST_SUITE_P(
    Layouts, InstallRootSearchTest,
    ::testing::Values(
        RootCase{"EmptyCoreFileQualifies", {{"bin/Tesk.rez", Entry::File}}, Outcome::Searched, "{exe}"},
        RootCase{"CoreFolderQualifies", {{"bin/Tesk.rez", Entry::Folder}}, Outcome::Searched, "{exe}"},
        RootCase{"DataFolderQualifies", {{"bin/Tesk Files", Entry::Folder}}, Outcome::Searched, "{exe}"},
        RootCase{"DataFileDoesNotQualify", {{"bin/Tesk Files", Entry::File}}, Outcome::NotFound, ""},
        RootCase{"DanglingCoreLinkIsAbsent", {{"bin/Tesk.rez", Entry::DanglingLink}}, Outcome::NotFound, ""},
        RootCase{"DanglingDataLinkIsAbsent", {{"bin/Tesk Files", Entry::DanglingLink}}, Outcome::NotFound, ""},
        RootCase{"ExecutableFolderBeatsWorkingDirectory",
                 {{"bin/Tesk.rez", Entry::File}, {"work/a/b/c/Kal Tesk/Tesk.rez", Entry::File}},
                 Outcome::Searched,
                 "{exe}"},
        RootCase{"ExecutableSubfolder",
                 {{"bin/Kal Tesk/Tesk Files", Entry::Folder}, {"work/Kal Tesk/Tesk.rez", Entry::File}},
                 Outcome::Searched,
                 "{exe}Kal Tesk"},
        RootCase{"WorkingDirectoryStaysRelative",
                 {{"work/a/b/c/Kal Tesk/Tesk.rez", Entry::File}, {"work/Kal Tesk/Tesk.rez", Entry::File}},
                 Outcome::Searched,
                 "Kal Tesk"},
        RootCase{"ThreeLevelsUpStaysRelative",
                 {{"work/Kal Tesk/Tesk.rez", Entry::File}},
                 Outcome::Searched,
                 "../../../Kal Tesk"},
        RootCase{"NoBasePathSkipsTheExecutableFolders",
                 {{"bin/Tesk.rez", Entry::File}, {"work/Kal Tesk/Tesk Files", Entry::Folder}},
                 Outcome::Searched,
                 "../../../Kal Tesk",
                 false},
        RootCase{"ValidConfiguredRootWins",
                 {{"bin/Tesk.rez", Entry::File}, {"chosen/Tesk.rez", Entry::File}},
                 Outcome::Configured,
                 "{sandbox}/chosen",
                 true,
                 "chosen"},
        RootCase{"InvalidConfiguredRootIsDroppedSilently",
                 {{"bin/Tesk.rez", Entry::File}, {"chosen/readme.txt", Entry::File}},
                 Outcome::Searched,
                 "{exe}",
                 true,
                 "chosen"},
        RootCase{"MissingConfiguredRootIsDroppedSilently", {}, Outcome::NotFound, "", true, "gone"},
        RootCase{"NothingAnywhere", {{"bin/readme.txt", Entry::File}}, Outcome::NotFound, ""}),
    [](const ::testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

// Walks one cache through three states: a kept failure, a configured root, and a fresh search
// after the configured root is forgotten. The steps build on each other, so their order cannot
// change.
TEST(InstallRootCacheTest, FailureIsKeptWithoutSearchingAgainUntilARootIsConfigured) {
    TempInstallRoot sandbox;
    WorkingDirectoryGuard cwd(sandbox.Sandbox() / kWorkingFolder);
    LogCapture capture;

    EXPECT_FALSE(game::InstallRoot_Resolve().has_value());
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{kNotFoundLine});

    // Data appearing later is not seen: the failure is cached, and nothing more is logged.
    sandbox.WriteAt("bin/Tesk.rez", std::string_view());
    // Drops the not-found line checked above, so the emptiness check below speaks only for the two
    // repeated calls.
    capture.Clear();
    EXPECT_FALSE(game::InstallRoot_Resolve().has_value());
    EXPECT_FALSE(game::InstallRoot_Resolve().has_value());
    EXPECT_TRUE(capture.Lines().empty());

    sandbox.WriteCore({});
    // Configuring a root is what discards the cached failure; the file written into "bin" above
    // did not.
    sandbox.ConfigureRoot();
    EXPECT_EQ(game::InstallRoot_Resolve(), sandbox.Root());
    EXPECT_EQ(game::InstallRoot_Resolve(), sandbox.Root());
    // Two resolves but one line: the second call is answered from the cache without logging again.
    EXPECT_EQ(capture.Lines(),
              std::vector<std::string>{"[INFO] install root (configured): '" + sandbox.Root().string() + "'"});

    // Forgetting the configured root searches again, and now finds the executable's folder.
    capture.Clear();
    // The "bin/Tesk.rez" written earlier, ignored while the failure was cached, is what this new
    // search finds.
    game::InstallRoot_SetConfigured(std::nullopt);
    EXPECT_EQ(game::InstallRoot_Resolve(), fs::path(sandbox.BasePathText()));
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"[INFO] install root: '" + sandbox.BasePathText() + "'"});
}

// Choices are given relative to the working directory, which the test sets to the sandbox, so the
// chosen and the expected path share one base.
struct ChosenCase {
    const char* name;
    std::vector<LayoutItem> layout;
    const char* chosen;    // relative to the working directory (the sandbox)
    const char* expected;  // relative to the sandbox, made absolute for the comparison; nullptr: nothing
};

void PrintTo(const ChosenCase& c, std::ostream* os) {
    *os << c.name;
}

class ChosenFolderTest : public ::testing::TestWithParam<ChosenCase> {};

// Checks a choice that may name a file, a folder or nothing on disk. Only the returned path
// matters; the function must stay silent in the log for accepted and refused choices alike.
TEST_P(ChosenFolderTest, TurnsThePlayersChoiceIntoAnAbsoluteRoot) {
    const ChosenCase& c = GetParam();
    TempInstallRoot sandbox;
    BuildLayout(sandbox, c.layout);
    WorkingDirectoryGuard cwd(sandbox.Sandbox());
    LogCapture capture;

    const std::optional<fs::path> root = game::InstallRoot_ValidateChosenFolder(c.chosen);
    if (c.expected == nullptr) {
        EXPECT_FALSE(root.has_value());
    } else {
        ASSERT_TRUE(root.has_value());
        EXPECT_TRUE(root->is_absolute());
        // canonical resolves links and dot segments and needs an existing path, so
        // "./game/../game" must come back as the sandbox's "game" with no detour left in it.
        EXPECT_EQ(*root, fs::canonical(sandbox.Sandbox() / c.expected));
    }
    EXPECT_TRUE(capture.Lines().empty());
}

// A chosen file stands for the folder holding it: "outer/run" leads to "outer", which does not
// qualify itself, and then to "outer/Kal Tesk", which does.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChosenFolderTest,
    ::testing::Values(
        ChosenCase{"ExecutableInsideTheDataFolder",
                   {{"game/Tesk.rez", Entry::File}, {"game/Kal Tesk.exe", Entry::File}},
                   "game/Kal Tesk.exe",
                   "game"},
        ChosenCase{"DataFolderItself", {{"game/Tesk Files", Entry::Folder}}, "./game/../game", "game"},
        ChosenCase{"FolderWithNestedInstall", {{"outer/Kal Tesk/Tesk.rez", Entry::File}}, "outer", "outer/Kal Tesk"},
        ChosenCase{"ExecutableBesideNestedInstall",
                   {{"outer/Kal Tesk/Tesk Files", Entry::Folder}, {"outer/run", Entry::File}},
                   "outer/run",
                   "outer/Kal Tesk"},
        ChosenCase{"FolderHoldingNeither", {{"empty/readme.txt", Entry::File}}, "empty", nullptr},
        ChosenCase{"PathThatDoesNotExist", {}, "missing/Kal Tesk.exe", nullptr}),
    [](const ::testing::TestParamInfo<ChosenCase>& info) { return std::string(info.param.name); });

// Sub-folder requests go through the same cached support folder as direct ones, which the request
// count at the end proves.
TEST(SupportFolderTest, CreatesThePreferenceFolderOnceAndItsSubfoldersOnDemand) {
    TempInstallRoot sandbox;
    LogCapture capture;

    const std::optional<fs::path> support = game::SupportFolder_Resolve();
    ASSERT_TRUE(support.has_value());
    // The preference path keeps its trailing slash, so the text is compared with one added.
    EXPECT_EQ(support->string(), sandbox.Support().string() + "/");
    EXPECT_TRUE(fs::is_directory(*support));
    EXPECT_EQ(sandbox.LastOrganisation(), "Brenmoor Software");
    EXPECT_EQ(sandbox.LastApplication(), "Kal Tesk");

    const std::optional<fs::path> pilots = game::SupportFolder_GetSubfolder("Pilots");
    ASSERT_TRUE(pilots.has_value());
    EXPECT_TRUE(fs::is_directory(*pilots));
    // Asking again for a folder that now exists must succeed with the same path; an existing
    // folder is no error.
    EXPECT_EQ(game::SupportFolder_GetSubfolder("Pilots"), pilots);
    EXPECT_EQ(game::SupportFolder_Resolve(), support);
    // Two direct calls and two sub-folder calls together asked for the preference path once.
    EXPECT_EQ(sandbox.PrefPathRequests(), 1);
    EXPECT_TRUE(capture.Lines().empty());
}

// A failure is cached like a success: three calls, one of them for a sub-folder, cause one request
// and one error line.
TEST(SupportFolderTest, FailedPreferencePathIsFinalForTheRun) {
    TempInstallRoot sandbox;
    sandbox.FailPrefPath("no home folder");
    LogCapture capture;

    EXPECT_FALSE(game::SupportFolder_Resolve().has_value());
    EXPECT_FALSE(game::SupportFolder_Resolve().has_value());
    EXPECT_FALSE(game::SupportFolder_GetSubfolder("Pilots").has_value());
    EXPECT_EQ(sandbox.PrefPathRequests(), 1);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"[ERROR] support folder: SDL_GetPrefPath failed: no home folder"});
}

// Each row puts a file where a folder is needed, which makes the creation fail without relying on
// permissions, and those would not stop a privileged user.
struct BlockedCase {
    const char* name;
    const char* blocking_file;  // relative to the sandbox: a file where a folder must go
    const char* subfolder;      // asked for; nullptr asks for the support folder itself
    const char* failed_path;    // the path the error line names, relative to the sandbox
};

void PrintTo(const BlockedCase& c, std::ostream* os) {
    *os << c.name;
}

class SupportFolderBlockedTest : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(SupportFolderBlockedTest, LogsTheFolderThatCouldNotBeCreated) {
    const BlockedCase& c = GetParam();
    TempInstallRoot sandbox;
    sandbox.WriteAt(c.blocking_file, std::string_view("x"));
    LogCapture capture;

    // A null subfolder selects the call for the support folder itself, so both failures share one
    // test body.
    const std::optional<fs::path> result = c.subfolder == nullptr ? game::SupportFolder_Resolve()
                                                                  : game::SupportFolder_GetSubfolder(c.subfolder);
    EXPECT_FALSE(result.has_value());
    const auto lines = capture.Lines();
    // Must be an ASSERT, because the lines below index the first element.
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix =
        "[ERROR] support folder: could not create '" + (sandbox.Sandbox() / c.failed_path).string() + "': ";
    // Only the part up to the colon is compared, since the wording after it comes from the
    // operating system.
    EXPECT_EQ(lines[0].substr(0, prefix.size()), prefix);
    EXPECT_GT(lines[0].size(), prefix.size());  // the system's message follows
}

// The first failed path ends in a slash because the preference path does; the sub-folder's path
// has none.
INSTANTIATE_TEST_SUITE_P(Blocked, SupportFolderBlockedTest,
                         ::testing::Values(BlockedCase{"SupportFolderIsAFile", "support", nullptr, "support/"},
                                           BlockedCase{"SubfolderIsAFile", "support/Pilots", "Pilots",
                                                       "support/Pilots"}),
                         [](const ::testing::TestParamInfo<BlockedCase>& info) {
                             return std::string(info.param.name);
                         });

// The real media library, in a child process whose per-user data folder is a temporary one.
TEST(PlatformPathsTest, MediaLibraryReportsTheExecutableFolderAndCreatesThePreferenceFolder) {
    testkit::TempDir data_home;
    testkit::ChildOptions options;
    // Redirects the preference folder, so that the child creates it in the temporary folder and
    // not in the home of whoever runs the tests.
    options.environment["XDG_DATA_HOME"] = data_home.Path().string();
    const auto result = testkit::RunChild(testkit::HelperPath("kt_paths_child"), options);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;

    const std::string support = (data_home.Path() / "Brenmoor Software" / "Kal Tesk").string() + "/";
    const std::string expected_tail = "support=" + support + "\n";
    // Guards the subtraction below: with shorter output the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(result.standard_output.size(), expected_tail.size());
    // Compares only the end of the output, because the base path printed before it depends on the
    // build folder.
    EXPECT_EQ(result.standard_output.substr(result.standard_output.size() - expected_tail.size()), expected_tail);
    EXPECT_TRUE(fs::is_directory(support));

    const std::string base_prefix = "base=";
    ASSERT_EQ(result.standard_output.substr(0, base_prefix.size()), base_prefix);
    // Takes the text between "base=" and the first line break: for "base=/x/" the break is at 8,
    // and 8 - 5 leaves the 3 characters "/x/".
    const std::string base = result.standard_output.substr(
        base_prefix.size(), result.standard_output.find('\n') - base_prefix.size());
    // Both sides are made canonical, so links or a trailing slash in the reported folder do not
    // matter.
    EXPECT_EQ(fs::canonical(base), fs::canonical(testkit::HelperPath("kt_paths_child").parent_path()));
}

}  // namespace
