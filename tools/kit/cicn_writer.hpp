// Writes colour icon ('cicn') and pixel pattern ('ppat') resources for tests and demo data. Every
// field a reader checks can be overridden, so that broken resources are as easy to make as good ones.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/pict_writer.hpp"

namespace kit {

// Packs pixel values of `pixel_size` bits (1, 2, 4 or 8) into rows of `row_bytes` bytes, most
// significant bits first; `values` holds width x height values, rows from the top. Other pixel
// sizes give zero rows.
std::vector<std::uint8_t> PackPixelRows(const std::vector<std::uint8_t>& values, std::int32_t width, std::int32_t height,
                                        std::uint32_t pixel_size, std::uint32_t row_bytes);

// Smallest even row length that holds `width` pixels of `pixel_size` bits.
std::uint16_t PixelRowBytes(std::int32_t width, std::uint32_t pixel_size);

struct CicnWriter {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    std::uint16_t pixel_size = 8;
    std::uint16_t row_bytes_flags = 0x8000;  // the top three bits of the pixel map's row-bytes word
    std::uint16_t version = 0;
    std::uint16_t pack_type = 0;
    std::optional<std::uint16_t> row_bytes;       // pixel rows; default PixelRowBytes(width, pixel_size)
    std::optional<std::uint16_t> mask_row_bytes;  // default PixelRowBytes(width, 1)
    std::optional<std::uint16_t> icon_row_bytes;  // default PixelRowBytes(width, 1)
    std::optional<std::uint16_t> table_size;      // the size field; default colors.size() - 1
    std::vector<ColorEntry> colors;
    std::vector<std::uint8_t> indexes;  // width x height pixel values, rows from the top
    std::vector<std::uint8_t> mask;     // width x height, 0 = cut out; empty = all kept

    static CicnWriter Sized(std::int32_t width, std::int32_t height, std::uint16_t pixel_size);
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    std::vector<std::uint8_t> Build() const;
};

// Layout written: the pattern record (28 bytes), the pixel map at 28 (50 bytes), the pixel data
// at 78, then the colour table on an even offset.
struct PpatWriter {
    std::uint16_t pattern_type = 1;
    std::uint16_t top = 0;
    std::uint16_t left = 0;
    std::uint16_t bottom = 0;
    std::uint16_t right = 0;
    std::uint16_t pixel_size = 8;
    std::uint16_t row_bytes_flags = 0x8000;  // the top two bits of the row-bytes word
    std::uint16_t version = 0;
    std::uint16_t pack_type = 0;
    std::optional<std::uint16_t> row_bytes;  // default PixelRowBytes(width, pixel_size)
    std::optional<std::uint16_t> table_size;
    // Values written into the three offset fields in place of the true ones; the parts stay where
    // the layout puts them.
    std::optional<std::uint32_t> map_offset;
    std::optional<std::uint32_t> data_offset;
    std::optional<std::uint32_t> table_offset;
    std::vector<ColorEntry> colors;
    std::vector<std::uint8_t> indexes;  // width x height pixel values, rows from the top

    static PpatWriter Sized(std::int32_t width, std::int32_t height, std::uint16_t pixel_size);
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    std::vector<std::uint8_t> Build() const;
};

}  // namespace kit
