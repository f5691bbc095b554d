// Collision detection of shots: the two passes of each world step, and the rules that decide
// whether a shot may strike a ship at all.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Shot;

// Shots against ships and asteroids. For now nothing.
void Shot_CollideWithShipsAndAsteroids(GameState& game);

// Proximity fuses and shots against stellars. For now nothing.
void Shot_CheckProximityAndStellars(GameState& game);

// Whether `shot` may strike ship slot `slot`: a live target in the shot's system that its weapon,
// its owner's side and the fleets allow (a missile only its own target, no friendly fire within a
// fleet or a government, stations only by planet-busters).
bool Shot_CanHitShip(const GameState& game, const Shot& shot, int slot);

// Whether the squad-leader chains of slots `a` and `b` (each followed at most 63 steps, through
// ships in use) end on the same ship.
bool Ship_ShareFleetRoot(const GameState& game, int a, int b);

// Whether the ship's government (a valid index) has any of `bits` in its flag word.
bool Ship_GovernmentHasFlag(const GameState& game, const Ship& ship, std::uint16_t bits);

}  // namespace game
