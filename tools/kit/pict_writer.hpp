// Writes 'PICT' resources (no 512-byte file header) for tests, benchmarks and demo data: the
// frame, the version-2 opening, assorted opcodes, and one bitmap in any of the decoded layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kit/byte_writer.hpp"

namespace kit {

// One colour-table entry as stored: a value (the index it defines) and 16-bit components.
struct ColorEntry {
    std::uint16_t value = 0;
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
};

// An entry whose components are the 8-bit colour repeated in both bytes (0xAB -> 0xABAB), the way
// 8-bit colours are widened.
ColorEntry ColorEntry_FromRgb8(std::uint16_t value, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// PackBits with a unit of 1 byte (indexed and 32-bit rows) or 2 bytes (16-bit rows). Runs of three
// or more equal units become repeat runs (two when no literal run is open), everything else
// literal runs of at most 128 units. A trailing part shorter than one unit is written as a 1-byte
// literal.
std::vector<std::uint8_t> PackBits_Encode(std::span<const std::uint8_t> row, std::size_t unit = 1);

// One bitmap opcode and its data.
struct PictBits {
    std::uint16_t opcode = 0x0098;  // 0x0090, 0x0091, 0x0098, 0x0099, 0x009A or 0x009B
    bool pixmap = true;             // false: a plain BitMap (1-bit, no PixMap fields, no colour table)
    std::int32_t width = 0;         // of the bounds and the source and destination rectangles
    std::int32_t height = 0;
    std::uint16_t pixel_size = 8;
    std::uint16_t component_count = 1;
    std::uint16_t row_bytes = 0;    // the row length (without the PixMap flag); 0 = the layout's own
    bool device_table = false;      // flags bit 15 of the colour table
    std::vector<ColorEntry> colors; // the colour table of a non-direct PixMap
    std::optional<std::uint16_t> table_size;  // the table's size field; default: colors.size() - 1
    // Each row's unpacked bytes. Raw rows are padded with zeros (or cut) to the row length; packed
    // rows are packed as they are, so a shorter row leaves the rest of the reader's row alone.
    std::vector<std::vector<std::uint8_t>> rows;
    // When not empty, written in place of packing `rows`: each entry is one row's packed bytes,
    // preceded by a count of the size the row length calls for.
    std::vector<std::vector<std::uint8_t>> packed_rows;
    // The mask region of the region opcodes; empty = a rectangular region of the bounds.
    std::vector<std::uint8_t> mask_region;
};

// Row length QuickDraw gives a layout: the row's bytes rounded up to even (4 x width for 32-bit).
std::uint16_t PictBits_DefaultRowBytes(std::int32_t width, std::uint16_t pixel_size);

// Bitmaps of common layouts from pixels given row by row from the top.
PictBits PictBits_Bitmap1(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> bits);  // 0 or 1
PictBits PictBits_Indexed8(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> indexes,
                           std::vector<ColorEntry> colors, bool device_table = false);
PictBits PictBits_Direct16(std::int32_t width, std::int32_t height, std::span<const std::uint16_t> words);
PictBits PictBits_Direct32(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgb);  // R, G, B

class PictWriter {
public:
    // The picture-size field (filled in by Take) and the frame rectangle.
    PictWriter(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);

    PictWriter& Version2();  // 0x0011 0x02FF: what the decoder needs to walk the opcodes
    PictWriter& Version1();  // 0x11 0x01: an old picture, whose opcodes are one byte long
    PictWriter& Header();    // 0x0C00 with its 24-byte extended header
    PictWriter& LongComment(std::uint16_t kind, std::span<const std::uint8_t> data);
    PictWriter& ClipRect(std::uint16_t top, std::uint16_t left, std::uint16_t bottom, std::uint16_t right);
    // A pixel-pattern opcode (0x0012, 0x0013 or 0x0014) with a dither pattern.
    PictWriter& PatternOpcode(std::uint16_t opcode = 0x0012);
    // A QuickTime opcode (0x8200 or 0x8201) with a 32-bit length and that many bytes.
    PictWriter& QuickTime(std::uint16_t opcode = 0x8200, std::size_t data_size = 16);
    // Any opcode and its data exactly as given; the opcode is put on an even offset first.
    PictWriter& Opcode(std::uint16_t opcode, std::span<const std::uint8_t> data = {});
    PictWriter& Bits(const PictBits& bits);
    // An old picture's one-byte 0x90 opcode and its plain BitMap with raw rows, not aligned.
    PictWriter& Version1Bits(const PictBits& bits);
    PictWriter& End();  // 0x00FF
    PictWriter& Raw(std::span<const std::uint8_t> bytes);  // bytes as they are, not aligned

    // Offset of the first pixel row (its count, for packed rows) of the last Bits written.
    std::size_t RowsOffset() const { return rows_offset_; }
    std::size_t Size() const { return out_.Size(); }
    // The picture, with its size field (low 16 bits of the size) filled in.
    std::vector<std::uint8_t> Take();

private:
    void AlignToEven();
    ByteWriter out_;
    std::size_t rows_offset_ = 0;
};

// A whole version-2 picture of one bitmap: frame of the bitmap's size, header opcode, the bits
// and the end opcode.
std::vector<std::uint8_t> Pict_WriteSimple(const PictBits& bits);

}  // namespace kit
