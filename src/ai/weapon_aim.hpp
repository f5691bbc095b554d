// How a non-player ship aims: the lead angle from a turret, the turret's blind spots and the
// jamming that confuses guided shots.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct ShipClass;
struct Weapon;

// The heading in whole degrees 0..359 that leads `target` from the point (origin_x, origin_y) with
// the weapon of index `weapon_index`. For now the plain bearing from the point to the target.
std::int16_t Ship_ComputeLeadAngleFromPoint(const GameState& game, const Ship& shooter, const Ship& target,
                                            int weapon_index, float origin_x, float origin_y);

// Whether the angle between `facing` and `bearing` (whole degrees) lies in a blind spot of the
// class's or the weapon's turret. For now no turret has one.
bool ShipClass_IsTurretBlindSpot(const ShipClass& ship_class, const Weapon& weapon, int facing, int bearing);

// The ship's jamming of type 0..3 in percent 0..100. For now no ship jams.
std::int16_t Ship_GetJammingStrength(const GameState& game, const Ship& ship, int jamming_type);

}  // namespace game
