// The player's hyperspace sequence.
#pragma once

namespace game {

struct GameState;

// True while the player's hyperspace departure speed is above zero. For now always false: the
// jump sequence comes with its own issue.
bool Player_IsJumpingOut(const GameState& game);

}  // namespace game
