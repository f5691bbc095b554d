// The player's hyperspace sequence and the figures other code reads from it.
#pragma once

namespace game {

struct GameState;
struct Ship;

// True while the player's hyperspace departure speed is above zero. For now always false: the
// jump sequence comes with its own issue.
bool Player_IsJumpingOut(const GameState& game);

// Whether the player is far enough from every stellar of the current system to jump. For now true
// whenever the current system exists; the distance rule comes with the jump sequence.
bool Player_IsClearForJump(GameState& game);

// The hyperspace speed factor of the player's ship class (1 without a valid class): the rate the
// hyperspace sound plays at.
float Player_HyperspaceSpeedFactor(GameState& game);

// The length in 60 Hz ticks of the hyperspace sound: snd 129's while the x2 mode is on, else snd
// 128's.
float Hyperspace_SoundTicks(GameState& game);

// 1 / the gameplay speed multiplier; 1 when the multiplier is 0.
float Gameplay_InverseSpeedMultiplier(GameState& game);

// Whether the ship can leave by hyperspace: a class whose fuel value is at least 100, not matching
// velocity with another ship, and for a personality with flag 0x0001 at least 100 fuel aboard.
bool Ship_CanJumpOut(const GameState& game, const Ship& ship);

// One step of the player's hyperspace sequence: `jump_pressed` is the jump control, `step_ms` the
// step's length and `sound_playing` whether a voice still plays the hyperspace sound. For now it
// does nothing.
void Hyperspace_StepSequence(GameState& game, bool jump_pressed, float step_ms, bool sound_playing);

}  // namespace game
