// The player's escape pod.
#include "flight/escape_pod.hpp"

namespace game {

bool Player_RespawnFromEscapePod(GameState& /*game*/, float /*s*/) {
    return false;
}

bool Player_TryEject(GameState& /*game*/, bool /*eject_pressed*/, bool /*automatic*/, bool /*disabled*/) {
    return false;
}

}  // namespace game
