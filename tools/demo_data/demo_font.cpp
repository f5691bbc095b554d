// The demo's system font, "Charcoal.ttf": the 5 x 7 pixel letters of the demo art as a TrueType
// font, one square outline per lit pixel, so that the text the data sets in the system family
// (titles, button labels) shows on the demo. Lower case is drawn as upper case.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_art.hpp"
#include "kit/byte_writer.hpp"
#include "kit/sfnt_writer.hpp"

namespace demo {

namespace {

// Ascender minus descender equals the em (800 + 200 = 1000). Letters stand on the baseline at y =
// 0 and fill at most x 0..500 and y 0..700, so the advance of 600 leaves one blank pixel column
// between them.
constexpr std::int16_t kUnitsPerEm = 1000;
constexpr std::int16_t kPixel = 100;  // one pixel of the 5 x 7 letters
constexpr std::int16_t kAdvance = 6 * kPixel;
constexpr std::int16_t kAscender = 800;
constexpr std::int16_t kDescender = -200;
constexpr std::int16_t kCapTop = 7 * kPixel;

// The array of five admits only four-letter literals plus their terminator. Going through uint8_t
// keeps a negative char from spreading its sign over the higher bytes; "cmap" gives 0x636D6170.
constexpr std::uint32_t Tag(const char (&text)[5]) {
    return (std::uint32_t{static_cast<std::uint8_t>(text[0])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(text[1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(text[2])} << 8) | std::uint32_t{static_cast<std::uint8_t>(text[3])};
}

using Bytes = std::vector<std::uint8_t>;

// TrueType stores numbers with the high byte first. Bits above the low 16 are dropped without
// notice, so callers must pass values that fit.
void U16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}
// Negative values become two's complement: -100 is written as FF 9C.
void I16(Bytes& out, std::int32_t value) {
    U16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
}
void U32(Bytes& out, std::uint32_t value) {
    U16(out, value >> 16);
    U16(out, value & 0xFFFF);
}

struct Box {
    std::int16_t x_min = 0;
    std::int16_t y_min = 0;
    std::int16_t x_max = 0;
    std::int16_t y_max = 0;
};

// A glyph of one square contour per lit pixel, each clockwise as TrueType wants outer contours.
Bytes Outline(const std::array<std::uint8_t, 7>& rows, Box& box) {
    // Every lit pixel adds exactly four consecutive points. The contour count, the end-point
    // indexes and the caller's point maximum all rest on that.
    std::vector<std::array<std::int16_t, 2>> points;
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Bit 4 is the leftmost column and bit 0 the rightmost: a row of 0x11 lights columns 0
            // and 4.
            if ((rows[static_cast<std::size_t>(row)] >> (4 - column) & 1) == 0) continue;
            const auto x0 = static_cast<std::int16_t>(column * kPixel);
            const auto x1 = static_cast<std::int16_t>(x0 + kPixel);
            // Rows count downwards while font y grows upwards: row 0 covers y 600..700 and row 6
            // covers 0..100.
            const auto y1 = static_cast<std::int16_t>(kCapTop - row * kPixel);
            const auto y0 = static_cast<std::int16_t>(y1 - kPixel);
            points.push_back({x0, y0});
            points.push_back({x0, y1});
            points.push_back({x1, y1});
            points.push_back({x1, y0});
        }
    }
    Bytes out;
    // A glyph without lit pixels stays zero bytes long, which the offset table expresses as two
    // equal offsets, and its box keeps the zeros.
    if (points.empty()) return out;
    // Seeded from a real point, because starting at zero would hold x_min at 0 for a letter whose
    // leftmost pixel is further right.
    box = {points[0][0], points[0][1], points[0][0], points[0][1]};
    for (const auto& p : points) {
        box.x_min = std::min(box.x_min, p[0]);
        box.y_min = std::min(box.y_min, p[1]);
        box.x_max = std::max(box.x_max, p[0]);
        box.y_max = std::max(box.y_max, p[1]);
    }
    const std::size_t contours = points.size() / 4;
    // The contour count must stay in the first two bytes, since DemoFont_SystemFont reads it back
    // from there.
    I16(out, static_cast<std::int32_t>(contours));
    I16(out, box.x_min);
    I16(out, box.y_min);
    I16(out, box.x_max);
    I16(out, box.y_max);
    // Index of the last point of each contour: 3, 7, 11 and so on.
    for (std::size_t c = 0; c < contours; ++c) U16(out, static_cast<std::uint32_t>(c * 4 + 3));
    U16(out, 0);                                          // no instructions
    for (std::size_t i = 0; i < points.size(); ++i) out.push_back(0x01);  // on the curve, 16-bit deltas
    // All x deltas come before all y deltas, and each run starts from 0 and carries on across
    // contours. A first pixel in column 0 has x values 0, 0, 100, 100, stored as 0, 0, 100, 0.
    std::int32_t previous = 0;
    for (const auto& p : points) {
        I16(out, p[0] - previous);
        previous = p[0];
    }
    previous = 0;
    for (const auto& p : points) {
        I16(out, p[1] - previous);
        previous = p[1];
    }
    while (out.size() % 4 != 0) out.push_back(0);
    return out;
}

Bytes NameTable() {
    const std::array<std::pair<std::uint16_t, std::u16string_view>, 2> names = {
        {{1, u"Demo System"}, {4, u"Demo System"}}};
    Bytes strings;
    Bytes out;
    U16(out, 0);
    U16(out, static_cast<std::uint32_t>(names.size()));
    // Offset of the string storage: the 6-byte header plus two 12-byte records, 30.
    U16(out, static_cast<std::uint32_t>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        U16(out, 3);       // Windows
        U16(out, 1);       // Unicode BMP
        U16(out, 0x0409);  // English
        U16(out, id);
        U16(out, static_cast<std::uint32_t>(text.size() * 2));
        // Offset within the storage, taken before this text is appended. Each text is 22 bytes
        // long, so the offsets are 0 and 22.
        U16(out, static_cast<std::uint32_t>(strings.size()));
        for (const char16_t c : text) U16(strings, c);
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

}  // namespace

// Collects the outlines and the character map first, since the glyph count, offsets and maxima
// they yield feed the tables built afterwards. The position in glyphs and boxes is the glyph
// number, so both lists must grow together.
std::vector<std::uint8_t> DemoFont_SystemFont() {
    // Glyph 0 is the missing-glyph box's place (left empty), 1 the blank, then the letters.
    std::vector<Bytes> glyphs = {{}, {}};
    std::vector<Box> boxes = {{}, {}};
    std::vector<std::pair<std::uint16_t, std::uint16_t>> map = {{' ', 1}};  // character, glyph
    for (int c = 33; c < 127; ++c) {
        if (c >= 'a' && c <= 'z') continue;  // mapped to the capitals below
        const std::optional<std::array<std::uint8_t, 7>> rows = Art_GlyphRows(static_cast<char>(c));
        // A character without art gets no map entry, so looking it up ends at glyph 0.
        if (!rows) continue;
        Box box;
        glyphs.push_back(Outline(*rows, box));
        boxes.push_back(box);
        const auto glyph = static_cast<std::uint16_t>(glyphs.size() - 1);
        map.emplace_back(static_cast<std::uint16_t>(c), glyph);
        if (c >= 'A' && c <= 'Z') map.emplace_back(static_cast<std::uint16_t>(c - 'A' + 'a'), glyph);
    }
    // Format 4 needs ascending character codes, but the loop adds each small letter right after
    // its capital: 65, 97, 66, 98.
    std::sort(map.begin(), map.end());
    const auto glyph_count = static_cast<std::uint16_t>(glyphs.size());

    Bytes glyf;
    Bytes loca;
    std::uint16_t max_points = 0;
    std::uint16_t max_contours = 0;
    for (const Bytes& glyph : glyphs) {
        U32(loca, static_cast<std::uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), glyph.begin(), glyph.end());
        if (!glyph.empty()) {
            const auto contours = static_cast<std::uint16_t>((glyph[0] << 8) | glyph[1]);
            max_contours = std::max(max_contours, contours);
            max_points = std::max<std::uint16_t>(max_points, static_cast<std::uint16_t>(contours * 4));
        }
    }
    // One offset more than there are glyphs, so that the last glyph's length can be worked out
    // too.
    U32(loca, static_cast<std::uint32_t>(glyf.size()));

    Bytes head;
    U32(head, 0x00010000);
    U32(head, 0x00010000);  // revision
    U32(head, 0);           // checksum adjustment, not checked by the readers
    U32(head, 0x5F0F3CF5);
    U16(head, 0x000B);
    U16(head, kUnitsPerEm);
    for (int i = 0; i < 4; ++i) U32(head, 0);  // created, modified
    I16(head, 0);
    I16(head, -kPixel);
    I16(head, 5 * kPixel);
    I16(head, kCapTop);
    U16(head, 0);   // style
    U16(head, 8);   // smallest readable size
    I16(head, 2);   // direction hint
    // Must agree with the 32-bit entries written to loca.
    I16(head, 1);   // long offsets
    I16(head, 0);

    Bytes hhea;
    U32(hhea, 0x00010000);
    I16(hhea, kAscender);
    I16(hhea, kDescender);
    I16(hhea, 100);  // line gap
    U16(hhea, static_cast<std::uint32_t>(kAdvance));
    I16(hhea, 0);
    I16(hhea, kPixel);
    I16(hhea, 5 * kPixel);
    I16(hhea, 1);
    I16(hhea, 0);
    I16(hhea, 0);
    for (int i = 0; i < 4; ++i) I16(hhea, 0);
    I16(hhea, 0);
    // Equal to the glyph count, so hmtx holds a full advance and bearing pair for every glyph.
    U16(hhea, glyph_count);

    Bytes hmtx;
    for (const Box& box : boxes) {
        U16(hmtx, static_cast<std::uint32_t>(kAdvance));
        I16(hmtx, box.x_min);
    }

    Bytes maxp;
    U32(maxp, 0x00010000);
    U16(maxp, glyph_count);
    U16(maxp, max_points);
    U16(maxp, max_contours);
    U16(maxp, 0);
    U16(maxp, 0);
    U16(maxp, 2);  // zones
    for (int i = 0; i < 8; ++i) U16(maxp, 0);

    // Format 4, one segment per character and the closing 0xFFFF segment.
    Bytes cmap;
    const auto segments = static_cast<std::uint16_t>(map.size() + 1);
    Bytes sub;
    U16(sub, 4);
    // Length in bytes: 14 of header, 2 reserved and four 2-byte arrays with one entry per segment.
    U16(sub, static_cast<std::uint32_t>(16 + 8 * segments));
    U16(sub, 0);
    U16(sub, static_cast<std::uint32_t>(segments * 2));
    // Finds the largest power of two not above the segment count. For 70 segments that is 64 with
    // selector 6, and the three fields become 128, 6 and 12.
    std::uint16_t search = 1;
    std::uint16_t selector = 0;
    while (search * 2 <= segments) {
        search = static_cast<std::uint16_t>(search * 2);
        ++selector;
    }
    U16(sub, static_cast<std::uint32_t>(search * 2));
    U16(sub, selector);
    U16(sub, static_cast<std::uint32_t>(segments * 2 - search * 2));
    for (const auto& [c, g] : map) U16(sub, c);
    U16(sub, 0xFFFF);
    U16(sub, 0);  // reserved
    for (const auto& [c, g] : map) U16(sub, c);
    U16(sub, 0xFFFF);
    // The reader adds this delta to the character modulo 65536. For the blank, 1 - 32 is stored as
    // 0xFFE1, and 32 + 0xFFE1 wraps to glyph 1.
    for (const auto& [c, g] : map) U16(sub, static_cast<std::uint16_t>(g - c));
    // Takes the closing 0xFFFF to glyph 0.
    U16(sub, 1);
    // A zero range offset tells the reader to use the delta alone, so no glyph array follows.
    for (std::uint16_t i = 0; i < segments; ++i) U16(sub, 0);
    U16(cmap, 0);
    U16(cmap, 1);
    U16(cmap, 3);
    U16(cmap, 1);
    // The subtable starts after the 4-byte header and its single 8-byte record.
    U32(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());

    Bytes post;
    // Version 3 carries no glyph names, so the 32-byte header is the whole table.
    U32(post, 0x00030000);
    for (int i = 0; i < 7; ++i) U32(post, 0);

    return kit::Sfnt_Write(kit::kSfntVersionTrueType, {{Tag("cmap"), cmap},
                                                       {Tag("glyf"), glyf},
                                                       {Tag("head"), head},
                                                       {Tag("hhea"), hhea},
                                                       {Tag("hmtx"), hmtx},
                                                       {Tag("loca"), loca},
                                                       {Tag("maxp"), maxp},
                                                       {Tag("name"), NameTable()},
                                                       {Tag("post"), post}});
}

}  // namespace demo
