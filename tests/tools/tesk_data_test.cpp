// tesk-data, end to end: the built program on a small generated install root, run as the game
// opens it (configured root, then the support folder's plug-ins).
#include <gtest/gtest.h>

#include "core/four_cc.hpp"
#include "kit/fork_writer.hpp"
#include "kit/mac_container_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::FourCC;

// Copies the characters without a terminator, so the byte counts in the listings are plain text
// lengths: "core-pict" is 9. The braces pick the vector's range constructor, because the two
// iterators cannot be converted to byte values.
Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// An empty standard output is an expectation too: the run must print nothing there. Text on
// standard error is not compared, only shown when the exit status is wrong.
struct ToolRun {
    std::vector<std::string> arguments;
    int exit_status;
    std::string standard_output;  // compared exactly
};

TEST(TeskDataTest, ListsAndExtractsFromAnInstallRootAndFromOneFile) {
    testkit::TempInstallRoot sandbox;
    const game::ResType pict = FourCC('P', 'I', 'C', 'T');
    const game::ResType spin = FourCC('s', 'p', game::kMacIUmlaut, 'n');
    const game::ResType str_list = FourCC('S', 'T', 'R', '#');

    kit::QarnWriter core;
    core.Add(pict, 128, Text("core-pict"), "Core").Add(spin, -1, Text("sp"), "");
    // The list takes 6 bytes: a two-byte count, then a length byte with "OK", then a lone length
    // byte for the empty string. The empty entry must still get its own numbered line from the
    // strings command.
    core.Add(str_list, 150, kit::StrListWriter().Entry("OK").Entry("").Build());
    const fs::path core_path = sandbox.WriteCore(core.Build());
    kit::QarnWriter later;
    // Same type and id as the picture in the core archive, to show which one wins. The name
    // literal is split because the b would otherwise be read as a further hex digit of the escape.
    later.Add(pict, 128, Text("override"), "\x8A" "b");
    later.Add(str_list, 151, kit::StrListWriter().Entry("\x8A").CountField(3).Build());  // two entries short
    // This archive is written before A.rez but expected after it in the listing, so the order must
    // come from the file names and not from the order of creation.
    const fs::path later_path = sandbox.WriteDataFile("b.rez", later.Build());
    kit::QarnWriter first;
    first.Add(FourCC('s', 'n', 'd', ' '), 5, Bytes{}, "");
    const fs::path first_path = sandbox.WriteDataFile("A.rez", first.Build());
    // The folder scan must pass over this file, while naming it directly must fail with status 1.
    sandbox.WriteDataFile("readme.txt", Text("not an archive"));

    // The child asks the real media library for its preference folder: keep it in the sandbox.
    const fs::path data_home = sandbox.Sandbox() / "xdg";
    kit::QarnWriter support;
    support.Add(pict, 200, Text("from support"), "");
    const fs::path support_path = data_home / "Brenmoor Software" / "Kal Tesk" / "Tesk Plug-ins" / "s.rez";
    support.WriteTo(support_path);

    const std::string root = sandbox.Root().string();
    const std::string out = (sandbox.Sandbox() / "out.bin").string();
    // Each line holds the type in hex, the id, the size in bytes, the name in hex or a dash when
    // it is empty, and the archive's path. Archives follow in search order, and the listing keeps
    // both PICT 128 entries although one overrides the other.
    const std::string root_listing = "50494354\t128\t9\t436f7265\t" + core_path.string() + "\n" +
                                     "7370956e\t-1\t2\t-\t" + core_path.string() + "\n" +
                                     "53545223\t150\t6\t-\t" + core_path.string() + "\n" +
                                     "736e6420\t5\t0\t-\t" + first_path.string() + "\n" +
                                     "50494354\t128\t8\t8a62\t" + later_path.string() + "\n" +
                                     "53545223\t151\t4\t-\t" + later_path.string() + "\n" +
                                     "50494354\t200\t12\t-\t" + support_path.string() + "\n";
    // A root stands for its whole set of archives and a file only for itself: strings 151 works on
    // the root but fails on the core archive, which lacks it. List 151 claims three entries and
    // holds one, and only that one is printed. A type must be given as eight hex digits, so PICT
    // is a wrong argument.
    const std::vector<ToolRun> runs = {
        {{"list", root}, 0, root_listing},
        {{"list", later_path.string()}, 0,
         "50494354\t128\t8\t8a62\t" + later_path.string() + "\n53545223\t151\t4\t-\t" + later_path.string() + "\n"},
        {{"raw", root, "50494354", "128", out}, 0, ""},
        {{"raw", root, "50494354", "200", out + ".support"}, 0, ""},
        {{"raw", core_path.string(), "50494354", "128", out + ".core"}, 0, ""},
        {{"raw", root, "50494354", "129", out + ".absent"}, 1, ""},
        {{"list", (sandbox.Root() / "Tesk Files" / "readme.txt").string()}, 1, ""},
        {{"list", (sandbox.Sandbox() / "missing").string()}, 1, ""},
        {{"list", sandbox.ExeFolder().string()}, 1, ""},  // a folder that is no install root
        {{"raw", root, "PICT", "128", out + ".bad"}, 2, ""},
        {{"raw", root, "50494354", "40000", out + ".bad"}, 2, ""},
        {{"strings", root, "150"}, 0, "1\t4f4b\n2\t\n"},
        {{"strings", core_path.string(), "150"}, 0, "1\t4f4b\n2\t\n"},
        {{"strings", root, "151"}, 0, "1\t8a\n"},
        {{"strings", core_path.string(), "151"}, 1, ""},
        {{"strings", root, "152"}, 1, ""},
        {{"strings", root, "list"}, 2, ""},
        {{"list"}, 2, ""},
        {{"frobnicate", root}, 2, ""},
        {{}, 2, ""},
    };
    for (const ToolRun& run : runs) {
        std::string shown;
        for (const std::string& argument : run.arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        testkit::ChildOptions options;
        options.arguments = run.arguments;
        options.environment["XDG_DATA_HOME"] = data_home.string();
        options.environment["KALTESK_LOG_FILE"] = std::nullopt;
        const auto result = testkit::RunChild(KT_TESK_DATA_PATH, options);
        EXPECT_EQ(result.exit_status, run.exit_status) << result.standard_error;
        EXPECT_EQ(result.standard_output, run.standard_output);
    }

    // Through the root the later archive's picture wins. The same id asked of the core file alone
    // gives the core's own bytes, as the .core output shows.
    EXPECT_EQ(testkit::ReadFileText(out), "override");
    EXPECT_EQ(testkit::ReadFileText(out + ".support"), "from support");
    EXPECT_EQ(testkit::ReadFileText(out + ".core"), "core-pict");
    EXPECT_FALSE(fs::exists(out + ".absent"));
    EXPECT_FALSE(fs::exists(out + ".bad"));
}

// The same fork bytes are stored bare, wrapped in three container formats and as a sidecar beside
// a data file. The listings must then agree in all but the path, which shows that the wrapping
// does not alter what is found.
TEST(TeskDataTest, ListsAndExtractsFromEveryForkContainer) {
    testkit::TempDir dir;
    kit::ForkWriter writer;
    writer.Add(FourCC('P', 'I', 'C', 'T'), 128, Text("fork-pict"), "Core");
    writer.Add(FourCC('s', 'p', game::kMacIUmlaut, 'n'), -1, Text("sp"));
    const Bytes fork = writer.Build();
    testkit::WriteFile(dir / "bare.rsrc", fork);
    testkit::WriteFile(dir / "file.bin", kit::MacBinaryWrap(fork));
    // This container also carries a data fork, so the reader has to pick out the resource fork
    // instead of taking the first content it meets.
    testkit::WriteFile(dir / "file.as", kit::AppleSingleWrap(fork, Text("data")));
    testkit::WriteFile(dir / "file.ad", kit::AppleDoubleWrap(fork));
    kit::SidecarWrite(dir / "Data File", fork);

    // The path column repeats the path the tool was given. A sidecar opened through "Data File" is
    // therefore listed under that name, and under its own "._Data File" name only when opened
    // directly.
    const auto listing = [](const fs::path& path) {
        return "50494354\t128\t9\t436f7265\t" + path.string() + "\n" + "7370956e\t-1\t2\t-\t" + path.string() + "\n";
    };
    const std::string out = (dir / "out.bin").string();
    std::vector<ToolRun> runs;
    for (const char* name : {"bare.rsrc", "file.bin", "file.as", "file.ad", "Data File"}) {
        runs.push_back({{"list", (dir / name).string()}, 0, listing(dir / name)});
    }
    runs.push_back({{"raw", (dir / "Data File").string(), "50494354", "128", out}, 0, ""});
    // A type with a byte above 0x7F and a negative id must both survive the command line, here out
    // of a wrapped fork.
    runs.push_back({{"raw", (dir / "file.bin").string(), "7370956e", "-1", out + ".spin"}, 0, ""});
    runs.push_back({{"list", (dir / "._Data File").string()}, 0, listing(dir / "._Data File")});
    for (const ToolRun& run : runs) {
        SCOPED_TRACE(run.arguments[0] + " " + run.arguments[1]);
        testkit::ChildOptions options;
        options.arguments = run.arguments;
        options.environment["KALTESK_LOG_FILE"] = std::nullopt;
        const auto result = testkit::RunChild(KT_TESK_DATA_PATH, options);
        EXPECT_EQ(result.exit_status, run.exit_status) << result.standard_error;
        EXPECT_EQ(result.standard_output, run.standard_output);
    }
    EXPECT_EQ(testkit::ReadFileText(out), "fork-pict");
    EXPECT_EQ(testkit::ReadFileText(out + ".spin"), "sp");
}

}  // namespace
