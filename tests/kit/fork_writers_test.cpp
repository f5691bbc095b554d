// The fork and container writers, checked byte by byte and by an independent unpacker, so that
// the reader tests do not lean on writers that share their mistakes.
#include <gtest/gtest.h>

#include <functional>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"
#include "core/mac_containers.hpp"
#include "kit/byte_writer.hpp"
#include "kit/fork_writer.hpp"
#include "kit/mac_container_writer.hpp"
#include "support/child_process.hpp"
#include "support/independent_tools.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const game::ResType kPict = game::FourCC('P', 'I', 'C', 'T');

// Builds the smallest useful fork and compares it whole, so a stray byte between two fields fails
// as surely as a wrong field.
TEST(ForkWriterBytesTest, WritesOneResourceWhereTheFormatHasIt) {
    const Bytes fork = kit::ForkWriter().Add(kPict, 128, Bytes{0xAB}, "N").Build();
    kit::ByteWriter header;
    // The header gives data offset, map offset, data length and map length. The data starts at 256
    // and takes 4 + 1 bytes, which puts the map at 261. The map is 28 header bytes, 2 for the type
    // count, 8 for one type entry, 12 for one reference and 2 for the name: 52.
    header.U32BE(256).U32BE(261).U32BE(5).U32BE(52);
    kit::ByteWriter expected;
    expected.Bytes(header.Data()).PadTo(256);
    expected.U32BE(1).U8(0xAB);                                              // data: length word and byte
    // The map opens with a copy of the fork header. The filler that follows is deliberately not
    // zero, so that a reader which wrongly uses these fields gets a senseless value.
    expected.Bytes(header.Data()).U32BE(0xA5C3A5C3).U16BE(0xA5C3).U16BE(0);  // map header, unread
    expected.U16BE(28).U16BE(50);                                            // type list at 28, names at 50
    // Both counts are stored as one less than the number, so 0 means one. The list offset counts
    // from the type list's start: 2 bytes of count and one entry of 8 give 10.
    expected.U16BE(0).U32BE(kPict).U16BE(0).U16BE(10);                       // one type of one resource, list at +10
    expected.I16BE(128).U16BE(0).U8(0).U24BE(0).U32BE(0xA5C3A5C3);           // the reference
    expected.U8(1).U8('N');                                                  // the name list
    EXPECT_EQ(fork, expected.Data());
}

// One override of the fork writer and the place where its value must show up. The offsets hold for
// the two-resource fork that the test body builds, as changed by this case's own setter.
struct KnobCase {
    const char* name;
    std::function<void(kit::ForkWriter&)> set;
    std::size_t at;  // from the fork's start
    std::size_t width;
    std::uint32_t value;
};

// GoogleTest finds this by its name and the argument's type, and shows the case name in failures
// in place of the struct's raw bytes.
void PrintTo(const KnobCase& c, std::ostream* os) {
    *os << c.name;
}

class ForkWriterKnobTest : public ::testing::TestWithParam<KnobCase> {};

// The setter runs after the two base resources are added, so a resource that a case adds itself
// comes third in the data.
TEST_P(ForkWriterKnobTest, WritesTheFieldAsGiven) {
    const KnobCase& c = GetParam();
    kit::ForkWriter writer;
    writer.Add(kPict, 1, Bytes{1}).Add(game::FourCC('s', 'n', 'd', ' '), 2, Bytes{2});
    c.set(writer);
    const Bytes fork = writer.Build();
    // Widths other than 2 and 3 are read as four bytes, so a case has to state one of 2, 3 or 4.
    const std::uint32_t value = c.width == 2   ? game::Bytes_ReadBe16(fork, c.at)
                                : c.width == 3 ? game::Bytes_ReadBe24(fork, c.at)
                                               : game::Bytes_ReadBe32(fork, c.at);
    EXPECT_EQ(value, c.value);
}

// The base fork has two one-byte resources, each behind a four-byte length word: 256 + 2 * (4 + 1)
// = 266.
constexpr std::size_t kMap = 266;
// The type list follows the map's 28 header bytes, so it starts at 294.
constexpr std::size_t kTypes = kMap + 28;
// Past the two-byte type count and two type entries of 8 bytes each, the references start at 312.
constexpr std::size_t kReferences = kTypes + 2 + 2 * 8;
// A third, empty PICT moves the map on by its length word; its reference follows the first PICT's.
constexpr std::size_t kAddedReference = kReferences + 4 + 12;

