// The grouping of digits in credit amounts.
#include "pilot/player_info_texts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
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

TEST(PlayerCombatRatingLevelTest, OneStepAboveZeroAndOneForEachThresholdReached) {
    const std::vector<std::pair<std::int32_t, int>> cases = {
        {-500, 0}, {0, 0},    {1, 1},    {99, 1},   {100, 2},   {199, 2},   {200, 3},    {400, 4},         {800, 5},
        {1600, 6}, {3199, 6}, {3200, 7}, {6400, 8}, {12800, 9}, {25599, 9}, {25600, 10}, {2000000000, 10},
    };
    for (const auto& [points, level] : cases) {
        EXPECT_EQ(game::Player_CombatRatingLevel(points), level) << points;
    }
}

}  // namespace
