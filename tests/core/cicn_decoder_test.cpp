// The colour icon and pixel pattern decoders against resources written by our own writers:
// palettes, pixel sizes, masks, size limits and every refusal with its one Warn line.
#include "core/cicn_decoder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "kit/cicn_writer.hpp"
#include "support/image_probe.hpp"
#include "support/log_capture.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testkit::Rgba;

// Feeds the two decoders resources built in memory and compares the decoded pixels and the exact
// log lines. A case holds a function that builds its bytes, and one parameterised test serves both
// decoders, choosing by Kind. Refusal cases generally begin with a small valid icon or pattern and
// spoil one field, so the message shows which check stopped it. The robustness tests at the end
// expect no particular image: they cut or damage valid samples and hold the decoders to one rule,
// an image without a log line or no image with exactly one.
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};

// Gives the text the form in which the log records it at Warn level, so a case can state the bare
// message.
std::string Warn(std::string_view text) {
    return testkit::LogLine(game::kLogWarn, text);
}

// Colour i of the test palettes; low bytes of the 16-bit components are noise the decoder must drop.
Rgba TestColor(int index) {
    // The three channels differ for a given index, so swapped channels show up. Index 2 gives (34,
    // 237, 42). The factor 17 keeps red within a byte up to index 15, the highest used here, where
    // it reaches 255.
    return {static_cast<std::uint8_t>(17 * index), static_cast<std::uint8_t>(255 - 9 * index), static_cast<std::uint8_t>(40 + index), 255};
}

// Puts the 8-bit channel in the high byte of the 16-bit component: red 17 of index 1 becomes
// 0x11A5. A decoder that took the low byte would return the filler.
kit::ColorEntry TestEntry(int index) {
    const Rgba c = TestColor(index);
    return {static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(c[0] << 8 | 0xA5), static_cast<std::uint16_t>(c[1] << 8 | 0x5A),
            static_cast<std::uint16_t>(c[2] << 8 | 0xFF)};
}

// An entry carries its own index, so the list may leave gaps; {9, 15} defines those two colours
// and nothing else.
std::vector<kit::ColorEntry> TestTable(std::initializer_list<int> indexes) {
    std::vector<kit::ColorEntry> table;
    for (const int i : indexes) table.push_back(TestEntry(i));
    return table;
}

// What a case feeds in and the log lines it must cause; a successful decode expects none.
struct Fixture {
    Bytes bytes;
    std::vector<std::string> lines;
};

struct Probe {
    std::int32_t x = 0;
    std::int32_t y = 0;
    Rgba rgba{};
};

enum class Kind { kCicn, kPpat };

struct IconCase {
    std::string name;
    Kind kind = Kind::kCicn;
    // Called inside the running test rather than when the cases are listed, so expectations within
    // a builder are reported against that case.
    std::function<Fixture()> make;
    std::int32_t width = 0;  // 0: refused
    std::int32_t height = 0;
    std::vector<Probe> probes;
};

std::ostream& operator<<(std::ostream& out, const IconCase& c) {
    return out << c.name;
}

std::optional<game::DecodedImage> Decode(Kind kind, const Bytes& bytes) {
    return kind == Kind::kCicn ? game::Cicn_Decode(bytes) : game::Ppat_Decode(bytes);
}

class IconDecodeTest : public ::testing::TestWithParam<IconCase> {};

// Judges the log first, for success and refusal alike, then the size and finally the sampled
// pixels.
TEST_P(IconDecodeTest, GivesTheImageOrRefusesWithItsLine) {
    const IconCase& c = GetParam();
    const Fixture fixture = c.make();
    // Capturing starts after the resource is built, so only lines from the decoder are compared.
    testkit::LogCapture log;
    const std::optional<game::DecodedImage> image = Decode(c.kind, fixture.bytes);
    EXPECT_EQ(log.Lines(), fixture.lines);
    if (c.width == 0) {
        EXPECT_FALSE(image.has_value());
        return;
    }
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // ASSERT, because the probes below index into these pixels; a short buffer must end the test
    // first. A pixel takes four bytes.
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4);
    for (const Probe& probe : c.probes) {
        EXPECT_EQ(testkit::PixelAt(*image, probe.x, probe.y), probe.rgba) << "at (" << probe.x << ", " << probe.y << ")";
    }
}

