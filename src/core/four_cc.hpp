// Resource type codes: four Mac OS Roman bytes read as one big-endian 32-bit value.
#pragma once

#include <cstdint>

namespace game {

using ResType = std::uint32_t;

// Type codes with non-ASCII letters are always written as bytes, e.g. FourCC(0x73, 0x70, 0x95, 0x6E).
constexpr ResType FourCC(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return (ResType{a} << 24) | (ResType{b} << 16) | (ResType{c} << 8) | ResType{d};
}

// Mac OS Roman letters that appear in the game's type codes.
inline constexpr std::uint8_t kMacAUmlaut = 0x8A;  // a with diaeresis
inline constexpr std::uint8_t kMacEUmlaut = 0x91;  // e with diaeresis
inline constexpr std::uint8_t kMacIUmlaut = 0x95;  // i with diaeresis
inline constexpr std::uint8_t kMacOUmlaut = 0x9A;  // o with diaeresis
inline constexpr std::uint8_t kMacUUmlaut = 0x9F;  // u with diaeresis
inline constexpr std::uint8_t kMacYUmlaut = 0xD8;  // y with diaeresis

}  // namespace game
