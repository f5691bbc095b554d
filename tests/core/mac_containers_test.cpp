// The Mac file containers: one fork opened bare and in every wrapping, MacBinary placement and
// header tests, AppleSingle entry walking, the sidecar through the database, and cross-checks
// against independent readers and writers of these formats.
#include "core/mac_containers.hpp"

#include <gtest/gtest.h>

#include "support/archive_listing.hpp"

#include <functional>

#include <fmt/format.h>

#include "core/resource_db.hpp"
#include "kit/byte_writer.hpp"
#include "kit/fork_writer.hpp"
#include "kit/mac_container_writer.hpp"
#include "support/child_process.hpp"
#include "support/independent_tools.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::FourCC;
using game::ResType;

// Builds one sample resource fork, wraps it in the Mac container formats and checks that the same
// entries come back each time. Both sides are turned into a common listing of type, id, name and
// data, so archives and extracted images are compared with one expected list. Further tables
// change single header fields to find the exact limit between accepted and refused files.
// Wrappings come from the kit's writers or are put together field by field; the closing tests
// bring in outside tools, so that a mistake shared by the kit and the reader cannot hide.
const ResType kPict = FourCC('P', 'I', 'C', 'T');
const ResType kSpin = FourCC('s', 'p', game::kMacIUmlaut, 'n');
const ResType kSnd = FourCC('s', 'n', 'd', ' ');

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// Values step by 5 modulo 256 (1, 6, 11, ...). As 5 is odd, all 256 values pass before the pattern
// repeats, so data read from a slightly wrong offset does not match.
Bytes Counting(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
    return bytes;
}

using Listed = testkit::ListedResource;

std::vector<Listed> Listing(const game::ResourceArchive& archive) {
    return testkit::ListArchive(archive);
}

// Entry offsets count from the start of the image's own bytes, not of the container it came from.
// The data is copied out, so the listing stays valid without the image.
std::vector<Listed> Listing(const game::ResourceForkImage& image) {
    std::vector<Listed> listed;
    for (const game::ForkEntry& entry : image.entries) {
        const game::ByteSpan data = game::ByteSpan(image.bytes).subspan(entry.data_offset, entry.data_length);
        listed.push_back({entry.type, entry.id, entry.name, Bytes(data.begin(), data.end())});
    }
    return listed;
}

// Three types, a Mac OS Roman name, a 255-byte name, no name, and one resource of length 0.
kit::ForkWriter SampleWriter() {
    kit::ForkWriter writer;
    writer.Add(kPict, 128, Text("picture bytes"), "Title");
    writer.Add(kSpin, 200, Bytes{1, 2, 3}, "\x8A" "rger");
    // Added after a resource of another type, yet expected right behind PICT 128, so it shows that
    // the order of adding is not the order of the map.
    writer.Add(kPict, 129, Bytes{}, "");
    writer.Add(kSnd, -1, Counting(300), "quiet");
    // A resource name is stored behind a one-byte length, which makes 255 the longest possible.
    writer.Add(kSpin, 201, Text("s"), std::string(255, 'L'));
    return writer;
}

Bytes SampleFork() {
    return SampleWriter().Build();
}

// In map order: the types as each first appears, the references of a type side by side.
std::vector<Listed> SampleListing() {
    return {{kPict, 128, "Title", Text("picture bytes")},
            {kPict, 129, "", Bytes{}},
            {kSpin, 200, "\x8A" "rger", Bytes{1, 2, 3}},
            {kSpin, 201, std::string(255, 'L'), Text("s")},
            {kSnd, -1, "quiet", Counting(300)}};
}

// The writer may create several files; the path it returns is the one a player would open, which
// for a sidecar is the data file and not the file holding the fork.
struct ContainerCase {
    const char* name;
    // Writes the container for `fork` in `dir` and returns the path to open.
    std::function<fs::path(const fs::path& dir, const Bytes& fork)> write;
};

void PrintTo(const ContainerCase& c, std::ostream* os) {
    *os << c.name;
}

class ContainerTest : public ::testing::TestWithParam<ContainerCase> {};

