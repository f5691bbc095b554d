// PICT decoding: the version-2 opcode walk, the one bitmap it finds (1- and 8-bit indexed, 16- and
// 32-bit direct, raw or PackBits rows) and the bare-bitmap mask fallback for older pictures.
#include "core/pict_decoder.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "core/log.hpp"

namespace game {

namespace {

constexpr std::uint16_t kOpClip = 0x0001;
constexpr std::uint16_t kOpBitsRect = 0x0090;
constexpr std::uint16_t kOpBitsRgn = 0x0091;
constexpr std::uint16_t kOpPackBitsRect = 0x0098;
constexpr std::uint16_t kOpPackBitsRgn = 0x0099;
constexpr std::uint16_t kOpDirectBitsRect = 0x009A;
constexpr std::uint16_t kOpDirectBitsRgn = 0x009B;
constexpr std::uint16_t kOpHeader = 0x0C00;
constexpr std::uint16_t kOpEndPicture = 0x00FF;
constexpr std::uint16_t kOpQuickTimeCompressed = 0x8200;
constexpr std::uint16_t kOpQuickTimeUncompressed = 0x8201;

constexpr std::uint64_t kPixMapHeaderSize = 46;  // row bytes, bounds and the 36 PixMap fields
constexpr std::uint64_t kBitMapHeaderSize = 10;  // row bytes and bounds
constexpr std::uint64_t kRectsAndModeSize = 18;  // source and destination rectangles, transfer mode

enum class PixelLayout { kIndexed1, kIndexed8, kDirect16, kDirect32 };

// Palette entries and output pixels are handled as one word holding the four bytes R, G, B, A in
// memory order, so that a pixel is one load and one store.
using PixelWord = std::uint32_t;

constexpr PixelWord PackRgba(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) {
    if constexpr (std::endian::native == std::endian::little) {
        return red | (green << 8) | (blue << 16) | (alpha << 24);
    } else {
        return (red << 24) | (green << 16) | (blue << 8) | alpha;
    }
}

constexpr PixelWord OpaqueRgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return PackRgba(red, green, blue, 255);
}

void StoreRgba(std::uint8_t* destination, PixelWord pixel) {
    std::memcpy(destination, &pixel, 4);
}

// A 16-bit length field at `offset`, when both of its bytes are there.
std::optional<std::uint64_t> ReadLength16(ByteSpan bytes, std::uint64_t offset) {
    if (!Bytes_Fits(bytes, offset, 2)) return std::nullopt;
    return Bytes_ReadBe16(bytes, offset);
}

std::optional<std::uint64_t> ReadLength8(ByteSpan bytes, std::uint64_t offset) {
    if (!Bytes_Fits(bytes, offset, 1)) return std::nullopt;
    return Bytes_ReadU8(bytes, offset);
}

// The number of data bytes that follow `opcode` (its data starting at `at`), by the version-2
// opcode table; empty when a length field of its own is cut off. Sizes stay 64-bit so that a
// 32-bit length plus its field cannot wrap.
std::optional<std::uint64_t> OpcodeDataLength(ByteSpan bytes, std::uint16_t opcode, std::uint64_t at) {
    // Whole ranges first: the opcodes reserved for later use say how long they are by their number
    // or by a length field, so that old readers can skip them.
    if (opcode >= 0x0100 && opcode <= 0x7FFF) return 2u * (opcode >> 8);
    if ((opcode >= 0x00B0 && opcode <= 0x00CF) || (opcode >= 0x8000 && opcode <= 0x80FF)) return 0;
    if ((opcode >= 0x00D0 && opcode <= 0x00FE) || (opcode >= 0x8100 && opcode <= 0xFFFE)) {
        if (!Bytes_Fits(bytes, at, 4)) return std::nullopt;
        return 4u + std::uint64_t{Bytes_ReadBe32(bytes, at)};
    }
    const auto plus = [](std::optional<std::uint64_t> length, std::uint64_t extra) -> std::optional<std::uint64_t> {
        if (!length) return std::nullopt;
        return *length + extra;
    };
    switch (opcode) {
    case 0x0000: return 0;  // no-op
    case 0x0002: return 8;  // background pattern
    case 0x0003: return 2;  // text font
    case 0x0004: return 1;  // text face
    case 0x0005: return 2;  // text mode
    case 0x0006: return 4;  // extra space
    case 0x0007: return 4;  // pen size
    case 0x0008: return 2;  // pen mode
    case 0x0009: return 8;  // pen pattern
    case 0x000A: return 8;  // fill pattern
    case 0x000B: return 4;  // oval size
    case 0x000C: return 4;  // origin
    case 0x000D: return 2;  // text size
    case 0x000E: return 4;  // foreground colour (old)
    case 0x000F: return 4;  // background colour (old)
    case 0x0010: return 8;  // text ratio
    case 0x0011: return 2;  // version
    case 0x0015: return 2;  // pen location fraction
    case 0x0016: return 2;  // character extra
    case 0x0017:
    case 0x0018:
    case 0x0019: return 0;
    case 0x001A: return 6;  // RGB foreground
    case 0x001B: return 6;  // RGB background
    case 0x001C: return 0;  // highlight mode
    case 0x001D: return 6;  // highlight colour
    case 0x001E: return 0;  // default highlight
    case 0x001F: return 6;  // operation colour
    case 0x0020: return 8;  // line
    case 0x0021: return 4;  // line from
    case 0x0022: return 6;  // short line
    case 0x0023: return 2;  // short line from
    // Text: a fixed part, then a count byte and that many characters.
    case 0x0028: return plus(ReadLength8(bytes, at + 4), 5);
    case 0x0029:
    case 0x002A: return plus(ReadLength8(bytes, at + 1), 2);
    case 0x002B: return plus(ReadLength8(bytes, at + 2), 3);
    case 0x00A0: return 2;  // short comment
    case 0x00A1: return plus(ReadLength16(bytes, at + 2), 4);  // long comment: kind, size, data
    default: break;
    }
    // Reserved opcodes with a 16-bit length, and the font, justification and glyph opcodes, which
    // carry one as well.
    if ((opcode >= 0x0024 && opcode <= 0x0027) || (opcode >= 0x002C && opcode <= 0x002F) ||
        (opcode >= 0x0092 && opcode <= 0x0097) || (opcode >= 0x009C && opcode <= 0x009F) ||
        (opcode >= 0x00A2 && opcode <= 0x00AF)) {
        return plus(ReadLength16(bytes, at), 2);
    }
    // Shapes: eight of each kind (frame, paint, erase, invert, fill, and three reserved); the
    // "same" forms reuse the last shape and carry nothing. Polygons and regions count their own size.
    if (opcode >= 0x0030 && opcode <= 0x008F) {
        const bool same_shape = (opcode & 0x08) != 0;
        switch (opcode & 0xF0) {
        case 0x30:
        case 0x40:
        case 0x50: return same_shape ? 0 : 8;
        case 0x60: return same_shape ? 4 : 12;
        default: return same_shape ? std::optional<std::uint64_t>{0} : ReadLength16(bytes, at);  // 0x70, 0x80
        }
    }
    // The pixel-pattern, clip, bits and end opcodes are handled by the walk itself.
    return std::nullopt;
}

struct BitsHeader {
    PixelLayout layout = PixelLayout::kIndexed1;
    std::uint32_t row_length = 0;
    std::uint64_t rows_offset = 0;
    std::array<PixelWord, 256> palette{};
};

// Steps from the row-bytes field to the first row: header, layout, palette, rectangles, region.
std::optional<BitsHeader> ReadBitsHeader(ByteSpan bytes, const PictBitsLocation& location) {
    const bool direct = location.opcode == kOpDirectBitsRect || location.opcode == kOpDirectBitsRgn;
    // DirectBits opcodes start with a base address that nothing reads.
    const std::uint64_t at = location.data_offset + (direct ? 4 : 0);
    if (!Bytes_Fits(bytes, at, 2)) {
        Log_Todo("unsupported PICT: truncated rowBytes field");
        return std::nullopt;
    }
    const std::uint16_t row_bytes_field = Bytes_ReadBe16(bytes, at);
    BitsHeader header;
    header.row_length = row_bytes_field & 0x7FFF;
    const bool pixmap = direct || (row_bytes_field & 0x8000) != 0;

    std::uint32_t pixel_size = 1;
    std::uint32_t component_count = 1;
    std::uint64_t cursor = at + kBitMapHeaderSize;
    if (pixmap) {
        if (!Bytes_Fits(bytes, at, kPixMapHeaderSize)) {
            Log_Todo("unsupported PICT: truncated PixMap header");
            return std::nullopt;
        }
        pixel_size = Bytes_ReadBe16(bytes, at + 28);
        component_count = Bytes_ReadBe16(bytes, at + 30);
        cursor = at + kPixMapHeaderSize;
    }

    if (pixel_size == 1 && component_count == 1) {
        header.layout = PixelLayout::kIndexed1;
    } else if (pixel_size == 8 && component_count == 1) {
        header.layout = PixelLayout::kIndexed8;
    } else if (pixel_size == 16 && component_count == 3) {
        header.layout = PixelLayout::kDirect16;
    } else if (pixel_size == 32 && component_count == 3) {
        header.layout = PixelLayout::kDirect32;
    } else {
        Log_Todo("unsupported PICT BitsRect layout ({}-bit, {} components)", pixel_size, component_count);
        return std::nullopt;
    }

    const std::uint64_t width = static_cast<std::uint64_t>(location.width);
    if (header.layout == PixelLayout::kIndexed1) {
        if (width > std::uint64_t{header.row_length} * 8) {
            Log_Todo("PICT 1-bit width {} exceeds row bytes {}", location.width, header.row_length);
            return std::nullopt;
        }
    } else {
        const std::uint64_t bytes_per_pixel =
            header.layout == PixelLayout::kIndexed8 ? 1 : (header.layout == PixelLayout::kDirect16 ? 2 : 3);
        const std::uint64_t expected = width * bytes_per_pixel;
        if (header.row_length < expected) {
            Log_Todo("PICT rowBytes {} < expected {}", header.row_length, expected);
            return std::nullopt;
        }
    }

    // Every picture starts from the same palette: white at 0, black elsewhere, so a bitmap without
    // a colour table draws set bits black on white.
    header.palette.fill(OpaqueRgb(0, 0, 0));
    header.palette[0] = OpaqueRgb(255, 255, 255);
    if (pixmap && !direct) {
        if (!Bytes_Fits(bytes, cursor, 8)) {
            Log_Todo("PICT color table header is truncated");
            return std::nullopt;
        }
        const bool device_table = (Bytes_ReadBe16(bytes, cursor + 4) & 0x8000) != 0;
        const std::uint64_t entry_count = std::uint64_t{Bytes_ReadBe16(bytes, cursor + 6)} + 1;
        const std::uint64_t entries = cursor + 8;
        if (!Bytes_Fits(bytes, entries, entry_count * 8)) {
            Log_Todo("PICT color table ({} entries) overruns resource", entry_count);
            return std::nullopt;
        }
        for (std::uint64_t i = 0; i < entry_count; ++i) {
            const std::uint64_t entry = entries + i * 8;
            const std::uint16_t value = Bytes_ReadBe16(bytes, entry);
            // Components are 16-bit; their high byte is the 8-bit colour.
            const PixelWord color = OpaqueRgb(Bytes_ReadU8(bytes, entry + 2), Bytes_ReadU8(bytes, entry + 4),
                                              Bytes_ReadU8(bytes, entry + 6));
            // A device table is in index order and its value fields mean nothing.
            const std::uint64_t index = device_table ? i : value;
            if (index < header.palette.size()) header.palette[index] = color;
        }
        cursor = entries + entry_count * 8;
    }

    cursor += kRectsAndModeSize;
    if (location.opcode == kOpBitsRgn || location.opcode == kOpPackBitsRgn || location.opcode == kOpDirectBitsRgn) {
        if (!Bytes_Fits(bytes, cursor, 2)) {
            Log_Todo("PICT region size field is truncated");
            return std::nullopt;
        }
        // The mask region's size counts its own field.
        cursor += Bytes_ReadBe16(bytes, cursor);
    }
    if (cursor > bytes.size()) {
        Log_Todo("PICT row data starts past the resource");
        return std::nullopt;
    }
    header.rows_offset = cursor;
    return header;
}

// The pixel rows as they are read, raw or PackBits-packed with a unit of 1 or 2 bytes. Packed rows
// are made of many short runs, so every run is moved in whole 16-byte blocks. To keep that inside
// the data, the packed bytes are read where they lie only when the resource has a block's worth
// of bytes behind them (else from a copy with spare bytes), and the rows have spare bytes too.
// The blocks write past the end of a run, so rows take turns between two buffers: a packed row
// that comes out short gets the rest of its bytes from the previous row, which is exactly what
// the rows of a picture mean when one of them stops early.
class RowReader {
public:
    explicit RowReader(std::size_t row_length) : row_length_(row_length) {
        for (auto& row : rows_) row.assign(row_length + kBlock, 0);  // the row before the first is zeros
    }