// A 4x2 8-bit icon through entries 1..3, everything kept by the mask.
kit::CicnWriter SmallIcon() {
    kit::CicnWriter icon = kit::CicnWriter::Sized(4, 2, 8);
    icon.colors = TestTable({1, 2, 3});
    icon.indexes = {0, 1, 2, 3, 3, 2, 1, 0};
    return icon;
}

Fixture Good(const kit::CicnWriter& icon) {
    return {icon.Build(), {}};
}

// Builds the icon as it stands and expects exactly one Warn line with this text.
Fixture Refused(const kit::CicnWriter& icon, std::string line) {
    return {icon.Build(), {Warn(line)}};
}

Fixture Refused(const kit::PpatWriter& pattern, std::string line) {
    return {pattern.Build(), {Warn(line)}};
}

std::vector<IconCase> CicnCases() {
    std::vector<IconCase> cases;
    const auto add = [&](std::string name, std::function<Fixture()> make, std::int32_t width, std::int32_t height, std::vector<Probe> probes) {
        cases.push_back({std::move(name), Kind::kCicn, std::move(make), width, height, std::move(probes)});
    };
    // A size of 0 x 0 marks the case as refused for the shared test.
    const auto refuse = [&](std::string name, std::function<Fixture()> make) { cases.push_back({std::move(name), Kind::kCicn, std::move(make), 0, 0, {}}); };

    // Sets out what an icon pixel becomes: its table colour, white for an undefined index 0, and
    // transparent for any other undefined index. The mask wins over the palette: pixel (1, 1) has
    // the red index but is masked out, so it is clear.
    add("TableDefiningOnlyIndexOne",
        [] {
            kit::CicnWriter icon = kit::CicnWriter::Sized(4, 2, 8);
            icon.colors = {{1, 0xFF00, 0x0000, 0x00FF}};
            icon.indexes = {0, 1, 2, 1, 0, 1, 255, 0};
            icon.mask = {1, 1, 1, 1, 1, 0, 1, 0};
            return Good(icon);
        },
        4, 2, {{0, 0, kWhite}, {1, 0, kRed}, {2, 0, kClear}, {3, 0, kRed}, {0, 1, kWhite}, {1, 1, kClear}, {2, 1, kClear}, {3, 1, kClear}});
    // Cut to eight bits, 0x0100 would be index 0 and recolour the first pixel, which must stay
    // white. The entry still takes its place in the table, or the pixel data after it would be
    // read from the wrong offset.
    add("EntryValue0x0100IsSkippedButCounted",
        [] {
            kit::CicnWriter icon = kit::CicnWriter::Sized(2, 1, 8);
            icon.colors = {TestEntry(2), {0x0100, 0x1100, 0x2200, 0x3300}};
            icon.indexes = {0, 2};
            return Good(icon);
        },
        2, 1, {{0, 0, kWhite}, {1, 0, TestColor(2)}});
    // The field holds the number of entries less one, so 0xFFFF stands for -1 and an empty table.
    // The pattern decoder reads the same value differently, as its own case shows.
    add("EmptyTableWhenTheSizeFieldIs0xFFFF",
        [] {
            kit::CicnWriter icon = kit::CicnWriter::Sized(2, 1, 8);
            icon.colors = {};
            icon.table_size = 0xFFFF;
            icon.indexes = {0, 1};
            return Good(icon);
        },
        2, 1, {{0, 0, kWhite}, {1, 0, kClear}});
    // Reading from the low bits instead would return the four colours in reverse.
    add("TwoBitValuesMostSignificantFirst",
        [] {
            kit::CicnWriter icon = kit::CicnWriter::Sized(4, 1, 2);
            icon.colors = TestTable({1, 2, 3});
            icon.indexes = {3, 2, 1, 0};
            Bytes bytes = icon.Build();
            // The pixel row is the last two bytes: 0b11100100 and padding.
            EXPECT_EQ(bytes[bytes.size() - 2], 0b11100100);
            return Fixture{bytes, {}};
        },
        4, 1, {{0, 0, TestColor(3)}, {1, 0, TestColor(2)}, {2, 0, TestColor(1)}, {3, 0, kWhite}});
    // Ten pixels run into a second byte, where pixel 9 is the second bit from the top. Index 0 is
    // defined here, so it gets its table colour and not the default white.
    add("OneBit",
        [] {
            kit::CicnWriter icon = kit::CicnWriter::Sized(10, 1, 1);
            icon.colors = TestTable({0, 1});
            icon.indexes = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
            return Good(icon);
        },
        10, 1, {{0, 0, TestColor(1)}, {1, 0, TestColor(0)}, {9, 0, TestColor(1)}});
    // Three 4-bit pixels fill a byte and a half, yet the next row starts on a fresh byte. Index 4
    // has no entry and turns out clear.
    add("FourBitOddWidth",
        [] {
            kit::CicnWriter icon = kit::CicnWriter::Sized(3, 2, 4);
            icon.colors = TestTable({9, 15});
            icon.indexes = {15, 0, 9, 9, 4, 15};
            return Good(icon);
        },
        3, 2, {{0, 0, TestColor(15)}, {1, 0, kWhite}, {2, 0, TestColor(9)}, {0, 1, TestColor(9)}, {1, 1, kClear}, {2, 1, TestColor(15)}});
    // The table follows the mask and icon rows, so their padded lengths shift it: 82 + (6 + 10) x
    // 2 = 114 instead of 90.
    add("WideMaskAndIconRowsMoveTheTable",
        [] {
            kit::CicnWriter icon = SmallIcon();
            icon.mask_row_bytes = 6;
            icon.icon_row_bytes = 10;
            icon.row_bytes = 8;
            icon.mask = {1, 1, 1, 0, 0, 1, 1, 1};
            return Good(icon);
        },
        4, 2, {{0, 0, kWhite}, {2, 0, TestColor(2)}, {3, 0, kClear}, {0, 1, kClear}, {1, 1, TestColor(2)}});
    // Nine 8-bit pixels need 9 bytes and nine mask bits need 2, so the check must accept a row
    // that is just long enough.
    add("ExactRowLengthsAreEnough",
        [] {
            kit::CicnWriter icon = kit::CicnWriter::Sized(9, 1, 8);
            icon.colors = TestTable({5});
            icon.indexes = {5, 0, 0, 0, 0, 0, 0, 0, 5};
            icon.row_bytes = 9;
            icon.mask_row_bytes = 2;
            return Good(icon);
        },
        9, 1, {{8, 0, TestColor(5)}, {7, 0, kWhite}});
    // Width is -1 - (-5) = 4 and height 12 - 10 = 2. Only the differences matter; pixels are still
    // counted from the icon's own corner.
    add("BoundsAnywhereAndSigned",
        [] {
            kit::CicnWriter icon = SmallIcon();
            icon.top = 10;
            icon.bottom = 12;
            icon.left = -5;
            icon.right = -1;
            return Good(icon);
        },
        4, 2, {{1, 0, TestColor(1)}, {0, 1, TestColor(3)}});
    // The widest icon accepted, with its last pixel set to show that the row is read to the end;
    // 2049 is refused below.
    add("Width2048",
        [] {
            kit::CicnWriter icon = kit::CicnWriter::Sized(2048, 1, 1);
            icon.colors = TestTable({1});
            icon.indexes.assign(2048, 0);
            icon.indexes[2047] = 1;
            return Good(icon);
        },
        2048, 1, {{2047, 0, TestColor(1)}, {2046, 0, kWhite}});

    refuse("PayloadTooSmall", [] { return Fixture{Bytes(83, 0), {Warn("cicn: payload too small (83)")}}; });
    refuse("NotExtended", [] {
        kit::CicnWriter icon = SmallIcon();
        icon.row_bytes_flags = 0;
        return Refused(icon, "cicn: unsupported (non-extended) header (mask=0x0004)");
    });
    refuse("WrongTopBits", [] {
        kit::CicnWriter icon = SmallIcon();
        icon.row_bytes_flags = 0xA000;
        return Refused(icon, "cicn: unsupported (non-extended) header (mask=0xa004)");
    });
    // The flags are right here, 0x8004, but a wrong version shares the message about the header,
    // as a wrong pack type does in the next case.
    refuse("PixelMapVersion", [] {
        kit::CicnWriter icon = SmallIcon();
        icon.version = 4;
        return Refused(icon, "cicn: unsupported (non-extended) header (mask=0x8004)");
    });
    refuse("PackType", [] {
        kit::CicnWriter icon = SmallIcon();
        icon.pack_type = 1;
        return Refused(icon, "cicn: unsupported (non-extended) header (mask=0x8004)");
    });
    refuse("Width2049", [] {
        kit::CicnWriter icon = kit::CicnWriter::Sized(2049, 1, 1);
        icon.colors = TestTable({1});
        return Refused(icon, "cicn: invalid dimensions 2049x1");
    });
    refuse("Height2049", [] {
        kit::CicnWriter icon = kit::CicnWriter::Sized(1, 2049, 1);
        icon.colors = TestTable({1});
        return Refused(icon, "cicn: invalid dimensions 1x2049");
    });
    refuse("EmptyWidth", [] {
        kit::CicnWriter icon = SmallIcon();
        icon.right = icon.left;
        return Refused(icon, "cicn: invalid dimensions 0x2");
    });
    // Bottom 2 less top 5 gives -3, which the message must show with its sign.
    refuse("NegativeHeight", [] {
        kit::CicnWriter icon = SmallIcon();
        icon.top = 5;
        icon.bottom = 2;
        return Refused(icon, "cicn: invalid dimensions 4x-3");
    });
    for (const std::uint16_t pixel_size : {0, 3, 16, 32}) {
        refuse("PixelSize" + std::to_string(pixel_size), [pixel_size] {
            kit::CicnWriter icon = SmallIcon();
            icon.pixel_size = pixel_size;
            // Sixteen bytes hold four pixels even at 32 bits each, so the row length cannot be
            // what refuses the larger sizes.
            icon.row_bytes = 16;
            return Refused(icon, "cicn: unsupported bits-per-pixel " + std::to_string(pixel_size));
        });
    }
    refuse("PixelRowsTooShort", [] {
        kit::CicnWriter icon = kit::CicnWriter::Sized(9, 2, 4);
        icon.colors = TestTable({1});
        icon.row_bytes = 4;  // 9 four-bit pixels need 5
        return Refused(icon, "cicn: row bytes too small for 9x2");
    });
    refuse("MaskRowsTooShort", [] {
        kit::CicnWriter icon = SmallIcon();
        icon.mask_row_bytes = 0;
        return Refused(icon, "cicn: row bytes too small for 4x2");
    });
    refuse("PaletteHeaderOutOfRange", [] {
        Bytes bytes = SmallIcon().Build();
        // The table starts at 82 + (2 + 2) x 2: the mask and icon rows of a 4x2 icon.
        bytes.resize(90 + 7);
        return Fixture{bytes, {Warn("cicn: palette header out of range (offset 90)")}};
    });
    refuse("TruncatedPalette", [] {
        kit::CicnWriter icon = SmallIcon();
        icon.indexes.clear();
        icon.row_bytes = 4;
        Bytes bytes = icon.Build();
        // Offset 90, the 8-byte header and three 8-byte entries make 122; one byte less cuts into
        // the last entry.
        bytes.resize(90 + 8 + 3 * 8 - 1);
        return Fixture{bytes, {Warn("cicn: truncated palette")}};
    });
    refuse("RasterOutOfRange", [] {
        Bytes bytes = SmallIcon().Build();
        // The pixels come last in an icon, so losing the final byte shortens the raster and not
        // the palette.
        bytes.pop_back();
        return Fixture{bytes, {Warn("cicn: colour raster out of range")}};
    });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cicn, IconDecodeTest, ::testing::ValuesIn(CicnCases()), [](const auto& info) { return info.param.name; });

