// The boarding offer and the commodity and ammunition names. The draws come from the game's engine
// in a fixed order (credits, commodity, cargo, ammunition, fuel, odds) so that a seed repeats a
// boarding exactly.
#include "encounters/boarding_offer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "ai/ai_codes.hpp"
#include "core/string_lookup.hpp"
#include "encounters/boarding_rules.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Works out what a boarded ship yields and supplies the names the boarding texts need.
// Boarding_GenerateOffer looks up the target, its class and its population type, then fills one
// BoardingOffer in stages that share the game's random engine. A stage whose condition fails keeps
// the default values and takes no draw, so what the target carries also decides how far the engine
// advances. The capture odds come last, from a helper that only reads the game state.
constexpr std::int16_t kCommodityNameList = 4001;
constexpr std::int16_t kCommodityNameBase = 9100;
constexpr std::array<const char*, 8> kBuiltInCommodityNames = {
    "food", "industrial goods", "medical supplies", "luxury goods", "metal", "equipment", "*passengers",
    "military stores"};
constexpr int kCommodityCount = 6;
constexpr int kMinimumCredits = 1000;
constexpr double kMaxOdds = 75.0;
constexpr std::int16_t kMarines = EffectCode(OutfitEffectKind::Marines);

bool IsShipSlot(int slot) {
    return slot >= 1 && slot < static_cast<int>(kShipSlotCount);
}

// Takes 2.5% of the price, in thousands, plus a random part for dearer hulls. A price of 100,000
// gives h = 2.5 and a bound of 3, so the result is 2,500, 3,500 or 4,500. A price of 20,000 gives
// 500 without a draw, raised to 1,000. A price that wraps negative, such as 40,000,000, also ends
// at 1,000.
std::int32_t OfferedCredits(GameState& game, const ShipClass& target_class) {
    // The price in thousands taken as a signed 16-bit value: a hull above 32,767,000 wraps, as the
    // data have always read it.
    const auto q = static_cast<std::int16_t>(target_class.price / 1000);
    const double h = q * 0.025;
    double product = 0.0;
    if (h > 2.0) {
        const int bound = static_cast<int>(std::ceil(h));
        product = (Random_UniformBelow(game, bound) + h) * 1000.0;
    } else {
        product = h * 1000.0;
    }
    const auto credits = static_cast<std::int32_t>(std::trunc(static_cast<float>(product)));
    return std::max(credits, kMinimumCredits);
}

const Weapon* WeaponAt(const GameState& game, int index) {
    return index >= 0 ? Table_AtIndex(game.scenario.weapons, index) : nullptr;
}

// The capture odds before the government and the escort cap have their say. Kept in double so that a
// crew of 0 (an infinite share) and huge marine sums stay defined until the clamp.
double CaptureOddsBeforeClamp(const GameState& game, const ShipClass& player_class, const ShipClass& target_class) {
    float strength = player_class.strength;
    float crew = player_class.crew;
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        const Ship& ship = game.ships[slot];
        if (!ship.in_use || ship.squad_leader_ship_slot != 0 || ship.ai_behavior_code != AiCode(AiBehavior::Escort) ||
            ship.mission_fleet_slot != -1) {
            continue;
        }
        const ShipClass* escort_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        if (escort_class == nullptr || escort_class->default_ai_behavior <= 2) {
            continue;
        }
        // The fraction is dropped after each escort, not once at the end: from a strength of 100,
        // two escorts of 55 give 105 and then 110, where a single truncation would give 111.
        strength = std::trunc(strength + 0.1f * static_cast<float>(escort_class->strength));
        crew = std::trunc(crew + 0.1f * static_cast<float>(escort_class->crew));
    }
    double marines = crew;
    double direct_points = 0.0;
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int count) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
            if (pair.kind != kMarines) {
                continue;
            }
            // The sign picks the meaning: a positive value is extra crew per outfit held, a
            // negative one is points added straight to the odds. Three outfits of -2 add 6 points,
            // not scaled by the target's crew.
            if (pair.value > 0) {
                marines += static_cast<double>(count) * pair.value;
            } else if (pair.value < 0) {
                direct_points += static_cast<double>(count) * -pair.value;
            }
        }
    });
    // Minus infinity survives the additions below, so a target class without crew ends at the
    // caller's floor of 1, however many direct points are held.
    double points = -std::numeric_limits<double>::infinity();
    if (target_class.crew > 0) {
        // The boarders are measured against ten times the target's crew: 30 against a crew of 20
        // is 30 / 200, or 15 points.
        const float share = static_cast<float>(marines) / (static_cast<float>(target_class.crew) * 10.0f) * 100.0f;
        points = std::trunc(static_cast<double>(share));
    }
    points += direct_points;
    if (5.0f * static_cast<float>(player_class.strength) < strength) {
        points += 10.0;
    }
    return points;
}

}  // namespace

