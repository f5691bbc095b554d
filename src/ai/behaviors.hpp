// The goal choosers of the AI types: what a trader, an armed trader, a warship (and one that boards),
// a patrol and an escort or carried fighter want next. None of them steers.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// For now each leaves the ship's goal as it is.
void Ship_StepTrader(GameState& game, Ship& ship);
void Ship_StepArmedTrader(GameState& game, Ship& ship);
void Ship_StepWarship(GameState& game, Ship& ship);
void Ship_StepBoardingWarship(GameState& game, Ship& ship);
void Ship_StepPatrol(GameState& game, Ship& ship);
void Ship_StepEscort(GameState& game, Ship& ship, std::uint64_t clock_ms);

}  // namespace game
