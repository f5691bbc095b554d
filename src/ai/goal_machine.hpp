// The goal state machine of a non-player ship: it advances the ship's goal by one step and picks the
// steering mode that carries it out.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// One step of the ship's goal; `clock_ms` is the gameplay clock, `step_scale` the step's scale.
// For now the goal and the steering mode stay as they are.
void Ship_StepGoal(GameState& game, Ship& ship, std::uint64_t clock_ms, float step_scale);

}  // namespace game
