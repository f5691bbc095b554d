// Decoder of 'rlëD' resources: run-length coded sheets of 16-bit sprite frames, turned into one
// RGBA buffer per frame. Pure functions of the resource bytes; they never log, callers do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"

namespace game {

inline constexpr ResType kRledResourceType = FourCC(0x72, 0x6C, kMacEUmlaut, 0x44);

// Sheets beyond these limits are refused before anything is allocated: no sprite of the game comes
// near them, and a few bytes of tokens must not be able to ask for gigabytes of frames.
inline constexpr std::int32_t kRledMaxSide = 4096;
inline constexpr std::uint64_t kRledMaxTotalBytes = std::uint64_t{256} << 20;

struct DecodedRled {
    std::int32_t width = 0;   // of every frame
    std::int32_t height = 0;
    // width x height x 4 bytes each, rows from the top, pixels R, G, B, A; pixels that no token
    // writes are (0, 0, 0, 0).
    std::vector<std::vector<std::uint8_t>> frames;
};

// The whole sheet, or nothing when any header field, frame or token is malformed (never a
// partial sheet). Bytes after the last frame's end token are ignored.
std::optional<DecodedRled> Rled_Decode(ByteSpan bytes);

// Decodes the token stream of one frame that starts at `position` into `frame`, a zeroed buffer of
// width x height x 4 bytes, and on success moves `position` past the frame's end token. On failure
// the buffer may be partly written and `position` is unspecified.
bool Rled_DecodeFrame(ByteSpan bytes, std::size_t& position, std::int32_t width, std::int32_t height,
                      std::span<std::uint8_t> frame);

}  // namespace game
