// Mac OS Roman to UTF-8, byte by byte against a literal table, and the strict UTF-8 test.
#include "core/text_encoding.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

// The upper half of Mac OS Roman as the game's data uses it (0xDB the currency sign, 0xF0 the
// private-use character).
constexpr std::array<std::uint32_t, 128> kExpectedHigh = {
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

// The one code point a UTF-8 text of exactly one character holds, decoded here independently of
// the code under test; nothing when the text is anything else.
std::optional<std::uint32_t> DecodeSingle(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else {
        return std::nullopt;
    }
    if (text.size() != length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    return value;
}

TEST(MacRomanToUtf8Test, EveryByteMapsToItsCharacterInTheShortestForm) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string utf8 = game::Text_MacRomanToUtf8(std::string(1, static_cast<char>(byte)));
        const std::uint32_t expected = byte < 0x80 ? static_cast<std::uint32_t>(byte) : kExpectedHigh[byte - 0x80];
        EXPECT_EQ(DecodeSingle(utf8), expected) << "byte 0x" << std::hex << byte;
        const std::size_t shortest = expected < 0x80 ? 1 : expected < 0x800 ? 2 : 3;
        EXPECT_EQ(utf8.size(), shortest) << "byte 0x" << std::hex << byte;
    }
}

TEST(MacRomanToUtf8Test, MixedTextKeepsOrderAndTheMarkedCharacters) {
    // "Caf" e-acute, a bullet, the currency sign, the private-use character, then NUL and DEL copied.
    const std::string text = std::string("Caf\x8E \xA5\xDB\xF0", 8) + std::string("\x00\x7F", 2);
    const std::string expected = std::string("Caf\xC3\xA9 \xE2\x80\xA2\xC2\xA4\xEF\xA3\xBF") + std::string("\x00\x7F", 2);
    EXPECT_EQ(game::Text_MacRomanToUtf8(text), expected);
    EXPECT_EQ(game::Text_MacRomanToUtf8(""), "");
}

struct ToUtf8Case {
    std::string name;
    std::string input;
    std::string expected;
};

void PrintTo(const ToUtf8Case& c, std::ostream* os) {
    *os << c.name;
}

class ToUtf8Test : public ::testing::TestWithParam<ToUtf8Case> {};

TEST_P(ToUtf8Test, KeepsValidUtf8AndConvertsEverythingElse) {
    const ToUtf8Case& c = GetParam();
    EXPECT_EQ(game::Text_ToUtf8(c.input), c.expected);
    EXPECT_EQ(game::Text_IsValidUtf8(c.input), c.input == c.expected);
}

// Invalid inputs come back as the Mac OS Roman reading of every byte: 0xC0 is U+00BF, 0x80 U+00C4,
// 0xED U+00CC, 0xA0 U+2020, 0xF4 U+00D9, 0x90 U+00EA, 0xE2 U+201A, 0x82 U+00C7, 0xF8 U+00AF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToUtf8Test,
    ::testing::Values(
        ToUtf8Case{"PlainAscii", "Hello, pilot! 123", "Hello, pilot! 123"},
        ToUtf8Case{"Empty", "", ""},
        ToUtf8Case{"TwoByteKept", "\xC3\xA9", "\xC3\xA9"},
        ToUtf8Case{"ThreeByteKept", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        ToUtf8Case{"FourByteKept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        ToUtf8Case{"HighestCodePointKept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        ToUtf8Case{"LastBeforeSurrogatesKept", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        ToUtf8Case{"LoneMacRomanByte", "\x8E", "\xC3\xA9"},
        ToUtf8Case{"OverlongNul", "\xC0\x80", "\xC2\xBF\xC3\x84"},
        ToUtf8Case{"Surrogate", "\xED\xA0\x80", "\xC3\x8C\xE2\x80\xA0\xC3\x84"},
        ToUtf8Case{"AboveHighestCodePoint", "\xF4\x90\x80\x80", "\xC3\x99\xC3\xAA\xC3\x84\xC3\x84"},
        ToUtf8Case{"CutAtTheEnd", "a\xE2\x82", "a\xE2\x80\x9A\xC3\x87"},
        ToUtf8Case{"LeadByteBeyondF7", "\xF8", "\xC2\xAF"}),
    [](const ::testing::TestParamInfo<ToUtf8Case>& info) { return info.param.name; });

}  // namespace
