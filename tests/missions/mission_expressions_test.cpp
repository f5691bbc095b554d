// The missions' entry test of control expressions and its answerers over a running game.
#include "missions/mission_expressions.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Outfit counts are indexed by resource id minus 128, so holding one of outfit 200 sets
// outfit_counts[72]. Outfit 201 is defined too but has no count, which separates a held outfit
// from one that merely exists.
constexpr std::int16_t kHeldOutfit = 200;

std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    tables.Outfit(kHeldOutfit, "Scanner");
    tables.Outfit(201, "Spare");
    // Ids 128 and 2175 map to indexes 0 and 2047, the two ends of the accepted range. System 129
    // is defined without an explored level, so its term starts out false.
    tables.System(128, "First").explored_level = 1;
    tables.System(129, "Second");
    tables.System(2175, "Last").explored_level = 2;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->outfit_counts[kHeldOutfit - 128] = 1;
    game::ControlBit_Write(*game, 5, true);
    game::ControlBit_Write(*game, 9999, true);
    game->gender_operand = 0;
    return game;
}

TEST(MissionControlExpressionTest, ScreensTheFirstCharacterThenEvaluates) {
    using namespace std::string_view_literals;
    const auto game = MakeGame();
    // The range rows sit just past an edge: o127 would be index -1, E2176 index 2048, and B10000
    // is one above the highest bit set here. Each gives plain false rather than an error, while an
    // empty text gives true.
    const struct {
        std::string_view text;
        bool expected;
    } cases[] = {
        {"", true},
        {"B5", true},
        {"b5", true},
        {"B6", false},
        {"!B6", true},
        {"(B5)", true},
        {"((B5))", true},  // adjacent '(' are separated; the answer is the bit's
        {"(((B6)))", false},
        {" B5", false},  // a leading blank is not an expression
        {"[B5]", false},
        {"1", false},
        {"X1", false},
        {"&B5", false},
        {"\0"sv, false},
        {"B9999", true},
        {"B10000", false},
        {"P", true},
        {"p123", true},
        {"G", false},
        {"!g", true},
        {"O200", true},
        {"O201", false},
        {"o127", false},
        {"E128", true},
        {"e2175", true},
        {"E129", false},  // not explored
        {"E127", false},
        {"E2176", false},
        {"E130", false},  // in the table, never defined
        {"B5 & O200 & E128", true},
    };
    // The answerers built once give the same answers, "((" or not.
    const game::ControlExpressionState answerers = game::MissionControlExpressionState(*game);
    for (const auto& c : cases) {
        EXPECT_EQ(game::Mission_TestControlExpression(*game, c.text), c.expected) << '"' << std::string(c.text) << '"';
        EXPECT_EQ(game::Mission_TestControlExpression(answerers, c.text), c.expected) << '"' << std::string(c.text) << '"';
    }
}

TEST(MissionControlExpressionTest, ExploringASystemTurnsItsTermTrue) {
    const auto game = MakeGame();
    EXPECT_FALSE(game::Mission_TestControlExpression(*game, "E129"));
    // Index 1 is system 129 (129 - 128). The term turns true with no other call in between, so
    // nothing may cache the level.
    game->scenario.systems[1].explored_level = 1;
    EXPECT_TRUE(game::Mission_TestControlExpression(*game, "E129"));
    EXPECT_TRUE(game::System_IsExplored(*game, 129));
    EXPECT_FALSE(game::System_IsExplored(*game, -1));
    EXPECT_FALSE(game::System_IsExplored(*game, 128 + 2048));
}

TEST(MissionControlExpressionTest, AnswerersReadTheGameAsItIsWhenAsked) {
    const auto game = MakeGame();
    // The state refers to the game instead of copying it: changes made below show up in its later
    // answers, so the game must outlive it. The extreme arguments check that range tests come
    // before indexing; -32768 - 128 is far below zero.
    const game::ControlExpressionState state = game::MissionControlExpressionState(*game);
    EXPECT_TRUE(state.b(5));
    EXPECT_FALSE(state.b(10000));
    EXPECT_FALSE(state.b(0xFFFFFFFFu));
    EXPECT_TRUE(state.p(0xFFFFFFFFu));
    EXPECT_FALSE(state.g());
    game->gender_operand = 1;
    EXPECT_TRUE(state.g());
    game->outfit_counts[kHeldOutfit - 128] = 0;
    EXPECT_FALSE(state.o(kHeldOutfit));
    EXPECT_TRUE(state.e(128));
    EXPECT_FALSE(state.e(-32768));
}

TEST(MissionControlExpressionTest, DeepTextsAreFalseWithoutRunningTheStackOut) {
    const auto game = MakeGame();
    EXPECT_FALSE(game::Mission_TestControlExpression(*game, std::string(200000, '(') + "B5"));
    // The hundred brackets are never closed and the text is still true, so a missing ')' is
    // tolerated and only the depth makes the first text false.
    EXPECT_TRUE(game::Mission_TestControlExpression(*game, std::string(100, '(') + "B5"));
    // A long text with "((" is spaced on the heap: the same answers.
    std::string chain = "((B5))";
    // Each turn adds 9 characters to the initial 6, so the loop stops at exactly 600 after 66
    // turns. The false term appended in the last check shows that evaluation reaches the end of
    // such a text.
    while (chain.size() < 600) {
        chain += " & ((B5))";
    }
    const game::ControlExpressionState answerers = game::MissionControlExpressionState(*game);
    EXPECT_TRUE(game::Mission_TestControlExpression(answerers, chain));
    EXPECT_FALSE(game::Mission_TestControlExpression(answerers, chain + " & ((B6))"));
}

}  // namespace
