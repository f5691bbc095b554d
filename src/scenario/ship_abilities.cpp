// Cloak, scanner, jump, scoop, inertialess, afterburner and ion abilities from a ship's outfits.
#include "scenario/ship_abilities.hpp"

#include <cstddef>
#include <optional>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Works out a ship's special abilities by searching the effect pairs of its outfits, in some cases
// after a flag or base value of its ship class. AnyShipOutfit decides which outfits count and ends
// the walk at the first hit; FirstShipEffect and ShipEffectHasBits build on it, and the cloak,
// scanner, jump and scoop queries build on those. The player's afterburner and ion figures read
// the held outfits instead. The ion figures are kept in two cache fields of the game state, which
// is why those two functions take it non-const.
constexpr std::uint16_t kClassFlag2JumpsWithoutStopping = 0x0020;
constexpr std::uint16_t kClassFlag2Inertialess = 0x0040;
constexpr std::uint16_t kScannerSelectorTrueBit = 0x0001;
constexpr std::uint16_t kScannerSelectorFalseBit = 0x0002;
constexpr float kAfterburnerValueSteps = 30.0f;

bool IsPlayer(const Ship& ship) {
    return ship.ship_instance_id == 0;
}

// The class id is a table index, not a resource id, so it needs no 128 subtracted. Callers check
// for null and then go on as if the class had no flags, outfits or ion values.
const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

// Calls `visit(outfit, count)` over the ship's outfits until it answers true; whether it did. The
// player's are the held outfits, another ship's the default outfits of its class.
template <typename Visit>
bool AnyShipOutfit(const GameState& game, const Ship& ship, Visit&& visit) {
    if (IsPlayer(ship)) {
        const std::size_t count = Player_OutfitIndexCount(game);
        for (std::size_t i = 0; i < count; ++i) {
            // The count is tested first, so `visit` sees held outfits only, in rising index order.
            if (game.outfit_counts[i] > 0 && visit(game.scenario.outfits[i], static_cast<int>(game.outfit_counts[i]))) {
                return true;
            }
        }
        return false;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class == nullptr) {
        return false;
    }
    for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
        const int count = ship_class->default_outfit_counts[k];
        if (count <= 0) {
            continue;
        }
        // Class defaults are stored as resource ids, unlike the plain indexes walked for the
        // player: id 130 is slot 2. An id outside the table gives null and is passed over.
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class->default_outfit_ids[k]);
        if (outfit != nullptr && visit(*outfit, count)) {
            return true;
        }
    }
    return false;
}

// The value of the first pair of the kind among the ship's outfits.
std::optional<std::int16_t> FirstShipEffect(const GameState& game, const Ship& ship, OutfitEffectKind kind) {
    std::optional<std::int16_t> found;
    AnyShipOutfit(game, ship, [&](const Outfit& outfit, int) {
        // Overwritten at each visit. The walk stops as soon as it holds a value, so after a full
        // walk without a hit it is empty. A pair whose value is 0 still counts as found.
        found = Outfit_FirstEffectValue(outfit, kind);
        return found.has_value();
    });
    return found;
}

// Some pair of the kind among the ship's outfits has a value with one of the bits.
bool ShipEffectHasBits(const GameState& game, const Ship& ship, OutfitEffectKind kind, std::uint16_t bits) {
    return AnyShipOutfit(game, ship, [&](const Outfit& outfit, int) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
            // Tests every pair, not just the first of the kind. The unsigned cast makes a negative
            // value usable as a bit mask: -1 becomes 0xFFFF and matches any bit.
            if (pair.kind == EffectCode(kind) && (static_cast<std::uint16_t>(pair.value) & bits) != 0) {
                return true;
            }
        }
        return false;
    });
}

// No device reads as 0, so the drains come out 0 and the flag queries false. A device whose value
// is 0 looks the same here; only `found` tells them apart.
std::uint16_t CloakBits(const GameState& game, const Ship& ship) {
    const CloakingDevice device = Ship_FindCloakingDevice(game, ship);
    return device.found ? static_cast<std::uint16_t>(device.value) : std::uint16_t{0};
}

// The class value plus, for the player, count x value x `scale` of every held pair of the kind,
// summed in double precision and rounded to single precision after each addition.
float ClassPlusHeldEffect(const GameState& game, float class_value, OutfitEffectKind kind, double scale) {
    float total = class_value;
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int count) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
            if (pair.kind == EffectCode(kind)) {
                total = static_cast<float>(static_cast<double>(total) +
                                           static_cast<double>(count) * static_cast<double>(pair.value) * scale);
            }
        }
    });
    return total;
}

}  // namespace

CloakingDevice Ship_FindCloakingDevice(const GameState& game, const Ship& ship) {
    const std::optional<std::int16_t> value = FirstShipEffect(game, ship, OutfitEffectKind::CloakingDevice);
    return value ? CloakingDevice{true, *value} : CloakingDevice{};
}

std::uint16_t Ship_CloakFuelDrain(const GameState& game, const Ship& ship) {
    // Shifting first and then masking leaves a four-bit field, so the result is 0 to 15.
    return static_cast<std::uint16_t>((CloakBits(game, ship) >> kCloakFuelDrainShift) & 0x0F);
}

std::uint16_t Ship_CloakShieldDrain(const GameState& game, const Ship& ship) {
    return static_cast<std::uint16_t>((CloakBits(game, ship) >> kCloakShieldDrainShift) & 0x0F);
}

