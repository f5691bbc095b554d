// The grouping of digits in credit amounts.
#include "pilot/player_info_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextGroupThousandsTest, GroupsDigitsFromTheRightAndKeepsTheSignInFront) {
    struct Case {
        std::string digits;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"7", "7"},
        {"123", "123"},
        {"1234", "1,234"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"-", "-"},
        {"-123", "-123"},  // a minus sign is not grouped like a digit ("-,123")
        {"-1234567", "-1,234,567"},
        {"-123456", "-123,456"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Text_GroupThousands(c.digits), c.expected) << "digits '" << c.digits << "'";
    }
}

}  // namespace
