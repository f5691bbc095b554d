// Collision detection of shots: the two passes of each world step, and the rules that decide
// whether a shot may strike a ship at all.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Shot;

// Binds every ship, shot, asteroid and debris piece of the player's system to the collision mask of
// the frame it shows now (an absent mask keeps the old binding). Makes the mask store on first use,
// unless `shared_object_enabled` is off: then nothing is bound and every test uses circles.
void Collision_RefreshMasks(GameState& game);

// The first pass of a step: each live shot of the player's system against the ships in slot order
// (the first it touches takes the hit; an unarmed shot passes through that one ship), then against
// the asteroids. Dead shots are removed at the end.
void Shot_CollideWithShipsAndAsteroids(GameState& game);

// The second pass: planet-busters against stellars, then proximity fuses against ships and
// asteroids. Submunitions released here wait for the next pass. Dead shots are removed at the end.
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