    // The row read last: row_length bytes.
    const std::vector<std::uint8_t>& Row() const { return rows_[current_]; }

    void ReadRaw(ByteSpan data) {
        current_ ^= 1;
        std::memcpy(rows_[current_].data(), data.data(), row_length_);
    }

    // Unpacks the `packed_size` bytes at `offset`. False on a run that reads past the packed
    // bytes or writes past the row, or on packed bytes left once the row is full.
    bool ReadPacked(ByteSpan bytes, std::uint64_t offset, std::size_t packed_size, std::size_t unit) {
        ByteSpan window = Bytes_Slice(bytes, offset, packed_size + kBlock);
        if (window.empty()) {
            if (spare_input_.size() < packed_size + kBlock) spare_input_.resize(packed_size + kBlock, 0);
            const ByteSpan packed = Bytes_Slice(bytes, offset, packed_size);
            if (packed_size > 0) std::memcpy(spare_input_.data(), packed.data(), packed_size);
            window = spare_input_;
        }
        const std::uint8_t* input = window.data();
        const std::vector<std::uint8_t>& previous = rows_[current_];
        current_ ^= 1;
        std::uint8_t* output = rows_[current_].data();

        std::size_t in = 0;
        std::size_t out = 0;
        while (in < packed_size) {
            if (out == row_length_) return false;
            const unsigned control = input[in++];
            if (control == 0x80) continue;  // -128 is a no-op by convention
            if (control < 0x80) {
                const std::size_t length = (control + 1) * unit;
                if (length > packed_size - in || length > row_length_ - out) return false;
                for (std::size_t done = 0; done < length; done += kBlock) std::memcpy(output + out + done, input + in + done, kBlock);
                in += length;
                out += length;
            } else {
                const std::size_t length = (257 - control) * unit;
                if (unit > packed_size - in || length > row_length_ - out) return false;
                // The unit repeated across a block: the same bytes in memory on either byte order.
                std::uint64_t word = 0;
                if (unit == 1) {
                    word = 0x0101010101010101ull * input[in];
                } else {
                    std::uint16_t pair = 0;
                    std::memcpy(&pair, input + in, 2);
                    word = 0x0001000100010001ull * pair;
                }
                const std::array<std::uint64_t, 2> block = {word, word};
                for (std::size_t done = 0; done < length; done += kBlock) std::memcpy(output + out + done, block.data(), kBlock);
                in += unit;
                out += length;
            }
        }
        if (out < row_length_) std::memcpy(output + out, previous.data() + out, row_length_ - out);
        return true;
    }

private:
    static constexpr std::size_t kBlock = 16;
    std::size_t row_length_;
    std::array<std::vector<std::uint8_t>, 2> rows_;
    std::size_t current_ = 0;
    std::vector<std::uint8_t> spare_input_;
};

// 5-bit channel to 8 bits, c x 255 / 31 rounded down.
constexpr std::array<std::uint8_t, 32> MakeChannel5Table() {
    std::array<std::uint8_t, 32> table{};
    for (std::uint32_t c = 0; c < 32; ++c) table[c] = static_cast<std::uint8_t>(c * 255 / 31);
    return table;
}
constexpr std::array<std::uint8_t, 32> kChannel5 = MakeChannel5Table();

// One word store per pixel; written byte by byte, the interleave vectorises poorly.
void InterleavePlanes(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, std::uint8_t* destination,
                      std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) StoreRgba(destination + 4 * x, OpaqueRgb(red[x], green[x], blue[x]));
}

