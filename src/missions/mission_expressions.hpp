// The missions' side of control-bit test expressions: the answerers over a running game and the
// entry test that every expression of the game state passes through.
#pragma once

#include <string_view>

#include "scenario/control_expression.hpp"

namespace game {

struct GameState;

// The five answerers over `game`, which must outlive the state: control bit n below 10000, P
// always true, the pilot's gender flag, outfit id held (`Player_HasOutfit`), system id explored.
ControlExpressionState MissionControlExpressionState(const GameState& game);

// System id 128..2175 names a system of the table whose explored level is above 0.
bool System_IsExplored(const GameState& game, int system_id);

// Missions, visibility, timed events and escort tests: an empty text is true; a text that does not
// begin with one of ! ( B E G O P (either case) is false without evaluation; otherwise the text,
// with a blank put between every two adjacent '(', is evaluated with the answerers above.
bool Mission_TestControlExpression(const GameState& game, std::string_view text);

// The same test with answerers built once by the caller, for the passes that test many
// expressions in a row (visibility, mission lists). Allocates nothing for texts up to 255 bytes.
bool Mission_TestControlExpression(const ControlExpressionState& answerers, std::string_view text);

}  // namespace game
