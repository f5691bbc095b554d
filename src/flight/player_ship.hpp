// The player's ship each step: its own checks, the auto-turn toward the target, the controls and the
// regeneration of shield, armour and fuel.
#pragma once

namespace game {

struct GameState;
struct FlightPollResult;

// True while the player's ship is not under normal control this step (its death sequence runs, it
// is gone, or it has just ejected). For now only the answer: true while the slot is free or the ship
// destroyed; the death's timing, the drift, repairs, the threat warning and the eject come later.
bool Player_TickShip(GameState& game, float s, bool eject_pressed);

// Whether the face-target control turns the ship toward its target this step. For now false.
bool Player_FaceTarget(GameState& game, const FlightPollResult& controls, bool option_held);

// Applies the steering, thrust and afterburner controls. For now nothing.
void Player_ApplyFlightControls(GameState& game, const FlightPollResult& controls, float s, bool face_target);

// Regeneration over a step of `step_ms` gameplay milliseconds. For now nothing.
void Player_RegenerateShieldArmor(GameState& game, float step_ms);
void Player_RegenerateFuel(GameState& game, float step_ms);

}  // namespace game