void ConvertRow(const BitsHeader& header, const std::vector<std::uint8_t>& row, std::int32_t width,
                std::uint8_t* destination) {
    const auto w = static_cast<std::size_t>(width);
    switch (header.layout) {
    case PixelLayout::kIndexed1:
        for (std::size_t x = 0; x < w; ++x) {
            const unsigned bit = (row[x >> 3] >> (7 - (x & 7))) & 1u;
            StoreRgba(destination + x * 4, header.palette[bit]);
        }
        break;
    case PixelLayout::kIndexed8:
        for (std::size_t x = 0; x < w; ++x) StoreRgba(destination + x * 4, header.palette[row[x]]);
        break;
    case PixelLayout::kDirect16:
        for (std::size_t x = 0; x < w; ++x) {
            const unsigned word = (unsigned{row[2 * x]} << 8) | row[2 * x + 1];  // bit 15 is unused
            const PixelWord color = OpaqueRgb(kChannel5[(word >> 10) & 31], kChannel5[(word >> 5) & 31], kChannel5[word & 31]);
            StoreRgba(destination + x * 4, color);
        }
        break;
    case PixelLayout::kDirect32:
        // The row holds one plane per component: all reds, then all greens, then all blues.
        InterleavePlanes(row.data(), row.data() + w, row.data() + 2 * w, destination, w);
        break;
    }
}

