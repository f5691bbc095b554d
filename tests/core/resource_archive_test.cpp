// Opening a file as an archive: the QARN branch, the fallback line for other files, the whole-file
// reads, and an archive written by an independent Python script.
#include "core/resource_archive.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kit/qarn_writer.hpp"
#include "support/child_process.hpp"
#include "support/independent_tools.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::FourCC;

// Files are written to a temporary folder and opened by path, which puts the choice between
// archive and other file, and the log line for it, in front of the parser. Refusals expect one
// line and no archive. The lower-level file reads are checked on their own, and a last test reads
// an archive produced by a separate Python script, so that an error shared by the kit's writer and
// the parser cannot hide.
const game::ResType kPict = FourCC('P', 'I', 'C', 'T');

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(ResourceArchiveLoadTest, OpensAQarnFileAndRemembersItsPath) {
    testkit::TempDir dir;
    kit::QarnWriter writer;
    writer.Add(kPict, 128, Text("picture"), "p");
    writer.WriteTo(dir / "a.rez");
    testkit::LogCapture capture;

    const auto archive = game::ResourceArchive_Load(dir / "a.rez");
    ASSERT_TRUE(archive.has_value());
    EXPECT_EQ(archive->path, dir / "a.rez");
    const game::ResourceEntry* entry = game::ResourceArchive_FindEntry(*archive, kPict, 128);
    ASSERT_NE(entry, nullptr);
    const game::ByteSpan data = game::ResourceArchive_EntryBytes(*archive, *entry);
    EXPECT_EQ(Bytes(data.begin(), data.end()), Text("picture"));
    // An id that is not there gives a null pointer, and the empty log below shows that a miss is
    // silent.
    EXPECT_EQ(game::ResourceArchive_FindEntry(*archive, kPict, 129), nullptr);
    EXPECT_TRUE(capture.Lines().empty());
}

struct LoadCase {
    const char* name;
    Bytes content;
    // The two messages join the path differently, so the separator belongs to the row and the test
    // only appends the path.
    const char* line;  // before " <path>" or ": <path>"; the separator is part of the text
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows separate two refusals: without the exact four-byte magic a file is skipped at debug
// level, but once the magic matches, a broken archive earns a warning.
class ResourceArchiveRefusalTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ResourceArchiveRefusalTest, LogsOneLineAndOpensNothing) {
    const LoadCase& c = GetParam();
    testkit::TempDir dir;
    const fs::path path = dir / "file.dat";
    testkit::WriteFile(path, c.content);
    // Starts after the file is written and before the load, so the one expected line belongs to
    // the load.
    testkit::LogCapture capture;

    EXPECT_FALSE(game::ResourceArchive_Load(path).has_value());
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{std::string(c.line) + path.string()});
}

INSTANTIATE_TEST_SUITE_P(
    Files, ResourceArchiveRefusalTest,
    ::testing::Values(LoadCase{"PlainText", Text("just some notes\n"), "[DEBUG] skipping non-archive file "},
                      LoadCase{"EmptyFile", {}, "[DEBUG] skipping non-archive file "},
                      LoadCase{"MagicCutShort", Text("QAR"), "[DEBUG] skipping non-archive file "},
                      LoadCase{"LowerCaseMagic", Text("qarn and more bytes than that"),
                               "[DEBUG] skipping non-archive file "},
                      LoadCase{"TruncatedQarn", Text("QARN but short"), "[WARN] QARN archive is truncated: "}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(FileReadTest, ReadsHeadsAndWholeRegularFilesOnly) {
    testkit::TempDir dir;
    Bytes long_file(300);
    // The stored byte is i * 7 modulo 256, so neighbouring bytes differ and a shifted or repeated
    // block would be noticed.
    for (std::size_t i = 0; i < long_file.size(); ++i) long_file[i] = static_cast<std::uint8_t>(i * 7);
    testkit::WriteFile(dir / "long", long_file);
    testkit::WriteFile(dir / "short", Text("abcde"));
    testkit::WriteFile(dir / "empty", Bytes{});
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);  // reading it would block forever

    EXPECT_EQ(game::File_ReadHead(dir / "long", 128), Bytes(long_file.begin(), long_file.begin() + 128));
    // The limit is far larger than the file. The result must have the file's 300 bytes, so the
    // limit cannot be used as the size to allocate.
    EXPECT_EQ(game::File_ReadHead(dir / "long", 1000000000000ull), long_file);
    EXPECT_EQ(game::File_ReadHead(dir / "short", 128), Text("abcde"));
    EXPECT_EQ(game::File_ReadAll(dir / "long"), long_file);
    EXPECT_EQ(game::File_ReadAll(dir / "short"), Text("abcde"));
    // An empty file counts as a failed read, like a folder, a pipe or a missing name, so callers
    // never receive an empty buffer.
    for (const char* name : {"empty", "folder", "pipe", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(game::File_ReadHead(dir / name, 128).has_value());
        EXPECT_FALSE(game::File_ReadAll(dir / name).has_value());
    }
}

struct ReferenceEntry {
    game::ResType type;
    std::int16_t id;
    std::string name;
    Bytes data;
};

TEST(QarnReferenceTest, ReadsTheArchiveOfTheIndependentWriter) {
    const fs::path python = testkit::kSystemPython;
    // The interpreter is checked before any work, since the test cannot produce its input without
    // it.
    KT_REQUIRE_TOOL(fs::exists(python), python.string(), "python3");
    testkit::TempDir dir;
    const fs::path out = dir / "reference.rez";
    testkit::ChildOptions options;
    options.arguments = {std::string(KT_CORE_TEST_SOURCE_DIR) + "/qarn_reference_writer.py", out.string()};
    const auto result = testkit::RunChild(python, options);
    // The script's error output is attached, because a failure there would otherwise appear later
    // as an archive that does not open.
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;

    testkit::LogCapture capture;
    const auto archive = game::ResourceArchive_Load(out);
    ASSERT_TRUE(archive.has_value());
    EXPECT_TRUE(capture.Lines().empty());

    // 200 bytes counting up from 0, so a wrong offset changes the first byte and a wrong length
    // changes the size.
    Bytes counting(200);
    for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i);
    std::string spin_data;
    for (int i = 0; i < 10; ++i) spin_data += "spin";
    // Covers the lowest 16-bit id, an empty resource, a name that fills all 256 bytes and names
    // and types with bytes above 0x7F.
    const std::vector<ReferenceEntry> expected = {
        {kPict, 128, "Title", Bytes{0, 1, 2}},
        {kPict, 129, "", counting},
        {FourCC(0x73, 0x70, game::kMacIUmlaut, 0x6E), -32768, "\x8A" "name", Text(spin_data)},
        {FourCC('s', 'n', 'd', ' '), 200, "quiet", Bytes{}},
        {FourCC('S', 'T', 'R', '#'), 128, std::string(256, 'L'), Bytes{0xFF, 0xFE}},
    };
    ASSERT_EQ(archive->entries.size(), expected.size());
    // Five data regions and the map.
    EXPECT_EQ(archive->regions.size(), 6u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const game::ResourceEntry& entry = archive->entries[i];
        EXPECT_EQ(entry.type, expected[i].type);
        EXPECT_EQ(entry.id, expected[i].id);
        EXPECT_EQ(entry.name, expected[i].name);
        const game::ByteSpan data = game::ResourceArchive_EntryBytes(*archive, entry);
        EXPECT_EQ(Bytes(data.begin(), data.end()), expected[i].data);
    }
}

}  // namespace
