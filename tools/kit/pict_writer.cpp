// PICT writer: opcodes on even offsets, PixMap and BitMap headers, colour tables and PackBits rows.
#include "kit/pict_writer.hpp"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

// Writes QuickDraw pictures as big-endian bytes into one growing buffer. The PictBits_ functions
// turn pixels into rows of stored bytes, and PictWriter::Bits puts a header, an optional colour
// table, rectangles and a mask region before those rows, packing them with PackBits_Encode where
// the layout calls for it. The constructor must leave a size word at offset 0, which Take fills in
// once everything else is written. A version call comes before the other opcodes and End after
// them; Pict_WriteSimple shows the full order.
bool IsDirectOpcode(std::uint16_t opcode) {
    return opcode == 0x009A || opcode == 0x009B;
}

// These opcodes carry a mask region between the transfer mode and the rows, which Bits has to
// write.
bool IsRegionOpcode(std::uint16_t opcode) {
    return opcode == 0x0091 || opcode == 0x0099 || opcode == 0x009B;
}

// Compares two units by byte offset without a bounds check, so both must lie wholly inside the
// row.
bool UnitsEqual(std::span<const std::uint8_t> row, std::size_t a, std::size_t b, std::size_t unit) {
    return std::memcmp(row.data() + a, row.data() + b, unit) == 0;
}

}  // namespace

// 255 * 257 is 65535, so full intensity stays full and the product fits 16 bits for any input.
ColorEntry ColorEntry_FromRgb8(std::uint16_t value, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {value, static_cast<std::uint16_t>(red * 257), static_cast<std::uint16_t>(green * 257),
            static_cast<std::uint16_t>(blue * 257)};
}

// Scans for runs and holds back unmatched units as a pending literal until a repeat run or the end
// flushes it. Count bytes count units, not bytes. With 1-byte units, 5 5 5 7 8 becomes FE 05
// (three fives), then 01 07 08 (two literals).
std::vector<std::uint8_t> PackBits_Encode(std::span<const std::uint8_t> row, std::size_t unit) {
    std::vector<std::uint8_t> out;
    const std::size_t units = row.size() / unit;
    // The pending literal, in units: where it starts in the row and how many units are not yet
    // written.
    std::size_t literal_start = 0;
    std::size_t literal_units = 0;
    const auto flush_literal = [&]() {
        while (literal_units > 0) {
            // A literal count byte holds the length less one, 0 to 127, so 300 pending units go
            // out as 128, 128 and 44.
            const std::size_t chunk = std::min<std::size_t>(literal_units, 128);
            out.push_back(static_cast<std::uint8_t>(chunk - 1));
            out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(literal_start * unit),
                       row.begin() + static_cast<std::ptrdiff_t>((literal_start + chunk) * unit));
            literal_start += chunk;
            literal_units -= chunk;
        }
    };
    std::size_t i = 0;
    while (i < units) {
        std::size_t run = 1;
        while (i + run < units && run < 128 && UnitsEqual(row, i * unit, (i + run) * unit, unit)) ++run;
        // A pair of equal units costs as much as a repeat run only at the start of a literal;
        // inside one, breaking it for a pair would cost a byte.
        if (run >= 3 || (run == 2 && literal_units == 0)) {
            // The pending literal precedes the run in the row, so it must be written first.
            flush_literal();
            // A repeat count is stored as 1 - run: a run of 2 gives 0xFF and 128 gives 0x81.
            // Stopping runs at 128 keeps clear of 0x80, which PackBits readers skip as a no-op.
            out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(1 - static_cast<int>(run))));
            out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i * unit),
                       row.begin() + static_cast<std::ptrdiff_t>((i + 1) * unit));
            i += run;
            literal_start = i;
        } else {
            if (literal_units == 0) literal_start = i;
            ++literal_units;
            ++i;
        }
    }
    flush_literal();
    // Only a unit above 1 can leave a remainder: a 5-byte row in 2-byte units has one byte over,
    // and the count 0 announces a single literal.
    if (row.size() % unit != 0) {
        out.push_back(0);
        out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(units * unit), row.end());
    }
    return out;
}

