// The resource database: the opening order of the install folder and the plug-in folders, which
// copy of a resource a lookup finds, the summary lines, and the media-file locator.
#include "core/resource_db.hpp"

#include <gtest/gtest.h>

#include "core/install_root.hpp"
#include "kit/qarn_writer.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::FourCC;
using game::ResType;
using testkit::LogCapture;
using testkit::TempInstallRoot;

// Small archives whose bytes name their source are placed in a temporary install and support
// folder, and a lookup then tells which file won. The first lookup opens the database and freezes
// its archive list, so a test writes its files, configures the root, starts log capture if it
// needs the opening lines, and only then asks. Later archives override earlier ones, while inside
// one archive the first copy wins. The same folders are also searched for loose media files.
const ResType kPict = FourCC('P', 'I', 'C', 'T');

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Res {
    ResType type;
    std::int16_t id;
    std::string data;
    std::string name;
};

Bytes Archive(const std::vector<Res>& resources) {
    kit::QarnWriter writer;
    // Resources go in as listed, which matters for duplicates: the first one given is the one a
    // lookup finds.
    for (const Res& r : resources) writer.Add(r.type, r.id, Text(r.data), r.name);
    return writer.Build();
}

// One archive holding PICT 128 whose bytes name where it came from.
Bytes Marked(std::string_view mark) {
    return Archive({{kPict, 128, std::string(mark), ""}});
}

