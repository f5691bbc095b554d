// Mac OS Roman to UTF-8, byte by byte against Python's codec, and the strict UTF-8 test.
#include "core/text_encoding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "support/child_process.hpp"
#include "support/independent_tools.hpp"

namespace {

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

// The code point of each upper-half byte as Python's mac_roman codec reads it, by byte.
std::map<int, std::uint32_t> ReferenceUpperHalf() {
    testkit::ChildOptions options;
    options.arguments = {std::string(KT_CORE_TEST_SOURCE_DIR) + "/mac_roman_reference.py"};
    const testkit::ChildResult result = testkit::RunChild(testkit::kSystemPython, options);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    std::map<int, std::uint32_t> reference;
    std::istringstream lines(result.standard_output);
    std::string byte;
    std::string code_point;
    while (lines >> byte >> code_point) {
        reference[std::stoi(byte, nullptr, 16)] = static_cast<std::uint32_t>(std::stoul(code_point, nullptr, 16));
    }
    return reference;
}

TEST(MacRomanToUtf8Test, LowerHalfIsCopiedAsOneByte) {
    for (int byte = 0; byte < 0x80; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(game::Text_MacRomanToUtf8(text), text) << "byte 0x" << std::hex << byte;
    }
}

// Every upper-half byte against an independent table, in the shortest UTF-8 form. The one byte
// read apart from the codec is 0xDB: the codec follows the later system fonts, which put the euro
// sign there, while the game's data was written when 0xDB was the general currency sign U+00A4.
TEST(MacRomanToUtf8Test, UpperHalfMatchesPythonsCodecButForTheOlderCurrencySign) {
    KT_REQUIRE_TOOL(std::filesystem::exists(testkit::kSystemPython), testkit::kSystemPython, "python3");
    const std::map<int, std::uint32_t> reference = ReferenceUpperHalf();
    ASSERT_EQ(reference.size(), 128u);
    ASSERT_EQ(reference.begin()->first, 0x80);
    ASSERT_EQ(reference.rbegin()->first, 0xFF);
    ASSERT_EQ(reference.at(0xDB), 0x20ACu) << "the codec's reading of the one byte that differs";

    for (const auto& [byte, from_codec] : reference) {
        const std::uint32_t expected = byte == 0xDB ? 0x00A4u : from_codec;
        const std::string utf8 = game::Text_MacRomanToUtf8(std::string(1, static_cast<char>(byte)));
        EXPECT_EQ(DecodeSingle(utf8), expected) << "byte 0x" << std::hex << byte;
        const std::size_t shortest = expected < 0x800 ? 2 : 3;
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

namespace {

TEST(TextUtf8ToMacRomanTest, EveryByteComesBackAndTheRestBecomesAQuestionMark) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(game::Text_Utf8ToMacRoman(game::Text_MacRomanToUtf8(all)), all);
    // A character outside the set, a stray continuation byte and a cut sequence: one "?" each.
    EXPECT_EQ(game::Text_Utf8ToMacRoman("a\xE2\x82\xAC" "b"), "a?b");  // the euro sign
    EXPECT_EQ(game::Text_Utf8ToMacRoman("\x80x\xC3"), "?x?");
    EXPECT_EQ(game::Text_Utf8ToMacRoman("\xF0\x9F\x9A\x80"), "?");  // beyond the basic plane
}

}  // namespace
