// The control-bit test expressions: chains without precedence, negation, count lists, numbers and
// leaves, with the answerers counted; and the nesting bound that keeps any text off the stack's end.
#include "scenario/control_expression.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using game::ControlExpression_Evaluate;
using game::ControlExpressionState;

// Facts the answerers read, and how often each was asked.
struct Facts {
    std::set<unsigned> bits;
    std::set<short> outfits;
    std::set<short> explored;
    bool gender = true;
    int calls = 0;
    std::vector<unsigned> p_arguments;
};

ControlExpressionState CountingState(Facts& facts) {
    ControlExpressionState state;
    state.b = [&facts](unsigned n) { return ++facts.calls, facts.bits.count(n) > 0; };
    state.p = [&facts](unsigned n) { return ++facts.calls, facts.p_arguments.push_back(n), true; };
    state.g = [&facts] { return ++facts.calls, facts.gender; };
    state.o = [&facts](short id) { return ++facts.calls, facts.outfits.count(id) > 0; };
    state.e = [&facts](short id) { return ++facts.calls, facts.explored.count(id) > 0; };
    return state;
}

struct ExpressionCase {
    std::string_view text;
    std::set<unsigned> bits;
    std::set<short> outfits;
    std::set<short> explored;
    bool expected;
    int calls;  // answerer calls
};

TEST(ControlExpressionTest, EvaluatesEachTextAndAsksEachOperandOnce) {
    using namespace std::string_view_literals;
    const std::vector<ExpressionCase> cases = {
        // Empty and blank texts.
        {"", {}, {}, {}, true, 0},
        {"   ", {}, {}, {}, false, 0},
        // Bits, in either case; the number must follow its letter.
        {"B5", {5}, {}, {}, true, 1},
        {"b5", {5}, {}, {}, true, 1},
        {"B 5", {5}, {}, {}, false, 0},  // B without a number, then the leaf 5 replaces it
        {"B6", {5}, {}, {}, false, 1},
        // Chains: no precedence, no short-circuit, every term asked.
        {"B1 & B2 & B3", {2, 3}, {}, {}, false, 3},
        {"B1 | B2 | B3", {1}, {}, {}, true, 3},
        {"B1 & B2 | B3", {2, 3}, {}, {}, true, 3},
        {"B1 | B2 & B3", {1}, {}, {}, false, 3},       // (B1 or B2) and B3
        {"B1 B2", {1}, {}, {}, false, 2},              // the later term replaces the earlier
        {"B1 & B2 B3", {1, 2}, {}, {}, false, 3},      // the '&' stays in force for B3
        {"B1 & | B2", {2}, {}, {}, true, 2},           // a second operator replaces the first
        {"B1) | B2", {2}, {}, {}, false, 1},           // a stray ')' ends the evaluation
        {"((B1 | B2) & B3", {1, 3}, {}, {}, true, 3},  // an unclosed '(' closes at the end
        // Negation.
        {"!B5", {5}, {}, {}, false, 1},
        {"!(B5 | B6)", {}, {}, {}, true, 2},
        {"!(B5 | B6)", {6}, {}, {}, false, 2},
        {"!", {}, {}, {}, true, 0},
        // Count lists: two of three members true.
        {"[B1 B2 B3]", {1, 2}, {}, {}, true, 3},
        {"[B1 B2 B3] =2", {1, 2}, {}, {}, true, 3},
        {"[B1 B2 B3] <2", {1, 2}, {}, {}, false, 3},
        {"[B1 B2 B3] >1", {1, 2}, {}, {}, true, 3},
        {"[B1 B2 B3]= 2", {1, 2}, {}, {}, true, 3},
        {"[B1 B2 B3] =", {1, 2}, {}, {}, false, 3},  // no number reads as -1
        {"[B1 B2 B3] <", {1, 2}, {}, {}, false, 3},
        {"[B1 B2 B3] >", {1, 2}, {}, {}, true, 3},
        {"[B1 B2 B3]", {}, {}, {}, false, 3},
        {"[]", {}, {}, {}, false, 0},
        {"[] <1", {}, {}, {}, true, 0},
        {"[(B1 & B2) B3] =2", {1, 2, 3}, {}, {}, true, 3},
        {"[B1 B2", {1}, {}, {}, true, 2},     // the end closes the list
        {"[!B1] =2", {1}, {}, {}, false, 1},  // '!' is a false member of its own; B1 counts
        {"[B1] & B2", {1, 2}, {}, {}, true, 2},
        // P: asked with the unsigned form of -1 when it has no number.
        {"P", {}, {}, {}, true, 1},
        {"P17", {}, {}, {}, true, 1},
        // G, O and E; O and E keep the low 16 bits of the number.
        {"G", {}, {}, {}, true, 1},
        {"O200", {}, {200}, {}, true, 1},
        {"o65736", {}, {200}, {}, true, 1},
        {"E128", {}, {}, {128}, true, 1},
        {"E128 & O200", {}, {}, {128}, false, 2},
        // Numbers wrap in 32 bits; a negative B is false without asking.
        {"B4294967301", {5}, {}, {}, true, 1},
        {"B2147483648", {}, {}, {}, false, 0},
        // Digit leaves: only the single digit 1 is true.
        {"1", {}, {}, {}, true, 0},
        {"0", {}, {}, {}, false, 0},
        {"11", {}, {}, {}, false, 0},
        {"2", {}, {}, {}, false, 0},
        {"X", {}, {}, {}, false, 0},
        {"X1", {}, {}, {}, true, 0},  // the 1 is the next term and replaces X's value
        {"\xC2 B1", {1}, {}, {}, true, 1},
        // Only the blank is white space; a NUL ends the text.
        {"\tB1", {1}, {}, {}, true, 1},
        {"B1\0 | B2"sv, {2}, {}, {}, false, 1},
        {"\0B1"sv, {1}, {}, {}, false, 0},
    };
    for (const ExpressionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << std::string(c.text) << '"');
        Facts facts;
        facts.bits = c.bits;
        facts.outfits = c.outfits;
        facts.explored = c.explored;
        EXPECT_EQ(ControlExpression_Evaluate(c.text, CountingState(facts)), c.expected);
        EXPECT_EQ(facts.calls, c.calls);
    }
}

