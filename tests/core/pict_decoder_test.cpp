// The picture decoder against pictures written by our own PictWriter: sizes, colours, row codings,
// the opcode walk, the bare-bitmap fallback and every refusal with its one log line.
#include "core/pict_decoder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kit/pict_writer.hpp"
#include "support/image_probe.hpp"
#include "support/log_capture.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testkit::Rgba;

// Builds pictures in memory, decodes them and compares image size, chosen pixels and the complete
// list of log lines. Each PictCase holds a function that makes its Fixture, and one test body
// serves both the image table and the refusal table, a width of 0 choosing the refusal branch. The
// ramp helpers give every pixel a predictable index, so a probe shows which source byte was read.
// Further tests call the opcode walk and the bare-bitmap reader directly, and the last ones feed
// truncated and damaged samples through ExpectWellBehaved, which counts lines by the logger's
// sequence number.
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
// The unset pixels of a fallback mask. There a set bit is opaque white, whereas a 1-bit picture
// found by the walk decodes to black on white.
constexpr Rgba kClear{0, 0, 0, 0};

// Expected lines are built with the logger's own level constant and compared whole, so a change of
// level or wording fails the test.
std::string Todo(std::string_view text) {
    return testkit::LogLine(game::kLogTodo, text);
}

// A device table of all 256 indexes whose colours tell the indexes apart.
Rgba RampColor(int index) {
    // Red alone identifies the index; green falls and blue wraps, which also exposes swapped
    // channels. Index 5 gives (5, 250, 35), and index 37 gives (37, 218, 3) because 259 wraps to
    // 3.
    return {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(255 - index),
            static_cast<std::uint8_t>((index * 7) & 0xFF), 255};
}

// Entry i belongs to index i by position alone. A decoder that used the value fields would find
// 0x7777 everywhere, beyond 255, and skip the whole table.
std::vector<kit::ColorEntry> RampTable() {
    std::vector<kit::ColorEntry> table;
    for (int i = 0; i < 256; ++i) {
        const Rgba c = RampColor(i);
        // The value fields of a device table mean nothing; write something misleading.
        table.push_back(kit::ColorEntry_FromRgb8(0x7777, c[0], c[1], c[2]));
    }
    return table;
}

// An 8-bit picture through the ramp table whose pixel (x, y) has index (x + 3y) mod 256.
int RampIndex(int x, int y) {
    // The step of 3 per row makes neighbouring rows differ in each column, so a row read from the
    // wrong place shows up. Pixel (250, 2) wraps: 250 + 6 = 256 gives index 0.
    return (x + 3 * y) & 0xFF;
}

kit::PictBits RampBits(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> indexes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) indexes.push_back(static_cast<std::uint8_t>(RampIndex(x, y)));
    }
    // The final true marks a device table, which is what makes the misleading value fields of
    // RampTable harmless.
    return kit::PictBits_Indexed8(width, height, indexes, RampTable(), true);
}

Bytes Simple(const kit::PictBits& bits) {
    return kit::Pict_WriteSimple(bits);
}

// A version-2 picture with the given frame; `body` writes everything after the header opcode.
Bytes Picture(std::int16_t width, std::int16_t height, const std::function<void(kit::PictWriter&)>& body) {
    // The writer takes top, left, bottom, right, hence height before width. No end opcode is added
    // here; a body that needs one calls End itself.
    kit::PictWriter writer(0, 0, height, width);
    writer.Version2().Header();
    body(writer);
    return writer.Take();
}

// Bytes and lines are made together because some expected messages contain offsets that are known
// only while the picture is being written.
struct Fixture {
    Bytes bytes;
    std::vector<std::string> lines;  // exactly the log lines expected, in order
};

struct Probe {
    std::int32_t x = 0;
    std::int32_t y = 0;
    Rgba rgba{};
};

struct PictCase {
    std::string name;
    // A function instead of finished bytes: the table is built when the tests are registered, but
    // each picture only when its own test runs.
    std::function<Fixture()> make;
    std::int32_t width = 0;  // 0: the decoder must refuse the picture
    std::int32_t height = 0;
    std::vector<Probe> probes;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the structure.
std::ostream& operator<<(std::ostream& out, const PictCase& c) {
    return out << c.name;
}

class PictDecodeTest : public ::testing::TestWithParam<PictCase> {};

TEST_P(PictDecodeTest, GivesTheImageOrRefusesWithItsLine) {
    const PictCase& c = GetParam();
    const Fixture fixture = c.make();
    // Starts after the fixture is built, so it holds the lines of this one decode and nothing from
    // the preparation.
    testkit::LogCapture log;
    const std::optional<game::DecodedImage> image = game::Pict_Decode(fixture.bytes);
    // The whole list is compared, so an extra line, a missing one or a different order fails, and
    // a case with an empty list demands silence.
    EXPECT_EQ(log.Lines(), fixture.lines);
    if (c.width == 0) {
        EXPECT_FALSE(image.has_value());
        return;
    }
    // Must be fatal: the lines below dereference the optional.
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // Four bytes per pixel, so 6 by 4 needs 96. Also fatal, because the probes then read from this
    // buffer.
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4);
    for (const Probe& probe : c.probes) {
        EXPECT_EQ(testkit::PixelAt(*image, probe.x, probe.y), probe.rgba) << "at (" << probe.x << ", " << probe.y << ")";
    }
}

// ---- Pictures that decode ----

