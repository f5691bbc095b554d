// Colour icon and pixel pattern decoding: fixed big-endian layouts, a colour table of 16-bit
// components, and 1-, 2-, 4- or 8-bit indexed pixels packed from the most significant bit.
#include "core/cicn_decoder.hpp"

#include <array>

#include "core/log.hpp"

namespace game {

namespace {

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool defined = false;
};

using Palette = std::array<PaletteEntry, 256>;

bool IsSupportedPixelSize(std::uint32_t pixel_size) {
    return pixel_size == 1 || pixel_size == 2 || pixel_size == 4 || pixel_size == 8;
}

// Reads `count` colour-table entries (value, red, green, blue; 16 bits each) starting at `offset`
// into `palette`. Components keep their high byte; values of 256 and more name no index and are
// skipped. False when an entry is not wholly inside the resource.
bool ReadColorEntries(ByteSpan bytes, std::uint64_t offset, std::uint64_t count, Palette& palette) {
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = offset + i * 8;
        if (!Bytes_Fits(bytes, entry, 8)) return false;
        const std::uint16_t value = Bytes_ReadBe16(bytes, entry);
        if (value >= palette.size()) continue;
        palette[value] = {Bytes_ReadU8(bytes, entry + 2), Bytes_ReadU8(bytes, entry + 4), Bytes_ReadU8(bytes, entry + 6),
                          true};
    }
    return true;
}

// The pixel_size-bit value of column x in a row starting at `row_offset`, most significant bits
// first. Pixel sizes divide 8, so a value never straddles two bytes.
std::uint32_t ReadPackedIndex(ByteSpan bytes, std::uint64_t row_offset, std::uint32_t x, std::uint32_t pixel_size) {
    const std::uint64_t bit = std::uint64_t{x} * pixel_size;
    const std::uint32_t byte = Bytes_ReadU8(bytes, row_offset + bit / 8);
    const std::uint32_t shift = 8 - pixel_size - static_cast<std::uint32_t>(bit % 8);
    return (byte >> shift) & ((1u << pixel_size) - 1);
}

void StorePixel(DecodedImage& image, std::int32_t x, std::int32_t y, const PaletteEntry& color) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    image.pixels[at] = color.red;
    image.pixels[at + 1] = color.green;
    image.pixels[at + 2] = color.blue;
    image.pixels[at + 3] = 255;
}

void ClearPixel(DecodedImage& image, std::int32_t x, std::int32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    for (std::size_t c = 0; c < 4; ++c) image.pixels[at + c] = 0;
}

DecodedImage MakeImage(std::int32_t width, std::int32_t height) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return image;
}

}  // namespace

std::optional<DecodedImage> Cicn_Decode(ByteSpan bytes) {
    // The icon record: pixel map (from 0), mask bitmap header (50), 1-bit icon header (64),
    // icon data handle (78); the mask bits start at 82.
    constexpr std::uint64_t kMaskBits = 82;
    if (bytes.size() < 84) {
        Log_Warn("cicn: payload too small ({})", bytes.size());
        return std::nullopt;
    }
    const std::uint16_t row_bytes_field = Bytes_ReadBe16(bytes, 4);
    // Only the extended (colour) pixel map form: top bits 1, 0, 0, version and pack type 0.
    if ((row_bytes_field & 0xE000) != 0x8000 || Bytes_ReadBe16(bytes, 14) != 0 || Bytes_ReadBe16(bytes, 16) != 0) {
        Log_Warn("cicn: unsupported (non-extended) header (mask=0x{:04x})", row_bytes_field);
        return std::nullopt;
    }
    const std::int32_t width = std::int32_t{Bytes_ReadBeI16(bytes, 12)} - Bytes_ReadBeI16(bytes, 8);
    const std::int32_t height = std::int32_t{Bytes_ReadBeI16(bytes, 10)} - Bytes_ReadBeI16(bytes, 6);
    if (width < 1 || height < 1 || width > kCicnMaxSide || height > kCicnMaxSide) {
        Log_Warn("cicn: invalid dimensions {}x{}", width, height);
        return std::nullopt;
    }
    const std::uint32_t pixel_size = Bytes_ReadBe16(bytes, 32);
    if (!IsSupportedPixelSize(pixel_size)) {
        Log_Warn("cicn: unsupported bits-per-pixel {}", pixel_size);
        return std::nullopt;
    }
    const std::uint64_t row_length = row_bytes_field & 0x1FFF;
    const std::uint64_t mask_row_bytes = Bytes_ReadBe16(bytes, 54);
    const std::uint64_t icon_row_bytes = Bytes_ReadBe16(bytes, 68);
    // Rows narrower than the icon would make later columns read the next row or past the resource.
    if (row_length * 8 < std::uint64_t{static_cast<std::uint32_t>(width)} * pixel_size ||
        mask_row_bytes * 8 < static_cast<std::uint32_t>(width)) {
        Log_Warn("cicn: row bytes too small for {}x{}", width, height);
        return std::nullopt;
    }

    const auto rows = static_cast<std::uint64_t>(height);
    const std::uint64_t table = kMaskBits + (mask_row_bytes + icon_row_bytes) * rows;
    if (!Bytes_Fits(bytes, table, 8)) {
        Log_Warn("cicn: palette header out of range (offset {})", table);
        return std::nullopt;
    }
    // The count wraps in 16 bits: a size field of 0xFFFF means an empty table.
    const auto entry_count = static_cast<std::uint16_t>(Bytes_ReadBe16(bytes, table + 6) + 1);
    // Only index 0 starts defined, as white; every index the table leaves alone is transparent.
    Palette palette{};
    palette[0] = {255, 255, 255, true};
    if (!ReadColorEntries(bytes, table + 8, entry_count, palette)) {
        Log_Warn("cicn: truncated palette");
        return std::nullopt;
    }
    const std::uint64_t pixels = table + 8 + std::uint64_t{entry_count} * 8;
    if (!Bytes_Fits(bytes, pixels, row_length * rows)) {
        Log_Warn("cicn: colour raster out of range");
        return std::nullopt;
    }

    DecodedImage image = MakeImage(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint64_t row = pixels + static_cast<std::uint64_t>(y) * row_length;
        const std::uint64_t mask_row = kMaskBits + static_cast<std::uint64_t>(y) * mask_row_bytes;
        for (std::int32_t x = 0; x < width; ++x) {
            const PaletteEntry& color = palette[ReadPackedIndex(bytes, row, static_cast<std::uint32_t>(x), pixel_size)];
            if (color.defined) StorePixel(image, x, y, color);
            // The mask has the last word: a clear bit cuts the pixel out whatever its colour.
            if (ReadPackedIndex(bytes, mask_row, static_cast<std::uint32_t>(x), 1) == 0) ClearPixel(image, x, y);
        }
    }
    return image;
}

