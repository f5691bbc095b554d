// The player's hyperspace sequence: engaging a jump to the selected hyperlink, braking to a stop,
// the departure run while the hyperspace sound plays and the screen fades to white, and the jump
// itself (fuel, days, the new system's rim, the arrival text and the route's next hop). Also the
// figures other code reads from it and the chime that tells the player the jump drive is clear.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// The distance from the system centre at which a jump puts the player in the new system.
inline constexpr float kJumpArrivalDistance = 1350.0f;

// The departure speed of the player's run at this point of the sequence: F x t / (L x 0.01) -
// k x 35 / F, with F the class's hyperspace speed factor, t the ticks since the run began over the
// speed multiplier, L the hyperspace sound's length in ticks (snd 129's in the x2 mode) and k 1.5 in
// the x2 mode, else 1. Negative early in the run.
float Hyperspace_DepartureSpeed(const GameState& game);

// True while the player's hyperspace departure speed is above zero.
bool Player_IsJumpingOut(const GameState& game);

// Whether the player is far enough from the system centre to jump: false without a current-system
// record, and false inside the jump distance when the system has any stellar that is not a gate or
// wormhole; true otherwise.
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

// One step of the player's hyperspace sequence: `jump_pressed` is the jump control (read held),
// `step_ms` the step's length and `sound_playing` whether a voice still plays the hyperspace sound.
// It first clears `arrival_pending`. Idle, a held jump control engages a jump when the selection,
// the fuel and the distance allow it (else a warning from the flight string list); engaged, the
// ship brakes (phase 1), then departs (phase 2) until the jump fires; a ship disabled on the way
// drops out ("hyperspace field collapsed").
void Hyperspace_StepSequence(GameState& game, bool jump_pressed, float step_ms, bool sound_playing);

// Completes the jump: fuel, the new system, the days of the slowest ship that follows, the
// placement at the rim, the arrival text, the travel state and the route.
void Hyperspace_FireJump(GameState& game);

// Ends a running sequence without a jump, for a ship that leaves it another way (an eject): the
// sequence state back to idle, the hyperspace sound stopped and a fade in progress cleared within
// 60 ms. The selection stays. Nothing when no sequence runs.
void Hyperspace_EndSequence(GameState& game);

// The chime that tells the player a selected hyperlink can now be jumped to: once each time the
// player leaves the jump distance with enough fuel and no jump engaging.
void Hyperspace_UpdateJumpClearChime(GameState& game);

}  // namespace game
