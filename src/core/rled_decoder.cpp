// rlëD sheets: a 16-byte header, then per frame a stream of 4-byte tokens (operation in the top
// byte, 24-bit count below) that start lines, copy, skip and repeat 16-bit RGB555 pixels.
#include "core/rled_decoder.hpp"

namespace game {

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kTokenSize = 4;

enum RledOp : std::uint8_t {
    kOpEndFrame = 0,
    kOpLineStart = 1,
    kOpPixels = 2,
    kOpSkip = 3,
    kOpRepeat = 4,
};

// Five bits per channel, widened with integer division so that 31 maps to 255 exactly; bit 15 is
// not colour and is ignored.
void WritePixel(std::span<std::uint8_t> frame, std::size_t pixel_index, std::uint16_t value) {
    std::uint8_t* out = frame.data() + pixel_index * 4;
    out[0] = static_cast<std::uint8_t>(((value >> 10) & 0x1F) * 255 / 31);
    out[1] = static_cast<std::uint8_t>(((value >> 5) & 0x1F) * 255 / 31);
    out[2] = static_cast<std::uint8_t>((value & 0x1F) * 255 / 31);
    out[3] = 255;
}

}  // namespace

bool Rled_DecodeFrame(ByteSpan bytes, std::size_t& position, std::int32_t width, std::int32_t height,
                      std::span<std::uint8_t> frame) {
    if (width <= 0 || height <= 0) return false;
    const std::uint64_t row_pixels = static_cast<std::uint64_t>(width);
    const std::uint64_t rows = static_cast<std::uint64_t>(height);
    // Checked by division first so that the product cannot overflow.
    if (row_pixels > frame.size() / 4 / rows || row_pixels * rows * 4 != frame.size()) return false;

    // Counts and x are in bytes of 16-bit pixel data, so a line holds 2 x width of them.
    const std::uint64_t line_bytes = 2 * row_pixels;
    std::uint64_t pos = position;
    std::uint64_t lines_started = 0;
    bool line_open = false;
    std::uint64_t line_end = 0;
    std::uint64_t x = 0;

    if (!Bytes_Fits(bytes, pos, kTokenSize)) return false;
    for (;;) {
        const std::uint64_t token_start = pos;
        const std::uint32_t token = Bytes_ReadBe32(bytes, pos);
        pos += kTokenSize;
        const std::uint8_t op = static_cast<std::uint8_t>(token >> 24);
        const std::uint64_t count = token & 0x00FFFFFFu;

        if (op == kOpEndFrame) {
            // The last line's tokens must fill exactly its count, and every row must have been started.
            if (lines_started != rows || (line_open && token_start != line_end)) return false;
            position = static_cast<std::size_t>(pos);
            return true;
        }

        if (op == kOpLineStart) {
            if (line_open && token_start != line_end) return false;
            if (lines_started == rows) return false;
            if (count > bytes.size() - pos) return false;
            ++lines_started;
            line_open = true;
            line_end = pos + count;
            x = 0;
        } else if (op == kOpPixels || op == kOpSkip || op == kOpRepeat) {
            if (!line_open || pos > line_end || count > line_bytes - x) return false;
            // Pixel i of the run lands at column (x + 2i) / 2: an odd skip is dropped by the halving.
            const std::size_t row_base = static_cast<std::size_t>((lines_started - 1) * row_pixels);
            if (op == kOpPixels) {
                if (count % 2 != 0) return false;
                const std::uint64_t padded = (count + 3) & ~std::uint64_t{3};
                if (padded > line_end - pos) return false;
                for (std::uint64_t i = 0; i < count / 2; ++i) {
                    WritePixel(frame, row_base + static_cast<std::size_t>((x + 2 * i) / 2),
                               Bytes_ReadBe16(bytes, pos + 2 * i));
                }
                pos += padded;
            } else if (op == kOpRepeat) {
                if (count % 2 != 0 || line_end - pos < 4) return false;
                const std::uint16_t values[2] = {Bytes_ReadBe16(bytes, pos), Bytes_ReadBe16(bytes, pos + 2)};
                for (std::uint64_t i = 0; i < count / 2; ++i) {
                    WritePixel(frame, row_base + static_cast<std::size_t>((x + 2 * i) / 2), values[i % 2]);
                }
                pos += 4;
            }
            x += count;
        } else {
            return false;
        }

        // The frame must end with its own end token inside the resource.
        if (!Bytes_Fits(bytes, pos, kTokenSize)) return false;
    }
}

std::optional<DecodedRled> Rled_Decode(ByteSpan bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const std::uint16_t width = Bytes_ReadBe16(bytes, 0);
    const std::uint16_t height = Bytes_ReadBe16(bytes, 2);
    const std::uint16_t depth = Bytes_ReadBe16(bytes, 4);
    const std::uint16_t frame_count = Bytes_ReadBe16(bytes, 8);
    if (width == 0 || height == 0 || frame_count == 0 || depth != 16) return std::nullopt;
    if (frame_count > bytes.size() / 4) return std::nullopt;

    // Refuse oversized sheets up front. Sides are u16, so the products below cannot overflow.
    if (width > kRledMaxSide || height > kRledMaxSide) return std::nullopt;
    const std::size_t frame_bytes = std::size_t{width} * height * 4;
    if (std::uint64_t{frame_bytes} * frame_count > kRledMaxTotalBytes) return std::nullopt;

    DecodedRled result;
    result.width = width;
    result.height = height;
    result.frames.reserve(frame_count);
    // One line start per row and the end token: a frame needs at least this many bytes, so a sheet
    // whose bytes run out is refused before its frame buffer is allocated.
    const std::uint64_t min_frame_bytes = kTokenSize * (std::uint64_t{height} + 1);
    std::size_t position = kHeaderSize;
    for (std::uint16_t i = 0; i < frame_count; ++i) {
        if (!Bytes_Fits(bytes, position, min_frame_bytes)) return std::nullopt;
        std::vector<std::uint8_t> frame(frame_bytes, 0);
        if (!Rled_DecodeFrame(bytes, position, width, height, frame)) return std::nullopt;
        result.frames.push_back(std::move(frame));
    }
    return result;
}

}  // namespace game
