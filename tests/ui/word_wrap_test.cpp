// Word wrap with a measure of one unit per byte: line breaks, line ends, collapsed blanks, words
// too wide to fit, and what the measure is asked.
#include "ui/word_wrap.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct WrapCase {
    std::string name;
    std::string text;
    // The widest a line may measure, in the unit of the measure. Zero or less yields no lines at
    // all.
    int width;
    Lines expected;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class WordWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WordWrapTest, BreaksIntoTheExpectedLines) {
    const WrapCase& c = GetParam();
    // One unit per byte, so the widths in the table can be counted off the text.
    const auto bytes = [](std::string_view line) { return static_cast<int>(line.size()); };
    EXPECT_EQ(game::Text_WrapLines(c.text, c.width, bytes), c.expected);
}

// With width 5, "aa bb" measures 5 and fits, while "aa bb cc" measures 8 and sends "cc" to a new
// line. CR and LF each end a line on their own, which is why the pair leaves an empty line
// between. The literals after \x0E and \xA5 are split because a hex escape would otherwise swallow
// the following b, c or d as further digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordWrapTest,
    ::testing::Values(
        WrapCase{"TwoWordsFitTheThirdWraps", "aa bb cc", 5, {"aa bb", "cc"}},
        WrapCase{"ExactFit", "aa bb", 5, {"aa bb"}},
        WrapCase{"WideWordStandsAloneUnbroken", "abcdefgh", 3, {"abcdefgh"}},
        WrapCase{"WideWordBetweenShortOnes", "aa bbbbbbbb cc", 5, {"aa", "bbbbbbbb", "cc"}},
        WrapCase{"BlanksOnly", "   \t  ", 10, {}},
        WrapCase{"LineEndsBeforeTheFirstTextAreDropped", "\r\rword", 10, {"word"}},
        WrapCase{"TwoCarriageReturnsLeaveAnEmptyLine", "one\r\rtwo", 10, {"one", "", "two"}},
        WrapCase{"CrLfLeavesAnEmptyLine", "one\r\ntwo", 10, {"one", "", "two"}},
        WrapCase{"LineFeedAlone", "one\ntwo", 10, {"one", "two"}},
        WrapCase{"LineEndAfterTheLastText", "word\r", 10, {"word"}},
        WrapCase{"TwoLineEndsAfterTheLastText", "word\r\r", 10, {"word", ""}},
        WrapCase{"ZeroWidth", "hello", 0, {}},
        WrapCase{"NegativeWidth", "hello", -5, {}},
        WrapCase{"EmptyText", "", 10, {}},
        WrapCase{"BlanksAndTabsCollapse", "  a \t\t b   c  ", 100, {"a b c"}},
        WrapCase{"BlanksAtABreakVanish", "aa    bb", 3, {"aa", "bb"}},
        WrapCase{"ShiftOutAndMacRomanBytesBelongToWords", "ab\x0E\xA5" "cd ef", 6, {"ab\x0E\xA5" "cd", "ef"}},
        WrapCase{"ShiftOutDoesNotSeparate", "a\x0E" "b", 2, {"a\x0E" "b"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST(WordWrapMeasureTest, MeasureSeesEachWholeCandidateLine) {
    std::vector<std::string> asked;
    const auto measure = [&](std::string_view line) {
        // Copied into a string, as the view need not outlive the call.
        asked.emplace_back(line);
        return static_cast<int>(line.size());
    };
    EXPECT_EQ(game::Text_WrapLines("aa  bb\tcc dd", 5, measure), (Lines{"aa bb", "cc dd"}));
    // Blank runs and the tab are already single blanks when measured. "aa bb cc" is too wide, so
    // "cc" opens the next line without being measured alone; the next question is "cc dd".
    EXPECT_EQ(asked, (std::vector<std::string>{"aa", "aa bb", "aa bb cc", "cc dd"}));
}

TEST(WordWrapMeasureTest, WidthsComeFromTheMeasureNotTheByteCount) {
    // A measure where "W" is five units wide and every other byte one.
    const auto measure = [](std::string_view line) {
        int width = 0;
        for (const char c : line) width += c == 'W' ? 5 : 1;
        return width;
    };
    // "WW ii" measures 10 + 1 + 2 = 13 and just fits. Counted in bytes, the whole text would be 8
    // and would never wrap.
    EXPECT_EQ(game::Text_WrapLines("WW ii WW", 13, measure), (Lines{"WW ii", "WW"}));
    EXPECT_EQ(game::Text_WrapLines("iiiiii ii", 9, measure), (Lines{"iiiiii ii"}));
}

}  // namespace
