// The player's cloak key and self-destruct.
#pragma once

namespace game {

struct GameState;

// The cloak key (`held`) at step scale `s`. For now nothing.
void Player_UpdateCloak(GameState& game, bool held, float s);

// Option with the self-destruct key (`held`) at step scale `s`. For now nothing.
void Player_UpdateSelfDestruct(GameState& game, bool held, float s);

}  // namespace game
