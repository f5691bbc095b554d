// Decoder of 'PICT' resources: walks the QuickDraw opcodes to the first bitmap and converts that
// one bitmap to RGBA. Pure functions of the resource bytes; bad data gives nothing and a log line.
#pragma once

#include <cstdint>
#include <optional>

#include "core/byte_reader.hpp"
#include "core/decoded_image.hpp"
#include "core/four_cc.hpp"

namespace game {

inline constexpr ResType kPictResourceType = FourCC('P', 'I', 'C', 'T');

// Where the opcode walk found the first bits opcode, and the picture size it settled on.
struct PictBitsLocation {
    std::uint64_t data_offset = 0;  // the first byte after the bits opcode
    std::uint16_t opcode = 0;       // 0x0090, 0x0091, 0x0098, 0x0099, 0x009A or 0x009B
    std::int32_t width = 0;         // of the frame, or of the last rectangular clip region
    std::int32_t height = 0;
};

// The largest picture the decoder allocates: the game's own pictures are far smaller, and a few
// bytes of frame or clip rectangle must not be able to ask for gigabytes.
inline constexpr std::int32_t kPictMaxSide = 8192;
inline constexpr std::int64_t kPictMaxPixels = 16'777'216;

// Decodes one picture (resource bytes, no 512-byte file header). Empty after one Todo log line
// (two when a pattern or QuickTime opcode came first and the bare-bitmap fallback failed too).
std::optional<DecodedImage> Pict_Decode(ByteSpan bytes);

// The opcode walk alone: needs the version-2 marker, stops at the first bits opcode. Logs only
// the pattern-opcode and QuickTime refusals; every other failure is silent.
std::optional<PictBitsLocation> Pict_FindBitsOpcode(ByteSpan bytes);

// Reads a bare 1-bit BitMap that starts at `offset` (right after a 0x90 byte) as a mask: opaque
// white where a bit is set, transparent where it is clear. A bitmap past the size limits above is
// refused with the same log line as any other picture; every other refusal logs nothing.
std::optional<DecodedImage> Pict_DecodeBareBitsMask(ByteSpan bytes, std::uint64_t offset);

}  // namespace game