bool Ship_CloakFadesFast(const GameState& game, const Ship& ship) {
    return (CloakBits(game, ship) & kCloakFadesFast) != 0;
}

bool Ship_CloakZeroesShields(const GameState& game, const Ship& ship) {
    return (CloakBits(game, ship) & kCloakZeroesShields) != 0;
}

bool Ship_CloakBreaksOnHit(const GameState& game, const Ship& ship) {
    return (CloakBits(game, ship) & kCloakBreaksOnHit) != 0;
}

bool Ship_HasCloakingDevice(const GameState& game, const Ship& ship) {
    // The player is answered from held outfits alone and never reaches the leader check below.
    if (IsPlayer(ship)) {
        return Player_HasOutfitWithModType(game, OutfitEffectKind::CloakingDevice);
    }
    // A ship attached to its leader hides under the leader's cloak when the device covers it.
    const int leader_slot = ship.squad_leader_ship_slot;
    // The slot is range-checked before it indexes the ship array, because -1 means no leader.
    if (ship.ai_control_mode == AiCode(AiControlMode::MatchVelocity) && leader_slot >= 0 &&
        leader_slot < static_cast<int>(kShipSlotCount)) {
        const Ship& leader = game.ships[static_cast<std::size_t>(leader_slot)];
        // The leader must be cloaked at this moment as well as own a device with the covering bit;
        // otherwise the ship's own outfits decide.
        if (Ship_IsCloaked(leader) &&
            ShipEffectHasBits(game, leader, OutfitEffectKind::CloakingDevice, kCloakCoversAttachedShips)) {
            return true;
        }
    }
    return FirstShipEffect(game, ship, OutfitEffectKind::CloakingDevice).has_value();
}

bool Ship_HasCloakScanner(const GameState& game, const Ship& ship, bool selector) {
    // This personality passes for either selector value, whatever outfits it has.
    if (ship.pers_def_slot == kAllSeeingPersonality) {
        return true;
    }
    return ShipEffectHasBits(game, ship, OutfitEffectKind::CloakScanner,
                             selector ? kScannerSelectorTrueBit : kScannerSelectorFalseBit);
}

bool Ship_CanJumpWithoutStopping(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class != nullptr && (ship_class->flags2 & kClassFlag2JumpsWithoutStopping) != 0) {
        return true;
    }
    return FirstShipEffect(game, ship, OutfitEffectKind::JumpWithoutStopping).has_value();
}

bool Ship_HasScoopOutfit(const GameState& game, const Ship& ship) {
    return FirstShipEffect(game, ship, OutfitEffectKind::CargoScoop).has_value();
}

bool Player_ShipIsInertialess(const GameState& game) {
    const ShipClass* ship_class = ClassOf(game, *game.player);
    if (ship_class != nullptr && (ship_class->flags2 & kClassFlag2Inertialess) != 0) {
        return true;
    }
    return Player_HasOutfitWithModType(game, OutfitEffectKind::Inertialess);
}

bool Player_HasAfterburner(const GameState& game) {
    return Player_HasOutfitWithModType(game, OutfitEffectKind::Afterburner);
}

float Player_AfterburnerFuelRate(const GameState& game) {
    // Walks from the highest index down, so the last held outfit with the effect wins, where
    // FirstShipEffect takes the lowest. Testing `i-- > 0` before the decrement lets the unsigned
    // counter reach 0 without wrapping inside the body.
    for (std::size_t i = Player_OutfitIndexCount(game); i-- > 0;) {
        if (game.outfit_counts[i] <= 0) {
            continue;
        }
        if (const std::optional<std::int16_t> value =
                Outfit_FirstEffectValue(game.scenario.outfits[i], OutfitEffectKind::Afterburner)) {
            // A value of 45 gives a rate of 1.5.
            return static_cast<float>(*value) / kAfterburnerValueSteps;
        }
    }
    return 0.0f;
}

float Ship_IonDissipationRate(GameState& game, const Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    const float class_rate = ship_class != nullptr ? ship_class->ion_dissipation_factor : 0.0f;
    if (!IsPlayer(ship)) {
        return class_rate;
    }
    // Below zero means not yet computed. Once filled, the cache keeps its value through changes of
    // outfits or class until it is set negative again. Other ships return above, since the single
    // field belongs to the player.
    if (game.ion_dissipation_cache < 0.0f) {
        // With a class rate of 0.5 and two held outfits of value 10, the result is 0.5 + 2 x 10 x
        // 0.01 = 0.7.
        game.ion_dissipation_cache = ClassPlusHeldEffect(game, class_rate, OutfitEffectKind::IonDissipation, 0.01);
    }
    return game.ion_dissipation_cache;
}

float Ship_IonChargeRatio(GameState& game, const Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    float capacity = ship_class != nullptr ? static_cast<float>(ship_class->ion_capacity) : 0.0f;
    if (IsPlayer(ship)) {
        if (game.ion_capacity_cache < 0.0f) {
            game.ion_capacity_cache = ClassPlusHeldEffect(game, capacity, OutfitEffectKind::IonCapacity, 1.0);
        }
        capacity = game.ion_capacity_cache;
    }
    // Written as a negation so that NaN is caught along with zero and negative capacity, before
    // the division.
    if (!(capacity > 0.0f)) {
        return 0.0f;
    }
    // Not capped at 1: 150 points against a capacity of 100 give 1.5.
    return ship.ionization_points / capacity;
}

}  // namespace game