std::optional<DecodedImage> Ppat_Decode(ByteSpan bytes) {
    if (bytes.size() < 44 || Bytes_ReadBe16(bytes, 0) != 1) {
        Log_Warn("ppat: not a version-1 pixel pattern ({} bytes)", bytes.size());
        return std::nullopt;
    }
    // The offsets are 32-bit fields of which only the low 16 bits count, as signed values.
    const std::int32_t map = Bytes_ReadBeI16(bytes, 4);
    const std::int32_t data = Bytes_ReadBeI16(bytes, 8);
    if (map <= 0 || data <= 0) {
        Log_Warn("ppat: invalid PixMap/pixel offsets (map {}, pixels {})", map, data);
        return std::nullopt;
    }
    const auto map_offset = static_cast<std::uint64_t>(map);
    if (!Bytes_Fits(bytes, map_offset, 46)) {
        Log_Warn("ppat: PixMap header out of range (offset {})", map);
        return std::nullopt;
    }
    const std::uint16_t row_bytes_field = Bytes_ReadBe16(bytes, map_offset + 4);
    if ((row_bytes_field & 0xC000) != 0x8000) {
        Log_Warn("ppat: unsupported rowBytes flags (0x{:04x})", row_bytes_field);
        return std::nullopt;
    }
    // Unlike the icon's, the pattern's bounds are read as unsigned values.
    const std::int32_t width = std::int32_t{Bytes_ReadBe16(bytes, map_offset + 12)} - Bytes_ReadBe16(bytes, map_offset + 8);
    const std::int32_t height = std::int32_t{Bytes_ReadBe16(bytes, map_offset + 10)} - Bytes_ReadBe16(bytes, map_offset + 6);
    if (width < 1 || height < 1 || width > kPpatMaxSide || height > kPpatMaxSide) {
        Log_Warn("ppat: invalid bounds {}x{}", width, height);
        return std::nullopt;
    }
    if (Bytes_ReadBe16(bytes, map_offset + 14) != 0 || Bytes_ReadBe16(bytes, map_offset + 16) != 0) {
        Log_Warn("ppat: unsupported resolution words");
        return std::nullopt;
    }
    const std::uint32_t pixel_size = Bytes_ReadBe16(bytes, map_offset + 32);
    if (!IsSupportedPixelSize(pixel_size)) {
        Log_Warn("ppat: unsupported bits-per-pixel {}", pixel_size);
        return std::nullopt;
    }
    const std::int32_t table = Bytes_ReadBeI16(bytes, map_offset + 44);
    if (table <= 0) {
        Log_Warn("ppat: missing ColorTable");
        return std::nullopt;
    }
    const std::uint64_t row_length = row_bytes_field & 0x3FFF;
    if (row_length == 0) {
        Log_Warn("ppat: zero rowBytes");
        return std::nullopt;
    }

    // The pixel rows are checked before the colour table is read, so that a picture with both
    // faults reports its rows. Within a row the last byte is the farthest, and rows only move on.
    const std::uint64_t data_offset = static_cast<std::uint64_t>(data);
    const std::uint64_t last_byte_in_row = (std::uint64_t{static_cast<std::uint32_t>(width)} - 1) * pixel_size / 8;
    for (std::int32_t y = 0; y < height; ++y) {
        if (!Bytes_Fits(bytes, data_offset + static_cast<std::uint64_t>(y) * row_length + last_byte_in_row, 1)) {
            Log_Warn("ppat: pixel raster out of range (row {})", y);
            return std::nullopt;
        }
    }

    const auto table_offset = static_cast<std::uint64_t>(table);
    if (!Bytes_Fits(bytes, table_offset, 8)) {
        Log_Warn("ppat: ColorTable header out of range (offset {})", table);
        return std::nullopt;
    }
    // A pattern's palette starts all black and every index counts as set.
    Palette palette{};
    const std::uint64_t entry_count = std::uint64_t{Bytes_ReadBe16(bytes, table_offset + 6)} + 1;
    if (!ReadColorEntries(bytes, table_offset + 8, entry_count, palette)) {
        Log_Warn("ppat: truncated ColorTable");
        return std::nullopt;
    }

    DecodedImage image = MakeImage(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint64_t row = data_offset + static_cast<std::uint64_t>(y) * row_length;
        for (std::int32_t x = 0; x < width; ++x) {
            StorePixel(image, x, y, palette[ReadPackedIndex(bytes, row, static_cast<std::uint32_t>(x), pixel_size)]);
        }
    }
    return image;
}

}  // namespace game
