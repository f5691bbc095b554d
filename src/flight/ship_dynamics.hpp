// Ship flight dynamics: the per-step movement of the ships.
#pragma once

namespace game {

struct GameState;
struct Ship;
struct ShipClass;

// The per-step movement of a non-player ship of class `ship_class` at step scale `s`. For now the
// ship does not move: the flight dynamics come with their own issue.
void Ship_UpdateMovement(GameState& game, Ship& ship, const ShipClass& ship_class, float s);

}  // namespace game