TEST(ControlExpressionTest, PWithoutANumberIsAskedWithTheUnsignedMinusOne) {
    Facts facts;
    EXPECT_TRUE(ControlExpression_Evaluate("P | P9", CountingState(facts)));
    EXPECT_EQ(facts.p_arguments, (std::vector<unsigned>{0xFFFFFFFFu, 9u}));
}

TEST(ControlExpressionTest, EmptyAnswerersAnswerFalse) {
    const ControlExpressionState none;
    for (const std::string_view text : {"B1", "P", "G", "O200", "E128"}) {
        EXPECT_FALSE(ControlExpression_Evaluate(text, none)) << text;
    }
    EXPECT_TRUE(ControlExpression_Evaluate("!G", none));
}

std::string Repeat(std::string_view part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// Nesting is bounded: the term that would open level 256 is false and the evaluation stops
// there, so that no text, however deep, runs the stack out.
TEST(ControlExpressionTest, DeepNestingStopsAtTheBoundInsteadOfOverflowing) {
    const int limit = game::kControlExpressionMaxNesting;
    struct DepthCase {
        std::string name;
        std::string text;
        bool expected;
        int calls;
    };
    const std::vector<DepthCase> cases = {
        {"deepest evaluated", Repeat("(", limit - 1) + "B5", true, 1},
        {"one level more", Repeat("(", limit) + "B5", false, 0},
        {"the rest is ignored", Repeat("(", limit) + "B5" + Repeat(")", limit) + " | B5", false, 0},
        {"200,000 parentheses", Repeat("(", 200000) + "B5", false, 0},
        {"200,000 parentheses with blanks", Repeat("( ", 200000) + "B5", false, 0},
        // 255 negations of the false term at the bound.
        {"100,000 negations", Repeat("!", 100000) + "B5", true, 0},
        {"lists inside lists", Repeat("[(", 100000) + "B5", false, 0},
        // Level 256 is a '(' inside 128 negations.
        {"negated chains", Repeat("!(", 100000) + "B5", false, 0},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.bits = {5};
        EXPECT_EQ(ControlExpression_Evaluate(c.text, CountingState(facts)), c.expected);
        EXPECT_EQ(facts.calls, c.calls);
    }
}

}  // namespace
