// The steering of a non-player ship: its steering mode turned into a desired heading, a thrust
// command and a desired speed for the flight dynamics. Some modes also move the ship or its
// velocity directly, switch to another mode or pull the fire trigger.
#pragma once

namespace game {

struct GameState;
struct Ship;

// One step of the ship's steering, last in its AI step: the thrust and the trigger start released,
// the desired speed at the top speed (a negative coasting speed is kept) and the desired heading on
// the current heading; then the mode steers. A disabled ship steers only in the modes that decide
// for themselves (none, docking, arrival braking, scooping and bombarding).
void Ship_StepSteering(GameState& game, Ship& ship, float step_scale);

// Whether the player's combat rating beats one draw of 256..1599 (a rating of 1600 or more always
// does, one below 256 never).
bool Ship_RollPlayerSkill(GameState& game);

}  // namespace game