// Entry n of the type list starts at kTypes + 2 + 8 * n, so the cases for type 1 add one 8. Shared
// entries come after the two real ones, at + 16 and + 24. With one shared entry the list holds
// three, so the first reference list moves to 2 + 3 * 8 = 26; the shared entry must repeat that
// offset next to the count of 3, and both are read at once as one four-byte value. Four-byte reads
// cover the type codes too.
INSTANTIATE_TEST_SUITE_P(
    Knobs, ForkWriterKnobTest,
    ::testing::Values(
        KnobCase{"DataOffset", [](kit::ForkWriter& w) { w.DataOffsetField(7); }, 0, 4, 7},
        KnobCase{"MapOffset", [](kit::ForkWriter& w) { w.MapOffsetField(8); }, 4, 4, 8},
        KnobCase{"DataLength", [](kit::ForkWriter& w) { w.DataLengthField(9); }, 8, 4, 9},
        KnobCase{"MapLength", [](kit::ForkWriter& w) { w.MapLengthField(27); }, 12, 4, 27},
        KnobCase{"MapLengthCountsPadding", [](kit::ForkWriter& w) { w.MapPadding(100); }, 12, 4,
                 28 + 2 + 16 + 24 + 100},
        KnobCase{"TypeListOffset", [](kit::ForkWriter& w) { w.TypeListOffsetField(0x1234); }, kMap + 24, 2, 0x1234},
        KnobCase{"NameListOffset", [](kit::ForkWriter& w) { w.NameListOffsetField(0x4321); }, kMap + 26, 2, 0x4321},
        KnobCase{"TypeCount", [](kit::ForkWriter& w) { w.TypeCountField(0xFFFF); }, kTypes, 2, 0xFFFF},
        KnobCase{"ReferenceCount", [](kit::ForkWriter& w) { w.ReferenceCountField(1, 5); }, kTypes + 2 + 8 + 4, 2, 5},
        KnobCase{"ReferenceListOffset", [](kit::ForkWriter& w) { w.ReferenceListOffsetField(1, 99); },
                 kTypes + 2 + 8 + 6, 2, 99},
        KnobCase{"SharedEntryRepeatsTheFirstList",
                 [](kit::ForkWriter& w) { w.SharedTypeEntries(1).ReferenceCountField(0, 3); }, kTypes + 2 + 16 + 4, 4,
                 (3u << 16) | (2 + 3 * 8)},
        KnobCase{"SharedEntryCodeCountsUp", [](kit::ForkWriter& w) { w.SharedTypeEntries(2); }, kTypes + 2 + 24, 4,
                 kPict + 2},
        KnobCase{"NameOffset",
                 [](kit::ForkWriter& w) {
                     // This PICT joins the type that is already there, so no type entry is added
                     // and its reference stands second in the PICT list, ahead of the snd one.
                     kit::ForkResource r;
                     r.type = kPict;
                     r.name = "x";
                     r.name_offset = 77;
                     w.Add(r);
                 },
                 kAddedReference + 2, 2, 77},
        KnobCase{"DataOffsetOfAReference",
                 [](kit::ForkWriter& w) {
                     kit::ForkResource r;
                     r.type = kPict;
                     // The offset field is three bytes wide and follows the ID, the name offset
                     // and the attribute byte, hence + 5 in the reference.
                     r.data_offset = 0xABCDEF;
                     w.Add(r);
                 },
                 kAddedReference + 5, 3, 0xABCDEF},
        KnobCase{"LengthWord",
                 [](kit::ForkWriter& w) {
                     kit::ForkResource r;
                     r.type = kPict;
                     // The length word claims far more than the resource holds. It sits at 266,
                     // right behind the two base resources of 5 bytes each, where the map would
                     // otherwise begin.
                     r.length_word = 0x7FFFFFFF;
                     w.Add(r);
                 },
                 256 + 10, 4, 0x7FFFFFFF}),
    [](const ::testing::TestParamInfo<KnobCase>& info) { return std::string(info.param.name); });

TEST(ForkWriterBytesTest, TruncatesTheFinishedFork) {
    kit::ForkWriter writer;
    // The limit is set before Build but cuts the finished bytes. 43 lies past the 16 header bytes
    // and ahead of the data at 256, so neither data nor map is left.
    writer.Add(kPict, 1, Bytes{1}).TruncateTo(43);
    EXPECT_EQ(writer.Build().size(), 43u);
}

// An independent unpacker must find the data fork and the resource fork where the kit put them.
TEST(ContainerWriterCrossCheckTest, IndependentUnpackerSplitsTheKitsContainers) {
    const fs::path unar = "/usr/bin/unar";
    KT_REQUIRE_TOOL(fs::exists(unar), unar.string(), "unar");
    const Bytes fork = kit::ForkWriter().Add(kPict, 128, Bytes{1, 2, 3}, "Nm").Build();
    const Bytes data_fork = {'h', 'e', 'l', 'l', 'o'};
    kit::MacBinaryOptions options;
    // The loop looks for this name after unpacking either container. AppleSingleWrap is given no
    // name here, so its output has to unpack under the same one by itself.
    options.name = "Tesk Data";
    options.data_fork = data_fork;
    const std::vector<std::pair<const char*, Bytes>> files = {{"mac.bin", kit::MacBinaryWrap(fork, options)},
                                                              {"single.as", kit::AppleSingleWrap(fork, data_fork)}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Both containers unpack to the same file names, so each gets a folder of its own;
        // otherwise the second could pass on the first one's output.
        testkit::TempDir dir;
        testkit::WriteFile(dir / name, bytes);
        testkit::ChildOptions unpack;
        // With "-forks hidden" the tool writes the resource fork to a second file, whose name is
        // the data file's with "._" in front.
        unpack.arguments = {"-q", "-forks", "hidden", "-o", (dir / "out").string(), (dir / name).string()};
        const auto result = testkit::RunChild(unar, unpack);
        // A failed ASSERT leaves the whole test, so a container that does not unpack also keeps
        // the later one from being tried.
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_EQ(testkit::ReadFileBytes(dir / "out" / "Tesk Data"), data_fork);
        // The "._" file is a container again, so the fork has to be taken out of it before it can
        // be compared with the one that was wrapped.
        const auto image = game::AppleSingle_ExtractFork(testkit::ReadFileBytes(dir / "out" / "._Tesk Data"));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->bytes, fork);
    }
}

}  // namespace