// An 8x2 8-bit pattern through entries 1 and 2.
kit::PpatWriter SmallPattern() {
    kit::PpatWriter pattern = kit::PpatWriter::Sized(8, 2, 8);
    pattern.colors = TestTable({1, 2});
    pattern.indexes = {1, 2, 0, 1, 2, 0, 1, 2, 2, 1, 0, 2, 1, 0, 2, 1};
    return pattern;
}

std::vector<IconCase> PpatCases() {
    std::vector<IconCase> cases;
    const auto add = [&](std::string name, std::function<Fixture()> make, std::int32_t width, std::int32_t height, std::vector<Probe> probes) {
        cases.push_back({std::move(name), Kind::kPpat, std::move(make), width, height, std::move(probes)});
    };
    const auto refuse = [&](std::string name, std::function<Fixture()> make) { cases.push_back({std::move(name), Kind::kPpat, std::move(make), 0, 0, {}}); };

    // The size field holds the count less one, so a value of 1 means two entries, and both colours
    // must appear.
    add("TableOfSizeOneSetsBothEntries",
        [] {
            kit::PpatWriter pattern = kit::PpatWriter::Sized(8, 2, 1);
            pattern.colors = TestTable({0, 1});
            pattern.indexes = {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0};
            EXPECT_EQ(pattern.colors.size() - 1, 1u);
            return Fixture{pattern.Build(), {}};
        },
        8, 2, {{0, 0, TestColor(0)}, {1, 0, TestColor(1)}, {0, 1, TestColor(1)}, {7, 1, TestColor(0)}});
    // Patterns have no mask and no transparent default: an undefined index is black with full
    // alpha, for 0 and 200 alike, where an icon would give white and clear.
    add("UnsetIndexIsOpaqueBlack",
        [] {
            kit::PpatWriter pattern = kit::PpatWriter::Sized(3, 1, 8);
            pattern.colors = TestTable({1});
            pattern.indexes = {0, 1, 200};
            return Fixture{pattern.Build(), {}};
        },
        3, 1, {{0, 0, kBlack}, {1, 0, TestColor(1)}, {2, 0, kBlack}});
    add("TwoAndFourBitPixels",
        [] {
            kit::PpatWriter pattern = kit::PpatWriter::Sized(5, 1, 2);
            pattern.colors = TestTable({0, 1, 2, 3});
            pattern.indexes = {3, 2, 1, 0, 3};
            return Fixture{pattern.Build(), {}};
        },
        5, 1, {{0, 0, TestColor(3)}, {1, 0, TestColor(2)}, {2, 0, TestColor(1)}, {3, 0, TestColor(0)}, {4, 0, TestColor(3)}});
    // Three 4-bit pixels need 2 bytes and the rows have 6. The probes in row 1 show that the
    // stride and not the width leads to the next row.
    add("FourBitRowsLongerThanNeeded",
        [] {
            kit::PpatWriter pattern = kit::PpatWriter::Sized(3, 2, 4);
            pattern.colors = TestTable({4, 11});
            pattern.indexes = {11, 4, 0, 0, 11, 4};
            pattern.row_bytes = 6;
            return Fixture{pattern.Build(), {}};
        },
        3, 2, {{0, 0, TestColor(11)}, {1, 0, TestColor(4)}, {2, 1, TestColor(4)}, {0, 1, kBlack}});
    // 0x0101 is 257, beyond any 8-bit pixel. The entry causes no refusal and no log line, entry 2
    // keeps its colour and index 0 stays unset.
    add("ValuesOfAtLeast256AreSkipped",
        [] {
            kit::PpatWriter pattern = SmallPattern();
            pattern.colors.push_back({0x0101, 0xFF00, 0xFF00, 0xFF00});
            return Fixture{pattern.Build(), {}};
        },
        8, 2, {{2, 0, kBlack}, {1, 0, TestColor(2)}});
    // The upper halves are filled with noise; the low sixteen bits still give 28 for the pixel map
    // and 78 for the pixels.
    add("OffsetsUseTheirLowSixteenBits",
        [] {
            kit::PpatWriter pattern = SmallPattern();
            pattern.map_offset = 0x7FFF0000u + 28;
            pattern.data_offset = 0x80000000u + 78;
            return Fixture{pattern.Build(), {}};
        },
        8, 2, {{0, 0, TestColor(1)}, {7, 1, TestColor(1)}});
    add("Width4096",
        [] {
            kit::PpatWriter pattern = kit::PpatWriter::Sized(4096, 1, 1);
            pattern.colors = TestTable({0, 1});
            pattern.indexes.assign(4096, 0);
            pattern.indexes[4095] = 1;
            return Fixture{pattern.Build(), {}};
        },
        4096, 1, {{4095, 0, TestColor(1)}, {4094, 0, TestColor(0)}});

    refuse("TooSmall", [] { return Fixture{Bytes(43, 0), {Warn("ppat: not a version-1 pixel pattern (43 bytes)")}}; });
    refuse("PatternType2", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.pattern_type = 2;
        const Bytes bytes = pattern.Build();
        return Fixture{bytes, {Warn("ppat: not a version-1 pixel pattern (" + std::to_string(bytes.size()) + " bytes)")}};
    });
    refuse("NegativeMapOffset", [] {
        kit::PpatWriter pattern = SmallPattern();
        // The low half is read as a signed 16-bit number, so 0x8000 becomes -32768.
        pattern.map_offset = 0x8000;
        return Refused(pattern, "ppat: invalid PixMap/pixel offsets (map -32768, pixels 78)");
    });
    refuse("ZeroDataOffset", [] {
        kit::PpatWriter pattern = SmallPattern();
        // Not zero as a 32-bit field, but its low sixteen bits are, and those are what the decoder
        // uses.
        pattern.data_offset = 0x00010000;
        return Refused(pattern, "ppat: invalid PixMap/pixel offsets (map 28, pixels 0)");
    });
    refuse("PixMapOutOfRange", [] {
        kit::PpatWriter pattern = SmallPattern();
        // Built once just to learn the length; the offset set from it leaves 45 bytes up to the
        // end, too few for the header.
        const std::size_t size = pattern.Build().size();
        pattern.map_offset = static_cast<std::uint32_t>(size - 45);
        return Refused(pattern, "ppat: PixMap header out of range (offset " + std::to_string(size - 45) + ")");
    });
    refuse("RowBytesFlagsBothSet", [] {
        kit::PpatWriter pattern = SmallPattern();
        // The 8 in the logged 0xc008 is the row length of eight 8-bit pixels; the flags share the
        // field with it.
        pattern.row_bytes_flags = 0xC000;
        return Refused(pattern, "ppat: unsupported rowBytes flags (0xc008)");
    });
    refuse("RowBytesNotAPixMap", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.row_bytes_flags = 0;
        return Refused(pattern, "ppat: unsupported rowBytes flags (0x0008)");
    });
    refuse("Width4097", [] {
        kit::PpatWriter pattern = kit::PpatWriter::Sized(4097, 1, 1);
        pattern.colors = TestTable({0, 1});
        return Refused(pattern, "ppat: invalid bounds 4097x1");
    });
    // Read as unsigned, 0xFFFE is 65534 and the height 1 - 65534 = -65533. Read as signed it would
    // be -2, giving a plausible height of 3, so this case tells the two apart. Icon bounds are
    // signed.
    refuse("BoundsAreUnsigned", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.top = 0xFFFE;
        pattern.bottom = 1;
        return Refused(pattern, "ppat: invalid bounds 8x-65533");
    });
    refuse("PixelMapVersion", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.version = 1;
        return Refused(pattern, "ppat: unsupported resolution words");
    });
    refuse("PackType", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.pack_type = 2;
        return Refused(pattern, "ppat: unsupported resolution words");
    });
    refuse("PixelSize16", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.pixel_size = 16;
        return Refused(pattern, "ppat: unsupported bits-per-pixel 16");
    });
    refuse("NoColorTable", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.table_offset = 0;
        return Refused(pattern, "ppat: missing ColorTable");
    });
    refuse("NegativeColorTableOffset", [] {
        kit::PpatWriter pattern = SmallPattern();
        // As a signed 16-bit offset this is -16, which is reported in the same way as no table at
        // all.
        pattern.table_offset = 0x0000FFF0;
        return Refused(pattern, "ppat: missing ColorTable");
    });
    refuse("ZeroRowBytes", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.row_bytes = 0;
        return Refused(pattern, "ppat: zero rowBytes");
    });
    refuse("RowsPastTheEndGiveTheFirstSuchRow", [] {
        kit::PpatWriter pattern = kit::PpatWriter::Sized(8, 4, 8);
        pattern.colors = TestTable({1, 2});
        const std::size_t size = pattern.Build().size();
        // Rows of 8 bytes from 20 bytes before the end: rows 0 and 1 fit, row 2 does not.
        pattern.data_offset = static_cast<std::uint32_t>(size - 20);
        // The colour table is broken too, but the rows are checked first.
        pattern.table_offset = static_cast<std::uint32_t>(size - 2);
        return Refused(pattern, "ppat: pixel raster out of range (row 2)");
    });
    refuse("ColorTableHeaderOutOfRange", [] {
        kit::PpatWriter pattern = SmallPattern();
        const std::size_t size = pattern.Build().size();
        // Leaves 7 bytes for a header of 8.
        pattern.table_offset = static_cast<std::uint32_t>(size - 7);
        return Refused(pattern, "ppat: ColorTable header out of range (offset " + std::to_string(size - 7) + ")");
    });
    refuse("TruncatedColorTable", [] {
        Bytes bytes = SmallPattern().Build();
        // In these patterns the colour table is written last, so the missing byte belongs to its
        // final entry and the pixels remain whole.
        bytes.pop_back();
        return Fixture{bytes, {Warn("ppat: truncated ColorTable")}};
    });
    // Here the field plus one is taken as 65536 entries, far more than the data holds, where an
    // icon takes the same value as an empty table.
    refuse("SizeField0xFFFFAsksFor65536Entries", [] {
        kit::PpatWriter pattern = SmallPattern();
        pattern.table_size = 0xFFFF;
        return Refused(pattern, "ppat: truncated ColorTable");
    });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ppat, IconDecodeTest, ::testing::ValuesIn(PpatCases()), [](const auto& info) { return info.param.name; });

