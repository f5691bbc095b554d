// The player's ship each step: its own checks (the death's timing, the drift and repair of a disabled
// ship, the threat warning, the timed outfits, the way to the escape pod), the auto-turn toward the
// target, the controls with afterburner, gravity, ion, banking and engine glow, and the regeneration
// of shield, armour and fuel. Its figures come from the player's cached ship figures, refreshed first
// whenever they are stale.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;
struct FlightPollResult;
struct Outfit;
struct Ship;

// True while the player's ship is not under normal control this step (its death sequence runs, it
// is gone, or it has just ejected); the flight loop then skips the controls.
bool Player_TickShip(GameState& game, float s, bool eject_pressed);

// Whether the face-target control turns the ship toward its target ship (or, with Option, the
// selected stellar) this step; sets the desired heading, whole degrees 0..359.
bool Player_FaceTarget(GameState& game, const FlightPollResult& controls, bool option_held);

// The steering, thrust and afterburner controls at step scale `s`, with stellar gravity, ion
// slowdown, the speed caps, banking and the engine glow. Runs only while no hyperspace sequence is
// engaged.
void Player_ApplyFlightControls(GameState& game, const FlightPollResult& controls, float s, bool face_target);

// Regeneration over a step of `step_ms` gameplay milliseconds. Shield and armour gain the whole
// step's recharge while below their maxima (so they may end a little above), nothing while the ship
// dies or is disabled, armour only once the repair hold-off has run out. Fuel sheds ion charge and
// regenerates in every state, within 0..its maximum.
void Player_RegenerateShieldArmor(GameState& game, float step_ms);
void Player_RegenerateFuel(GameState& game, float step_ms);

// One chance per step for a disabled ship to be repaired: 1 in 500 per 33.333 ms of gameplay time,
// drawn first; the player needs an auto-repair outfit held, another ship one among its class's
// default outfits. A dying ship is never repaired.
bool Ship_RollAutoRepair(GameState& game, const Ship& ship);

// Outfit index `index` when it is inside the table and one of its pairs has effect kind `kind`;
// null otherwise.
const Outfit* Outfit_HasEffectKind(const GameState& game, int index, std::int16_t kind);

// The timed outfits' ends: the destroying one ends flight with the pilot dead; the blast damages the
// player's ship and uses the outfit up.
void TimedOutfit_KillPlayer(GameState& game);
void TimedOutfit_DetonateOnPlayer(GameState& game);

// "<entry 39> <name> <entry 40>", or with the plural name and entry 41.
std::string Outfit_FormatEventText(const GameState& game, int index, bool plural);

// Logs that the escape pod's dialog would show for the held destroying outfit; no dialog is shown.
void Player_LogEscapePodDialog(const GameState& game);

}  // namespace game
