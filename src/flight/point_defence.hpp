// Point defence: weapons that pick their own target, a missile coming in or an attacking ship.
#pragma once

namespace game {

struct GameState;
struct Ship;

// Fires at most one point-defence round or beam for the ship in this step. For now nothing fires.
void Ship_AutoFirePointDefence(GameState& game, Ship& ship);

}  // namespace game
