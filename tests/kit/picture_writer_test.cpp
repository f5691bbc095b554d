// The picture writers must lay their fields out where the formats put them before any decoder is
// tested against them; PackBits is checked against hand-packed rows.
#include "kit/cicn_writer.hpp"
#include "kit/pict_writer.hpp"

#include <gtest/gtest.h>

#include "core/byte_reader.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A row and its hand-packed form. The unit is the number of bytes that are compared and repeated
// as one; run lengths count units, not bytes.
struct PackCase {
    std::string name;
    Bytes row;
    std::size_t unit = 1;
    Bytes packed;
};

// GoogleTest prints a failing parameter through this, so the report shows the case name and not
// the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PackCase& c) {
    return out << c.name;
}

class PackBitsTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackBitsTest, PacksLikeTheHandPackedRow) {
    EXPECT_EQ(kit::PackBits_Encode(GetParam().row, GetParam().unit), GetParam().packed);
}

Bytes Repeated(std::size_t count, std::uint8_t value) {
    return Bytes(count, value);
}

// Neighbours always differ, even where the value wraps after 255, so the packer finds no run in
// such a row.
Bytes Counting(std::size_t count) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(i));
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A flag byte n up to 127 is followed by n + 1 literal units; one above 128 repeats the next unit
// 257 - n times. So 0xFE means three copies, and a run of 130 splits into 0x81 for 128 and 0xFF
// for 2. With two-byte units, 11 11 11 22 is the units 1111 and 1122, which differ, so the three
// equal bytes make no run. A pair becomes a run at the start of a row but stays inside an open
// literal. A leftover half unit gets a literal flag of its own.
INSTANTIATE_TEST_SUITE_P(
    Rows, PackBitsTest,
    ::testing::Values(
        PackCase{"Empty", {}, 1, {}},
        PackCase{"OneByte", {5}, 1, {0x00, 5}},
        // The classic example: runs of 3, 4 and 10 around literals.
        PackCase{"MixedRunsAndLiterals",
                 {0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0x22, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                  0xAA, 0xAA, 0xAA, 0xAA},
                 1,
                 {0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0xFD, 0xAA, 0x03, 0x80, 0x00, 0x2A, 0x22, 0xF7, 0xAA}},
        PackCase{"RunsStopAt128", Repeated(130, 7), 1, {0x81, 7, 0xFF, 7}},
        PackCase{"LiteralsStopAt128", Counting(129), 1, Join({{0x7F}, Counting(128), {0x00, 128}})},
        PackCase{"TwoByteUnits", {0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x56, 0x78}, 2, {0xFE, 0x12, 0x34, 0x00, 0x56, 0x78}},
        PackCase{"TwoByteUnitsAreNotSplit", {0x11, 0x11, 0x11, 0x22}, 2, {0x01, 0x11, 0x11, 0x11, 0x22}},
        PackCase{"PairStartsARepeatRun", {2, 2, 3}, 1, {0xFF, 2, 0x00, 3}},
        PackCase{"PairInsideALiteralStaysLiteral", {1, 2, 2, 3}, 1, {0x03, 1, 2, 2, 3}},
        PackCase{"TrailingHalfUnit", {0x12, 0x34, 0x9A}, 2, {0x00, 0x12, 0x34, 0x00, 0x9A}}),
    [](const auto& info) { return info.param.name; });

