// Mac OS Roman to UTF-8 conversion and the UTF-8 validity test.
#include "core/text_encoding.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace game {

namespace {

// The upper half of Mac OS Roman, 0x80..0xFF. 0xDB keeps its older meaning, the currency sign, as
// the data was written before the euro took that slot.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2044, 0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};

// Every code point of the table lies below U+10000, so two or three bytes suffice.
void AppendUtf8(std::string& out, char16_t code_point) {
    if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

// The code point of the well-formed sequence at `i`, advancing `i` past it; a malformed sequence
// gives nothing and moves `i` one byte on.
std::optional<std::uint32_t> NextCodePoint(std::string_view bytes, std::size_t& i) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t continuation = 0;
    std::uint32_t code_point = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if (lead >= 0xC0 && lead <= 0xDF) {
        continuation = 1;
        code_point = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        code_point = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        continuation = 3;
        code_point = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return std::nullopt;
    }
    if (continuation > bytes.size() - i - 1) {
        ++i;
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= continuation; ++k) {
        const auto next = static_cast<std::uint8_t>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        code_point = (code_point << 6) | (next & 0x3F);
    }
    if (code_point < minimum || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += continuation + 1;
    return code_point;
}

}  // namespace

std::string Text_Utf8ToMacRoman(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<std::uint32_t> code_point = NextCodePoint(utf8, i);
        char byte = '?';
        if (code_point && *code_point < 0x80) {
            byte = static_cast<char>(*code_point);
        } else if (code_point) {
            for (std::size_t k = 0; k < kMacRomanHigh.size(); ++k) {
                if (kMacRomanHigh[k] == *code_point) {
                    byte = static_cast<char>(0x80 + k);
                    break;
                }
            }
        }
        out.push_back(byte);
    }
    return out;
}

std::string Text_MacRomanToUtf8(std::string_view mac_roman) {
    std::string out;
    out.reserve(mac_roman.size() * 2);
    for (const char c : mac_roman) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            AppendUtf8(out, kMacRomanHigh[byte - 0x80]);
        }
    }
    return out;
}

bool Text_IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A stray continuation byte, a bad lead byte, a sequence cut by the end, an overlong form or
        // a surrogate all make the text something other than UTF-8.
        if (!NextCodePoint(bytes, i)) {
            return false;
        }
    }
    return true;
}

std::string Text_ToUtf8(std::string_view bytes) {
    if (Text_IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return Text_MacRomanToUtf8(bytes);
}

}  // namespace game
