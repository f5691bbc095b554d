// Which weapon bank a non-player ship fires and when: each selector looks over the ship's 256 banks,
// makes one the active bank and pulls the fire trigger; the weapon code fires the active bank later in
// the same step. The readiness and scanner questions the selectors and the AI share, and the lead
// angles the steering aims with, live here too.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// The ship's bank of weapon `index` is mounted and cooled down, and has a shot: a fighter bay needs
// fighters aboard, a weapon without an ammunition type (outside 0..255) needs nothing, any other
// needs ammunition.
bool Ship_IsWeaponReady(const GameState& game, const Ship& ship, int index);

// Whether the ship has a cloak scanner sharing a bit with `mask`: a non-player ship among its
// class's default outfits, the player among the outfits held.
bool Ship_HasScannerBits(const GameState& game, const Ship& ship, std::uint16_t mask);

// The forward guns (guidance 0, 6, -1, and homing when `allow_homing`) at the primary target: of the
// ready banks in range that match the target's class, the one of the greatest shield damage (or
// armour damage against a target without shield). Without any plain gun and homing not allowed, it
// tries once more with homing.
void Ship_FireAtTarget(GameState& game, Ship& ship, bool allow_homing);

// Point defence, then the turrets (guidance 3, 4, 7, 8) at the primary target, minding the quadrant
// turrets' arcs and the blind spots.
void Ship_FireTurretsAtTarget(GameState& game, Ship& ship);

// The same for an escort or carried fighter, after dropping a target that is gone or disabled.
void Escort_FireTurretsAtTarget(GameState& game, Ship& ship);

// The first homing weapon that can reach and follow the primary target, unless the shots already on
// their way would destroy it.
void Ship_FireGuidedAtTarget(GameState& game, Ship& ship);

// The highest-numbered ready bomb (guidance neither 0 nor 3 and below 8).
void Ship_FireBombs(GameState& game, Ship& ship);

// The gun of the greatest armour damage at the asteroids.
void Ship_FireAtAsteroid(GameState& game, Ship& ship);

// The lead angle (whole degrees) at `target` from the shooter's position; rockets are led with their
// acceleration phase.
std::int16_t Ship_ComputeLeadAngleAtTarget(const GameState& game, const Ship& shooter, const Ship& target,
                                           int weapon_index);

// The lead angle at a point (point_x, point_y) moving with (point_vel_x, point_vel_y), from
// (from_x, from_y); rockets are aimed as plain shots.
std::int16_t Ship_ComputeLeadAngleAtPoint(const GameState& game, const Ship& shooter, float point_x, float point_y,
                                          float point_vel_x, float point_vel_y, int weapon_index, float from_x,
                                          float from_y);

}  // namespace game