// Whether a picture of this size may be allocated; one log line when it may not. Every path that
// allocates an image asks first, so no few bytes of rectangle can ask for more.
bool FitsSizeLimits(std::int32_t width, std::int32_t height) {
    const std::int64_t pixel_count = std::int64_t{width} * height;
    if (width > kPictMaxSide || height > kPictMaxSide || pixel_count > kPictMaxPixels) {
        Log_Todo("unsupported PICT: image {}x{} too large", width, height);
        return false;
    }
    return true;
}

std::optional<DecodedImage> DecodeBits(ByteSpan bytes, const PictBitsLocation& location) {
    const std::optional<BitsHeader> header = ReadBitsHeader(bytes, location);
    if (!header) return std::nullopt;

    if (!FitsSizeLimits(location.width, location.height)) return std::nullopt;
    const std::int64_t pixel_count = std::int64_t{location.width} * location.height;

    DecodedImage image;
    image.width = location.width;
    image.height = location.height;
    image.pixels.assign(static_cast<std::size_t>(pixel_count) * 4, 0);

    const std::uint32_t r = header->row_length;
    const bool raw_rows = location.opcode == kOpBitsRect || location.opcode == kOpBitsRgn || r < 8;
    const std::uint64_t count_size = r > 250 ? 2 : 1;
    const std::size_t unit = header->layout == PixelLayout::kDirect16 ? 2 : 1;
    const std::size_t output_stride = static_cast<std::size_t>(image.width) * 4;
    RowReader rows(r);
    std::uint64_t cursor = header->rows_offset;
    for (std::int32_t y = 0; y < image.height; ++y) {
        if (raw_rows) {
            const ByteSpan data = Bytes_Slice(bytes, cursor, r);
            if (data.size() != r) {
                Log_Todo("PICT row {}: raw data truncated", y);
                return std::nullopt;
            }
            rows.ReadRaw(data);
            cursor += r;
        } else {
            const std::uint64_t count_offset = cursor;
            const std::uint64_t packed_size =
                count_size == 2 ? Bytes_ReadBe16(bytes, count_offset) : Bytes_ReadU8(bytes, count_offset);
            if (!Bytes_Fits(bytes, count_offset, 2) || !Bytes_Fits(bytes, count_offset + count_size, packed_size)) {
                Log_Todo("PICT row {}: bad length at {}", y, count_offset);
                return std::nullopt;
            }
            if (!rows.ReadPacked(bytes, count_offset + count_size, static_cast<std::size_t>(packed_size), unit)) {
                Log_Todo("PICT row {}: packbits decode failed", y);
                return std::nullopt;
            }
            cursor = count_offset + count_size + packed_size;
        }
        ConvertRow(*header, rows.Row(), image.width, image.pixels.data() + static_cast<std::size_t>(y) * output_stride);
    }
    return image;
}

}  // namespace

