// Removing embedded bitmap strikes from font files: the rebuilt layout, the files that are left
// alone, damaged table directories, and a real font cross-checked with fonttools.
#include "core/font_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"
#include "kit/byte_writer.hpp"
#include "kit/sfnt_writer.hpp"
#include "support/fonts.hpp"
#include "support/independent_tools.hpp"
#include "support/temp_dir.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using game::FontStripOutcome;

// The array reference accepts only literals of four characters plus the terminator, so a tag of
// the wrong length does not compile.
constexpr std::uint32_t Tag(const char (&text)[5]) {
    return game::FourCC(static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]),
                        static_cast<std::uint8_t>(text[2]), static_cast<std::uint8_t>(text[3]));
}

// Byte i is first + i, wrapping at 256, so Filled(54, 0x50) runs from 0x50 to 0x85. Differing
// start values let a comparison notice a table copied from the wrong place.
Bytes Filled(std::size_t count, std::uint8_t first) {
    Bytes data(count);
    for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<std::uint8_t>(first + i);
    return data;
}

// Kept tables of odd lengths (one empty) between all five kinds of bitmap table.
std::vector<kit::SfntTable> MixedTables() {
    // Other tests address these nine records by position: DamageCase patches records 1, 2 and 4,
    // and the cut directory test counts on nine. Inserting or moving an entry means updating them.
    // Four tables are kept, with lengths 5, 9, 54 and 0, which need 3, 3, 2 and 0 padding bytes.
    return {
        {Tag("cmap"), Filled(5, 0x10), 0}, {Tag("EBDT"), Filled(7, 0x20), 0}, {Tag("glyf"), Filled(9, 0x30), 0},
        {Tag("EBLC"), Filled(3, 0x40), 0}, {Tag("head"), Filled(54, 0x50), 0}, {Tag("bdat"), Filled(1, 0x60), 0},
        {Tag("bloc"), Filled(2, 0x70), 0}, {Tag("EBSC"), Filled(4, 0x80), 0}, {Tag("post"), Bytes{}, 0},
    };
}

// Builds the expected result of a strip. The tables go through a written font and back, so each
// kept entry has the checksum read from a directory, which ExpectRebuiltLayout compares.
std::vector<kit::SfntTable> WithoutBitmapTables(const std::vector<kit::SfntTable>& tables) {
    std::vector<kit::SfntTable> kept;
    for (const auto& table : kit::Sfnt_ReadTables(kit::Sfnt_Write(kit::kSfntVersionTrueType, tables))) {
        // This list is separate from the one in the code under test, so a change to the set of
        // dropped tags has to be made here as well.
        const bool bitmap = table.tag == Tag("EBDT") || table.tag == Tag("EBLC") || table.tag == Tag("EBSC") ||
                            table.tag == Tag("bdat") || table.tag == Tag("bloc");
        if (!bitmap) kept.push_back(table);
    }
    return kept;
}