std::vector<PictCase> ImageCases() {
    std::vector<PictCase> cases;

    // Clip rectangles are top, left, bottom, right: (0, 0, 4, 6) is 6 wide and 4 high and
    // overrides the 40 by 30 frame. Pixel (5, 3) has index 5 + 9 = 14.
    cases.push_back({"ClipRectangleOfAnotherSizeGivesTheClipSize",
                     [] {
                         return Fixture{Picture(40, 30, [](kit::PictWriter& w) { w.ClipRect(0, 0, 4, 6).Bits(RampBits(6, 4)); }), {}};
                     },
                     6, 4, {{0, 0, RampColor(0)}, {5, 3, RampColor(14)}, {2, 1, RampColor(5)}}});

    cases.push_back({"ImageTakesTheFrameSizeNotTheBitmapBounds",
                     [] {
                         // The bitmap is 8 wide; the frame shows its first 3 columns.
                         return Fixture{Picture(3, 2, [](kit::PictWriter& w) { w.Bits(RampBits(8, 2)); }), {}};
                     },
                     3, 2, {{2, 0, RampColor(2)}, {2, 1, RampColor(5)}}});

    // The second rectangle spans rows 2 to 5 and columns 1 to 5, so the image is 4 by 3. Only its
    // size counts: its offset does not shift the bitmap, and (3, 2) still shows index 3 + 6 = 9.
    cases.push_back({"LaterClipRectangleReplacesAnEarlierOne",
                     [] {
                         return Fixture{Picture(40, 30, [](kit::PictWriter& w) { w.ClipRect(0, 0, 20, 20).ClipRect(2, 1, 5, 5).Bits(RampBits(4, 3)); }),
                                        {}};
                     },
                     4, 3, {{3, 2, RampColor(9)}}});

    cases.push_back({"ClipCoordinatesAreUnsigned",
                     [] {
                         // 0x7FFC..0x8004 is 8 wide unsigned; read signed it would be empty and ignored.
                         return Fixture{Picture(2, 2, [](kit::PictWriter& w) { w.ClipRect(0, 0x7FFC, 1, 0x8004).Bits(RampBits(8, 1)); }), {}};
                     },
                     8, 1, {{7, 0, RampColor(7)}}});

    cases.push_back({"EmptyOrNonRectangularClipKeepsTheFrame",
                     [] {
                         const Bytes region = {0x00, 0x0C, 0, 0, 0, 0, 0, 1, 0, 1, 0x7F, 0xFF};  // 12 bytes: not a rectangle
                         // The first clip has top and bottom both at 3 and so no height; the
                         // second is longer than the 10 bytes of a plain rectangle. Neither may
                         // replace the 5 by 2 frame.
                         return Fixture{Picture(5, 2, [&](kit::PictWriter& w) { w.ClipRect(3, 0, 3, 9).Opcode(0x0001, region).Bits(RampBits(5, 2)); }),
                                        {}};
                     },
                     5, 2, {{4, 1, RampColor(7)}}});

    // An empty frame cannot be refused as soon as it is read, since a clip rectangle later in the
    // picture may still supply the size. The refusal case EmptyFrame is the same situation without
    // the clip.
    cases.push_back({"EmptyFrameRescuedByAClipRectangle",
                     [] {
                         return Fixture{Picture(0, 0, [](kit::PictWriter& w) { w.ClipRect(0, 0, 2, 3).Bits(RampBits(3, 2)); }), {}};
                     },
                     3, 2, {{2, 1, RampColor(5)}}});

    cases.push_back({"SignedFrameFields",
                     [] {
                         // Height is -8 - (-10) = 2 and width is -16 - (-20) = 4.
                         kit::PictWriter w(-10, -20, -8, -16);
                         w.Version2().Header().Bits(RampBits(4, 2)).End();
                         return Fixture{w.Take(), {}};
                     },
                     4, 2, {{3, 1, RampColor(6)}}});

    cases.push_back({"OneBitBitmapWithoutTableIsBlackOnWhite",
                     [] {
                         // 70 wide: 10 row bytes, so the rows are packed.
                         std::vector<std::uint8_t> bits(70 * 2, 0);
                         // The input has one byte per pixel in row order, so element 69 is the
                         // last pixel of row 0 and element 70 + 8 is pixel (8, 1).
                         bits[0] = 1;
                         bits[69] = 1;
                         bits[70 + 8] = 1;
                         return Fixture{Simple(kit::PictBits_Bitmap1(70, 2, bits)), {}};
                     },
                     70, 2, {{0, 0, kBlack}, {1, 0, kWhite}, {69, 0, kBlack}, {8, 1, kBlack}, {0, 1, kWhite}}});

    cases.push_back({"OneBitBitmapWithRawRows",
                     [] {
                         std::vector<std::uint8_t> bits(10 * 3, 0);
                         bits[9] = 1;
                         bits[10 * 2 + 3] = 1;
                         kit::PictBits b = kit::PictBits_Bitmap1(10, 3, bits);
                         // Opcode 0x0090 stores its rows unpacked. Element 10 * 2 + 3 is pixel (3,
                         // 2), and (3, 1) right above it checks that the rows are not mixed up.
                         b.opcode = 0x0090;
                         return Fixture{Simple(b), {}};
                     },
                     10, 3, {{9, 0, kBlack}, {8, 0, kWhite}, {3, 2, kBlack}, {3, 1, kWhite}}});

    cases.push_back({"TableDefiningOnlyZeroAndFive",
                     [] {
                         // Indexes 7 and 255 have no entry in the table and must come out black
                         // instead of failing the picture.
                         const std::vector<std::uint8_t> indexes = {0, 5, 7, 255};
                         // Low bytes differ from the high bytes: only the high byte counts.
                         const std::vector<kit::ColorEntry> table = {{0, 0x12FF, 0x3401, 0x78FE}, {5, 0x0A0B, 0x1400, 0x1EFF}};
                         return Fixture{Simple(kit::PictBits_Indexed8(4, 1, indexes, table)), {}};
                     },
                     4, 1, {{0, 0, {0x12, 0x34, 0x78, 255}}, {1, 0, {0x0A, 0x14, 0x1E, 255}}, {2, 0, kBlack}, {3, 0, kBlack}}});

    cases.push_back({"TableValuesOfAtLeast256AreSkipped",
                     [] {
                         const std::vector<std::uint8_t> indexes = {0, 1};
                         // The value 0x0100 cut to its low byte would be index 0 and colour it
                         // (200, 0, 0). The entry is skipped instead, and index 0 keeps its
                         // default of white, while other indexes without an entry default to
                         // black.
                         const std::vector<kit::ColorEntry> table = {kit::ColorEntry_FromRgb8(0x0100, 200, 0, 0),
                                                                     kit::ColorEntry_FromRgb8(1, 0, 200, 0)};
                         return Fixture{Simple(kit::PictBits_Indexed8(2, 1, indexes, table)), {}};
                     },
                     2, 1, {{0, 0, kWhite}, {1, 0, {0, 200, 0, 255}}}});

    cases.push_back({"DeviceTableSetsIndexesInOrder",
                     [] {
                         const std::vector<std::uint8_t> indexes = {0, 1, 2, 3};
                         // All three entries carry the value 9, which must be ignored: by position
                         // they colour indexes 0, 1 and 2. Index 3 gets no entry and stays black.
                         const std::vector<kit::ColorEntry> table = {kit::ColorEntry_FromRgb8(9, 1, 2, 3), kit::ColorEntry_FromRgb8(9, 4, 5, 6),
                                                                     kit::ColorEntry_FromRgb8(9, 7, 8, 9)};
                         return Fixture{Simple(kit::PictBits_Indexed8(4, 1, indexes, table, true)), {}};
                     },
                     4, 1, {{0, 0, {1, 2, 3, 255}}, {2, 0, {7, 8, 9, 255}}, {3, 0, kBlack}}});

    cases.push_back({"Direct16ChannelsExpandByIntegerDivision",
                     [] {
                         // Ten words: 20 row bytes, packed two bytes at a time; the run of 0x4210
                         // only comes out right with a two-byte unit.
                         const std::vector<std::uint16_t> words = {0x7FFF, 0x4210, 0x4210, 0x4210, 0x4210,
                                                                   0xFFFF, 0x001F, 0x7C00, 0x03E0, 0x0000};
                         return Fixture{Simple(kit::PictBits_Direct16(10, 1, words)), {}};
                     },
                     10, 1,
                     {{0, 0, kWhite},
                      {1, 0, {131, 131, 131, 255}},
                      {4, 0, {131, 131, 131, 255}},
                      {5, 0, kWhite},
                      {6, 0, {0, 0, 255, 255}},
                      {7, 0, {255, 0, 0, 255}},
                      {8, 0, {0, 255, 0, 255}},
                      {9, 0, kBlack}}});

    cases.push_back({"Direct32ReadsOnePlanePerComponent",
                     [] {
                         // The input is interleaved, but the picture stores each row as its reds,
                         // then greens, then blues. Row 0 is therefore 1 4 7, 2 5 8, 3 6 9, and a
                         // decoder expecting interleaved bytes would return (1, 4, 7) for the
                         // first pixel.
                         const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
                         return Fixture{Simple(kit::PictBits_Direct32(3, 2, rgb)), {}};
                     },
                     3, 2, {{0, 0, {1, 2, 3, 255}}, {2, 0, {7, 8, 9, 255}}, {1, 1, {13, 14, 15, 255}}}});

    cases.push_back({"Direct32OnePixelWideIsRaw",
                     [] {
                         // Row length 4 is below 8, so the row is stored unpacked.
                         const std::vector<std::uint8_t> rgb = {9, 8, 7, 6, 5, 4};
                         return Fixture{Simple(kit::PictBits_Direct32(1, 2, rgb)), {}};
                     },
                     1, 2, {{0, 0, {9, 8, 7, 255}}, {0, 1, {6, 5, 4, 255}}}});

    for (const int row_length : {7, 250, 251}) {
        // 7 is read raw, 250 has one-byte counts and 251 two-byte counts; the wrong choice would
        // misread every row after the first.
        cases.push_back({"RowLength" + std::to_string(row_length),
                         [row_length] {
                             kit::PictBits bits = RampBits(row_length, 3);
                             // The field and the stored rows are brought to the same length, so
                             // the odd lengths 7 and 251 carry no padding byte that could hide a
                             // wrong choice.
                             bits.row_bytes = static_cast<std::uint16_t>(row_length);
                             for (auto& row : bits.rows) row.resize(static_cast<std::size_t>(row_length));
                             return Fixture{Simple(bits), {}};
                         },
                         row_length, 3,
                         {{row_length - 1, 0, RampColor(RampIndex(row_length - 1, 0))},
                          {row_length - 1, 2, RampColor(RampIndex(row_length - 1, 2))},
                          {0, 2, RampColor(6)}}});
    }

    cases.push_back({"CountByte0x80WritesNothing",
                     [] {
                         kit::PictBits bits = RampBits(8, 1);
                         // 0x03 copies the next 4 bytes. If 0x80 were taken as a repeat it would
                         // stand for 257 - 128 = 129 copies and run over the 8-byte row.
                         bits.packed_rows = {{0x80, 0x03, 1, 2, 3, 4, 0x80, 0x80, 0x03, 5, 6, 7, 8}};
                         return Fixture{Simple(bits), {}};
                     },
                     8, 1, {{0, 0, RampColor(1)}, {7, 0, RampColor(8)}}});

    cases.push_back({"ShortRowKeepsThePreviousRowsTail",
                     [] {
                         kit::PictBits bits = RampBits(8, 3);
                         // Row 1 repeats 9 only 257 - 255 = 2 times and leaves the rest of the row
                         // buffer alone, giving 9 9 3 4 5 6 7 8. Row 2 has no packed bytes and so
                         // equals row 1. Clearing the buffer between rows would break both.
                         bits.packed_rows = {{0x07, 1, 2, 3, 4, 5, 6, 7, 8}, {0xFF, 9}, {}};
                         return Fixture{Simple(bits), {}};
                     },
                     8, 3, {{0, 1, RampColor(9)}, {1, 1, RampColor(9)}, {2, 1, RampColor(3)}, {7, 1, RampColor(8)}, {1, 2, RampColor(9)}}});

    cases.push_back({"RegionOpcodeSkipsItsMaskRegion",
                     [] {
                         kit::PictBits bits = RampBits(5, 2);
                         bits.opcode = 0x0099;
                         // The leading size, 0x000E, counts itself: 14 bytes in all. Skipping
                         // another 14 after the size field would start the rows 2 bytes too late.
                         bits.mask_region = {0x00, 0x0E, 0, 0, 0, 0, 0, 2, 0, 5, 0x7F, 0xFF, 0x7F, 0xFF};
                         return Fixture{Simple(bits), {}};
                     },
                     5, 2, {{4, 1, RampColor(7)}}});

    cases.push_back({"DirectRegionOpcode",
                     [] {
                         kit::PictBits bits = kit::PictBits_Direct32(2, 1, std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60});
                         // Direct pixels have no colour table, so the region to skip comes without
                         // one before it; this checks the region step on that path too.
                         bits.opcode = 0x009B;
                         return Fixture{Simple(bits), {}};
                     },
                     2, 1, {{1, 0, {40, 50, 60, 255}}}});

    // The walk finds no bits in a version-1 picture, so the bare bitmap is searched for and read
    // as a mask. The size is the bitmap's own 10 by 3, not the frame's 5 by 3, and nothing is
    // logged.
    cases.push_back({"VersionOnePictureFallsBackToAMask",
                     [] {
                         std::vector<std::uint8_t> bits(10 * 3, 0);
                         bits[0] = 1;
                         bits[10 + 9] = 1;
                         kit::PictWriter w(0, 0, 3, 5);
                         w.Version1().Version1Bits(kit::PictBits_Bitmap1(10, 3, bits)).Raw(Bytes{0xFF});
                         return Fixture{w.Take(), {}};
                     },
                     10, 3, {{0, 0, kWhite}, {1, 0, kClear}, {9, 1, kWhite}, {9, 2, kClear}}});

    // The pattern opcode ends the walk with its line, yet the fallback still finds the bitmap
    // behind it. This is the one kind of success that logs; compare the limit of one line in
    // ExpectWellBehaved.
    cases.push_back({"PatternOpcodeThenFallbackMask",
                     [] {
                         std::vector<std::uint8_t> bits(6, 0);
                         bits[2] = 1;
                         kit::PictBits b = kit::PictBits_Bitmap1(3, 2, bits);
                         b.opcode = 0x0090;
                         return Fixture{Picture(3, 2, [&](kit::PictWriter& w) { w.PatternOpcode(0x0012).Bits(b).End(); }),
                                        {Todo("unsupported PICT pattern opcode 0x0012")}};
                     },
                     3, 2, {{2, 0, kWhite}, {0, 0, kClear}}});

    // The largest pictures the size cap lets through; every row is an empty packed row.
    for (const auto& [width, height] : std::vector<std::pair<std::int32_t, std::int32_t>>{{8192, 1}, {1, 8192}, {4096, 4096}}) {
        // Both limits are met exactly: 8192 on one side, and 4096 * 4096 = 16,777,216 pixels. One
        // step more is refused by the huge cases below.
        cases.push_back({"AcceptedAtTheCap" + std::to_string(width) + "x" + std::to_string(height),
                         [width, height] {
                             kit::PictBits bits = kit::PictBits_Bitmap1(8, 1, Bytes(8, 0));
                             bits.width = width;
                             bits.height = height;
                             // At least 8, because shorter rows are stored raw and could not be
                             // left empty. Width 8192 needs 1024 bytes, while width 1 would give 0
                             // without the minimum.
                             bits.row_bytes = static_cast<std::uint16_t>(std::max(width / 8, 8));
                             // A row without packed bytes keeps the row buffer's starting zeros,
                             // and zero bits are white. That gives the large pictures a known
                             // content with hardly any data.
                             bits.packed_rows.assign(static_cast<std::size_t>(height), Bytes{});
                             return Fixture{Simple(bits), {}};
                         },
                         width, height, {{width - 1, height - 1, kWhite}, {0, 0, kWhite}}});
    }

    return cases;
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Images, PictDecodeTest, ::testing::ValuesIn(ImageCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Refusals: one line each, two when a pattern or QuickTime opcode came first ----

// The picture written up to and including the bits, cut `keep` bytes after the bits opcode's data start.
Fixture CutAfterBitsStart(const kit::PictBits& bits, std::size_t keep, std::vector<std::string> lines) {
    kit::PictWriter w(0, 0, static_cast<std::int16_t>(bits.height), static_cast<std::int16_t>(bits.width));
    w.Version2().Header();
    // Steps over the two-byte opcode, which is written right at this position. Nothing may be put
    // between the header and the bits that would leave an odd size, or alignment would move the
    // opcode.
    const std::size_t data_start = w.Size() + 2;
    w.Bits(bits);
    Bytes bytes = w.Take();
    // keep must be smaller than what was written behind the opcode; a larger value would make
    // resize append zeros instead of cutting.
    bytes.resize(data_start + keep);
    return {bytes, std::move(lines)};
}

// Everything except the two layout fields stays valid, so the layout check is the only reason for
// a refusal.
kit::PictBits WithLayout(std::uint16_t pixel_size, std::uint16_t component_count) {
    kit::PictBits bits = RampBits(4, 1);
    bits.pixel_size = pixel_size;
    bits.component_count = component_count;
    return bits;
}

// A picture without the end opcode, edited once written; both the edit and the expected lines
// may use the offset of its first row.
Fixture RowsFixture(const kit::PictBits& bits, const std::function<void(Bytes&, std::size_t rows_offset)>& edit,
                    const std::function<std::vector<std::string>(std::size_t rows_offset)>& lines) {
    kit::PictWriter w(0, 0, static_cast<std::int16_t>(bits.height), static_cast<std::int16_t>(bits.width));
    w.Version2().Header().Bits(bits);
    // Taken while the writer still holds the picture. It is the offset before the edit, and the
    // edits here change or cut bytes without moving the rows.
    const std::size_t rows_offset = w.RowsOffset();
    Bytes bytes = w.Take();
    edit(bytes, rows_offset);
    return {bytes, lines(rows_offset)};
}

// For cases whose bytes are already bad as written and that need RowsFixture only for the row
// offset in the message.
void NoEdit(Bytes&, std::size_t) {}

std::vector<PictCase> RefusalCases() {
    std::vector<PictCase> cases;
    // Zero width and height select the refusal branch of PictDecodeTest. The case functions run
    // long after this function has returned, so they must capture by value, as the ones below do.
    const auto refuse = [&](std::string name, std::function<Fixture()> make) { cases.push_back({std::move(name), std::move(make), 0, 0, {}}); };

    // The size word and the frame take 10 bytes, which leaves a single byte for everything else.
    // Even so the ordinary message is expected.
    refuse("ElevenBytes", [] { return Fixture{Bytes(11, 0), {Todo("unsupported PICT: no BitsRect opcode")}}; });
    refuse("VersionOneWithoutBitmap", [] {
        kit::PictWriter w(0, 0, 2, 2);
        // A short comment, 0xA0 with two data bytes, and then the end byte: the fallback has no
        // bitmap to find.
        w.Version1().Raw(Bytes{0xA0, 0x00, 0x10, 0xFF});
        return Fixture{w.Take(), {Todo("unsupported PICT: no BitsRect opcode")}};
    });
    // The bits are valid, but with a width of 0 and no clip rectangle there is no size to decode
    // them to.
    refuse("EmptyFrame", [] {
        return Fixture{Picture(0, 4, [](kit::PictWriter& w) { w.Bits(RampBits(4, 4)); }), {Todo("unsupported PICT: no BitsRect opcode")}};
    });
    // The walk must stop at the end opcode even though readable bits follow it.
    refuse("EndOfPictureBeforeTheBits", [] {
        return Fixture{Picture(4, 1, [](kit::PictWriter& w) { w.End().Bits(RampBits(4, 1)); }), {Todo("unsupported PICT: no BitsRect opcode")}};
    });
    refuse("OpcodeDataPastTheEnd", [] {
        // The comment's size field, 0x1000, claims 4096 bytes that are not there. The walk has to
        // give up instead of reading on.
        return Fixture{Picture(4, 1, [](kit::PictWriter& w) { w.Opcode(0x00A1, Bytes{0x00, 0x64, 0x10, 0x00}); }),
                       {Todo("unsupported PICT: no BitsRect opcode")}};
    });
    refuse("PatternOpcodeThenFailedFallback", [] {
        // The bits behind the pattern opcode are an 8-bit PixMap, which the bare-bitmap reader
        // cannot use. Both lines appear, the opcode's first.
        return Fixture{Picture(4, 1, [](kit::PictWriter& w) { w.PatternOpcode(0x0013).Bits(RampBits(4, 1)); }),
                       {Todo("unsupported PICT pattern opcode 0x0013"), Todo("unsupported PICT: no BitsRect opcode")}};
    });
    refuse("QuickTimeThenFailedFallback", [] {
        return Fixture{Picture(4, 1, [](kit::PictWriter& w) { w.QuickTime(0x8200).Bits(RampBits(4, 1)); }),
                       {Todo("QuickTime-compressed PICT unsupported"), Todo("unsupported PICT: no BitsRect opcode")}};
    });
    // Opcode 0x8201 is treated like 0x8200 and logs the same words.
    refuse("UncompressedQuickTimeToo", [] {
        return Fixture{Picture(4, 1, [](kit::PictWriter& w) { w.QuickTime(0x8201, 3).Bits(RampBits(4, 1)); }),
                       {Todo("QuickTime-compressed PICT unsupported"), Todo("unsupported PICT: no BitsRect opcode")}};
    });

    // One byte is half of the two-byte row-bytes field.
    refuse("TruncatedRowBytes", [] { return CutAfterBitsStart(RampBits(4, 1), 1, {Todo("unsupported PICT: truncated rowBytes field")}); });
    refuse("DirectBitsSkipTheBaseAddressBeforeRowBytes", [] {
        // Direct bits begin with a 4-byte base address, so 5 bytes leave one byte of the row-bytes
        // field. Without the skip the field would be read from the address, and a different
        // message would follow.
        return CutAfterBitsStart(kit::PictBits_Direct32(2, 1, Bytes(6, 1)), 5, {Todo("unsupported PICT: truncated rowBytes field")});
    });
    // The header with its row-bytes field is 46 bytes long, so this is one byte short. The
    // colour-table case further down starts from the same 46.
    refuse("TruncatedPixMapHeader", [] { return CutAfterBitsStart(RampBits(4, 1), 45, {Todo("unsupported PICT: truncated PixMap header")}); });
    refuse("Layout4Bit", [] { return Fixture{Simple(WithLayout(4, 1)), {Todo("unsupported PICT BitsRect layout (4-bit, 1 components)")}}; });
    refuse("Layout32BitFourComponents",
           [] { return Fixture{Simple(WithLayout(32, 4)), {Todo("unsupported PICT BitsRect layout (32-bit, 4 components)")}}; });
    // Three components are right for 32-bit pixels and one for 8-bit; the two values have to be
    // checked as a pair.
    refuse("Layout8BitThreeComponents",
           [] { return Fixture{Simple(WithLayout(8, 3)), {Todo("unsupported PICT BitsRect layout (8-bit, 3 components)")}}; });
    refuse("OneBitWidthExceedsRowBytesWithoutFallback", [] {
        // The bitmap itself is a valid bare BitMap that the fallback would read: a failure after a
        // successful walk must not fall back.
        kit::PictBits bits = kit::PictBits_Bitmap1(16, 1, Bytes(16, 1));
        bits.opcode = 0x0090;
        // Two row bytes hold 16 pixels, but the frame asks for 20.
        return Fixture{Picture(20, 1, [&](kit::PictWriter& w) { w.Bits(bits); }), {Todo("PICT 1-bit width 20 exceeds row bytes 2")}};
    });
    refuse("RowBytesBelow8BitWidth", [] {
        kit::PictBits bits = RampBits(10, 1);
        bits.row_bytes = 9;
        return Fixture{Simple(bits), {Todo("PICT rowBytes 9 < expected 10")}};
    });
    refuse("RowBytesBelow16BitWidth", [] {
        // Five pixels of two bytes need 10 row bytes.
        kit::PictBits bits = kit::PictBits_Direct16(5, 1, std::vector<std::uint16_t>(5, 0));
        bits.row_bytes = 9;
        return Fixture{Simple(bits), {Todo("PICT rowBytes 9 < expected 10")}};
    });
    refuse("RowBytesBelow32BitWidth", [] {
        // The minimum is 3 bytes per pixel, one for each stored component: 4 * 3 = 12, not 16.
        kit::PictBits bits = kit::PictBits_Direct32(4, 1, Bytes(12, 0));
        bits.row_bytes = 11;
        return Fixture{Simple(bits), {Todo("PICT rowBytes 11 < expected 12")}};
    });
    // The table's header is 8 bytes and only 7 of them remain.
    refuse("ColorTableHeaderTruncated", [] { return CutAfterBitsStart(RampBits(4, 1), 46 + 7, {Todo("PICT color table header is truncated")}); });
    refuse("ColorTableOverruns", [] {
        kit::PictBits bits = RampBits(4, 1);
        bits.colors.resize(2);
        // The size field holds the number of entries minus one, so 255 announces the 256 entries
        // named in the message while only two are written.
        bits.table_size = 255;
        return Fixture{Simple(bits), {Todo("PICT color table (256 entries) overruns resource")}};
    });
    refuse("RegionSizeFieldTruncated", [] {
        kit::PictBits bits = RampBits(4, 1);
        bits.opcode = 0x0099;
        // The default region is the 10 bytes right before the rows; keep one byte of its size field.
        return RowsFixture(bits, [](Bytes& b, std::size_t rows) { b.resize(rows - 10 + 1); },
                           [](std::size_t) { return std::vector<std::string>{Todo("PICT region size field is truncated")}; });
    });
    refuse("RegionRunsPastTheEnd", [] {
        kit::PictBits bits = RampBits(4, 1);
        bits.opcode = 0x0099;
        // The size 0x7FFF skips 32767 bytes, far beyond the end, so the failure is reported where
        // the rows would begin.
        bits.mask_region = {0x7F, 0xFF, 0, 0, 0, 0, 0, 1, 0, 4};
        return Fixture{Simple(bits), {Todo("PICT row data starts past the resource")}};
    });
    refuse("RectanglesCutOff", [] {
        kit::PictBits bits = kit::PictBits_Bitmap1(8, 1, Bytes(8, 0));
        // Row bytes and bounds take 10 bytes, so the cut falls 2 bytes into the first of the
        // rectangles that stand before the rows.
        return CutAfterBitsStart(bits, 12, {Todo("PICT row data starts past the resource")});
    });
    refuse("RawRowTruncated", [] {
        kit::PictBits bits = kit::PictBits_Bitmap1(8, 3, Bytes(24, 1));
        bits.opcode = 0x0090;
        // Dropping the last byte leaves rows 0 and 1 whole, so the message must name row 2.
        return RowsFixture(bits, [](Bytes& b, std::size_t) { b.pop_back(); },
                           [](std::size_t) { return std::vector<std::string>{Todo("PICT row 2: raw data truncated")}; });
    });
    refuse("PackedCountPastTheEnd", [] {
        kit::PictBits bits = RampBits(8, 2);
        bits.packed_rows = {{0x07, 1, 2, 3, 4, 5, 6, 7, 8}, {0x07, 1, 2, 3, 4, 5, 6, 7, 8}};
        kit::PictWriter w(0, 0, 2, 8);
        w.Version2().Header().Bits(bits);
        // Row 0 takes one count byte and 9 packed bytes, so row 1 begins 10 bytes later. The
        // message gives the position of the count, not of the data behind it.
        const std::size_t second_row = w.RowsOffset() + 10;
        Bytes b = w.Take();
        b.resize(b.size() - 1);
        return Fixture{b, {Todo("PICT row 1: bad length at " + std::to_string(second_row))}};
    });
    refuse("TwoByteCountPastTheEnd", [] {
        kit::PictBits bits = RampBits(300, 1);
        // These two bytes are the row's data, so the count written in front of them is 2. The edit
        // below turns it into 0x0100.
        bits.packed_rows = {{0x00, 0x01}};
        // Rows of 300 bytes have two-byte counts; make this one ask for 256 bytes.
        return RowsFixture(bits, [](Bytes& b, std::size_t rows) { b[rows] = 0x01; b[rows + 1] = 0x00; }, [](std::size_t rows) {
            return std::vector<std::string>{Todo("PICT row 0: bad length at " + std::to_string(rows))};
        });
    });
    refuse("CountByteAloneAtTheEnd", [] {
        // A row's start needs two bytes even when its count takes one.
        kit::PictBits bits = RampBits(8, 1);
        // An empty row is legal in itself, as ShortRowKeepsThePreviousRowsTail shows; it fails
        // here because nothing follows its count.
        bits.packed_rows = {{}};
        return RowsFixture(bits, NoEdit, [](std::size_t rows) {
            return std::vector<std::string>{Todo("PICT row 0: bad length at " + std::to_string(rows))};
        });
    });
    // Each entry breaks one rule for a row of 8 bytes. 0x05 promises 6 bytes and has 2, 0xFE has
    // no byte to repeat, 0xF8 repeats 257 - 248 = 9 times, and 0x08 copies 9. In the last one the
    // row is full after 8 bytes, so even the idle 0x80 is refused, although it is accepted before
    // the row is full.
    const std::vector<std::pair<std::string, Bytes>> bad_packbits = {
        {"LiteralPastThePackedBytes", {0x05, 1, 2}},
        {"RepeatWithoutItsUnit", {0xFE}},
        {"RepeatPastTheRow", {0xF8, 1}},
        {"LiteralPastTheRow", {0x08, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"BytesLeftWhenTheRowIsFull", {0x07, 1, 2, 3, 4, 5, 6, 7, 8, 0x80}},
    };
    for (const auto& [name, packed] : bad_packbits) {
        refuse("PackBits" + name, [packed] {
            kit::PictBits bits = RampBits(8, 2);
            // Row 0 is valid, 0xF9 writing 257 - 249 = 8 zeros, so the message must name row 1.
            bits.packed_rows = {{0xF9, 0}, packed};
            return Fixture{Simple(bits), {Todo("PICT row 1: packbits decode failed")}};
        });
    }
    refuse("PackBitsSixteenBitUnitIsTwoBytes", [] {
        kit::PictBits bits = kit::PictBits_Direct16(4, 1, std::vector<std::uint16_t>(4, 0));
        // 0xFD asks for 4 repeats. With one-byte units this row would unpack without complaint
        // into 4 bytes.
        bits.packed_rows = {{0xFD, 0x12}};  // a repeat needs a whole two-byte unit
        return Fixture{Simple(bits), {Todo("PICT row 0: packbits decode failed")}};
    });

    // The size cap: checked after the header, before anything is allocated.
    const auto huge = [](std::uint16_t width, std::uint16_t height) {
        kit::PictBits bits = kit::PictBits_Bitmap1(8, 1, Bytes(8, 0));
        // 8192 bytes hold 65536 pixels of one bit, more than any width used here, so the row-bytes
        // check cannot be what refuses the picture.
        bits.row_bytes = 8192;
        // With no row data, a decoder that missed the cap would fail later with another message,
        // and the comparison of lines would show it.
        bits.rows.clear();
        return Fixture{Picture(1, 1, [&](kit::PictWriter& w) { w.ClipRect(0, 0, height, width).Bits(bits); }),
                       {Todo("unsupported PICT: image " + std::to_string(width) + "x" + std::to_string(height) + " too large")}};
    };
    refuse("TooWide", [huge] { return huge(8193, 1); });
    refuse("TooTall", [huge] { return huge(1, 8193); });
    // Both sides are below 8192, but the product, 16,781,312, is 4096 over the pixel limit, so it
    // needs a check of its own.
    refuse("TooManyPixels", [huge] { return huge(4097, 4096); });
    refuse("ClipOfAllSixtyFourK", [huge] { return huge(65535, 65535); });
    refuse("SignedFrameOfAllSixtyFourK", [] {
        kit::PictBits bits = kit::PictBits_Bitmap1(8, 1, Bytes(8, 0));
        bits.row_bytes = 8192;
        bits.rows.clear();
        // 32767 - (-32768) = 65535 does not fit a signed 16-bit value, so the difference has to be
        // taken in a wider type. No clip is written, so the frame alone gives this size.
        kit::PictWriter w(-32768, -32768, 32767, 32767);
        w.Version2().Bits(bits);
        return Fixture{w.Take(), {Todo("unsupported PICT: image 65535x65535 too large")}};
    });
    // The bare-bitmap fallback of an old picture holds to the same cap: without it a resource of
    // 4 MiB of rows (65535 columns of 8192 bytes, 512 rows) would ask for a mask of 128 MiB.
    const auto huge_version_one = [](std::int32_t width, std::int32_t height, std::uint16_t row_bytes) {
        kit::PictBits bits;
        // Without a PixMap header the bits are a bare BitMap, the form the fallback looks for.
        bits.pixmap = false;
        bits.width = width;
        bits.height = height;
        bits.row_bytes = row_bytes;
        bits.rows.assign(static_cast<std::size_t>(height), {});
        kit::PictWriter w(0, 0, 1, 1);
        w.Version1().Version1Bits(bits).Raw(Bytes{0xFF});
        return Fixture{w.Take(), {Todo("unsupported PICT: image " + std::to_string(width) + "x" + std::to_string(height) + " too large")}};
    };
    refuse("VersionOneMaskOfFourMebibytesOfRows", [huge_version_one] { return huge_version_one(65535, 512, 8192); });
    // 514 row bytes hold 4112 pixels, enough for 4097, so the pixel count is the only thing wrong.
    refuse("VersionOneMaskOfTooManyPixels", [huge_version_one] { return huge_version_one(4097, 4096, 514); });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Refusals, PictDecodeTest, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return info.param.name; });

// ---- The opcode walk skips every kind of opcode data ----

struct SkipCase {
    std::string name;
    std::uint16_t opcode = 0;
    // Everything between the opcode and the next one, including any length field, but not the
    // padding byte after data of odd length.
    Bytes data;
};

class PictOpcodeSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(PictOpcodeSkipTest, WalkReachesTheBitsBehindIt) {
    // Filler bytes are 0xFF: a walk that skips too little reads 0xFFFF, the end of the picture;
    // one that skips too much lands inside the bitmap.
    const SkipCase& c = GetParam();
    const Bytes bytes = Picture(5, 2, [&](kit::PictWriter& w) { w.Opcode(c.opcode, c.data).Bits(RampBits(5, 2)).End(); });
    testkit::LogCapture log;
    // The walk is checked by itself first, so a failure here points to the skipping and one
    // further down to the decoding.
    const auto location = game::Pict_FindBitsOpcode(bytes);
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->opcode, 0x0098);
    EXPECT_EQ(location->width, 5);
    EXPECT_EQ(location->height, 2);
    const auto image = game::Pict_Decode(bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(testkit::PixelAt(*image, 4, 1), RampColor(7));
    // Covers both calls above: skipped opcodes, the reserved ones included, must leave no line.
    EXPECT_TRUE(log.Lines().empty());
}

Bytes Filler(std::size_t count) {
    return Bytes(count, 0xFF);
}

// Joins a length field to the filler it describes.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The cases cover the different ways of finding the data length. Some opcodes have a fixed size.
// Polygon and region sizes count their own two bytes, so 0x000E comes with 12 more; other length
// fields count only what follows. From 0x0100 to 0x7FFF the length is twice the high byte: 2 for
// 0x0100, 4 for 0x02FF, 254 for 0x7F00. 0x8000 to 0x80FF have none, and from 0x8100 a four-byte
// length follows. Odd totals, such as the 4 + 5 bytes of the long comment, also test the alignment
// to the next opcode.
INSTANTIATE_TEST_SUITE_P(
    Opcodes, PictOpcodeSkipTest,
    ::testing::Values(SkipCase{"NoOp", 0x0000, {}}, SkipCase{"TextFace", 0x0004, Filler(1)}, SkipCase{"Origin", 0x000C, Filler(4)},
                      SkipCase{"Version", 0x0011, {0x02, 0xFF}}, SkipCase{"RgbForeground", 0x001A, Filler(6)},
                      SkipCase{"HighlightMode", 0x001C, {}}, SkipCase{"ShortLine", 0x0022, Filler(6)},
                      SkipCase{"Reserved24", 0x0024, Concat({{0x00, 0x03}, Filler(3)})},
                      SkipCase{"LongText", 0x0028, Concat({Filler(4), {0x03}, Filler(3)})},
                      SkipCase{"DhText", 0x0029, Concat({Filler(1), {0x02}, Filler(2)})},
                      SkipCase{"DvText", 0x002A, Concat({Filler(1), {0x00}})},
                      SkipCase{"DhDvTextOddLength", 0x002B, Concat({Filler(2), {0x04}, Filler(4)})},
                      SkipCase{"FontName", 0x002C, Concat({{0x00, 0x05}, Filler(5)})},
                      SkipCase{"FrameRect", 0x0030, Filler(8)}, SkipCase{"FrameSameRect", 0x0038, {}},
                      SkipCase{"PaintRoundRect", 0x0041, Filler(8)}, SkipCase{"FillOval", 0x0054, Filler(8)},
                      SkipCase{"FrameArc", 0x0060, Filler(12)}, SkipCase{"PaintSameArc", 0x0069, Filler(4)},
                      SkipCase{"FramePolygon", 0x0070, Concat({{0x00, 0x0E}, Filler(12)})},
                      SkipCase{"SamePolygon", 0x0078, {}},
                      SkipCase{"PaintRegion", 0x0081, Concat({{0x00, 0x0C}, Filler(10)})},
                      SkipCase{"SameRegion", 0x0088, {}},
                      SkipCase{"Reserved92", 0x0092, Concat({{0x00, 0x02}, Filler(2)})},
                      SkipCase{"ShortComment", 0x00A0, Filler(2)},
                      SkipCase{"LongCommentOddLength", 0x00A1, Concat({{0x00, 0x64, 0x00, 0x05}, Filler(5)})},
                      SkipCase{"ReservedA2", 0x00A2, Concat({{0x00, 0x01}, Filler(1)})},
                      SkipCase{"ReservedB0", 0x00B0, {}}, SkipCase{"ReservedCF", 0x00CF, {}},
                      SkipCase{"ReservedD0", 0x00D0, Concat({{0x00, 0x00, 0x00, 0x03}, Filler(3)})},
                      SkipCase{"ReservedFE", 0x00FE, Concat({{0x00, 0x00, 0x00, 0x00}})},
                      SkipCase{"Reserved0100", 0x0100, Filler(2)}, SkipCase{"Reserved02FF", 0x02FF, Filler(4)},
                      SkipCase{"Reserved7F00", 0x7F00, Filler(254)}, SkipCase{"Reserved8000", 0x8000, {}},
                      SkipCase{"Reserved80FF", 0x80FF, {}},
                      SkipCase{"Reserved8100", 0x8100, Concat({{0x00, 0x00, 0x00, 0x06}, Filler(6)})},
                      SkipCase{"ReservedFFFE", 0xFFFE, Concat({{0x00, 0x00, 0x00, 0x01}, Filler(1)})}),
    [](const auto& info) { return info.param.name; });

TEST(PictFindBitsOpcodeTest, ThirtyTwoBitLengthsDoNotWrap) {
    // 4 + 0xFFFFFFFF wraps to 3 in 32 bits, which would land (after alignment) right on the bits
    // opcode behind the length field; the true length runs far past the end.
    const Bytes bytes = Picture(5, 2, [](kit::PictWriter& w) { w.Opcode(0x00D0, Bytes{0xFF, 0xFF, 0xFF, 0xFF}).Bits(RampBits(5, 2)); });
    EXPECT_FALSE(game::Pict_FindBitsOpcode(bytes).has_value());
}

TEST(PictFindBitsOpcodeTest, ReportsTheOffsetAfterTheOpcode) {
    kit::PictWriter w(0, 0, 2, 5);
    // Opcode, kind, size and 3 data bytes make 9, so the picture has an odd length here and one
    // padding byte goes before the bits opcode.
    w.Version2().Header().LongComment(7, Bytes{1, 2, 3});
    const std::size_t bits_at = w.Size() + 1;  // aligned to even first
    w.Bits(RampBits(5, 2));
    const auto location = game::Pict_FindBitsOpcode(w.Take());
    ASSERT_TRUE(location.has_value());
    // The reported offset is that of the first byte behind the two-byte opcode, where the decoder
    // starts to read the bits.
    EXPECT_EQ(location->data_offset, bits_at + 2);
}

// ---- The bare-bitmap reader on its own ----

TEST(PictBareBitsMaskTest, RefusesWhatIsNotAWholeBitmap) {
    // Writes a bare BitMap with top and left at 0: 10 bytes of row length and bounds, 18 bytes in
    // place of the two rectangles and the transfer mode, then the rows.
    const auto bitmap = [](std::uint16_t row_bytes, std::uint16_t bottom, std::uint16_t right, std::size_t row_data) {
        kit::ByteWriter w;
        w.U16BE(row_bytes).U16BE(0).U16BE(0).U16BE(bottom).U16BE(right).Pad(18).Pad(row_data, 0xF0);
        return w.Take();
    };
    // The valid starting point, 3 rows of 2 bytes. The refusals below change one argument at a
    // time, so each has a single cause.
    EXPECT_TRUE(game::Pict_DecodeBareBitsMask(bitmap(2, 3, 16, 6), 0).has_value());
    // The high bits of the row-bytes field are flags, not length.
    const auto flagged = game::Pict_DecodeBareBitsMask(bitmap(0xC002, 3, 16, 6), 0);
    ASSERT_TRUE(flagged.has_value());
    // Row bytes of 0xF0 set the leftmost four pixels, so column 3 is the last white one and column
    // 4 is clear.
    EXPECT_EQ(testkit::PixelAt(*flagged, 3, 2), kWhite);
    EXPECT_EQ(testkit::PixelAt(*flagged, 4, 2), kClear);
    EXPECT_FALSE(game::Pict_DecodeBareBitsMask(bitmap(2, 3, 16, 5), 0).has_value());   // a row byte short
    EXPECT_FALSE(game::Pict_DecodeBareBitsMask(bitmap(0, 3, 16, 6), 0).has_value());   // zero row length
    EXPECT_FALSE(game::Pict_DecodeBareBitsMask(bitmap(2, 3, 17, 6), 0).has_value());   // wider than its rows
    EXPECT_FALSE(game::Pict_DecodeBareBitsMask(bitmap(2, 0, 16, 6), 0).has_value());   // no height
    EXPECT_FALSE(game::Pict_DecodeBareBitsMask(bitmap(2, 3, 16, 6), 1).has_value());   // header cut
    // The largest offset: adding the 28 header bytes in 64 bits would wrap to 27 and look as if it
    // lay inside the data.
    EXPECT_FALSE(game::Pict_DecodeBareBitsMask(bitmap(2, 3, 16, 6), ~std::uint64_t{0}).has_value());

    // Bounds are unsigned: 0x7FFF..0x8001 is two rows, 0x7FF8..0x8008 sixteen columns.
    kit::ByteWriter high;
    // Two rows of 2 bytes need just the 4 bytes of data given here, so wrongly computed bounds
    // would not fit them.
    high.U16BE(2).U16BE(0x7FFF).U16BE(0x7FF8).U16BE(0x8001).U16BE(0x8008).Pad(18).Pad(4, 0x80);
    const auto shifted = game::Pict_DecodeBareBitsMask(high.Data(), 0);
    ASSERT_TRUE(shifted.has_value());
    EXPECT_EQ(shifted->width, 16);
    EXPECT_EQ(shifted->height, 2);
}

// ---- Whatever the bytes, the decoder neither crashes nor says more than it should ----

std::vector<Bytes> SamplePictures() {
    // One sample for each main path: one-byte and two-byte row counts, 16-bit and 32-bit pixels,
    // and a 1-bit bitmap with a region behind a clip and a comment of odd length. Each must decode
    // when undamaged, which the truncation test asserts.
    std::vector<Bytes> samples;
    samples.push_back(Simple(RampBits(9, 4)));
    samples.push_back(Simple(RampBits(260, 2)));
    samples.push_back(Simple(kit::PictBits_Direct16(6, 3, std::vector<std::uint16_t>(18, 0x1234))));
    samples.push_back(Simple(kit::PictBits_Direct32(5, 3, Bytes(45, 0x42))));
    kit::PictBits region = kit::PictBits_Bitmap1(20, 3, Bytes(60, 1));
    region.opcode = 0x0091;
    samples.push_back(Picture(20, 3, [&](kit::PictWriter& w) { w.ClipRect(0, 0, 3, 20).LongComment(1, Bytes{9}).Bits(region).End(); }));
    return samples;
}

// The number of lines logged so far; cheaper than a LogCapture for thousands of decodes.
std::uint64_t LogSequence() {
    game::Logger& logger = game::Log_Instance();
    // The lock is released on return. The decoder logs between two of these calls, so the mutex
    // must not be held across them.
    std::lock_guard<std::mutex> lock(logger.mutex);
    return logger.sequence;
}

void ExpectWellBehaved(const Bytes& bytes) {
    const std::uint64_t before = LogSequence();
    const auto image = game::Pict_Decode(bytes);
    // A difference, because the sequence keeps counting from test to test.
    const std::uint64_t lines = LogSequence() - before;
    if (image) {
        EXPECT_LE(lines, 1u);  // a pattern opcode's line, when the fallback then succeeded
        EXPECT_GE(image->width, 1);
        EXPECT_GE(image->height, 1);
        EXPECT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4);
    } else {
        // A refusal is never silent: one line for the reason, and at most one more for a pattern
        // or QuickTime opcode met before it.
        EXPECT_GE(lines, 1u);
        EXPECT_LE(lines, 2u);
    }
}

