// The player's hyperspace sequence.
#include "flight/hyperspace_jump.hpp"

namespace game {

bool Player_IsJumpingOut(const GameState& /*game*/) {
    return false;
}

}  // namespace game
