// Colour icon and pixel pattern writers: fixed big-endian layouts with a colour table and packed pixels.
#include "kit/cicn_writer.hpp"

#include <algorithm>

namespace kit {

namespace {

// Serialises colour icons and pixel patterns from plain public fields that the caller fills in.
// Each Build settles the row lengths first, using an override or else the computed default, then
// writes the headers, packed pixels and colour table into a ByteWriter. The two layouts differ: an
// icon has its mask and 1-bit image first, then the colour table and the pixels, while a pattern
// has its pixels before the table and records offsets to its parts. Both share the packing and
// colour table helpers.
constexpr std::uint32_t kResolution72Dpi = 0x00480000;

void WriteColorTable(ByteWriter& out, const std::vector<ColorEntry>& colors, std::optional<std::uint16_t> table_size) {
    // The size field holds the count minus one, so 256 colours give 255, and an empty list wraps
    // to 0xFFFF. An override changes this field alone; the entries written still follow the list.
    out.U32BE(0).U16BE(0).U16BE(table_size.value_or(static_cast<std::uint16_t>(colors.size() - 1)));
    for (const ColorEntry& entry : colors) out.U16BE(entry.value).U16BE(entry.red).U16BE(entry.green).U16BE(entry.blue);
}

std::int32_t NonNegative(std::int32_t value) {
    return std::max(value, 0);
}

}  // namespace

std::uint16_t PixelRowBytes(std::int32_t width, std::uint32_t pixel_size) {
    // Rounds up to whole bytes, then to an even count: 17 pixels of 1 bit need 3 bytes and get 4.
    // A negative width counts as 0.
    std::uint32_t bytes = (static_cast<std::uint32_t>(NonNegative(width)) * pixel_size + 7) / 8;
    bytes += bytes & 1;
    return static_cast<std::uint16_t>(bytes);
}

std::vector<std::uint8_t> PackPixelRows(const std::vector<std::uint8_t>& values, std::int32_t width, std::int32_t height,
                                        std::uint32_t pixel_size, std::uint32_t row_bytes) {
    const auto w = static_cast<std::size_t>(NonNegative(width));
    const auto h = static_cast<std::size_t>(NonNegative(height));
    std::vector<std::uint8_t> out(row_bytes * h, 0);
    // Only sizes that divide a byte can be packed; any other leaves the rows zero, which is all a
    // resource with an unreadable pixel size needs.
    if (pixel_size == 0 || pixel_size > 8 || 8 % pixel_size != 0) return out;
    // Keeps the low bits of each value, so an oversized one cannot spill into neighbouring pixels.
    const std::uint32_t value_mask = (1u << pixel_size) - 1;
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t index = y * w + x;
            // Missing values leave their pixels at zero, so a short or empty list still gives rows
            // of full size.
            if (index >= values.size()) continue;
            const std::size_t bit = x * pixel_size;
            const std::size_t at = y * row_bytes + bit / 8;
            if (bit / 8 >= row_bytes) continue;  // a row length too short for the width keeps what fits
            // The leftmost pixel takes the highest bits. With 2-bit pixels, x = 1 starts at bit 2
            // and shifts by 4, so a value of 3 sets 0x30.
            const auto shift = static_cast<std::uint32_t>(8 - pixel_size - bit % 8);
            out[at] = static_cast<std::uint8_t>(out[at] | ((values[index] & value_mask) << shift));
        }
    }
    return out;
}

// The top and left edges stay 0, so the other two equal the height and width. Colours and pixel
// values are left for the caller to fill.
CicnWriter CicnWriter::Sized(std::int32_t width, std::int32_t height, std::uint16_t pixel_size) {
    CicnWriter writer;
    writer.bottom = static_cast<std::int16_t>(height);
    writer.right = static_cast<std::int16_t>(width);
    writer.pixel_size = pixel_size;
    return writer;
}