// An absent picture gives nullopt and an empty one gives an empty string, so tests can tell the
// two apart. The call also opens the database if nothing has done so yet.
std::optional<std::string> PictText(std::int16_t id = 128) {
    const auto bytes = game::Resource_GetBytes(kPict, id);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string SummaryLine(std::size_t core, std::size_t data, std::size_t bundled, std::size_t support,
                        const fs::path& root) {
    // The leading number is the sum of the four layers, so one miscounted layer changes the line
    // in two places.
    return "[INFO] resource DB: " + std::to_string(core + data + bundled + support) + " archive(s) (" +
           std::to_string(core) + " core, " + std::to_string(data) + " Tesk Files, " + std::to_string(bundled) +
           " bundled plugin, " + std::to_string(support) + " support plugin) under " + root.string();
}

// One bit per layer, so a row can name any combination: kCore | kBundled is 5 and leaves out the
// two others.
enum Layer : unsigned { kCore = 1, kData = 2, kBundled = 4, kSupport = 8 };

struct LayerCase {
    const char* name;
    unsigned layers;
    const char* expected;  // the copy found, or nullptr
};

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class ResourceDbLayerTest : public ::testing::TestWithParam<LayerCase> {};

// The layers open in the order core, data files, bundled plug-ins, support plug-ins. Each row
// leaves some out, which shows that the winner is the last layer present and that gaps do not
// disturb the order.
TEST_P(ResourceDbLayerTest, LaterLayersOverrideEarlierOnes) {
    const LayerCase& c = GetParam();
    TempInstallRoot sandbox;
    sandbox.MakeFolder("install/Tesk Files");  // keeps the root valid whatever layers are left
    if (c.layers & kCore) sandbox.WriteCore(Marked("core"));
    if (c.layers & kData) sandbox.WriteDataFile("data.rez", Marked("data"));
    if (c.layers & kBundled) sandbox.WritePlugin("bundled.rez", Marked("bundled"));
    if (c.layers & kSupport) sandbox.WriteSupportPlugin("support.rez", Marked("support"));
    sandbox.ConfigureRoot();
    // Must come before the lookup below, which is what opens the archives and logs the summary.
    LogCapture capture;

    // The row's null pointer is turned into nullopt first; building a string from it would be
    // undefined behaviour.
    EXPECT_EQ(PictText(), c.expected != nullptr ? std::optional<std::string>(c.expected) : std::nullopt);

    const auto count = [&c](unsigned layer) -> std::size_t { return (c.layers & layer) ? 1 : 0; };
    const std::string last_line =
        c.layers == 0 ? "[TODO(decomp)] no resource archives were found under '" + sandbox.Root().string() + "'"
                      : SummaryLine(count(kCore), count(kData), count(kBundled), count(kSupport), sandbox.Root());
    // Fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(capture.Lines().empty());
    // Only the closing line is compared, because the lines before it depend on which layers the
    // row has.
    EXPECT_EQ(capture.Lines().back(), last_line);
}

// Dropping the top layer one at a time walks down through all four; the remaining rows remove a
// layer from the middle or the bottom, or leave just one or none.
INSTANTIATE_TEST_SUITE_P(
    Layers, ResourceDbLayerTest,
    ::testing::Values(LayerCase{"AllFour", kCore | kData | kBundled | kSupport, "support"},
                      LayerCase{"WithoutSupport", kCore | kData | kBundled, "bundled"},
                      LayerCase{"WithoutSupportAndBundled", kCore | kData, "data"},
                      LayerCase{"CoreOnly", kCore, "core"},
                      LayerCase{"WithoutBundled", kCore | kData | kSupport, "support"},
                      LayerCase{"WithoutData", kCore | kBundled, "bundled"},
                      LayerCase{"WithoutCore", kData | kBundled, "bundled"},
                      LayerCase{"SupportOnly", kSupport, "support"},
                      LayerCase{"None", 0, nullptr}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

TEST(ResourceDbOrderTest, DataFilesOpenInFoldedNameOrderAndTheLastWins) {
    TempInstallRoot sandbox;
    sandbox.WriteCore(Marked("core"));
    // Written in the order b, A, C so that creation order cannot pass for sorted order. With case
    // folded the order is A, b, C and C wins; by plain byte values it would be A, C, b and b would
    // win.
    const fs::path b = sandbox.WriteDataFile("b.rez", Marked("b"));
    const fs::path a = sandbox.WriteDataFile("A.rez", Marked("A"));
    const fs::path c = sandbox.WriteDataFile("C.rez", Marked("C"));
    sandbox.ConfigureRoot();
    LogCapture capture;

    EXPECT_EQ(PictText(), "C");
    const auto& archives = game::ResourceDb::Instance().Archives();
    // The core archive is at index 0, so the data files begin at 1.
    ASSERT_EQ(archives.size(), 4u);
    EXPECT_EQ(archives[1].path, a);
    EXPECT_EQ(archives[2].path, b);
    EXPECT_EQ(archives[3].path, c);

    const fs::path core = sandbox.Root() / "Tesk.rez";
    const std::vector<std::string> expected = {
        "[INFO] install root (configured): '" + sandbox.Root().string() + "'",
        "[INFO] opened resource archive " + core.string(),
        "[INFO] opened resource archive " + a.string(),
        "[INFO] opened resource archive " + b.string(),
        "[INFO] opened resource archive " + c.string(),
        SummaryLine(1, 3, 0, 0, sandbox.Root()),
    };
    // The complete log is compared, which fixes both the opening order and the fact that each file
    // gets exactly one line.
    EXPECT_EQ(capture.Lines(), expected);
}

TEST(ResourceDbOrderTest, HiddenFilesSidecarsAndSubfoldersAreNotOpened) {
    TempInstallRoot sandbox;
    sandbox.WriteDataFile("A.rez", Archive({{kPict, 128, "visible", ""}}));
    // Every file has a picture id of its own, so one lookup per id shows whether that file was
    // opened and no override can hide it.
    sandbox.WriteDataFile(".hidden.rez", Archive({{kPict, 129, "hidden", ""}}));
    sandbox.WriteDataFile("._A.rez", Archive({{kPict, 130, "sidecar", ""}}));
    sandbox.WriteDataFile("sub/D.rez", Archive({{kPict, 131, "nested", ""}}));
    const fs::path target = sandbox.WriteAt("elsewhere/L.rez", Archive({{kPict, 132, "linked", ""}}));
    sandbox.MakeLink("install/Tesk Files/L.rez", target);
    // A link to a folder must not be followed, even though the link to a file just above is.
    sandbox.MakeLink("install/Tesk Files/folder-link", sandbox.Root() / "Tesk Files" / "sub");
    sandbox.ConfigureRoot();

    EXPECT_EQ(PictText(128), "visible");
    EXPECT_EQ(PictText(129), std::nullopt);
    EXPECT_EQ(PictText(130), std::nullopt);
    EXPECT_EQ(PictText(131), std::nullopt);
    EXPECT_EQ(PictText(132), "linked");  // a link to a regular file counts as one
    // A.rez and the linked L.rez; this install has no core file.
    EXPECT_EQ(game::ResourceDb::Instance().Archives().size(), 2u);
}

// Separates a plain file with the folder's name from no such name at all, since both must fall
// back to the older folder.
enum class TeskPlugins { Folder, File, Absent };

struct PluginCase {
    const char* name;
    TeskPlugins tesk_plugins;
    bool legacy_folder;
    const char* expected;
};

void PrintTo(const PluginCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallPluginsFolderTest : public ::testing::TestWithParam<PluginCase> {};

// Only one of the two folders is used. With both present the older one is ignored, not opened as
// an extra layer.
TEST_P(InstallPluginsFolderTest, PrefersTeskPlugInsOverPlugIns) {
    const PluginCase& c = GetParam();
    TempInstallRoot sandbox;
    sandbox.WriteCore(Marked("core"));
    if (c.tesk_plugins == TeskPlugins::Folder) sandbox.WritePlugin("new.rez", Marked("Tesk Plug-ins"));
    // A valid archive stands where the folder should be. If it were opened by mistake, the lookup
    // would return "not a folder".
    if (c.tesk_plugins == TeskPlugins::File) sandbox.WriteAt("install/Tesk Plug-ins", Marked("not a folder"));
    if (c.legacy_folder) sandbox.WriteAt("install/Plug-ins/old.rez", Marked("Plug-ins"));
    sandbox.ConfigureRoot();

    EXPECT_EQ(PictText(), c.expected);
    // Without either folder the function still answers "Plug-ins", so its result is a path that
    // may not exist.
    const fs::path expected_folder =
        sandbox.Root() / (c.tesk_plugins == TeskPlugins::Folder ? "Tesk Plug-ins" : "Plug-ins");
    EXPECT_EQ(game::Resource_InstallPluginsFolder(sandbox.Root()), expected_folder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, InstallPluginsFolderTest,
    ::testing::Values(PluginCase{"BothFolders", TeskPlugins::Folder, true, "Tesk Plug-ins"},
                      PluginCase{"OnlyPlugIns", TeskPlugins::Absent, true, "Plug-ins"},
                      PluginCase{"TeskPlugInsIsAFile", TeskPlugins::File, true, "Plug-ins"},
                      PluginCase{"NeitherFolder", TeskPlugins::Absent, false, "core"}),
    [](const ::testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

struct LessCase {
    const char* a;
    const char* b;
    bool a_first;
};

// Each row is asked in one direction only, so order-sensitive pairs appear twice. Names equal
// after folding must give false, as a strict ordering for sorting requires.
TEST(ArchiveFileLessTest, FoldsOnlyAsciiLettersAndComparesUnsignedBytes) {
    const std::vector<LessCase> cases = {
        {"A.rez", "b.rez", true},
        {"b.rez", "A.rez", false},
        {"abc", "abcd", true},           // a proper prefix first
        {"abcd", "abc", false},
        {"a_", "aB", true},              // '_' (0x5F) before 'b', though after 'B'
        {"Zeta", "alpha", false},
        {"file10", "file9", true},       // no natural-number order
        {"\xC3\xA9t\xC3\xA9", "z", false},  // bytes above 0x7F sort after ASCII
        {"\xC4", "\xE4", true},          // non-ASCII letters are not folded
        {"same", "SAME", false},
        {"dir/zzz", "other/aaa", false},  // only the file names count
    };
    for (const LessCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        // The names are bare strings with no files behind them, so the comparison has to work from
        // the path text alone.
        EXPECT_EQ(game::Resource_ArchiveFileLess(c.a, c.b), c.a_first);
    }
}

TEST(ResourceDbOpeningTest, MalformedFilesAreSkippedWithOneLineEachAndTheRestOpen) {
    TempInstallRoot sandbox;
    kit::QarnWriter truncated;
    // Cuts the file at 20 bytes, below the 28 that the parser needs before it looks further.
    truncated.Add(kPict, 1, Text("x")).TruncateTo(20);
    kit::QarnWriter no_map;
    // Keeps the file whole but sets the type count to 0, so no region passes as a map and a
    // different warning is expected.
    no_map.Add(kPict, 1, Text("x")).TypeCountField(0);
    const fs::path bad1 = sandbox.WriteDataFile("bad1.rez", truncated.Build());
    const fs::path bad2 = sandbox.WriteDataFile("bad2.rez", no_map.Build());
    const fs::path good = sandbox.WriteDataFile("good.rez", Marked("good"));
    const fs::path notes = sandbox.WriteDataFile("notes.txt", Text("not an archive"));
    sandbox.ConfigureRoot();
    LogCapture capture;

    EXPECT_EQ(PictText(), "good");
    // The lines follow the sorted file names: bad1, bad2, good, notes. The summary counts one data
    // file, because refused and skipped files are not archives.
    const std::vector<std::string> expected = {
        "[INFO] install root (configured): '" + sandbox.Root().string() + "'",
        "[WARN] QARN archive is truncated: " + bad1.string(),
        "[WARN] QARN archive has no parseable resource.map: " + bad2.string(),
        "[INFO] opened resource archive " + good.string(),
        "[DEBUG] skipping non-archive file " + notes.string(),
        SummaryLine(0, 1, 0, 0, sandbox.Root()),
    };
    EXPECT_EQ(capture.Lines(), expected);
}

TEST(ResourceDbOpeningTest, WithoutAnInstallRootTheDatabaseStaysEmptyForTheRun) {
    TempInstallRoot sandbox;
    // No root is configured at this point, so the lookup has to search for one, and the test moves
    // to a nested folder where it finds none.
    testkit::WorkingDirectoryGuard cwd(sandbox.Sandbox() / "work/a/b/c");
    LogCapture capture;

    EXPECT_EQ(PictText(), std::nullopt);
    EXPECT_EQ(capture.Lines().size(), 1u);  // the install-root search's own line

    // The root settled too late: the first lookup froze the empty database.
    sandbox.WriteCore(Marked("core"));
    // Configuring a valid root now has no effect on the database, since its empty list is already
    // final.
    sandbox.ConfigureRoot();
    // Drops what has been logged so far, so the last check proves that lookups in the frozen
    // database neither search again nor log.
    capture.Clear();
    EXPECT_EQ(PictText(), std::nullopt);
    EXPECT_TRUE(game::Resource_ListAll().empty());
    EXPECT_FALSE(game::Resource_GetCharByName("anyone").has_value());
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(ResourceDbLookupTest, FindsTheRightCopyByIdAndByExactName) {
    TempInstallRoot sandbox;
    const ResType chr = game::kResTypeChar;
    // Spelled with a plain 'a', this differs from the game's type in one byte and must be treated
    // as unrelated.
    const ResType ascii_char = FourCC('c', 'h', 'a', 'r');
    // Two pictures share both id and name here, and "Alice" appears again in the later file under
    // another id. Lookups by id and by name therefore each have a wrong copy they could return.
    sandbox.WriteCore(Archive({{chr, 128, "alice-core", "Alice"},
                               {chr, 129, "bob", "bob"},
                               {kPict, 128, "first", "Pic"},
                               {kPict, 128, "second", "Pic"},
                               {kPict, 200, "", "empty"}}));
    sandbox.WriteDataFile("later.rez", Archive({{chr, 130, "alice-later", "Alice"},
                                                {ascii_char, 131, "ascii", "Carol"},
                                                {kPict, 300, "umlaut", "\x8A"}}));
    sandbox.ConfigureRoot();

    EXPECT_EQ(chr, 0x63688A72u);  // 'c' 'h', a-umlaut in Mac OS Roman, 'r'

    struct NameCase {
        ResType type;
        std::string name;
        const char* expected;
    };
    const std::vector<NameCase> names = {
        {chr, "Alice", "alice-later"},  // the later archive wins
        {chr, "alice", nullptr},        // case-sensitive
        {chr, "Ali", nullptr},          // whole name only
        {chr, "Alice ", nullptr},
        {chr, "bob", "bob"},
        {chr, "Carol", nullptr},        // an ASCII 'char' is another type
        {kPict, "Pic", "first"},        // first in archive order
        {kPict, "\x8A", "umlaut"},
        {kPict, "bob", nullptr},
    };
    // Hits and misses share one loop, and a null expectation means that nothing may be found, not
    // even a near match.
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name);
        const auto found = game::ResourceDb::Instance().FindByName(c.type, c.name);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found.has_value());
        } else {
            // Stops the test before the result is dereferenced.
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(std::string(found->bytes.begin(), found->bytes.end()), c.expected);
            EXPECT_EQ(found->name, c.name);
        }
    }
    const auto carol = game::Resource_GetCharByName("Alice");
    ASSERT_TRUE(carol.has_value());
    EXPECT_EQ(carol->bytes, Text("alice-later"));
    // Carol does exist, but only under the ASCII spelling of the type, which this function does
    // not search.
    EXPECT_FALSE(game::Resource_GetCharByName("Carol").has_value());

    EXPECT_EQ(PictText(128), "first");  // two entries with one id: the first in archive order
    const auto empty = game::Resource_GetBytes(kPict, 200);
    ASSERT_TRUE(empty.has_value());  // a zero-length resource is present
    EXPECT_TRUE(empty->empty());
    const auto named = game::Resource_GetWithName(chr, 129);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->name, "bob");
    EXPECT_EQ(named->bytes, Text("bob"));
    EXPECT_FALSE(game::Resource_GetWithName(chr, 999).has_value());
}

TEST(ResourceDbLookupTest, ListAllGoesFromTheLastArchiveToTheFirstWithRepeats) {
    TempInstallRoot sandbox;
    sandbox.WriteCore(Archive({{kPict, 128, "a", ""}, {kPict, 129, "b", ""}}));
    sandbox.WriteDataFile("x.rez", Archive({{kPict, 128, "c", ""}, {game::kResTypeChar, 128, "d", ""}}));
    sandbox.ConfigureRoot();

    // The later file comes first, each file in its own map order. PICT 128 is in both and is
    // listed twice, so a caller that wants unique keys must remove repeats, and the first one met
    // is the copy a lookup returns.
    const std::vector<game::ResourceKey> expected = {
        {kPict, 128}, {game::kResTypeChar, 128}, {kPict, 128}, {kPict, 129}};
    EXPECT_EQ(game::Resource_ListAll(), expected);
}

struct MediaCase {
    const char* name;
    // The same file name is placed in each of these folders, so the answer shows which folder is
    // searched first.
    std::vector<const char*> holders;  // folders, relative to the sandbox, that hold the file
    const char* expected;              // relative to the sandbox, or nullptr
};

void PrintTo(const MediaCase& c, std::ostream* os) {
    *os << c.name;
}

class MediaFileTest : public ::testing::TestWithParam<MediaCase> {};

// The search follows override order from the top: support plug-ins, the install's plug-in folder,
// then the data folder. The older plug-in folder is reached only when the newer one is absent.
TEST_P(MediaFileTest, LooksInSupportPluginsThenInstallPluginsThenDataFolder) {
    const MediaCase& c = GetParam();
    TempInstallRoot sandbox;
    sandbox.WriteCore(Marked("core"));
    for (const char* holder : c.holders) {
        sandbox.WriteAt(std::string(holder) + "/Tesk Music.mp3", Text(holder));
    }
    sandbox.ConfigureRoot();
    // The root is settled before capture starts, so its log line cannot mix with the locator's own
    // message.
    game::InstallRoot_Resolve();
    LogCapture capture;

    const auto found = game::Resource_LocateMediaFile("Tesk Music.mp3");
    if (c.expected == nullptr) {
        EXPECT_FALSE(found.has_value());
        // A miss must leave exactly one line that names the file; finding it is silent.
        EXPECT_EQ(capture.Lines(),
                  std::vector<std::string>{"[TODO(decomp)] Tesk media file 'Tesk Music.mp3' was not found"});
    } else {
        ASSERT_TRUE(found.has_value());
        // Both sides are made canonical because the temporary folder may be reached through a
        // link, and then two spellings of one path would compare as different.
        EXPECT_EQ(fs::canonical(*found), fs::canonical(sandbox.Sandbox() / c.expected / "Tesk Music.mp3"));
        EXPECT_TRUE(capture.Lines().empty());
    }
    EXPECT_TRUE(fs::is_directory(sandbox.Support() / "Tesk Plug-ins"));  // created on the way
}

// The last row puts the file directly in the install root, which is not a searched folder, so it
// must be reported as missing.
INSTANTIATE_TEST_SUITE_P(
    Holders, MediaFileTest,
    ::testing::Values(
        MediaCase{"SupportPluginsFirst",
                  {"support/Tesk Plug-ins", "install/Tesk Plug-ins", "install/Tesk Files"},
                  "support/Tesk Plug-ins"},
        MediaCase{"InstallPluginsNext", {"install/Tesk Plug-ins", "install/Tesk Files"}, "install/Tesk Plug-ins"},
        MediaCase{"LegacyPluginsWithoutTeskPlugins", {"install/Plug-ins", "install/Tesk Files"}, "install/Plug-ins"},
        MediaCase{"DataFolderLast", {"install/Tesk Files"}, "install/Tesk Files"},
        MediaCase{"NowhereIsATodo", {"install"}, nullptr}),
    [](const ::testing::TestParamInfo<MediaCase>& info) { return std::string(info.param.name); });

}  // namespace