TEST(PictWriterTest, OpensWithSizeFrameAndVersionAndKeepsOpcodesEven) {
    kit::PictWriter writer(-1, 2, 30, 40);
    // The comment takes 2 bytes each for opcode, kind and length, then 3 of data. That is odd, so
    // one byte of padding must follow before the clip opcode.
    writer.Version2().Header().LongComment(100, Bytes{1, 2, 3}).ClipRect(0, 0, 5, 6);
    // The clip entry is the last one written and is 12 bytes long: the opcode, a region size word
    // and four coordinates. This has to be worked out before End adds its own opcode.
    const std::size_t clip_at = writer.Size() - 12;
    writer.End();
    const Bytes bytes = writer.Take();
    const game::ByteSpan span(bytes);
    // The size word comes first in the picture but depends on everything after it, so it can be
    // right only once the picture is finished.
    EXPECT_EQ(game::Bytes_ReadBe16(span, 0), bytes.size());
    // The frame is stored as top, left, bottom, right from offset 2. The negative top shows that
    // the coordinates are signed, and right, 40, stands at 8.
    EXPECT_EQ(game::Bytes_ReadBeI16(span, 2), -1);
    EXPECT_EQ(game::Bytes_ReadBe16(span, 8), 40);
    EXPECT_EQ(game::Bytes_ReadBe32(span, 10), 0x001102FFu);
    EXPECT_EQ(game::Bytes_ReadBe16(span, 14), 0x0C00);
    EXPECT_EQ(game::Bytes_ReadBe16(span, 40), 0x00A1);  // after the 24-byte header
    EXPECT_EQ(clip_at % 2, 0u);                         // the 3-byte comment was padded
    EXPECT_EQ(game::Bytes_ReadBe16(span, clip_at), 0x0001);
    EXPECT_EQ(game::Bytes_ReadBe16(span, bytes.size() - 2), 0x00FF);
}

TEST(PictWriterTest, PixMapHeaderColorTableAndCountWidths) {
    const Bytes indexes(300, 4);
    const kit::PictBits bits = kit::PictBits_Indexed8(300, 1, indexes, {kit::ColorEntry_FromRgb8(4, 0x12, 0x34, 0x56)});
    kit::PictWriter writer(0, 0, 1, 300);
    writer.Version2();
    // The pixel block's place is noted before it is written; the checks below count from its
    // opcode.
    const std::size_t at = writer.Size();
    writer.Bits(bits);
    const Bytes bytes = writer.Take();
    const game::ByteSpan span(bytes);
    EXPECT_EQ(game::Bytes_ReadBe16(span, at), 0x0098);
    // The top bit of the row width marks a pixel map as opposed to a one-bit bitmap, so it is set
    // on top of the 300 bytes.
    EXPECT_EQ(game::Bytes_ReadBe16(span, at + 2), 0x8000 | 300);
    EXPECT_EQ(game::Bytes_ReadBe16(span, at + 2 + 28), 8);      // pixel size
    EXPECT_EQ(game::Bytes_ReadBe16(span, at + 2 + 30), 1);      // component count
    EXPECT_EQ(game::Bytes_ReadBe16(span, at + 2 + 46 + 6), 0);  // table size: one entry
    EXPECT_EQ(game::Bytes_ReadBe16(span, at + 2 + 46 + 8), 4);  // its value
    // Colour components are 16 bits wide; an eight-bit value is widened by repeating it, 0x12 to
    // 0x1212.
    EXPECT_EQ(game::Bytes_ReadBe16(span, at + 2 + 46 + 10), 0x1212);
    // Rows longer than 250 bytes carry a two-byte count: 300 equal bytes pack to three runs
    // (128 + 128 + 44) of 2 bytes each.
    EXPECT_EQ(writer.RowsOffset(), at + 2 + 46 + 16 + 18);
    EXPECT_EQ(game::Bytes_ReadBe16(span, writer.RowsOffset()), 6);
    EXPECT_EQ(bytes.size(), writer.RowsOffset() + 2 + 6);
}

TEST(PictWriterTest, DirectPixelsAreWrittenAsPlanes) {
    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    const kit::PictBits bits = kit::PictBits_Direct32(2, 1, rgb);
    EXPECT_EQ(bits.opcode, 0x009A);
    EXPECT_EQ(bits.row_bytes, 8);
    ASSERT_EQ(bits.rows.size(), 1u);
    // A row holds all reds, then all greens, then all blues. The stated row width is still 4 bytes
    // a pixel, 2 * 4 = 8, though only three planes, 6 bytes, are stored.
    EXPECT_EQ(bits.rows[0], (Bytes{1, 4, 2, 5, 3, 6}));
}

