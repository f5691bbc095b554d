// rlëD writer: tokens are big-endian words, operation in the top byte and a 24-bit count below.
#include "kit/rled_writer.hpp"

#include "kit/byte_writer.hpp"

namespace kit {

namespace {

// Encodes sprite frames as a stream of tokens appended to body_, either token by token or from a
// whole RGBA image through ImageFrame. A line started with Line has an unknown length at first:
// its token's position is kept in auto_line_token_, and CloseAutoLine fills in the count once the
// next line, frame end or Take arrives. Take puts the sheet header in front of the finished body.
constexpr std::uint8_t kOpEndFrame = 0;
constexpr std::uint8_t kOpLineStart = 1;
constexpr std::uint8_t kOpPixels = 2;
constexpr std::uint8_t kOpSkip = 3;
constexpr std::uint8_t kOpRepeat = 4;

// Adding 127 rounds to the nearest step: 4 gives 0, 5 gives 1, 128 gives 16 and 255 gives 31.
std::uint16_t Channel5(std::uint8_t value) {
    return static_cast<std::uint16_t>((value * 31 + 127) / 255);
}

}  // namespace

// Five bits each with the top bit clear, so white is 0x7FFF.
std::uint16_t Rgb555_FromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>((Channel5(red) << 10) | (Channel5(green) << 5) | Channel5(blue));
}

RledWriter& RledWriter::SetDepth(std::uint16_t depth) {
    depth_ = depth;
    return *this;
}

RledWriter& RledWriter::SetFrameCount(std::uint16_t count) {
    frame_count_override_ = count;
    return *this;
}

// Writes no bytes; it only raises the count that Take puts in the header when SetFrameCount gave
// none.
RledWriter& RledWriter::BeginFrame() {
    ++frames_begun_;
    return *this;
}

RledWriter& RledWriter::Line() {
    CloseAutoLine();
    // An index rather than a pointer, since body_ may move as it grows.
    auto_line_token_ = body_.size();
    PutToken(kOpLineStart, 0);
    return *this;
}

// The count stands as given: auto_line_token_ stays empty, so nothing patches it later.
RledWriter& RledWriter::LineWithCount(std::uint32_t count) {
    CloseAutoLine();
    PutToken(kOpLineStart, count);
    return *this;
}

// The token counts pixel bytes without the padding. Three pixels state 6, then take 8 bytes, which
// puts the next token on a 4-byte boundary.
RledWriter& RledWriter::Pixels(std::span<const std::uint16_t> values) {
    PutToken(kOpPixels, static_cast<std::uint32_t>(values.size() * 2));
    for (const std::uint16_t value : values) PutU16(value);
    while (body_.size() % 4 != 0) body_.push_back(0);
    return *this;
}

RledWriter& RledWriter::Skip(std::uint32_t byte_count) {
    PutToken(kOpSkip, byte_count);
    return *this;
}

// The count is the bytes of pixels covered, not of data: any length is followed by just the two
// pixel values.
RledWriter& RledWriter::Repeat(std::uint32_t pixel_count, std::uint16_t first, std::uint16_t second) {
    PutToken(kOpRepeat, pixel_count * 2);
    PutU16(first);
    PutU16(second);
    return *this;
}

RledWriter& RledWriter::EndFrame() {
    CloseAutoLine();
    PutToken(kOpEndFrame, 0);
    return *this;
}

// The two operations that end a line close an open one first; others become part of it.
RledWriter& RledWriter::Token(std::uint8_t op, std::uint32_t count) {
    if (op == kOpEndFrame || op == kOpLineStart) CloseAutoLine();
    PutToken(op, count);
    return *this;
}

// Added unpadded, and counted in the length of a line opened by Line.
RledWriter& RledWriter::Raw(std::span<const std::uint8_t> bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Expects width * height * 4 bytes, rows from the top of the span onward; the indexing does not
// check this. Alpha of 128 or more counts as opaque.
RledWriter& RledWriter::ImageFrame(std::span<const std::uint8_t> rgba) {
    BeginFrame();
    const std::size_t width = width_;
    auto opaque = [&](std::size_t row, std::size_t column) { return rgba[(row * width + column) * 4 + 3] >= 128; };
    auto colour = [&](std::size_t row, std::size_t column) {
        const std::uint8_t* p = &rgba[(row * width + column) * 4];
        return Rgb555_FromRgb(p[0], p[1], p[2]);
    };
    for (std::size_t row = 0; row < height_; ++row) {
        Line();
        std::size_t column = 0;
        std::uint32_t pending_skip = 0;
        std::vector<std::uint16_t> literal;
        auto flush_literal = [&] {
            if (!literal.empty()) Pixels(literal);
            literal.clear();
        };
        while (column < width) {
            if (!opaque(row, column)) {
                // Pixels gathered so far must come out before the gap, or they would land after
                // it.
                flush_literal();
                // Skips count bytes, two per pixel, and neighbouring gaps merge into one token.
                pending_skip += 2;
                ++column;
                continue;
            }
            if (pending_skip != 0) {
                Skip(pending_skip);
                pending_skip = 0;
            }
            const std::uint16_t value = colour(row, column);
            std::size_t run = 1;
            while (column + run < width && opaque(row, column + run) && colour(row, column + run) == value) ++run;
            // Repeat always takes 8 bytes, while three literal pixels alone take 12 and two take
            // 8. Pixels A A B B B become a literal of two and a repeat of three.
            if (run >= 3) {
                flush_literal();
                Repeat(static_cast<std::uint32_t>(run), value, value);
                column += run;
            } else {
                literal.push_back(value);
                ++column;
            }
        }
        // Trailing transparent pixels need no token: untouched pixels stay transparent.
        flush_literal();
    }
    return EndFrame();
}

std::vector<std::uint8_t> RledWriter::Take() {
    CloseAutoLine();
    ByteWriter sheet;
    // With the frame count and padding below, the header is 16 bytes.
    sheet.U16BE(width_).U16BE(height_).U16BE(depth_).U16BE(0);
    sheet.U16BE(frame_count_override_.value_or(frames_begun_)).Pad(6);
    sheet.Bytes(body_);
    body_.clear();
    return sheet.Take();
}

void RledWriter::CloseAutoLine() {
    if (!auto_line_token_) return;
    // Leaves out the line token's own 4 bytes. A line holding a skip (4) and two literal pixels (4
    // + 4) states 12.
    const std::size_t count = body_.size() - *auto_line_token_ - 4;
    body_[*auto_line_token_ + 1] = static_cast<std::uint8_t>(count >> 16);
    body_[*auto_line_token_ + 2] = static_cast<std::uint8_t>(count >> 8);
    body_[*auto_line_token_ + 3] = static_cast<std::uint8_t>(count);
    auto_line_token_.reset();
}

// The count keeps its low 24 bits; higher ones are dropped.
void RledWriter::PutToken(std::uint8_t op, std::uint32_t count) {
    body_.push_back(op);
    body_.push_back(static_cast<std::uint8_t>(count >> 16));
    body_.push_back(static_cast<std::uint8_t>(count >> 8));
    body_.push_back(static_cast<std::uint8_t>(count));
}

void RledWriter::PutU16(std::uint16_t value) {
    body_.push_back(static_cast<std::uint8_t>(value >> 8));
    body_.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace kit
