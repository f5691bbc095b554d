// The per-step AI of a non-player ship and its combat odds.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// One step of one live non-player ship in the player's system: upkeep, one goal chooser, the goal
// state machine and the steering. `clock_ms` is the gameplay clock, `step_scale` the step's scale.
// For now there is no AI: the ship keeps its goal and its steering and nothing changes.
void Ship_StepAi(GameState& game, Ship& ship, std::uint64_t clock_ms, float step_scale);

// Stores the hostile-to-friendly strength ratio around the ship. For now nothing is stored.
void Ship_UpdateCombatOdds(GameState& game, Ship& ship);

}  // namespace game
