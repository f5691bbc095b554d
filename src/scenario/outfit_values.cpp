// Outfit mass and price for a ship of a given mass.
#include "scenario/outfit_values.hpp"

#include <algorithm>
#include <limits>

namespace game {

int Outfit_EffectiveMass(const Outfit& outfit, std::int16_t ship_mass) {
    const int listed = outfit.mass;
    if (listed <= 0 || (outfit.flags & kOutfitFlagMassScalesWithMass) == 0) {
        return listed;
    }
    // Single precision on purpose: the scaled masses the data was balanced against come out of
    // this product, truncation included. |listed x ship mass| stays below 2^30, so the float
    // result always fits an int.
    const float scaled = static_cast<float>(listed) * static_cast<float>(ship_mass) * 0.01f;
    return std::max(static_cast<int>(scaled), listed);
}

int Outfit_EffectivePrice(const Outfit& outfit, std::int16_t ship_mass) {
    const std::int32_t listed = outfit.price;
    if (listed <= 0) {
        return 0;
    }
    if ((outfit.flags & kOutfitFlagPriceScalesWithMass) == 0) {
        return listed;
    }
    // Formed in 64 bits: a dear outfit on a heavy hull must not wrap into a negative price. A
    // product past the 32-bit range is held at its top; one below the listed price (a ship mass
    // of 0 or less) gives the listed price.
    const std::int64_t product = std::int64_t{listed} * ship_mass;
    if (product < listed) {
        return listed;
    }
    return static_cast<int>(std::min<std::int64_t>(product, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace game