TEST(CicnWriterTest, FieldsLandWhereTheFormatPutsThem) {
    kit::CicnWriter icon = kit::CicnWriter::Sized(10, 2, 4);
    icon.colors = {{1, 0xAAAA, 0xBBBB, 0xCCCC}};
    icon.indexes.assign(20, 1);
    icon.mask.assign(20, 1);
    icon.mask[0] = 0;
    const Bytes bytes = icon.Build();
    const game::ByteSpan span(bytes);
    // Ten pixels of four bits fill 5 bytes, which become 6.
    EXPECT_EQ(game::Bytes_ReadBe16(span, 4), 0x8000 | 6);  // 10 four-bit pixels, rounded to even
    EXPECT_EQ(game::Bytes_ReadBe16(span, 12), 10);
    EXPECT_EQ(game::Bytes_ReadBe16(span, 32), 4);
    // The mask's and the one-bit icon's row widths, here and at 68: ten bits need 2 bytes.
    EXPECT_EQ(game::Bytes_ReadBe16(span, 54), 2);
    EXPECT_EQ(game::Bytes_ReadBe16(span, 68), 2);
    // Ten mask bits, 0 and then nine 1s, are packed from the top bit down: 0x7F, then 0xC0 with
    // six unused bits.
    EXPECT_EQ(game::Bytes_ReadU8(span, 82), 0x7F);     // mask row 0: first pixel cut out
    EXPECT_EQ(game::Bytes_ReadU8(span, 83), 0xC0);
    // The mask and the one-bit icon, two rows of 2 bytes each, come before the colour table, which
    // puts it at 90.
    const std::size_t table = 82 + (2 + 2) * 2;
    // The table stores its entry count less one, so 0 is one entry.
    EXPECT_EQ(game::Bytes_ReadBe16(span, table + 6), 0);
    EXPECT_EQ(game::Bytes_ReadBe16(span, table + 8), 1);
    EXPECT_EQ(game::Bytes_ReadU8(span, table + 16), 0x11);  // first pixel byte: indexes 1 and 1
    // The table takes 8 bytes of header and 8 for its entry; the pixels follow with two rows of 6
    // bytes, 118 in all.
    EXPECT_EQ(bytes.size(), table + 16 + 6 * 2);
}

TEST(PpatWriterTest, OffsetsPointAtTheirParts) {
    kit::PpatWriter pattern = kit::PpatWriter::Sized(8, 8, 1);
    pattern.colors = {{0, 0, 0, 0}, {1, 0xFFFF, 0xFFFF, 0xFFFF}};
    pattern.indexes.assign(64, 1);
    const Bytes bytes = pattern.Build();
    const game::ByteSpan span(bytes);
    EXPECT_EQ(game::Bytes_ReadBe16(span, 0), 1);
    const std::uint32_t map = game::Bytes_ReadBe32(span, 2);
    const std::uint32_t data = game::Bytes_ReadBe32(span, 6);
    // The pattern's header is 28 bytes and the pixel map 50, so the pixels start at 78.
    EXPECT_EQ(map, 28u);
    EXPECT_EQ(data, 78u);
    // Eight one-bit pixels fit in one byte, but the row width is rounded up to an even 2.
    EXPECT_EQ(game::Bytes_ReadBe16(span, map + 4), 0x8000 | 2);
    EXPECT_EQ(game::Bytes_ReadBe16(span, map + 32), 1);
    // The pixel map's table field holds an offset from the start of the resource, not from the
    // map. The table follows the pixels, 8 rows of 2 bytes, at 78 + 16 = 94.
    const std::uint32_t table = game::Bytes_ReadBe32(span, map + 42);
    EXPECT_EQ(table, data + 16);
    EXPECT_EQ(game::Bytes_ReadU8(span, data), 0xFF);
    EXPECT_EQ(game::Bytes_ReadBe16(span, table + 6), 1);
    EXPECT_EQ(bytes.size(), table + 8 + 16);
}

}  // namespace
