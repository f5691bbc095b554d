// An outfit's four (effect kind, effect value) pairs as one list, so that every rule reads them the
// same way.
#pragma once

#include <array>
#include <cstdint>

#include "scenario/outfit.hpp"

namespace game {

// Effect kinds that the weapon banks read.
inline constexpr std::int16_t kOutfitEffectWeapon = 1;      // value: the weapon index it mounts
inline constexpr std::int16_t kOutfitEffectCargo = 2;       // value: tons of cargo space
inline constexpr std::int16_t kOutfitEffectAmmunition = 3;  // value: the weapon index it loads

struct OutfitEffectPair {
    std::int16_t kind = 0;
    std::int16_t value = 0;
};

inline std::array<OutfitEffectPair, 4> Outfit_EffectPairs(const Outfit& outfit) {
    return {{{outfit.effect_kind_1, outfit.effect_value_1},
             {outfit.effect_kind_2, outfit.effect_value_2},
             {outfit.effect_kind_3, outfit.effect_value_3},
             {outfit.effect_kind_4, outfit.effect_value_4}}};
}

}  // namespace game
