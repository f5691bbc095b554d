// The steering of a non-player ship: its steering mode turned into a desired heading, a thrust
// command and a desired speed for the flight dynamics.
#pragma once

namespace game {

struct GameState;
struct Ship;

// One step of the ship's steering, last in its AI step. For now the commands stay as they are.
void Ship_StepSteering(GameState& game, Ship& ship, float step_scale);

}  // namespace game
