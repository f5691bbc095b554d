// The player's escape pod and the respawn after it.
#pragma once

namespace game {

struct GameState;

// Once per step while the player's ship is under normal control: true while the pod flies and on the
// step of the respawn. For now always false.
bool Player_RespawnFromEscapePod(GameState& game, float s);

}  // namespace game