std::optional<PictBitsLocation> Pict_FindBitsOpcode(ByteSpan bytes) {
    if (bytes.size() < 12) return std::nullopt;

    // The version-2 marker: zero bytes from offset 10, then 0x11 0x02 0xFF. A version-1 picture
    // (0x11 0x01) never passes and is left to the bare-bitmap fallback.
    std::uint64_t at = 10;
    while (at < bytes.size() && Bytes_ReadU8(bytes, at) == 0) ++at;
    if (!Bytes_Fits(bytes, at, 3) || Bytes_ReadU8(bytes, at) != 0x11 || Bytes_ReadU8(bytes, at + 1) != 0x02 ||
        Bytes_ReadU8(bytes, at + 2) != 0xFF) {
        return std::nullopt;
    }
    at += 3;

    // Frame fields are signed; the difference of two of them needs 17 bits.
    std::int32_t width = std::int32_t{Bytes_ReadBeI16(bytes, 8)} - Bytes_ReadBeI16(bytes, 4);
    std::int32_t height = std::int32_t{Bytes_ReadBeI16(bytes, 6)} - Bytes_ReadBeI16(bytes, 2);

    while (Bytes_Fits(bytes, at, 2)) {
        // Version-2 opcodes sit on even offsets.
        if ((at & 1) != 0) {
            ++at;
            if (!Bytes_Fits(bytes, at, 2)) return std::nullopt;
        }
        const std::uint16_t opcode = Bytes_ReadBe16(bytes, at);
        at += 2;
        switch (opcode) {
        case kOpClip: {
            if (!Bytes_Fits(bytes, at, 2)) return std::nullopt;
            const std::uint16_t region_size = Bytes_ReadBe16(bytes, at);
            // Only a plain rectangle (a region of exactly 10 bytes) resizes the picture; a later one
            // replaces an earlier one.
            if (region_size == 10 && Bytes_Fits(bytes, at, 10)) {
                const std::int32_t top = Bytes_ReadBe16(bytes, at + 2);
                const std::int32_t left = Bytes_ReadBe16(bytes, at + 4);
                const std::int32_t bottom = Bytes_ReadBe16(bytes, at + 6);
                const std::int32_t right = Bytes_ReadBe16(bytes, at + 8);
                if (bottom > top && right > left) {
                    width = right - left;
                    height = bottom - top;
                }
            }
            if (!Bytes_Fits(bytes, at, region_size)) return std::nullopt;
            at += region_size;
            break;
        }
        case 0x0012:
        case 0x0013:
        case 0x0014:
            Log_Todo("unsupported PICT pattern opcode {:#06x}", opcode);
            return std::nullopt;
        case kOpBitsRect:
        case kOpBitsRgn:
        case kOpPackBitsRect:
        case kOpPackBitsRgn:
        case kOpDirectBitsRect:
        case kOpDirectBitsRgn:
            if (width < 1 || height < 1) return std::nullopt;
            return PictBitsLocation{at, opcode, width, height};
        case kOpHeader:
            at += 24;
            break;
        case kOpQuickTimeCompressed:
        case kOpQuickTimeUncompressed:
            Log_Todo("QuickTime-compressed PICT unsupported");
            return std::nullopt;
        case kOpEndPicture:
        case 0xFFFF:
            return std::nullopt;
        default: {
            const std::optional<std::uint64_t> length = OpcodeDataLength(bytes, opcode, at);
            if (!length || !Bytes_Fits(bytes, at, *length)) return std::nullopt;
            at += *length;
            break;
        }
        }
    }
    return std::nullopt;
}

