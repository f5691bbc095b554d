// How a non-player ship aims: the lead angle that makes a shot meet a moving target, the turret's
// blind spots and the jamming that confuses guided shots.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct ShipClass;
struct Weapon;

// The heading in whole degrees 0..359 from (origin_x, origin_y) at which a shot of weapon
// `weapon_index` meets a target at (target_x, target_y) moving with (target_vx, target_vy), fired
// from a ship moving with (shooter_vx, shooter_vy). The plain bearing unless the weapon is unguided,
// a turret or a point-defence shot (or a rocket, with `allow_rocket`) with a speed above 0.
std::int16_t Weapon_LeadAngle(const GameState& game, float shooter_vx, float shooter_vy, float target_x, float target_y,
                              float target_vx, float target_vy, float origin_x, float origin_y, int weapon_index,
                              bool allow_rocket);

// The lead angle at `target` from the point (origin_x, origin_y), a turret's muzzle.
std::int16_t Ship_ComputeLeadAngleFromPoint(const GameState& game, const Ship& shooter, const Ship& target,
                                            int weapon_index, float origin_x, float origin_y);

// Whether the angle between `facing` and `bearing` (whole degrees) lies in a blind spot of the
// class's or the weapon's turret: below 46 degrees the front (flag 0x1000), above 135 the rear
// (0x4000), else the side (0x2000).
bool ShipClass_IsTurretBlindSpot(const ShipClass& ship_class, const Weapon& weapon, int facing, int bearing);

// The ship's jamming of type 0..3 in percent 0..100, cached in the ship once computed: its class
// government's jamming plus the jamming outfits (the player's held ones, each kind once; a
// non-player ship's class defaults, halved for a government with flag 0x0080). 0 for another type
// or a disabled ship.
std::int16_t Ship_GetJammingStrength(const GameState& game, Ship& ship, int jamming_type);

}  // namespace game
