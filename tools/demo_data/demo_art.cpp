// Canvas drawing and the conversions to the classic picture, sprite, icon and pattern formats.
#include "demo_data/demo_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "kit/cicn_writer.hpp"
#include "kit/pict_writer.hpp"
#include "kit/rled_writer.hpp"

namespace demo {

namespace {

// Saturates instead of wrapping, so a brightened channel of 300 becomes 255 rather than 44.
std::uint8_t Clamp8(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Palette indexes for an indexed picture: every distinct colour once, in order of first use.
struct Indexed {
    // Position in this table equals the index given to the colour. It holds at most 256 entries.
    std::vector<kit::ColorEntry> colors;
    // One entry per pixel, row by row from the top, in step with mask.
    std::vector<std::uint8_t> indexes;
    // 1 where the pixel's alpha is at least 128, otherwise 0.
    std::vector<std::uint8_t> mask;
};

// Converts a canvas in one pass, giving each new colour the next free index. Partial alpha is
// lost: a pixel is either opaque or masked out.
Indexed Index(const Canvas& canvas) {
    Indexed result;
    std::map<std::uint32_t, std::uint8_t> lookup;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgba c = canvas.Get(x, y);
            const bool opaque = c.a >= 128;
            // All transparent pixels share key 0 with opaque black, so they use one black table
            // entry and only the mask tells them apart.
            const std::uint32_t key = opaque ? (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b : 0;
            auto it = lookup.find(key);
            if (it == lookup.end()) {
                // An indexed icon holds at most 256 colours; further ones take the last entry.
                const auto index = static_cast<std::uint8_t>(std::min<std::size_t>(lookup.size(), 255));
                if (lookup.size() < 256) {
                    result.colors.push_back(
                        kit::ColorEntry_FromRgb8(index, opaque ? c.r : 0, opaque ? c.g : 0, opaque ? c.b : 0));
                }
                // Colours beyond the limit are remembered here too, but add nothing to the table.
                // The 257th distinct colour gets index 255 and so appears as the 256th.
                it = lookup.emplace(key, index).first;
            }
            result.indexes.push_back(it->second);
            result.mask.push_back(opaque ? 1 : 0);
        }
    }
    return result;
}

}  // namespace

// A level of 256 leaves the colour unchanged and 128 halves it: 200 * 128 / 256 = 100. Higher
// levels brighten until a channel saturates. Alpha is kept.
Rgba Rgba_Scale(Rgba colour, int level) {
    return {Clamp8(colour.r * level / 256), Clamp8(colour.g * level / 256), Clamp8(colour.b * level / 256), colour.a};
}

// Weight 0 gives a and 256 gives b, alpha included. With weight 150, a channel going from 100 to
// 200 becomes 100 + 15000 / 256 = 158.
Rgba Rgba_Mix(Rgba a, Rgba b, int weight) {
    auto mix = [weight](int x, int y) { return Clamp8(x + (y - x) * weight / 256); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// Pixels are stored row by row, four bytes each in the order red, green, blue, alpha. Get, Set and
// Rgb rely on this layout.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

// Reading outside the canvas yields transparent black, so callers can probe neighbours at the
// border without their own range check.
Rgba Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Writes outside the canvas are dropped, which clips every shape drawn through this method. The
// colour replaces the old pixel, alpha included, with no blending.
void Canvas::Set(int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

// A zero or negative width or height draws nothing, because the loops never start.
void Canvas::FillRect(int x, int y, int width, int height, Rgba colour) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) Set(column, row, colour);
    }
}

// The border lies inside the given rectangle: with x 10 and width 5, the right edge is column 14.
// Corners are painted twice, which is harmless since Set overwrites.
void Canvas::FrameRect(int x, int y, int width, int height, Rgba colour) {
    FillRect(x, y, width, 1, colour);
    FillRect(x, y + height - 1, width, 1, colour);
    FillRect(x, y, 1, height, colour);
    FillRect(x + width - 1, y, 1, height, colour);
}

// Drops alpha without blending, so a transparent pixel still contributes its stored colour.
std::vector<std::uint8_t> Canvas::Rgb() const {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels_.size() / 4 * 3);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        rgb.insert(rgb.end(), {pixels_[i], pixels_[i + 1], pixels_[i + 2]});
    }
    return rgb;
}