// ---- Whatever the bytes: an image of the right size and no line, or nothing and one line ----

std::uint64_t LogSequence() {
    game::Logger& logger = game::Log_Instance();
    std::lock_guard<std::mutex> lock(logger.mutex);
    return logger.sequence;
}

// The rule for arbitrary input: an image comes with a full pixel buffer and no log line, a refusal
// with exactly one line.
void ExpectWellBehaved(Kind kind, const Bytes& bytes) {
    const std::uint64_t before = LogSequence();
    const auto image = Decode(kind, bytes);
    const std::uint64_t lines = LogSequence() - before;
    if (image) {
        EXPECT_EQ(lines, 0u);
        EXPECT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4);
    } else {
        EXPECT_EQ(lines, 1u);
    }
}

// Two plain 8-bit samples and two with packed pixels and widths that leave part of a row's last
// byte over. Their indexes run through values without a table entry, such as 2 in the pattern, so
// the defaults are exercised too.
std::vector<std::pair<Kind, Bytes>> Samples() {
    kit::CicnWriter icon = kit::CicnWriter::Sized(13, 5, 4);
    icon.colors = TestTable({1, 2, 3, 7});
    for (int i = 0; i < 65; ++i) icon.indexes.push_back(static_cast<std::uint8_t>(i % 9));
    kit::PpatWriter pattern = kit::PpatWriter::Sized(11, 3, 2);
    pattern.colors = TestTable({0, 1, 3});
    for (int i = 0; i < 33; ++i) pattern.indexes.push_back(static_cast<std::uint8_t>(i % 4));
    return {{Kind::kCicn, SmallIcon().Build()}, {Kind::kCicn, icon.Build()}, {Kind::kPpat, SmallPattern().Build()}, {Kind::kPpat, pattern.Build()}};
}

TEST(IconRobustnessTest, EveryTruncationIsRefusedOrDecodedCleanly) {
    for (const auto& [kind, sample] : Samples()) {
        // The whole sample must decode, or the cuts below would say nothing about truncation.
        ASSERT_TRUE(Decode(kind, sample).has_value());
        for (std::size_t size = 0; size < sample.size(); ++size) {
            // Adds the length of the cut to a failure message, since the loop covers each length
            // from 0 up to one byte short.
            SCOPED_TRACE(size);
            const Bytes cut(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(size));
            ExpectWellBehaved(kind, cut);
        }
    }
}

TEST(IconRobustnessTest, RandomDamageIsRefusedOrDecodedCleanly) {
    // A fixed seed makes the generator yield the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(77);
    for (const auto& [kind, sample] : Samples()) {
        for (int round = 0; round < 2000; ++round) {
            Bytes damaged = sample;
            const int flips = 1 + static_cast<int>(random() % 4);
            // Overwrites one to four bytes, perhaps the same one twice or with its old value. The
            // sample may thus still be valid, which is why either outcome is accepted.
            for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
            ExpectWellBehaved(kind, damaged);
        }
    }
}

}  // namespace