// One body serves every wrapping: the row writes the files, and the loaded archive must look as if
// the bare fork had been opened.
TEST_P(ContainerTest, OpensTheSameEntriesAndBytesAsTheBareFork) {
    testkit::TempDir dir;
    const fs::path path = GetParam().write(dir.Path(), SampleFork());
    testkit::LogCapture capture;

    const auto archive = game::ResourceArchive_Load(path);
    // Prints the captured log on failure, since the loader reports the reason there and not in its
    // result.
    ASSERT_TRUE(archive.has_value()) << ::testing::PrintToString(capture.Lines());
    // The archive keeps the path it was asked for, even when the fork was read from the sidecar
    // beside it.
    EXPECT_EQ(archive->path, path);
    EXPECT_EQ(Listing(*archive), SampleListing());
    EXPECT_EQ(archive->regions.size(), archive->entries.size());
    // Trying one format after another must leave no trace in the log when one of them fits.
    EXPECT_TRUE(capture.Lines().empty()) << ::testing::PrintToString(capture.Lines());
}

INSTANTIATE_TEST_SUITE_P(
    Wrappings, ContainerTest,
    ::testing::Values(
        ContainerCase{"Bare",
                      [](const fs::path& dir, const Bytes& fork) {
                          testkit::WriteFile(dir / "bare.rsrc", fork);
                          return dir / "bare.rsrc";
                      }},
        ContainerCase{"MacBinary",
                      [](const fs::path& dir, const Bytes& fork) {
                          kit::MacBinaryOptions options;
                          // The data fork is 39 bytes of plain text, so the resource fork starts
                          // at 128 + 128 = 256 and a reader that ignores the data fork finds only
                          // words.
                          options.data_fork = Text("a data fork that is not a resource fork");
                          testkit::WriteFile(dir / "data.bin", kit::MacBinaryWrap(fork, options));
                          return dir / "data.bin";
                      }},
        ContainerCase{"AppleSingle",
                      [](const fs::path& dir, const Bytes& fork) {
                          testkit::WriteFile(dir / "data.as", kit::AppleSingleWrap(fork, Text("data fork")));
                          return dir / "data.as";
                      }},
        ContainerCase{"AppleDouble",
                      [](const fs::path& dir, const Bytes& fork) {
                          testkit::WriteFile(dir / "data.ad", kit::AppleDoubleWrap(fork));
                          return dir / "data.ad";
                      }},
        ContainerCase{"EmptyDataFileWithSidecar",
                      [](const fs::path& dir, const Bytes& fork) {
                          // No data is passed, so the data file is empty and the entries can only
                          // come from the sidecar.
                          kit::SidecarWrite(dir / "Tesk Data", fork);
                          return dir / "Tesk Data";
                      }},
        ContainerCase{"TextDataFileWithSidecar",
                      [](const fs::path& dir, const Bytes& fork) {
                          // The data file has content but no header that would be recognised, so
                          // the loader has to go on to the sidecar.
                          kit::SidecarWrite(dir / "notes", fork, Text("plain words, no header\n"));
                          return dir / "notes";
                      }},
        ContainerCase{"EmptyDataFileWithBareForkAsSidecar",
                      [](const fs::path& dir, const Bytes& fork) {
                          testkit::WriteFile(dir / "X", Bytes{});
                          // This sidecar holds the fork directly, without an AppleDouble header
                          // around it; the name is "._" followed by the data file's name.
                          testkit::WriteFile(dir / "._X", fork);
                          return dir / "X";
                      }}),
    [](const ::testing::TestParamInfo<ContainerCase>& info) { return std::string(info.param.name); });