// Checks the rebuilt layout: header, records in order with their checksums, 4-aligned offsets right
// after one another, each table's bytes, zero padding, and nothing after the last table.
void ExpectRebuiltLayout(const Bytes& rebuilt, std::uint32_t version, const std::vector<kit::SfntTable>& kept) {
    const game::ByteSpan out(rebuilt);
    EXPECT_EQ(game::Bytes_ReadBe32(out, 0), version);
    // The loop below trusts this count, so a mismatch must stop here. A fatal assertion leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(game::Bytes_ReadBe16(out, 4), kept.size());
    // Bytes 6 to 11 are the sfnt header's binary search fields, which the rebuilt file holds as
    // zero instead of computed values.
    EXPECT_EQ(game::Bytes_ReadBe16(out, 6), 0);
    EXPECT_EQ(game::Bytes_ReadBe16(out, 8), 0);
    EXPECT_EQ(game::Bytes_ReadBe16(out, 10), 0);
    // The data starts where one more record would begin. With the four kept tables of MixedTables
    // that is 12 + 4 * 16 = 76, the tables then start at 76, 84, 96 and 152, and the file ends at
    // 152 because the last one is empty.
    std::uint64_t expected_offset = kit::Sfnt_RecordOffset(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::size_t record = kit::Sfnt_RecordOffset(i);
        const std::uint32_t offset = game::Bytes_ReadBe32(out, record + 8);
        const std::uint32_t length = game::Bytes_ReadBe32(out, record + 12);
        EXPECT_EQ(game::Bytes_ReadBe32(out, record), kept[i].tag) << "record " << i;
        EXPECT_EQ(game::Bytes_ReadBe32(out, record + 4), kept[i].checksum) << "record " << i;
        EXPECT_EQ(offset % 4, 0u) << "record " << i;
        EXPECT_EQ(offset, expected_offset) << "record " << i;
        ASSERT_EQ(length, kept[i].data.size()) << "record " << i;
        // Both this and the length check have to be fatal: the comparison below reads length bytes
        // from offset and would otherwise run past the end of the buffer.
        ASSERT_TRUE(game::Bytes_Fits(out, offset, length)) << "record " << i;
        EXPECT_TRUE(std::equal(kept[i].data.begin(), kept[i].data.end(), rebuilt.begin() + offset)) << "record " << i;
        // Rounds up to a multiple of four: 5 becomes 8, 8 stays 8 and 0 stays 0. Widening first
        // keeps a length near the 32-bit limit from wrapping.
        const std::uint64_t padded = (std::uint64_t{length} + 3) / 4 * 4;
        for (std::uint64_t pad = offset + length; pad < offset + padded; ++pad) {
            EXPECT_EQ(rebuilt[pad], 0) << "padding of record " << i;
        }
        expected_offset = offset + padded;
    }
    EXPECT_EQ(rebuilt.size(), expected_offset);
}

TEST(FontStripTest, DropsEveryBitmapTableAndRelaysTheRestInOrder) {
    // All three version values must be accepted and must come back unchanged in the rebuilt
    // header.
    for (const std::uint32_t version : {kit::kSfntVersionTrueType, Tag("OTTO"), Tag("true")}) {
        SCOPED_TRACE(version);
        const auto tables = MixedTables();
        Bytes font = kit::Sfnt_Write(version, tables);
        EXPECT_EQ(game::Font_StripBitmapTables(font), FontStripOutcome::Stripped);
        ExpectRebuiltLayout(font, version, WithoutBitmapTables(tables));
    }
}

// Dropping EBDT moves head from record 1 to record 0, so the checksum is patched at one place and
// looked for at the other. Recomputing it from the eight data bytes would give 0x080A0C0E instead
// of the patched value.
TEST(FontStripTest, ChecksumsAreCopiedEvenWhenTheyDoNotMatchTheData) {
    Bytes font = kit::Sfnt_Write(kit::kSfntVersionTrueType, {{Tag("EBDT"), Filled(4, 1), 0}, {Tag("head"), Filled(8, 2), 0}});
    const std::size_t head_record = kit::Sfnt_RecordOffset(1);
    std::copy_n(Bytes{0xDE, 0xAD, 0xBE, 0xEF}.begin(), 4, font.begin() + head_record + 4);
    ASSERT_EQ(game::Font_StripBitmapTables(font), FontStripOutcome::Stripped);
    EXPECT_EQ(game::Bytes_ReadBe32(font, kit::Sfnt_RecordOffset(0) + 4), 0xDEADBEEFu);
}

// A whole input file that the strip must report as Unchanged, as opposed to DamagedDirectory.
struct UnchangedCase {
    std::string name;
    Bytes font;
};

void PrintTo(const UnchangedCase& c, std::ostream* os) {
    *os << c.name;
}

class FontLeftAloneTest : public ::testing::TestWithParam<UnchangedCase> {};

// The strip works in place, so it gets a copy and the parameter remains as the reference.
TEST_P(FontLeftAloneTest, BytesComeBackUnchanged) {
    Bytes font = GetParam().font;
    EXPECT_EQ(game::Font_StripBitmapTables(font), FontStripOutcome::Unchanged);
    EXPECT_EQ(font, GetParam().font);
}