// Even-odd test at the pixel's centre: each edge crossing to the right of it flips the result. In
// a square from 0 to 10, pixel (3, 3) has its centre at 3.5 and only the right edge counts, so it
// is inside. An empty polygon contains nothing.
bool Art_PixelInPolygon(const std::vector<FixedPoint>& polygon, int x, int y) {
    const std::int64_t px = std::int64_t{x} * kFixedOne + kFixedOne / 2;
    const std::int64_t py = std::int64_t{y} * kFixedOne + kFixedOne / 2;
    bool inside = false;
    // j trails i by one and starts at the last point, which closes the outline without repeating
    // the first point.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const FixedPoint& a = polygon[i];
        const FixedPoint& b = polygon[j];
        // Skips edges that don't span the centre's row, horizontal ones included, so dy below is
        // never zero. A point exactly on the row counts as not below it, so a vertex shared by two
        // edges isn't counted twice.
        if ((a.y > py) == (b.y > py)) continue;
        // The edge crosses the pixel's row: compare x at the crossing, both sides scaled by the
        // edge's height so that no division rounds.
        const std::int64_t dy = b.y - a.y;
        const std::int64_t lhs = (px - a.x) * dy;
        const std::int64_t rhs = (py - a.y) * (b.x - a.x);
        // Multiplying by a negative dy reverses the inequality, hence the two comparisons.
        if (dy > 0 ? lhs < rhs : lhs > rhs) inside = !inside;
    }
    return inside;
}

// Turns clockwise about the canvas centre, with v pointing up at 0 degrees while canvas y grows
// downward. At 0 degrees a point lands at (u, -v) from the centre, at 90 degrees at (v, u).
FixedPoint Art_RotateOntoCanvas(std::int64_t u, std::int64_t v, int degrees, int width, int height) {
    // The sine and cosine are rounded to 16.16 once per angle, so every point of a frame uses the
    // same integer factors.
    const double radians = degrees * std::numbers::pi / 180.0;
    const auto c = static_cast<std::int64_t>(std::lround(std::cos(radians) * kFixedOne));
    const auto s = static_cast<std::int64_t>(std::lround(std::sin(radians) * kFixedOne));
    // Both products carry the scale twice, so one division brings them back to fixed point.
    const std::int64_t x = (u * c + v * s) / kFixedOne;
    const std::int64_t y = (u * s - v * c) / kFixedOne;
    return {x + std::int64_t{width} * kFixedOne / 2, y + std::int64_t{height} * kFixedOne / 2};
}

// Draws a lit sphere centred on the canvas, leaving pixels outside the circle as they were. The
// radius must be at least 1, since the shading divides by it. With bands at 0 the second colour is
// unused.
void Art_ShadedDisc(Canvas& canvas, int radius, Rgba base, Rgba second, int bands) {
    const int cx = canvas.Width() / 2;
    const int cy = canvas.Height() / 2;
    const std::int64_t r2 = std::int64_t{radius} * radius;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const std::int64_t dx = x - cx;
            const std::int64_t dy = y - cy;
            const std::int64_t d2 = dx * dx + dy * dy;
            if (d2 > r2) continue;
            // Light from the upper left: brighter where (-dx - dy) is large, with a soft terminator.
            const double z = std::sqrt(static_cast<double>(r2 - d2)) / radius;
            // The centre has z = 1 and gets 0.25 + 0.55 = 0.8, a level of 204. The lower right rim
            // would go negative and is held at 0.08, so the dark side stays faintly visible.
            const double light = std::clamp(0.25 + 0.55 * z + 0.35 * static_cast<double>(-dx - dy) / radius, 0.08, 1.0);
            Rgba colour = base;
            if (bands > 0) {
                // Splits the height into bands * 2 stripes, of which the odd ones are tinted. For
                // radius 10 and 2 bands, rows 0 to 5 give stripe 0, row 6 gives 24 / 21 = 1, and
                // the last row gives 80 / 21 = 3.
                const int band = static_cast<int>((dy + radius) * bands * 2 / (2 * radius + 1));
                if (band % 2 == 1) colour = Rgba_Mix(base, second, 150);
            }
            canvas.Set(x, y, Rgba_Scale(colour, static_cast<int>(light * 256)));
        }
    }
}