TEST(PictRobustnessTest, EveryTruncationIsRefusedOrDecodedCleanly) {
    for (const Bytes& sample : SamplePictures()) {
        // If the whole sample did not decode, its truncations would exercise little more than
        // refusals.
        ASSERT_TRUE(game::Pict_Decode(sample).has_value());
        // Covers each length from the empty input to one byte short. Cuts that lose only what
        // follows the rows may still decode, so both outcomes are accepted.
        for (std::size_t size = 0; size < sample.size(); ++size) {
            SCOPED_TRACE(size);
            ExpectWellBehaved(Bytes(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(size)));
        }
    }
}

TEST(PictRobustnessTest, RandomDamageIsRefusedOrDecodedCleanly) {
    // The fixed seed gives the same damage in every run, since the standard defines this
    // generator's output, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (const Bytes& sample : SamplePictures()) {
        for (int round = 0; round < 2000; ++round) {
            // A fresh copy each round, so damage does not build up until nothing but refusals is
            // left.
            Bytes damaged = sample;
            const int flips = 1 + static_cast<int>(random() % 4);
            // The same position may be drawn twice, or the old value drawn again, so a round can
            // leave the sample unchanged; it then simply has to decode.
            for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
            ExpectWellBehaved(damaged);
        }
    }
}

}  // namespace
