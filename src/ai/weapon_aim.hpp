// How a non-player ship aims: the lead angle that makes a shot meet a moving target, the turret's
// blind spots and the jamming that confuses guided shots.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct ShipClass;
struct Weapon;

// The bearing in whole degrees 0..359 from (from_x, from_y) to (to_x, to_y): 0 up, growing
// clockwise, truncated toward zero before it is wrapped.
int Angle_BearingDegrees(double from_x, double from_y, double to_x, double to_y);

// A ship's heading in whole degrees 0..359 (radians / 0.017453292, truncated, wrapped).
int Ship_HeadingDegrees(const Ship& ship);

// The heading in whole degrees 0..359 from the origin that leads a target at (target_x, target_y)
// moving with (target_vel_x, target_vel_y) for a shot of weapon `weapon_index` fired by a shooter
// moving with (shooter_vel_x, shooter_vel_y). The plain bearing unless the weapon exists, flies at
// a positive speed and is unguided or a turret (guidance -1, 4, 7, 8 or 9, and 6 when
// `allow_rocket`); a rocket's flight time counts its acceleration phase.
std::int16_t Weapon_LeadAngle(const GameState& game, float shooter_vel_x, float shooter_vel_y, float target_x,
                              float target_y, float target_vel_x, float target_vel_y, float origin_x, float origin_y,
                              int weapon_index, bool allow_rocket);

// The lead angle at `target` from the shooter's position (rockets led).
std::int16_t Ship_ComputeLeadAngleAtTarget(const GameState& game, const Ship& shooter, const Ship& target,
                                           int weapon_index);

// The lead angle at `target` from the point (origin_x, origin_y), a turret's (rockets led).
std::int16_t Ship_ComputeLeadAngleFromPoint(const GameState& game, const Ship& shooter, const Ship& target,
                                            int weapon_index, float origin_x, float origin_y);

// The lead angle at a point (point_x, point_y) moving with (point_vel_x, point_vel_y), from
// (from_x, from_y); rockets are aimed as plain shots.
std::int16_t Ship_ComputeLeadAngleAtPoint(const GameState& game, const Ship& shooter, float point_x, float point_y,
                                          float point_vel_x, float point_vel_y, int weapon_index, float from_x,
                                          float from_y);

// Whether the bearing `a` seen from facing `b` (whole degrees) lies in a blind spot of the class's
// or the weapon's turret: within 45 degrees of the nose bit 0x1000, beyond 135 degrees bit 0x4000,
// else bit 0x2000, of the class flags or the weapon flags.
bool ShipClass_IsTurretBlindSpot(const ShipClass& ship_class, const Weapon& weapon, int a, int b);

// The ship's jamming of type 0..3 in percent 0..100. For now no ship jams.
std::int16_t Ship_GetJammingStrength(const GameState& game, const Ship& ship, int jamming_type);

}  // namespace game