// The picture is built from Rgb, so transparency is not carried over.
std::vector<std::uint8_t> Art_Pict(const Canvas& canvas) {
    return kit::Pict_WriteSimple(kit::PictBits_Direct32(canvas.Width(), canvas.Height(), canvas.Rgb()));
}

// Needs at least one frame, and all frames should share the first one's size, because the sheet is
// sized from it alone.
std::vector<std::uint8_t> Art_Rled(const std::vector<Canvas>& frames) {
    kit::RledWriter sheet(static_cast<std::uint16_t>(frames.front().Width()),
                          static_cast<std::uint16_t>(frames.front().Height()));
    for (const Canvas& frame : frames) sheet.ImageFrame(frame.Pixels());
    return sheet.Take();
}

std::vector<std::uint8_t> Art_Cicn(const Canvas& canvas) {
    const Indexed indexed = Index(canvas);
    kit::CicnWriter writer = kit::CicnWriter::Sized(canvas.Width(), canvas.Height(), 8);
    writer.colors = indexed.colors;
    writer.indexes = indexed.indexes;
    writer.mask = indexed.mask;
    return writer.Build();
}

// Unlike the icon, the pattern gets no mask, so transparent pixels take the colour of their index,
// normally black.
std::vector<std::uint8_t> Art_Ppat(const Canvas& canvas) {
    const Indexed indexed = Index(canvas);
    kit::PpatWriter writer = kit::PpatWriter::Sized(canvas.Width(), canvas.Height(), 8);
    writer.colors = indexed.colors;
    writer.indexes = indexed.indexes;
    return writer.Build();
}

}  // namespace demo

namespace demo {

namespace {

// Each glyph: seven rows of five bits, the leftmost pixel in bit 4.
struct Glyph {
    // Letters are stored in upper case only; lookups fold lower case first.
    char c;
    std::array<std::uint8_t, 7> rows;
};

// In 'A', the top row 0x0E is binary 01110 and lights the three middle columns. The array size
// must be raised when a glyph is added.
constexpr std::array<Glyph, 42> kGlyphs = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
}};

}  // namespace

// Returns nothing for a character without a glyph, the space included.
std::optional<std::array<std::uint8_t, 7>> Art_GlyphRows(char c) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == upper) return glyph.rows;
    }
    return std::nullopt;
}

// Each character takes five columns plus a one-column gap, and the gap after the last is left out:
// "AB" at scale 2 measures 24 - 2 = 22.
int Art_TextWidth(const char* text, int scale) {
    int width = 0;
    for (const char* p = text; *p != '\0'; ++p) width += 6 * scale;
    return width > 0 ? width - scale : 0;
}

// Draws with (x, y) as the top left corner and returns the pen advance, which includes the last
// gap: 24 for "AB" at scale 2, where Art_TextWidth gives 22.
int Art_Text(Canvas& canvas, int x, int y, const char* text, Rgba colour, int scale) {
    int pen = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.c != c) continue;
            for (int row = 0; row < 7; ++row) {
                for (int column = 0; column < 5; ++column) {
                    // Column 0 reads bit 4, the leftmost pixel, and column 4 reads bit 0.
                    if ((glyph.rows[static_cast<std::size_t>(row)] >> (4 - column) & 1) != 0) {
                        canvas.FillRect(pen + column * scale, y + row * scale, scale, scale, colour);
                    }
                }
            }
        }
        // Advances even when no glyph matched, so spaces and unknown characters leave a blank
        // cell.
        pen += 6 * scale;
    }
    return pen - x;
}

}  // namespace demo