// Collection and OtherVersion carry the full mix of bitmap tables, so only their version field can
// be what keeps them from being rebuilt. ShorterThanHeader has a valid version and a table count
// of one, but its 11 bytes are one short of the header, and that counts as Unchanged, not as
// damage.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontLeftAloneTest,
    ::testing::Values(
        UnchangedCase{"NoBitmapTables", kit::Sfnt_Write(kit::kSfntVersionTrueType,
                                                        {{Tag("cmap"), Filled(6, 1), 0}, {Tag("glyf"), Filled(3, 2), 0}})},
        // A collection starts with 'ttcf' and its fonts' directories further in: never rebuilt.
        UnchangedCase{"Collection", kit::Sfnt_Write(Tag("ttcf"), MixedTables())},
        UnchangedCase{"OtherVersion", kit::Sfnt_Write(0x00020000, MixedTables())},
        UnchangedCase{"ShorterThanHeader", Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0}},
        UnchangedCase{"Empty", Bytes{}}),
    [](const ::testing::TestParamInfo<UnchangedCase>& info) { return info.param.name; });

// Replaces the offset and length in one directory record and leaves its tag, its checksum and all
// table data as written.
struct DamageCase {
    std::string name;
    std::size_t record;  // which record of MixedTables to patch
    std::uint32_t offset;
    // Offset plus length needs more than 32 bits: 0xFFFFFFF0 + 0x20 wraps to 0x10, which would
    // look like a position inside the file.
    std::uint32_t length;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedDirectoryTest : public ::testing::TestWithParam<DamageCase> {};

// A bad range in any of the patched records, dropped tables included, must refuse the whole file
// before a byte of it changes.
TEST_P(DamagedDirectoryTest, LeavesTheBytesAsTheyWere) {
    const DamageCase& c = GetParam();
    Bytes font = kit::Sfnt_Write(kit::kSfntVersionTrueType, MixedTables());
    const std::uint32_t size = static_cast<std::uint32_t>(font.size());
    kit::ByteWriter patched;
    // The file size is not known when the parameters are listed, so the marker is swapped for it
    // here. As a result 0xFFFFFFFE cannot be used as a literal offset in a case.
    patched.Bytes(font)
        .PutU32BE(kit::Sfnt_RecordOffset(c.record) + 8, c.offset == 0xFFFFFFFE ? size : c.offset)
        .PutU32BE(kit::Sfnt_RecordOffset(c.record) + 12, c.length);
    font = patched.Take();
    // Taken after patching, since the damaged bytes are what must survive.
    const Bytes original = font;
    EXPECT_EQ(game::Font_StripBitmapTables(font), FontStripOutcome::DamagedDirectory);
    EXPECT_EQ(font, original);
}

// Record 2 is a kept table ("glyf"), record 1 a dropped one ("EBDT"). 0xFFFFFFFE stands for the
// file's own size.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDirectoryTest,
    ::testing::Values(DamageCase{"KeptTableOneBytePastTheEnd", 2, 0xFFFFFFFE, 1},
                      DamageCase{"KeptTableStartsPastTheEnd", 2, 0x7FFFFFFF, 0},
                      DamageCase{"DroppedTablePastTheEnd", 1, 0xFFFFFFFE, 4},
                      DamageCase{"OffsetPlusLengthOverflows32Bits", 2, 0xFFFFFFF0, 0x20},
                      DamageCase{"HugeLength", 4, 0, 0xFFFFFFFF}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(FontStripTest, ATableEndingExactlyAtTheFileEndIsKept) {
    Bytes font = kit::Sfnt_Write(kit::kSfntVersionTrueType, {{Tag("EBDT"), Filled(4, 1), 0}, {Tag("glyf"), Filled(5, 9), 0}});
    font.resize(font.size() - 3);  // drop the padding: glyf now ends at the last byte
    // Confirms the set-up before the strip runs. An end equal to the file size is in range; one
    // byte more is the damage tested by KeptTableOneBytePastTheEnd.
    ASSERT_EQ(game::Bytes_ReadBe32(font, kit::Sfnt_RecordOffset(1) + 8) + 5, font.size());
    EXPECT_EQ(game::Font_StripBitmapTables(font), FontStripOutcome::Stripped);
    EXPECT_EQ(game::Bytes_ReadBe16(font, 4), 1);
}

TEST(FontStripTest, DirectoryCutByTheEndOfTheFileIsDamaged) {
    Bytes font = kit::Sfnt_Write(kit::kSfntVersionTrueType, MixedTables());
    // Nine records need 12 + 9 * 16 = 156 bytes, and 155 are left. The header is whole and still
    // promises nine, so this is damage, unlike a file too short for its header.
    font.resize(kit::Sfnt_RecordOffset(9) - 1);
    const Bytes original = font;
    EXPECT_EQ(game::Font_StripBitmapTables(font), FontStripOutcome::DamagedDirectory);
    EXPECT_EQ(font, original);
}

TEST(FontStripTest, OverlappingKeptTablesLargerThanTheFileAreRefused) {
    // 300 records that all name the same 4 KB table: copying each would need 1.2 MB from a 9 KB file.
    std::vector<kit::SfntTable> tables = {{Tag("EBDT"), Filled(4, 0), 0}, {Tag("glyf"), Bytes(4096, 7), 0}};
    Bytes font = kit::Sfnt_Write(kit::kSfntVersionTrueType, tables);
    // This offset belongs to the layout with two records; it is moved below to suit the longer
    // directory.
    const std::uint32_t glyf_offset = game::Bytes_ReadBe32(font, kit::Sfnt_RecordOffset(1) + 8);
    kit::ByteWriter writer;
    writer.U32BE(kit::kSfntVersionTrueType).U16BE(301).U16BE(0).U16BE(0).U16BE(0);
    // A bitmap table has to be present, or there would be nothing to strip and the file would come
    // back as Unchanged. Its range, bytes 0 to 4, is valid.
    writer.U32BE(Tag("EBDT")).U32BE(0).U32BE(0).U32BE(4);
    // The directory grows from 2 to 301 records of 16 bytes, so the table data moves back by 299 *
    // 16 = 4784 bytes. Each glyf record is therefore in range on its own, and only the sum of the
    // kept lengths gives a reason to refuse.
    const std::uint32_t shift = 299 * 16;
    for (int i = 0; i < 300; ++i) writer.U32BE(Tag("glyf")).U32BE(0).U32BE(glyf_offset + shift).U32BE(4096);
    // Appends everything after the old directory, so both tables keep their bytes and their
    // distance from each other.
    writer.Bytes(game::ByteSpan(font).subspan(kit::Sfnt_RecordOffset(2)));
    font = writer.Take();
    const Bytes original = font;
    EXPECT_EQ(game::Font_StripBitmapTables(font), FontStripOutcome::DamagedDirectory);
    EXPECT_EQ(font, original);
}

TEST(FontFileReadTest, ReadsWholeFilesAndStripsOnlyWhenAsked) {
    testkit::TempDir dir;
    const Bytes font = kit::Sfnt_Write(kit::kSfntVersionTrueType, MixedTables());
    testkit::WriteFile(dir / "face.ttf", font);

    // The file does hold bitmap tables, so Unchanged here comes from the flag and not from the
    // content.
    const game::FontFileBytes raw = game::Font_ReadFileStrippingBitmaps(dir / "face.ttf", false);
    EXPECT_EQ(raw.bytes, font);
    EXPECT_EQ(raw.outcome, FontStripOutcome::Unchanged);

    const game::FontFileBytes stripped = game::Font_ReadFileStrippingBitmaps(dir / "face.ttf", true);
    EXPECT_EQ(stripped.outcome, FontStripOutcome::Stripped);
    EXPECT_EQ(game::Bytes_ReadBe16(stripped.bytes, 4), 4);

    // A failed read also reports Unchanged, so the outcome alone does not reveal it; a caller has
    // to look for empty bytes.
    for (const char* unreadable : {"missing.ttf", ""}) {
        const game::FontFileBytes none = game::Font_ReadFileStrippingBitmaps(dir / unreadable, true);
        EXPECT_TRUE(none.bytes.empty()) << unreadable;
        EXPECT_EQ(none.outcome, FontStripOutcome::Unchanged) << unreadable;
    }
}

// A real font with two bitmap records pointing at blocks appended after its data.
class RealFontStripTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on both
    // fonts being filled in.
    void SetUp() override {
        original = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
        ASSERT_FALSE(original.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
        fixture = kit::Sfnt_AppendTables(original, {{Tag("EBDT"), Filled(13, 0xA0), 0}, {Tag("EBLC"), Filled(6, 0xB0), 0}});
    }

    // The untouched font is the reference for what must remain. The tests strip a copy of fixture,
    // never fixture itself.
    Bytes original;
    Bytes fixture;
};

TEST_F(RealFontStripTest, RebuildKeepsEveryOriginalTableByteForByte) {
    const auto original_tables = kit::Sfnt_ReadTables(original);
    // Makes sure that both bitmap tables were added; without them the strip would have nothing to
    // remove.
    ASSERT_EQ(kit::Sfnt_ReadTables(fixture).size(), original_tables.size() + 2);

    Bytes rebuilt = fixture;
    ASSERT_EQ(game::Font_StripBitmapTables(rebuilt), FontStripOutcome::Stripped);
    ExpectRebuiltLayout(rebuilt, kit::kSfntVersionTrueType, original_tables);
}

// Lists the tags with a reader that shares no code with the strip or the test kit, so a mistake
// common to those two would still show.
TEST_F(RealFontStripTest, FontToolsListsTheOriginalTablesOnly) {
    testkit::TempDir dir;
    Bytes rebuilt = fixture;
    ASSERT_EQ(game::Font_StripBitmapTables(rebuilt), FontStripOutcome::Stripped);
    testkit::WriteFile(dir / "fixture.ttf", fixture);
    testkit::WriteFile(dir / "rebuilt.ttf", rebuilt);

    const auto fixture_tags = testkit::FontTools_ListTables(dir / "fixture.ttf");
    // The result is empty when the tool gave no list, so this must come before the pointer is
    // dereferenced below.
    KT_REQUIRE_TOOL(fixture_tags.has_value(), "Python's fontTools", "python3-fonttools");
    std::vector<std::string> original_tags;
    for (const auto& table : kit::Sfnt_ReadTables(original)) {
        const std::uint32_t t = table.tag;
        // Splits the tag into characters with the highest byte first, which gives the spelling
        // used in the listing.
        original_tags.push_back({static_cast<char>(t >> 24), static_cast<char>(t >> 16), static_cast<char>(t >> 8),
                                 static_cast<char>(t)});
    }
    std::sort(original_tags.begin(), original_tags.end());
    // Keeps the final comparison meaningful, as two empty or nearly empty lists could also be
    // equal.
    ASSERT_GT(original_tags.size(), 10u);

    // The fixture really carries the two bitmap tables, and the rebuilt file lists exactly the rest.
    EXPECT_NE(std::find(fixture_tags->begin(), fixture_tags->end(), "EBDT"), fixture_tags->end());
    EXPECT_NE(std::find(fixture_tags->begin(), fixture_tags->end(), "EBLC"), fixture_tags->end());
    auto rebuilt_tags = *testkit::FontTools_ListTables(dir / "rebuilt.ttf");
    // Both lists are sorted because only the set of tags matters here; record order is checked by
    // ExpectRebuiltLayout in the test above.
    std::sort(rebuilt_tags.begin(), rebuilt_tags.end());
    EXPECT_EQ(rebuilt_tags, original_tags);
}

}  // namespace