namespace {

enum class BareMaskOutcome { kDecoded, kNotABitmap, kTooLarge };

// The bare-bitmap mask, and why there is none: a bitmap too large to allocate is refused as the
// opcode walk's bitmaps are, with their log line; anything else that is not a whole bitmap is
// refused silently.
BareMaskOutcome DecodeBareMask(ByteSpan bytes, std::uint64_t offset, std::optional<DecodedImage>& out) {
    // Row bytes, bounds, source and destination rectangles and mode.
    if (!Bytes_Fits(bytes, offset, 28)) return BareMaskOutcome::kNotABitmap;
    const std::uint32_t row_length = Bytes_ReadBe16(bytes, offset) & 0x3FFF;
    const std::int32_t top = Bytes_ReadBe16(bytes, offset + 2);
    const std::int32_t left = Bytes_ReadBe16(bytes, offset + 4);
    const std::int32_t bottom = Bytes_ReadBe16(bytes, offset + 6);
    const std::int32_t right = Bytes_ReadBe16(bytes, offset + 8);
    if (row_length == 0 || bottom <= top || right <= left) return BareMaskOutcome::kNotABitmap;
    const std::int32_t width = right - left;
    const std::int32_t height = bottom - top;
    if (static_cast<std::uint32_t>(width) > row_length * 8) return BareMaskOutcome::kNotABitmap;
    // The rows must all be there. That alone would still let a resource of a few megabytes ask
    // for 32 output bytes per input byte, so the size limits of every other picture hold too.
    const std::uint64_t rows_offset = offset + 28;
    if (!Bytes_Fits(bytes, rows_offset, std::uint64_t{row_length} * static_cast<std::uint64_t>(height))) {
        return BareMaskOutcome::kNotABitmap;
    }
    if (!FitsSizeLimits(width, height)) return BareMaskOutcome::kTooLarge;

    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const PixelWord white = OpaqueRgb(255, 255, 255);
    for (std::int32_t y = 0; y < height; ++y) {
        const ByteSpan row = Bytes_Slice(bytes, rows_offset + std::uint64_t{row_length} * static_cast<std::uint64_t>(y), row_length);
        std::uint8_t* destination = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (std::int32_t x = 0; x < width; ++x) {
            if (((row[static_cast<std::size_t>(x) >> 3] >> (7 - (x & 7))) & 1u) != 0) {
                StoreRgba(destination + static_cast<std::size_t>(x) * 4, white);
            }
        }
    }
    out = std::move(image);
    return BareMaskOutcome::kDecoded;
}

}  // namespace

