// Dates in the data's wording (month names, the alternate names and the ordinal endings of STR# 137)
// and the conditional blocks of mission texts.
#include "missions/mission_text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using game::GameDate;

std::map<std::uint16_t, std::string> DateTexts() {
    std::map<std::uint16_t, std::string> texts;
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    for (std::uint16_t m = 1; m <= 12; ++m) {
        texts[m] = months[m - 1];
        texts[static_cast<std::uint16_t>(m + 12)] = "Alt" + std::to_string(m);
    }
    texts[25] = "st";
    texts[26] = "nd";
    texts[27] = "rd";
    texts[28] = "th";
    return texts;
}

struct DateCase {
    GameDate date;
    bool alternate;
    std::string expected;
};

TEST(GameDateFormatTest, MonthNamesAndOrdinalEndingsFromTheDateList) {
    testkit::StringArchive archive;
    archive.List(game::kDateTextListId, DateTexts()).Open();
    const std::vector<DateCase> cases = {
        {{1905, 3, 1}, false, "<March 1st, 1905>"},   {{1905, 3, 2}, false, "<March 2nd, 1905>"},
        {{1905, 3, 3}, false, "<March 3rd, 1905>"},   {{1905, 3, 4}, false, "<March 4th, 1905>"},
        {{1905, 3, 11}, false, "<March 11th, 1905>"}, {{1905, 3, 12}, false, "<March 12th, 1905>"},
        {{1905, 3, 13}, false, "<March 13th, 1905>"}, {{1905, 3, 21}, false, "<March 21st, 1905>"},
        {{1905, 3, 22}, false, "<March 22nd, 1905>"}, {{1905, 12, 31}, false, "<December 31st, 1905>"},
        {{1905, 3, 1}, true, "<Alt3 1st, 1905>"},     {{1905, 12, 23}, true, "<Alt12 23rd, 1905>"},
        {{1905, 0, 5}, false, "< 5th, 1905>"},  // month 0 names no entry
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(game::GameDate_Format(c.date, c.alternate, "<", ">"), c.expected);
    }
    // The month entry may also be given directly.
    EXPECT_EQ(game::GameDate_FormatWithMonthIndex({1910, 1, 2}, 24, "", "."), "Alt12 2nd, 1910.");
}

TEST(GameDateFormatTest, MissingEntriesAddNothing) {
    {
        testkit::StringArchive archive;
        archive.Open();  // no STR# 137 at all
        EXPECT_EQ(game::GameDate_Format({1900, 1, 1}, false, "", ""), " 1, 1900");
        EXPECT_EQ(game::GameDate_Format({1900, 1, 22}, true, "on ", "!"), "on  22, 1900!");
    }
    testkit::StringArchive archive;
    // Months only: the ordinal entries 25..28 lie past the list's end.
    std::map<std::uint16_t, std::string> months = {{1, "January"}, {12, "December"}};
    archive.List(game::kDateTextListId, months).Open();
    EXPECT_EQ(game::GameDate_Format({1900, 1, 2}, false, "", ""), "January 2, 1900");
    EXPECT_EQ(game::GameDate_Format({1900, 1, 2}, true, "", ""), " 2, 1900");
}

}  // namespace

namespace {

TEST(ConditionalBlocksTest, EachBlockBecomesTheTextItChooses) {
    game::GameState game;
    game::ControlBit_Write(game, 12, true);
    game::ControlBit_Write(game, 9999, true);
    game.gender_operand = 1;
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"No blocks at all.", "No blocks at all."},
        {"A {b12 \"set\" \"clear\"} bit.", "A set bit."},
        {"A {b13 \"set\" \"clear\"} bit.", "A clear bit."},
        {"A {!b12 \"set\" \"clear\"} bit.", "A clear bit."},
        {"A {!B13 \"set\" \"clear\"} bit.", "A set bit."},
        {"{b9999 \"last\" \"none\"}", "last"},
        {"{b10000 \"past\" \"none\"}", "none"},
        {"{b99999999999 \"huge\" \"none\"}", "none"},
        {"{G \"he\" \"she\"} flies", "he flies"},
        {"{p7 \"first\" \"second\"}", "first"},
        {"{!P7 \"first\" \"second\"}", "second"},
        {"{b13 \"only\"} left", " left"},                   // no second text
        {"{b12\"tight\"\"spaced\"}", "tight"},              // the quote ends the number
        {"{b12 \"say \\\"hi\\\"\" \"no\"}", "say \"hi\""},  // escaped quotes
        // A doubled backslash gives nothing and escapes the byte after it: an "s", then a quote.
        {"{b13 \"no\" \"back\\\\slash\"}", "backslash"},
        {"{b12 \"a\\\\\" still\" \"no\"}", "a\" still"},
        {"{ x b12 \"skipped head\" \"b\"}!", "skipped head!"},  // bytes before the letter are passed over
        {"{b12 \"a\" \"b\"}{b13 \"c\" \"d\"}", "ad"},
        {"{!b12 \"a\" \"b\"}{b12 \"c\" \"d\"}", "bc"},  // the '!' of one block does not carry over
        {"{!!b12 \"a\" \"b\"}", "b"},                   // a second '!' inverts no further
        {"Say {hello} world", "Say "},                  // no G, B or P letter: the rest is swallowed
        {"{b12 \"a}b\" \"c\"} d", "a}b d"},             // a brace inside the quotes is text
        {"{b13 \"a\"} \"c\"}", " \"c\"}"},              // without a second text it ends at its brace
        {"Open {b12 \"never closed", "Open never closed"},
        {"Cut {b12", "Cut "},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        game::Text_ApplyConditionalBlocks(game, text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
    game.gender_operand = 0;
    std::string text = "{g \"he\" \"she\"} flies";
    game::Text_ApplyConditionalBlocks(game, text);
    EXPECT_EQ(text, "she flies");
}

}  // namespace