BoardingOffer Boarding_GenerateOffer(GameState& game) {
    BoardingOffer offer;
    const int slot = game.player->primary_target_ship_slot;
    if (!IsShipSlot(slot)) {
        return offer;
    }
    const Ship& target = game.ships[static_cast<std::size_t>(slot)];
    const ShipClass* target_class = Table_AtIndex(game.scenario.ship_classes, target.ship_class_id);
    const ShipClass* player_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    if (target_class == nullptr || player_class == nullptr) {
        return offer;
    }

    // Without a population type there are no booty bits, hence no credits or cargo, but
    // ammunition, fuel and odds are still worked out.
    std::int16_t booty = 0;
    if (target.dude_index != -1) {
        if (const DudeDef* dude = Table_AtIndex(game.scenario.dude_defs, target.dude_index)) {
            booty = dude->value_4;
        }
    }

    if ((booty & kBootyCredits) != 0) {
        offer.credits = OfferedCredits(game, *target_class);
    }

    if ((booty & kBootyCommodityMask) != 0) {
        int commodity = 0;
        // Redraws until the commodity's bit is set; the mask test above guarantees such a bit,
        // without which the loop would never end. The bound also lets in 6, which is refused, and
        // narrowing it would change what a seed produces.
        do {
            commodity = Random_UniformBelow(game, kCommodityCount + 1);
        } while (commodity >= kCommodityCount || (booty & (1 << commodity)) == 0);
        // Tested after the commodity draw, so a hull without cargo space still uses up draws. The
        // load starts at half the hold, rounded up: a space of 15 gives 8 to 15 tons, a space of
        // 10 gives 5 to 9.
        if (target_class->cargo_space >= 1) {
            const int half = (target_class->cargo_space + 1) / 2;
            const int tons = half + Random_UniformBelow(game, half);
            offer.commodity = static_cast<std::int16_t>(commodity);
            offer.cargo_tons = static_cast<std::int16_t>(tons);
        }
        if (offer.cargo_tons < 1) {
            offer.commodity = -1;
            offer.cargo_tons = 0;
        }
    }

    std::array<bool, kWeaponBankCount> candidate{};
    bool any_candidate = false;
    for (std::size_t w = 0; w < kWeaponBankCount; ++w) {
        const Weapon* weapon = WeaponAt(game, static_cast<int>(w));
        if (target.weapon_banks[w].ammo >= 1 && weapon != nullptr && weapon->guidance != kGuidanceFighterBay &&
            Player_CanUseAmmunition(game, static_cast<int>(w))) {
            candidate[w] = true;
            any_candidate = true;
        }
    }
    if (any_candidate) {
        std::size_t w = 0;
        do {
            // The top eight bits of a 32-bit draw give 0 to 255, so candidate needs at least 256
            // entries. The any_candidate test keeps this loop from running forever.
            w = static_cast<std::uint32_t>(game.random()) >> 24;
        } while (!candidate[w]);
        offer.ammo_weapon = static_cast<std::int16_t>(w);
        offer.ammo_count = target.weapon_banks[w].ammo;
    }

    if (target_class->max_fuel >= 1) {
        // Fuel comes in steps of 10 and stays below a full tank: a capacity of 300 gives 0 to 290.
        offer.fuel = static_cast<std::int16_t>(10 * Random_UniformBelow(game, target_class->max_fuel / 10));
    }

    const double points = CaptureOddsBeforeClamp(game, *player_class, *target_class);
    const int draw = Random_UniformBelow(game, 11);
    // The draw of 0 to 10 shifts the points by +5 to -5: 20 points and a draw of 3 give 22. The
    // two refusals below must follow this clamp, which would lift their 0 back to 1.
    offer.capture_odds = static_cast<std::int16_t>(std::trunc(std::min(kMaxOdds, std::max(1.0, 5 - draw + points))));
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, target.government_id);
    if (target.government_id != -1 && government != nullptr && (government->flags_primary & kGovernmentFlagNoCapture) != 0) {
        offer.capture_odds = 0;
    }
    if (!Player_HasEscortRoom(game)) {
        offer.capture_odds = 0;
    }
    return offer;
}

std::string Commodity_LowerCaseName(const GameState& /*game*/, int commodity) {
    if (commodity < 0 || commodity > 255) {
        return "?";
    }
    if (std::optional<std::string> text =
            Str_GetStringOrListEntry(kCommodityNameList, static_cast<std::uint16_t>(commodity + 1), kCommodityNameBase)) {
        return *text;
    }
    if (commodity < static_cast<int>(kBuiltInCommodityNames.size())) {
        return kBuiltInCommodityNames[static_cast<std::size_t>(commodity)];
    }
    return "?";
}

// When several outfits supply the same weapon, the lowest index wins, so table order decides which
// name the player reads.
std::int16_t Outfit_FindAmmunitionFor(const GameState& game, int weapon_index) {
    const std::size_t count = game.scenario.outfits.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(game.scenario.outfits[i])) {
            if (pair.kind == kOutfitEffectAmmunition && pair.value == weapon_index) {
                return static_cast<std::int16_t>(i);
            }
        }
    }
    return -1;
}

bool Player_CanUseAmmunition(const GameState& game, int weapon_index) {
    const Weapon* wanted = WeaponAt(game, weapon_index);
    if (wanted == nullptr) {
        return false;
    }
    for (std::size_t w = 0; w < kWeaponBankCount; ++w) {
        if (game.player->weapon_banks[w].mounted < 1) {
            continue;
        }
        const Weapon* mounted = WeaponAt(game, static_cast<int>(w));
        if (mounted == nullptr) {
            continue;
        }
        if (mounted->guidance == kGuidanceFighterBay) {
            return mounted->ammo_type == wanted->ammo_type;
        }
        // Here ammo_type is a weapon index: a launcher whose ammo_type is 12 accepts the
        // ammunition of weapon 12, whatever its own index.
        if (mounted->ammo_type == weapon_index) {
            return true;
        }
    }
    return false;
}

std::string Weapon_AmmunitionName(const GameState& game, int weapon_index, int count) {
    const std::int16_t supplier = Outfit_FindAmmunitionFor(game, weapon_index);
    if (supplier < 0) {
        return "?";
    }
    const Outfit& outfit = game.scenario.outfits[static_cast<std::size_t>(supplier)];
    const std::string& text = count < 2 ? outfit.group_text : outfit.text_939;
    return text.empty() ? outfit.name : text;
}

}  // namespace game
