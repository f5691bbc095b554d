// The player's escape pod and the respawn after it.
#pragma once

namespace game {

struct GameState;

// Once per step while the player's ship is under normal control: true while the pod flies and on the
// step of the respawn. For now always false.
bool Player_RespawnFromEscapePod(GameState& game, float s);

// Whether the player ejects now: with the eject control, or by an auto-eject outfit late in the
// death sequence (`automatic`), or from a disabled ship (`disabled`); it needs an escape pod or a
// fighter bay. True when the player ejected. For now always false: nobody ejects yet.
bool Player_TryEject(GameState& game, bool eject_pressed, bool automatic, bool disabled);

}  // namespace game
