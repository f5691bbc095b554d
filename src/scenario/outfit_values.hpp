// An outfit's mass and price as they apply to one ship: outfits flagged to scale with the hull
// weigh or cost in proportion to the ship's mass.
#pragma once

#include <cstdint>

#include "scenario/outfit.hpp"

namespace game {

// Outfit flag bits read by these rules.
inline constexpr std::uint16_t kOutfitFlagPriceScalesWithMass = 0x0200;
inline constexpr std::uint16_t kOutfitFlagMassScalesWithMass = 0x0400;

// The listed mass, or, for an outfit whose mass scales, a percentage of the ship's mass per unit
// of listed mass (single-precision, truncated), never below the listed mass. A listed mass of 0
// or less never scales.
int Outfit_EffectiveMass(const Outfit& outfit, std::int16_t ship_mass);

// The listed price (0 when not positive), or, for an outfit whose price scales, the price times
// the ship's mass: never below the listed price and at most INT32_MAX.
int Outfit_EffectivePrice(const Outfit& outfit, std::int16_t ship_mass);

}  // namespace game
