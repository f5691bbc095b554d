// The evaluator of control-bit test expressions, the data's small language that gates missions,
// timed events, visibility and store wares ("B123 & O200", "!(B5 | B6)", "[B1 B2 B3] >1").
#pragma once

#include <functional>
#include <string_view>

namespace game {

// The five answerers of an evaluation, in the order the leaves name them. An empty one answers
// false. Every builder in the game answers alike: b control bit n (n below 10000), p always true,
// g the pilot's gender flag, o outfit id held, e star system id explored.
struct ControlExpressionState {
    std::function<bool(unsigned)> b;
    std::function<bool(unsigned)> p;
    std::function<bool()> g;
    std::function<bool(short)> o;
    std::function<bool(short)> e;
};

// The nesting level of '(', '!' and '[' that is never opened: the term that would open it is false
// and the evaluation stops there as at the end of the text, so no text can exhaust the stack.
inline constexpr int kControlExpressionMaxNesting = 256;

// True for an empty text; otherwise the value of the text's first '&' / '|' chain, without
// precedence, every term evaluated once from left to right (each answerer asked once per
// occurrence). Only 0x20 is a blank; a NUL ends the text. Malformed parts are false, never an
// error. Allocates nothing.
bool ControlExpression_Evaluate(std::string_view text, const ControlExpressionState& state);

}  // namespace game
