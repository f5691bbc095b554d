// The player's escape pod.
#include "flight/escape_pod.hpp"

namespace game {

bool Player_RespawnFromEscapePod(GameState& /*game*/, float /*s*/) {
    return false;
}

}  // namespace game
