// Writes 'rlëD' sprite sheets token by token (line starts, pixel copies, skips, repeats), or whole
// frames from RGBA images. Malformed sheets for tests are made with the raw token and header setters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kit {

// The RGB555 value whose widening (c x 255 / 31 per channel) comes closest to the given colour;
// for colours the decoder produces it is the exact inverse.
std::uint16_t Rgb555_FromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

class RledWriter {
public:
    RledWriter(std::uint16_t width, std::uint16_t height) : width_(width), height_(height) {}

    RledWriter& SetDepth(std::uint16_t depth);
    // Overrides the frame count of the header; by default it is the number of frames begun.
    RledWriter& SetFrameCount(std::uint16_t count);

    RledWriter& BeginFrame();
    // A line start whose count is filled in when the next line start or end token is written.
    RledWriter& Line();
    // A line start with a fixed count, right or wrong.
    RledWriter& LineWithCount(std::uint32_t count);
    // Copies the values (count 2 per pixel), zero padded to a multiple of 4 bytes.
    RledWriter& Pixels(std::span<const std::uint16_t> values);
    RledWriter& Skip(std::uint32_t byte_count);
    // pixel_count pixels alternating first, second, first, ...
    RledWriter& Repeat(std::uint32_t pixel_count, std::uint16_t first, std::uint16_t second);
    RledWriter& EndFrame();

    // A raw token and raw bytes, for streams that break the rules.
    RledWriter& Token(std::uint8_t op, std::uint32_t count);
    RledWriter& Raw(std::span<const std::uint8_t> bytes);

    // One whole frame from width x height RGBA pixels: pixels with alpha below 128 are skipped,
    // runs of three or more equal colours become repeats, the rest pixel copies.
    RledWriter& ImageFrame(std::span<const std::uint8_t> rgba);

    // The sheet: the 16-byte header, then every token written. An open line's count is filled in;
    // an open frame is left without its end token.
    std::vector<std::uint8_t> Take();

private:
    void CloseAutoLine();
    void PutToken(std::uint8_t op, std::uint32_t count);
    void PutU16(std::uint16_t value);

    std::uint16_t width_;
    std::uint16_t height_;
    std::uint16_t depth_ = 16;
    std::optional<std::uint16_t> frame_count_override_;
    std::uint16_t frames_begun_ = 0;
    std::vector<std::uint8_t> body_;
    std::optional<std::size_t> auto_line_token_;  // offset in body_ of the open line's token
};

}  // namespace kit
