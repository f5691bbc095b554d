// Whether communication with a ship may open.
#pragma once

namespace game {

struct GameState;
struct Ship;

// Whether the player may hail the ship. For now any ship in use that is not destroyed may be
// hailed; the refusals (disabled, escape pods, the all-seeing personality, silent governments)
// come with ship communication.
bool Ship_CanBeHailed(const GameState& game, const Ship& ship);

}  // namespace game
