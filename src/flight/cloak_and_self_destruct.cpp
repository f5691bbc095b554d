// The player's cloak key and self-destruct.
#include "flight/cloak_and_self_destruct.hpp"

namespace game {

void Player_UpdateCloak(GameState& /*game*/, bool /*held*/, float /*s*/) {}

void Player_UpdateSelfDestruct(GameState& /*game*/, bool /*held*/, float /*s*/) {}

}  // namespace game