std::uint16_t PictBits_DefaultRowBytes(std::int32_t width, std::uint16_t pixel_size) {
    // Rounds bits up to whole bytes, then to an even count: 17 pixels of 1 bit give 3 bytes,
    // stored as 4.
    std::uint32_t bytes = (static_cast<std::uint32_t>(width) * pixel_size + 7) / 8;
    bytes += bytes & 1;
    return static_cast<std::uint16_t>(bytes);
}

// Takes one input byte per pixel, so `bits` needs width x height entries; any nonzero value sets
// the pixel.
PictBits PictBits_Bitmap1(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> bits) {
    PictBits result;
    result.pixmap = false;
    result.width = width;
    result.height = height;
    result.pixel_size = 1;
    result.row_bytes = PictBits_DefaultRowBytes(width, 1);
    for (std::int32_t y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(result.row_bytes, 0);
        for (std::int32_t x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (bits[static_cast<std::size_t>(y * width + x)] != 0) row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

PictBits PictBits_Indexed8(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> indexes,
                           std::vector<ColorEntry> colors, bool device_table) {
    PictBits result;
    result.width = width;
    result.height = height;
    result.pixel_size = 8;
    result.row_bytes = PictBits_DefaultRowBytes(width, 8);
    result.colors = std::move(colors);
    result.device_table = device_table;
    for (std::int32_t y = 0; y < height; ++y) {
        // The row is sized by row_bytes, not width, so an odd width ends in a zero pad byte.
        std::vector<std::uint8_t> row(result.row_bytes, 0);
        std::copy_n(indexes.begin() + y * width, width, row.begin());
        result.rows.push_back(std::move(row));
    }
    return result;
}

PictBits PictBits_Direct16(std::int32_t width, std::int32_t height, std::span<const std::uint16_t> words) {
    PictBits result;
    result.opcode = 0x009A;
    result.width = width;
    result.height = height;
    result.pixel_size = 16;
    result.component_count = 3;
    result.row_bytes = PictBits_DefaultRowBytes(width, 16);
    for (std::int32_t y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint16_t word = words[static_cast<std::size_t>(y * width + x)];
            // High byte first, as the format is big-endian.
            row.push_back(static_cast<std::uint8_t>(word >> 8));
            row.push_back(static_cast<std::uint8_t>(word));
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

// Each row is regrouped by component: pixels (1,2,3) and (4,5,6) become 1 4 2 5 3 6. Rows hold 3 x
// width bytes while row_bytes stays 4 x width, and Bits picks the size of the row counts from the
// latter.
PictBits PictBits_Direct32(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgb) {
    PictBits result;
    result.opcode = 0x009A;
    result.width = width;
    result.height = height;
    result.pixel_size = 32;
    result.component_count = 3;
    result.row_bytes = PictBits_DefaultRowBytes(width, 32);
    const auto w = static_cast<std::size_t>(width);
    for (std::int32_t y = 0; y < height; ++y) {
        // One plane per component; the unused fourth (alpha) plane is left out, as packed
        // 32-bit pictures do.
        std::vector<std::uint8_t> row(w * 3);
        for (std::size_t x = 0; x < w; ++x) {
            for (std::size_t c = 0; c < 3; ++c) row[c * w + x] = rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c];
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

PictWriter::PictWriter(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    // The leading zero holds the place of the size word that Take patches.
    out_.U16BE(0).I16BE(top).I16BE(left).I16BE(bottom).I16BE(right);
}

void PictWriter::AlignToEven() {
    out_.Align(2);
}

PictWriter& PictWriter::Version2() {
    AlignToEven();
    out_.U16BE(0x0011).U16BE(0x02FF);
    return *this;
}

// Not aligned, since version 1 opcodes are single bytes that may fall on any offset.
PictWriter& PictWriter::Version1() {
    out_.U8(0x11).U8(0x01);
    return *this;
}

PictWriter& PictWriter::Header() {
    AlignToEven();
    // Version -2 header: native resolution 72 dpi, source rectangle, reserved.
    out_.U16BE(0x0C00).U16BE(0xFFFE).U16BE(0).U32BE(0x00480000).U32BE(0x00480000);
    // A zero source rectangle and four reserved bytes bring the header data to its 24 bytes.
    out_.U64BE(0).U32BE(0);
    return *this;
}

PictWriter& PictWriter::LongComment(std::uint16_t kind, std::span<const std::uint8_t> data) {
    AlignToEven();
    // The length field has 16 bits, so the data must not exceed 65535 bytes. An odd length is
    // evened out by the next aligned call.
    out_.U16BE(0x00A1).U16BE(kind).U16BE(static_cast<std::uint16_t>(data.size())).Bytes(data);
    return *this;
}

PictWriter& PictWriter::ClipRect(std::uint16_t top, std::uint16_t left, std::uint16_t bottom, std::uint16_t right) {
    AlignToEven();
    // A rectangular region is 10 bytes long: the size word, which counts itself, and four
    // coordinates.
    out_.U16BE(0x0001).U16BE(10).U16BE(top).U16BE(left).U16BE(bottom).U16BE(right);
    return *this;
}

PictWriter& PictWriter::PatternOpcode(std::uint16_t opcode) {
    AlignToEven();
    // Pattern type 2 (a dithered RGB colour): the old 8x8 pattern, then the colour.
    out_.U16BE(opcode).U16BE(2).U64BE(0xAA55AA55AA55AA55ull).U16BE(0x8000).U16BE(0x4000).U16BE(0x2000);
    return *this;
}

PictWriter& PictWriter::QuickTime(std::uint16_t opcode, std::size_t data_size) {
    AlignToEven();
    out_.U16BE(opcode).U32BE(static_cast<std::uint32_t>(data_size)).Pad(data_size, 0x5A);
    return *this;
}

// No length is written, so an opcode that needs one must have it at the start of `data`.
PictWriter& PictWriter::Opcode(std::uint16_t opcode, std::span<const std::uint8_t> data) {
    AlignToEven();
    out_.U16BE(opcode).Bytes(data);
    return *this;
}

PictWriter& PictWriter::Bits(const PictBits& bits) {
    AlignToEven();
    out_.U16BE(bits.opcode);
    const bool direct = IsDirectOpcode(bits.opcode);
    if (direct) out_.U32BE(0x000000FF);  // base address, meaningless in a file
    const std::uint16_t row_length = bits.row_bytes != 0 ? bits.row_bytes : PictBits_DefaultRowBytes(bits.width, bits.pixel_size);
    // Direct opcodes always use the PixMap layout, whatever the pixmap flag says.
    const bool pixmap = bits.pixmap || direct;
    // Bit 15 tells a reader that PixMap fields follow, so the row length itself must stay below
    // 0x8000.
    out_.U16BE(static_cast<std::uint16_t>(row_length | (pixmap ? 0x8000 : 0)));
    const auto write_bounds = [&]() {
        out_.I16BE(0).I16BE(0).I16BE(static_cast<std::int16_t>(bits.height)).I16BE(static_cast<std::int16_t>(bits.width));
    };
    write_bounds();
    if (pixmap) {
        const bool rgb = bits.pixel_size >= 16;
        // Pack type 4 packs component by component and 3 packs whole 16-bit pixels, matching the
        // rows built by PictBits_Direct32 and PictBits_Direct16.
        const std::uint16_t pack_type = bits.pixel_size == 32 ? 4 : (bits.pixel_size == 16 ? 3 : 0);
        const std::uint16_t component_size = bits.pixel_size == 32 ? 8 : (bits.pixel_size == 16 ? 5 : bits.pixel_size);
        out_.U16BE(0).U16BE(pack_type).U32BE(0).U32BE(0x00480000).U32BE(0x00480000);
        out_.U16BE(rgb ? 16 : 0).U16BE(bits.pixel_size).U16BE(bits.component_count).U16BE(component_size);
        out_.U32BE(0).U32BE(0).U32BE(0);
        if (!direct) {
            // The field holds the last entry's index, so 256 colours give 255. Overriding it does
            // not change how many entries are written; an empty table without an override gives
            // 0xFFFF.
            const std::uint16_t size = bits.table_size.value_or(static_cast<std::uint16_t>(bits.colors.size() - 1));
            out_.U32BE(0).U16BE(bits.device_table ? 0x8000 : 0).U16BE(size);
            for (const ColorEntry& entry : bits.colors) {
                out_.U16BE(entry.value).U16BE(entry.red).U16BE(entry.green).U16BE(entry.blue);
            }
        }
    }
    write_bounds();  // source rectangle
    write_bounds();  // destination rectangle
    out_.U16BE(0);   // transfer mode: copy
    if (IsRegionOpcode(bits.opcode)) {
        if (bits.mask_region.empty()) {
            out_.U16BE(10);
            write_bounds();
        } else {
            // Written untouched, so the region must include its own size word.
            out_.Bytes(bits.mask_region);
        }
    }

    // Taken before the first row's count, so the offset points at the count when rows are packed.
    rows_offset_ = out_.Size();
    // Rows shorter than 8 bytes are stored unpacked even under the packing opcodes. The row length
    // decides, so 8-bit pixels at width 6 are raw and at width 7, padded to 8, are packed.
    const bool raw = bits.opcode == 0x0090 || bits.opcode == 0x0091 || row_length < 8;
    const auto write_count = [&](std::size_t count) {
        // The count's size follows the row length, not the packed length, because a reader must
        // know it before reading the count. At 8 bits, width 250 has 1-byte counts and width 251,
        // a 252-byte row, has 2-byte ones.
        if (row_length > 250) {
            out_.U16BE(static_cast<std::uint16_t>(count));
        } else {
            out_.U8(static_cast<std::uint8_t>(count));
        }
    };
    // Given packed rows win over `rows` and always get a count, even where `rows` would be written
    // raw.
    if (!bits.packed_rows.empty()) {
        for (const auto& packed : bits.packed_rows) {
            write_count(packed.size());
            out_.Bytes(packed);
        }
        return *this;
    }
    for (const auto& row : bits.rows) {
        if (raw) {
            std::vector<std::uint8_t> padded(row);
            padded.resize(row_length, 0);
            out_.Bytes(padded);
        } else {
            // 16-bit rows repeat by whole pixels, while indexed and planar 32-bit rows repeat by
            // bytes.
            const std::vector<std::uint8_t> packed = PackBits_Encode(row, bits.pixel_size == 16 ? 2 : 1);
            write_count(packed.size());
            out_.Bytes(packed);
        }
    }
    return *this;
}

// Uses only the size, row_bytes and rows of `bits`; opcode, colours and packed rows are ignored.
// Bit 15 of row_bytes must be clear, as it goes out unmasked and would mark a PixMap.
PictWriter& PictWriter::Version1Bits(const PictBits& bits) {
    const std::uint16_t row_length = bits.row_bytes != 0 ? bits.row_bytes : PictBits_DefaultRowBytes(bits.width, 1);
    out_.U8(0x90).U16BE(row_length);
    for (int rect = 0; rect < 3; ++rect) {  // bounds, source and destination rectangles
        out_.I16BE(0).I16BE(0).I16BE(static_cast<std::int16_t>(bits.height)).I16BE(static_cast<std::int16_t>(bits.width));
    }
    out_.U16BE(0);
    rows_offset_ = out_.Size();
    for (const auto& row : bits.rows) {
        std::vector<std::uint8_t> padded(row);
        padded.resize(row_length, 0);
        out_.Bytes(padded);
    }
    return *this;
}

PictWriter& PictWriter::End() {
    AlignToEven();
    out_.U16BE(0x00FF);
    return *this;
}

PictWriter& PictWriter::Raw(std::span<const std::uint8_t> bytes) {
    out_.Bytes(bytes);
    return *this;
}

std::vector<std::uint8_t> PictWriter::Take() {
    // The size includes the size word itself and keeps only its low 16 bits: 70000 bytes are
    // stored as 4464. Patching has to come last, once the length is final.
    out_.PutU16BE(0, static_cast<std::uint16_t>(out_.Size()));
    return out_.Take();
}

std::vector<std::uint8_t> Pict_WriteSimple(const PictBits& bits) {
    // The frame equals the bounds that Bits writes, so width and height must each fit a signed
    // 16-bit coordinate.
    PictWriter writer(0, 0, static_cast<std::int16_t>(bits.height), static_cast<std::int16_t>(bits.width));
    writer.Version2().Header().Bits(bits).End();
    return writer.Take();
}

}  // namespace kit
