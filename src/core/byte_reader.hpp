// The one bounds-checked reader for resource and file bytes: every parser reads through these.
// A read whose bytes do not all lie inside the span yields 0; offsets are 64-bit and never overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace game {

using ByteSpan = std::span<const std::uint8_t>;

// True when [offset, offset + count) lies inside the span.
constexpr bool Bytes_Fits(ByteSpan bytes, std::uint64_t offset, std::uint64_t count) {
    return offset <= bytes.size() && count <= bytes.size() - offset;
}

// The bytes [offset, offset + count) as a span of their own, or an empty span when they do not all
// lie inside. Lets a decoder check a whole run once and then walk it without a check per byte.
constexpr ByteSpan Bytes_Slice(ByteSpan bytes, std::uint64_t offset, std::uint64_t count) {
    if (!Bytes_Fits(bytes, offset, count)) return {};
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

constexpr std::uint8_t Bytes_ReadU8(ByteSpan bytes, std::uint64_t offset) {
    return Bytes_Fits(bytes, offset, 1) ? bytes[offset] : 0;
}

constexpr std::uint16_t Bytes_ReadBe16(ByteSpan bytes, std::uint64_t offset) {
    if (!Bytes_Fits(bytes, offset, 2)) return 0;
    return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

constexpr std::uint32_t Bytes_ReadBe24(ByteSpan bytes, std::uint64_t offset) {
    if (!Bytes_Fits(bytes, offset, 3)) return 0;
    return (std::uint32_t{bytes[offset]} << 16) | (std::uint32_t{bytes[offset + 1]} << 8) | bytes[offset + 2];
}

constexpr std::uint32_t Bytes_ReadBe32(ByteSpan bytes, std::uint64_t offset) {
    if (!Bytes_Fits(bytes, offset, 4)) return 0;
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

constexpr std::uint16_t Bytes_ReadLe16(ByteSpan bytes, std::uint64_t offset) {
    if (!Bytes_Fits(bytes, offset, 2)) return 0;
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

constexpr std::uint32_t Bytes_ReadLe32(ByteSpan bytes, std::uint64_t offset) {
    if (!Bytes_Fits(bytes, offset, 4)) return 0;
    return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
           (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

constexpr std::int16_t Bytes_ReadBeI16(ByteSpan bytes, std::uint64_t offset) {
    return static_cast<std::int16_t>(Bytes_ReadBe16(bytes, offset));
}

constexpr std::int32_t Bytes_ReadBeI32(ByteSpan bytes, std::uint64_t offset) {
    return static_cast<std::int32_t>(Bytes_ReadBe32(bytes, offset));
}

// The scenario loader's name for the 16-bit read; the caller decides whether the value is signed.
constexpr std::uint16_t Resource_ReadBe16(ByteSpan bytes, std::uint64_t offset) {
    return Bytes_ReadBe16(bytes, offset);
}

}  // namespace game