std::vector<std::uint8_t> CicnWriter::Build() const {
    const std::int32_t width = Width();
    const std::int32_t height = NonNegative(Height());
    // The chosen length goes into the header word and also drives the packing below, so an
    // override changes the real rows too.
    const std::uint16_t pixel_row = row_bytes.value_or(PixelRowBytes(width, pixel_size));
    const std::uint16_t mask_row = mask_row_bytes.value_or(PixelRowBytes(width, 1));
    const std::uint16_t icon_row = icon_row_bytes.value_or(PixelRowBytes(width, 1));

    ByteWriter out;
    // Pixel map.
    out.U32BE(0).U16BE(static_cast<std::uint16_t>(row_bytes_flags | pixel_row));
    out.I16BE(top).I16BE(left).I16BE(bottom).I16BE(right);
    out.U16BE(version).U16BE(pack_type).U32BE(0).U32BE(kResolution72Dpi).U32BE(kResolution72Dpi).U16BE(0);
    out.U16BE(pixel_size).U16BE(1).U16BE(pixel_size).U32BE(0).U32BE(0).U32BE(0);
    // Mask and 1-bit icon bitmap headers, then the icon data handle.
    out.U32BE(0).U16BE(mask_row).I16BE(top).I16BE(left).I16BE(bottom).I16BE(right);
    out.U32BE(0).U16BE(icon_row).I16BE(top).I16BE(left).I16BE(bottom).I16BE(right);
    out.U32BE(0);

    std::vector<std::uint8_t> mask_values = mask;
    // Clamping the product matters when the width is negative: cast straight to size_t it would
    // ask for a huge buffer.
    if (mask_values.empty()) mask_values.assign(static_cast<std::size_t>(NonNegative(width) * height), 1);
    // Packing at 1 bit keeps only the lowest bit, so a mask value of 2 would otherwise come out as
    // cut out.
    for (auto& value : mask_values) value = value != 0 ? 1 : 0;
    const std::vector<std::uint8_t> mask_bits = PackPixelRows(mask_values, width, height, 1, mask_row);
    out.Bytes(mask_bits);
    // The 1-bit icon: the mask's silhouette, which no colour reader uses.
    out.Bytes(PackPixelRows(mask_values, width, height, 1, icon_row));
    WriteColorTable(out, colors, table_size);
    out.Bytes(PackPixelRows(indexes, width, height, pixel_size, pixel_row));
    return out.Take();
}

PpatWriter PpatWriter::Sized(std::int32_t width, std::int32_t height, std::uint16_t pixel_size) {
    PpatWriter writer;
    writer.bottom = static_cast<std::uint16_t>(height);
    writer.right = static_cast<std::uint16_t>(width);
    writer.pixel_size = pixel_size;
    return writer;
}

std::vector<std::uint8_t> PpatWriter::Build() const {
    constexpr std::uint32_t kMapAt = 28;
    constexpr std::uint32_t kDataAt = kMapAt + 50;
    const std::int32_t width = Width();
    // With the bottom edge above the top the height is negative; unclamped, the unsigned cast
    // below would make the data size enormous.
    const std::int32_t height = NonNegative(Height());
    const std::uint16_t row = row_bytes.value_or(PixelRowBytes(width, pixel_size));
    const std::uint32_t data_size = std::uint32_t{row} * static_cast<std::uint32_t>(height);
    // Rounds the end of the pixels up to an even offset. Default rows are even already, so this
    // acts only on an odd override: 3 rows of 5 bytes end at 93 and the table goes to 94.
    const std::uint32_t table_at = (kDataAt + data_size + 1) & ~1u;

    ByteWriter out;
    // Pattern record: type, pixel map and data offsets, expanded-data fields, the 1-bit pattern.
    out.U16BE(pattern_type).U32BE(map_offset.value_or(kMapAt)).U32BE(data_offset.value_or(kDataAt));
    out.U32BE(0).U16BE(0xFFFF).U32BE(0).U64BE(0xAA55AA55AA55AA55ull);
    // Pixel map.
    out.U32BE(0).U16BE(static_cast<std::uint16_t>(row_bytes_flags | row));
    out.U16BE(top).U16BE(left).U16BE(bottom).U16BE(right);
    out.U16BE(version).U16BE(pack_type).U32BE(0).U32BE(kResolution72Dpi).U32BE(kResolution72Dpi).U16BE(0);
    out.U16BE(pixel_size).U16BE(1).U16BE(pixel_size).U32BE(0).U32BE(table_offset.value_or(table_at)).U32BE(0);
    out.Bytes(PackPixelRows(indexes, width, height, pixel_size, row));
    // Adds the zero byte that the rounding may have reserved, so the table really starts at the
    // offset computed for it.
    out.PadTo(table_at);
    WriteColorTable(out, colors, table_size);
    return out.Take();
}

}  // namespace kit