// Goes through the database instead of the loader, where a folder scan meets both files and must
// count them as one archive.
TEST(SidecarTest, OpensUnderTheDataFilesNameAndIsNotListedOnItsOwn) {
    testkit::TempInstallRoot sandbox;
    const fs::path data_file = sandbox.Root() / "Tesk Files" / "Extra Data";
    const fs::path sidecar = kit::SidecarWrite(data_file, SampleFork());
    // Ties the kit's naming to the game's; if they differed, the checks below would fail for the
    // wrong reason.
    EXPECT_EQ(sidecar, game::ResourceFork_SidecarPath(data_file));
    sandbox.ConfigureRoot();
    // Placed before the first lookup, because that is when the archives are opened and logged.
    testkit::LogCapture capture;

    const auto spin = game::Resource_GetWithName(kSpin, 200);
    ASSERT_TRUE(spin.has_value());
    EXPECT_EQ(spin->bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(spin->name, "\x8A" "rger");
    // A size of 1 shows that the sidecar was not opened a second time as an archive of its own.
    ASSERT_EQ(game::ResourceDb::Instance().Archives().size(), 1u);
    EXPECT_EQ(game::ResourceDb::Instance().Archives()[0].path, data_file);
    EXPECT_TRUE(capture.Contains("[INFO] opened resource archive " + data_file.string()));
    EXPECT_EQ(capture.Count("[INFO] opened resource archive " + sidecar.string()), 0u);
}

// The offset is 128 for the header plus the data fork rounded up to a multiple of 128.
struct MacBinaryPlacement {
    std::size_t data_fork_size;
    std::size_t fork_offset;
};

class MacBinaryPlacementTest : public ::testing::TestWithParam<MacBinaryPlacement> {};

TEST_P(MacBinaryPlacementTest, FindsTheForkAfterTheDataForksWholeBlocks) {
    const MacBinaryPlacement& c = GetParam();
    const Bytes fork = SampleFork();
    kit::MacBinaryOptions options;
    options.data_fork = Bytes(c.data_fork_size, 0xEE);
    const Bytes file = kit::MacBinaryWrap(fork, options);
    // Makes sure the iterator range on the next line lies within the file.
    ASSERT_GE(file.size(), c.fork_offset + fork.size());
    // Checks the written file first, so a later failure points to the reader and not to the kit.
    ASSERT_EQ(Bytes(file.begin() + c.fork_offset, file.begin() + c.fork_offset + fork.size()), fork);

    // The header test sees only the first 128 bytes and gets the file size separately, as it needs
    // both to judge whether the forks fit.
    EXPECT_TRUE(game::MacBinary_IsHeader(game::ByteSpan(file).first(128), file.size()));
    const auto image = game::MacBinary_ExtractFork(file);
    ASSERT_TRUE(image.has_value());
    // The image must end with the fork itself; padding after it would make the sizes differ.
    EXPECT_EQ(image->bytes, fork);
    EXPECT_EQ(Listing(*image), SampleListing());
}

// Sizes on both sides of a block limit: 128 bytes fill one block, giving 128 + 128 = 256, while
// 129 need two, giving 128 + 256 = 384.
INSTANTIATE_TEST_SUITE_P(DataForkSizes, MacBinaryPlacementTest,
                         ::testing::Values(MacBinaryPlacement{0, 128}, MacBinaryPlacement{1, 256},
                                           MacBinaryPlacement{128, 256}, MacBinaryPlacement{129, 384}),
                         [](const ::testing::TestParamInfo<MacBinaryPlacement>& info) {
                             return "DataFork" + std::to_string(info.param.data_fork_size);
                         });

// A MacBinary header of a 100-byte resource fork, changed by one row, and the file size it is
// checked against.
struct MacBinaryHeaderCase {
    const char* name;
    // Edits the header in place and may also shorten it.
    std::function<void(Bytes& head)> change;
    // Only a number handed to the check, so sizes above 4 GiB can be tested without such a file.
    std::uint64_t file_size;
    bool is_header;
};

void PrintTo(const MacBinaryHeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class MacBinaryHeaderTest : public ::testing::TestWithParam<MacBinaryHeaderCase> {};

// Each row starts from a valid header and changes one thing, so a refusal can be put down to that
// change.
TEST_P(MacBinaryHeaderTest, AcceptsOnlyAConsistentHeader) {
    const MacBinaryHeaderCase& c = GetParam();
    Bytes head = kit::MacBinaryWrap(Bytes(100, 0x11));
    // Cuts off the fork behind the header, as the check works on the header alone.
    head.resize(128);
    c.change(head);
    EXPECT_EQ(game::MacBinary_IsHeader(head, c.file_size), c.is_header);
}

// Byte 1 holds the length and bytes 2 to 64 the name. Bytes past the length are cleared, and a
// length of 64 still fills only the 63 there are, so that row fails for its length and not for a
// zero inside the name.
void SetName(Bytes& head, std::size_t length, std::uint8_t fill) {
    head[1] = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < 63; ++i) head[2 + i] = i < length ? fill : 0;
}

// Writes the most significant byte first: the value 1 at 87 sets bytes 87 to 89 to 0 and byte 90
// to 1. The rows use 83 for the data fork's length and 87 for the resource fork's.
void SetBe32(Bytes& head, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) head[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

const std::uint64_t kFourGiB = 0x100000000ull;

// The unchanged header needs 128 + 100 = 228 bytes, so 228 passes and 227 fails. A data fork of 1
// byte takes a whole block and raises that to 356. In the last row 128 + 0xFFFFFFFF is 4 GiB +
// 127, one byte more than the file has.
INSTANTIATE_TEST_SUITE_P(
    Fields, MacBinaryHeaderTest,
    ::testing::Values(
        MacBinaryHeaderCase{"AsWritten", [](Bytes&) {}, 256, true},
        MacBinaryHeaderCase{"ForkFillsTheFileExactly", [](Bytes&) {}, 228, true},
        MacBinaryHeaderCase{"FileOneByteShortOfTheFork", [](Bytes&) {}, 227, false},
        MacBinaryHeaderCase{"HeadShorterThan128", [](Bytes& h) { h.resize(127); }, 256, false},
        MacBinaryHeaderCase{"FileShorterThan128", [](Bytes& h) { SetBe32(h, 87, 1); }, 127, false},
        MacBinaryHeaderCase{"FirstByteNotZero", [](Bytes& h) { h[0] = 1; }, 256, false},
        MacBinaryHeaderCase{"NameLengthZero", [](Bytes& h) { SetName(h, 0, 'a'); }, 256, false},
        MacBinaryHeaderCase{"NameLength63", [](Bytes& h) { SetName(h, 63, 'a'); }, 256, true},
        MacBinaryHeaderCase{"NameLength64", [](Bytes& h) { SetName(h, 64, 'a'); }, 256, false},
        MacBinaryHeaderCase{"NameWithAZeroByte", [](Bytes& h) { h[3] = 0; }, 256, false},
        MacBinaryHeaderCase{"ZeroBytePastTheNameIsFine", [](Bytes& h) { SetName(h, 2, 'a'); }, 256, true},
        MacBinaryHeaderCase{"Byte74NotZero", [](Bytes& h) { h[74] = 1; }, 256, false},
        MacBinaryHeaderCase{"Byte82NotZero", [](Bytes& h) { h[82] = 1; }, 256, false},
        MacBinaryHeaderCase{"NoResourceFork", [](Bytes& h) { SetBe32(h, 87, 0); }, 256, false},
        MacBinaryHeaderCase{"DataForkRoundsUpToAWholeBlock",
                            [](Bytes& h) { SetBe32(h, 83, 1); }, 128 + 128 + 100, true},
        MacBinaryHeaderCase{"DataForkRoundedUpLeavesTooLittle",
                            [](Bytes& h) { SetBe32(h, 83, 1); }, 128 + 128 + 99, false},
        // 0xFFFFFFFF rounds up to 2^32; a 32-bit sum would wrap to 0 and pass a small file.
        MacBinaryHeaderCase{"LargestDataForkInASmallFile",
                            [](Bytes& h) { SetBe32(h, 83, 0xFFFFFFFFu); }, 256, false},
        MacBinaryHeaderCase{"LargestDataForkInAFileThatHoldsIt",
                            [](Bytes& h) { SetBe32(h, 83, 0xFFFFFFFFu); }, kFourGiB + 128 + 100, true},
        MacBinaryHeaderCase{"LargestResourceForkPastTheFile",
                            [](Bytes& h) { SetBe32(h, 87, 0xFFFFFFFFu); }, kFourGiB + 126, false}),
    [](const ::testing::TestParamInfo<MacBinaryHeaderCase>& info) { return std::string(info.param.name); });

// AppleSingle and AppleDouble files assembled entry by entry, so every field can be wrong.
struct AppleEntrySpec {
    // Id 2 marks the resource fork; the rows use other ids for entries that have to be passed
    // over.
    std::uint32_t id;
    std::uint32_t offset;  // kPayload: the offset of the payload below
    std::uint32_t length;  // kPayload: the payload's length
};

// The highest 32-bit value serves as a marker, so a row cannot ask for that number as a real
// offset or length.
constexpr std::uint32_t kPayload = 0xFFFFFFFF;

// The optional count replaces the number written in the header without changing the entries that
// follow, which lets a row declare a table that does not match its content.
Bytes AppleFile(std::uint32_t magic, std::vector<AppleEntrySpec> entries, const Bytes& payload,
                std::optional<std::uint16_t> count = std::nullopt) {
    kit::ByteWriter w;
    // Magic, version and 16 filler bytes make 24; the two-byte count then ends the fixed part at
    // 26.
    w.U32BE(magic).U32BE(0x00020000).Pad(16);
    w.U16BE(count.value_or(static_cast<std::uint16_t>(entries.size())));
    // Follows the entries really written, not the declared count: 26 + 12 = 38 with one entry, 50
    // with two.
    const std::uint32_t payload_at = static_cast<std::uint32_t>(26 + 12 * entries.size());
    for (const AppleEntrySpec& e : entries) {
        w.U32BE(e.id);
        w.U32BE(e.offset == kPayload ? payload_at : e.offset);
        w.U32BE(e.length == kPayload ? static_cast<std::uint32_t>(payload.size()) : e.length);
    }
    w.Bytes(payload);
    return w.Take();
}

// Each row gets the sample fork and returns a complete file, so rows can use the kit's wrapper,
// AppleFile or the bare fork.
struct AppleCase {
    const char* name;
    std::function<Bytes(const Bytes& fork)> build;
    bool opens;  // with the sample's entries
};

void PrintTo(const AppleCase& c, std::ostream* os) {
    *os << c.name;
}

class AppleSingleExtractTest : public ::testing::TestWithParam<AppleCase> {};

// A file that opens must give the full sample listing, and a refused one must give no image; in
// both cases nothing is logged.
TEST_P(AppleSingleExtractTest, TakesTheFirstResourceForkEntry) {
    const AppleCase& c = GetParam();
    const Bytes file = c.build(SampleFork());
    testkit::LogCapture capture;
    const auto image = game::AppleSingle_ExtractFork(file);
    ASSERT_EQ(image.has_value(), c.opens);
    if (c.opens) {
        EXPECT_EQ(Listing(*image), SampleListing());
    }
    EXPECT_TRUE(capture.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, AppleSingleExtractTest,
    ::testing::Values(
        AppleCase{"AppleSingleFromTheKit", [](const Bytes& f) { return kit::AppleSingleWrap(f, Text("d")); }, true},
        AppleCase{"AppleDoubleFromTheKit", [](const Bytes& f) { return kit::AppleDoubleWrap(f); }, true},
        AppleCase{"BareForkWithoutAHeader", [](const Bytes& f) { return f; }, true},
        AppleCase{"AfterAnEntryOfAnotherKind",
                  [](const Bytes& f) {
                      // The first entry has another id and no data, so the walk must step over it
                      // to reach the fork at 50.
                      return AppleFile(game::kAppleDoubleMagic, {{9, 0, 0}, {2, kPayload, kPayload}}, f);
                  },
                  true},
        AppleCase{"NoEntries",
                  [](const Bytes& f) { return AppleFile(game::kAppleDoubleMagic, {{2, kPayload, kPayload}}, f, 0); },
                  false},
        AppleCase{"NoResourceForkEntry",
                  [](const Bytes& f) { return AppleFile(game::kAppleDoubleMagic, {{1, kPayload, kPayload}}, f); },
                  false},
        // The first entry 2 decides even when it is unusable and a later one is not.
        AppleCase{"FirstResourceForkEntryPastTheFile",
                  [](const Bytes& f) {
                      return AppleFile(game::kAppleDoubleMagic, {{2, 0xFFFFFF00u, 10}, {2, kPayload, kPayload}}, f);
                  },
                  false},
        AppleCase{"SecondResourceForkEntryIsIgnored",
                  [](const Bytes& f) {
                      // The mirror of the row before: the unusable entry now comes second and must
                      // not spoil the first.
                      return AppleFile(game::kAppleDoubleMagic, {{2, kPayload, kPayload}, {2, 0xFFFFFF00u, 10}}, f);
                  },
                  true},
        AppleCase{"ForkOneBytePastTheFile",
                  [](const Bytes& f) {
                      // The smallest possible overrun: the length claims one byte more than
                      // follows the entry table.
                      return AppleFile(game::kAppleDoubleMagic,
                                       {{2, kPayload, static_cast<std::uint32_t>(f.size() + 1)}}, f);
                  },
                  false},
        // The offset plus the length wraps 32 bits back inside the file.
        AppleCase{"ForkLengthWrapping32Bits",
                  [](const Bytes& f) {
                      // 38 + 0xFFFFFFF0 is 22 when cut to 32 bits, which looks like a position
                      // inside the file, so the sum has to be taken in a wider type or avoided.
                      return AppleFile(game::kAppleDoubleMagic, {{2, 38, 0xFFFFFFF0u}}, f);
                  },
                  false},
        AppleCase{"OffsetAtTheEndWithNoLength",
                  [](const Bytes& f) {
                      // The range is legal, since it starts and ends exactly at the file's end,
                      // but zero bytes cannot hold a fork.
                      return AppleFile(game::kAppleDoubleMagic,
                                       {{2, static_cast<std::uint32_t>(38 + f.size()), 0}}, f);
                  },
                  false},
        // 12 x E must fit in the bytes after the entry count.
        AppleCase{"EntryTableLongerThanTheFile",
                  [](const Bytes& f) {
                      // After the count come 12 + f.size() bytes. With a fork of 600 that is 612,
                      // room for 51 entries, so 52 are declared.
                      return AppleFile(game::kAppleDoubleMagic, {{2, kPayload, kPayload}}, f,
                                       static_cast<std::uint16_t>((12 + f.size()) / 12 + 1));
                  },
                  false},
        AppleCase{"WrongVersionIsReadAsABareFork",
                  [](const Bytes& f) {
                      Bytes file = kit::AppleDoubleWrap(f);
                      // Changes the version from 0x00020000 to 0x00010000. The header is then not
                      // recognised, and reading the file as a bare fork fails too.
                      file[5] = 1;
                      return file;
                  },
                  false},
        AppleCase{"MagicButShorterThan26Bytes",
                  [](const Bytes& f) {
                      Bytes file = kit::AppleDoubleWrap(f);
                      // One byte short of the fixed part, so the entry count cannot be read
                      // completely although magic and version are intact.
                      file.resize(25);
                      return file;
                  },
                  false}),
    [](const ::testing::TestParamInfo<AppleCase>& info) { return std::string(info.param.name); });

// Eight bytes, the magic and the version, are enough to recognise a header, and seven are not.
TEST(AppleSingleHeaderTest, KnowsBothMagicsAndTheVersion) {
    const Bytes single = kit::AppleSingleWrap(SampleFork());
    const Bytes double_file = kit::AppleDoubleWrap(SampleFork());
    EXPECT_TRUE(game::AppleSingle_IsHeader(game::ByteSpan(single).first(8)));
    EXPECT_TRUE(game::AppleSingle_IsHeader(game::ByteSpan(double_file).first(8)));
    EXPECT_FALSE(game::AppleSingle_IsHeader(game::ByteSpan(double_file).first(7)));
    // Covers the first and last byte of the magic and all four of the version.
    for (std::size_t at : {0u, 3u, 4u, 5u, 6u, 7u}) {
        Bytes changed = double_file;
        // Flipping this bit turns the last magic byte 0x07 into 0x17, not into the 0x00 that would
        // make it the other valid magic.
        changed[at] ^= 0x10;
        EXPECT_FALSE(game::AppleSingle_IsHeader(changed)) << "byte " << at;
    }
}

// Independent tools: skipped when the Debian packages that provide them are not installed, and a
// failure under CI.

std::string ListingText(const std::vector<Listed>& listed) {
    // Must match the reference reader's output byte for byte: one line per resource, fields
    // separated by tabs, names and data in hexadecimal and "-" for an empty one. Hexadecimal keeps
    // Mac OS Roman bytes, which need not be valid UTF-8, out of the text.
    std::string text;
    for (const Listed& l : listed) {
        std::string name = "-";
        if (!l.name.empty()) {
            name.clear();
            // Where char is signed, 0x8A is negative and would print with a minus sign without
            // this cast.
            for (char c : l.name) name += fmt::format("{:02x}", static_cast<unsigned char>(c));
        }
        std::string data = "-";
        if (!l.data.empty()) {
            data.clear();
            for (std::uint8_t b : l.data) data += fmt::format("{:02x}", b);
        }
        text += fmt::format("{:08x}\t{}\t{}\t{}\n", l.type, l.id, name, data);
    }
    return text;
}

TEST(IndependentReaderTest, PythonResourceReaderListsTheSameResources) {
    // Comes first, so that a machine without the tool skips the test before anything is written or
    // run.
    KT_REQUIRE_TOOL(testkit::SystemPythonHasModule("fontTools.misc.macRes"), "Python's fontTools", "python3-fonttools");
    testkit::TempDir dir;
    testkit::WriteFile(dir / "sample.rsrc", SampleFork());
    testkit::ChildOptions options;
    options.arguments = {std::string(KT_CORE_TEST_SOURCE_DIR) + "/fork_reference_reader.py",
                         (dir / "sample.rsrc").string()};
    const auto result = testkit::RunChild(testkit::kSystemPython, options);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    // Compares the foreign reader's text with the expected list rather than with the game's own
    // reading, which checks the kit's fork writer by itself.
    EXPECT_EQ(result.standard_output, ListingText(SampleListing()));
}

// Works as a chain: the fork becomes a MacBinary file, which is loaded and then unpacked into a
// data file with a sidecar, which is loaded again. Each step needs the file of the one before.
TEST(IndependentContainerTest, MacBinaryAndSidecarFromIndependentToolsOpen) {
    const fs::path macstream = "/usr/bin/macstream";
    const fs::path unar = "/usr/bin/unar";
    KT_REQUIRE_TOOL(fs::exists(macstream), macstream.string(), "macutils");
    KT_REQUIRE_TOOL(fs::exists(unar), unar.string(), "unar");
    testkit::TempDir dir;
    testkit::WriteFile(dir / "Res Data", SampleFork());

    // A resource-only file as MacBinary, written by a tool that knows nothing of our writers.
    testkit::ChildOptions stream;
    stream.arguments = {"-r", "Res Data"};
    // Lets the tool be given the bare file name, so that no folder gets into the name it stores;
    // the unpacked files are looked up under that name below.
    stream.working_directory = dir.Path();
    const auto streamed = testkit::RunChild(macstream, stream);
    ASSERT_EQ(streamed.exit_status, 0) << streamed.standard_error;
    // The tool writes the MacBinary file to its standard output, so the captured text is binary
    // data and is saved unchanged.
    testkit::WriteFile(dir / "res.bin", streamed.standard_output);
    const auto mac_binary = game::ResourceArchive_Load(dir / "res.bin");
    ASSERT_TRUE(mac_binary.has_value());
    EXPECT_EQ(Listing(*mac_binary), SampleListing());

    // The same file unpacked with its fork in a "._" sidecar.
    testkit::ChildOptions unpack;
    unpack.arguments = {"-q", "-forks", "hidden", "-o", (dir / "out").string(), (dir / "res.bin").string()};
    const auto unpacked = testkit::RunChild(unar, unpack);
    ASSERT_EQ(unpacked.exit_status, 0) << unpacked.standard_error;
    // Stops here if the tool placed the fork elsewhere; otherwise the load below would fail
    // without showing the cause.
    ASSERT_TRUE(fs::exists(dir / "out" / "._Res Data"));
    if (!fs::exists(dir / "out" / "Res Data")) {
        testkit::WriteFile(dir / "out" / "Res Data", Bytes{});  // no data file is written for an empty data fork
    }
    // Loads by the data file's path, so the fork is found only through the "._" name beside it.
    const auto sidecar = game::ResourceArchive_Load(dir / "out" / "Res Data");
    ASSERT_TRUE(sidecar.has_value());
    EXPECT_EQ(Listing(*sidecar), SampleListing());
}

}  // namespace