std::optional<DecodedImage> Pict_DecodeBareBitsMask(ByteSpan bytes, std::uint64_t offset) {
    std::optional<DecodedImage> mask;
    DecodeBareMask(bytes, offset, mask);
    return mask;
}

std::optional<DecodedImage> Pict_Decode(ByteSpan bytes) {
    if (const std::optional<PictBitsLocation> location = Pict_FindBitsOpcode(bytes)) {
        // A picture whose walk succeeded stands or falls with its bitmap: no fallback.
        return DecodeBits(bytes, *location);
    }
    // Older or unusual pictures: try the first 0x90 byte from offset 10 as the start of a bare
    // BitMap. The last byte is not looked at, since a bitmap cannot start there.
    for (std::uint64_t at = 10; at + 1 < bytes.size(); ++at) {
        if (Bytes_ReadU8(bytes, at) != 0x90) continue;
        std::optional<DecodedImage> mask;
        switch (DecodeBareMask(bytes, at + 1, mask)) {
        case BareMaskOutcome::kDecoded: return mask;
        case BareMaskOutcome::kTooLarge: return std::nullopt;  // its one line is logged
        case BareMaskOutcome::kNotABitmap: break;
        }
        break;
    }
    Log_Todo("unsupported PICT: no BitsRect opcode");
    return std::nullopt;
}

}  // namespace game
