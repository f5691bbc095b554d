// The player's ship statistics, outfit limits, free mass and resale value.
#include "scenario/player_ship_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "scenario/credits.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/outfit_values.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Turns the player's ship class and held outfits into figures: effective statistics, copy limits,
// free mass and resale value. The statistics are computed from scratch by one function and cached
// in the game state by another, which trusts the cache as long as `player_stats_valid` is set. The
// other queries are computed anew on each call and change nothing. All of them walk the held
// outfits with the same helper, and sums that could leave their integer type are gathered in a
// wider one first.
constexpr std::uint16_t kClassFlagRegeneratesFuel = 0x0008;
constexpr int kLastWeaponIndex = 255;

const ShipClass* PlayerClass(const GameState& game) {
    return Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
}

// The stand-in for a player without a ship class: it still flies.
const ShipClass& ClasslessShip() {
    // Built once, on the first call, so the returned reference stays valid until the program ends.
    static const ShipClass classless = [] {
        ShipClass ship_class;
        ship_class.acceleration = 500.0f;
        ship_class.speed = 400.0f;
        ship_class.turn_rate = 40.0f;
        return ship_class;
    }();
    return classless;
}

// Wraps instead of stopping at the ends: 40000 becomes -25536. Use `ClampToI16` where a sum must
// saturate.
std::int16_t ToI16(int value) {
    return static_cast<std::int16_t>(value);
}

// Slot sums of damaged data can leave the 16-bit range: they stop at its ends.
std::int16_t ClampToI16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

std::int32_t ClampToI32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The slots of one kind (guns or turrets) and whether an outfit of that kind fits. Nothing when the
// outfit is not of the kind.
std::optional<OutfitLimit> SlotLimit(const GameState& game, const Outfit& outfit, std::uint16_t kind_flag,
                                     std::int16_t class_slots, OutfitEffectKind extra_kind, std::int16_t& max_count) {
    if ((outfit.flags & kind_flag) == 0) {
        return std::nullopt;
    }
    // Both totals are 64 bits wide, so many copies cannot overflow them before the clamp.
    std::int64_t slots = class_slots;
    std::int64_t taken = 0;
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& held, int count) {
        if ((held.flags & kind_flag) != 0) {
            // Every held outfit of the kind takes slots, not only copies of the one asked about.
            taken += count;
        }
        if (const std::optional<std::int16_t> extra = Outfit_FirstEffectValue(held, extra_kind)) {
            // With `outfit_slot_balance` set, each copy brings its extra slots; otherwise the
            // outfit counts once however many are held. A class with 4 slots and two copies worth
            // 1 each gives 6 slots or 5.
            slots += game.outfit_slot_balance ? static_cast<std::int64_t>(*extra) * count : *extra;
        }
    });
    // Lowers the caller's maximum in place, even when the function then returns nothing, so later
    // tests and the final answer see the tighter value.
    max_count = ClampToI16(std::min<std::int64_t>(max_count, slots));
    // Negative extras can push the slots below zero; the count reported is then 0 rather than a
    // negative number.
    if (slots < 1) {
        return OutfitLimit{0, max_count, true};
    }
    if (slots <= taken) {
        // The count is the number of slots of the whole kind, not the held copies of this outfit.
        return OutfitLimit{ClampToI16(slots), max_count, true};
    }
    return std::nullopt;
}

}  // namespace

PlayerShipStats Player_ComputeShipStats(const GameState& game) {
    const ShipClass* found = PlayerClass(game);
    const ShipClass& ship_class = found != nullptr ? *found : ClasslessShip();

    float shield = ship_class.max_shield;
    float armor = ship_class.max_armor;
    float fuel = ship_class.max_fuel;
    PlayerShipStats stats;
    stats.capacity = ship_class.cargo_space;
    stats.acceleration = ship_class.acceleration;
    stats.top_speed = ship_class.speed;
    stats.turn_rate = ship_class.turn_rate;
    stats.shield_recharge = ship_class.shield_recharge;
    stats.armor_recharge = ship_class.armor_recharge;
    if (ship_class.fuel_regen > 0 && (ship_class.flags & kClassFlagRegeneratesFuel) != 0) {
        // The class value is the number of steps per unit of fuel: 20 gives 0.05 units a step.
        stats.fuel_regen = 1.0f / static_cast<float>(ship_class.fuel_regen);
    }
    std::int64_t extra_guns = 0;
    std::int64_t extra_turrets = 0;

    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int count) {
        // Each pair is applied separately, so an outfit with several effects adds to several
        // figures, and a negative value lowers its figure.
        for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
            const float amount = static_cast<float>(count) * static_cast<float>(pair.value);
            switch (static_cast<OutfitEffectKind>(pair.kind)) {
                case OutfitEffectKind::Cargo:
                    stats.capacity += amount;
                    break;
                case OutfitEffectKind::Shield:
                    shield += amount;
                    break;
                case OutfitEffectKind::Armor:
                    armor += amount;
                    break;
                case OutfitEffectKind::Acceleration:
                    stats.acceleration += amount;
                    break;
                case OutfitEffectKind::Speed:
                    stats.top_speed += amount;
                    break;
                case OutfitEffectKind::TurnRate:
                    stats.turn_rate += amount;
                    break;
                case OutfitEffectKind::Fuel:
                    fuel += amount;
                    break;
                case OutfitEffectKind::ShieldRecharge:
                    if (pair.value != 0) {
                        // Recharge values are thousandths: two copies of 250 add 0.5.
                        stats.shield_recharge += static_cast<float>(count * pair.value) * 0.001f;
                    }
                    break;
                case OutfitEffectKind::ArmorRecharge:
                    if (pair.value != 0) {
                        stats.armor_recharge += amount * 0.001f;
                    }
                    break;
                case OutfitEffectKind::FuelRegeneration:
                    // The value is a divisor here, so a zero must be skipped. Two copies with
                    // value 50 add 2 / 50 = 0.04 units a step.
                    if (pair.value != 0) {
                        stats.fuel_regen += static_cast<float>(count) / static_cast<float>(pair.value);
                    }
                    break;
                case OutfitEffectKind::ExtraGunSlots:
                    extra_guns += game.outfit_slot_balance ? static_cast<std::int64_t>(count) * pair.value : pair.value;
                    break;
                case OutfitEffectKind::ExtraTurretSlots:
                    extra_turrets +=
                        game.outfit_slot_balance ? static_cast<std::int64_t>(count) * pair.value : pair.value;
                    break;
                default:
                    break;
            }
        }
    });

    // The limits are applied only after all outfits are summed, so the order of the outfits does
    // not decide the result. A shield of 30 with effects -50 and +40 ends at 20; stopping at zero
    // on the way would give 40.
    stats.max_shield = std::max(shield, 0.0f);
    stats.max_armor = std::max(armor, 0.0f);
    stats.fuel_capacity = std::clamp(fuel, 0.0f, kMaxFuelCapacity);
    // Only the integer range is enforced, so negative extras can leave a negative slot count.
    stats.gun_slots = ClampToI32(extra_guns + ship_class.max_guns);
    stats.turret_slots = ClampToI32(extra_turrets + ship_class.max_turrets);
    return stats;
}

PlayerShipStats Player_RefreshShipStats(GameState& game) {
    // Whoever changes an input of the figures must clear `player_stats_valid` first, or the old
    // figures are returned.
    if (!game.player_stats_valid) {
        const PlayerShipStats stats = Player_ComputeShipStats(game);
        game.max_shield = stats.max_shield;
        game.max_armor = stats.max_armor;
        game.fuel_capacity = stats.fuel_capacity;
        game.capacity = stats.capacity;
        game.acceleration = stats.acceleration;
        game.top_speed = stats.top_speed;
        game.turn_rate = stats.turn_rate;
        game.shield_recharge = stats.shield_recharge;
        game.armor_recharge = stats.armor_recharge;
        game.fuel_regen = stats.fuel_regen;
        game.gun_slots = stats.gun_slots;
        game.turret_slots = stats.turret_slots;
        game.player_stats_valid = true;
    }
    // The values are matched to the members of `PlayerShipStats` by position. Reordering that
    // struct without this list would swap figures silently, since most of them are floats.
    return {game.max_shield,     game.max_armor,  game.fuel_capacity, game.capacity,
            game.acceleration,   game.top_speed,  game.turn_rate,     game.shield_recharge,
            game.armor_recharge, game.fuel_regen, game.gun_slots,     game.turret_slots};
}

// Narrows `max_count` step by step through ammunition capacity, raised maximum, gun slots and
// turret slots, and returns at the first test that leaves no room for another copy. The order
// matters, because each step works on the maximum the one before it left.
OutfitLimit Player_OutfitLimit(const GameState& game, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Player_OutfitIndexCount(game)) {
        return {0, 0, true};
    }
    const auto slot = static_cast<std::size_t>(index);
    const Outfit& outfit = game.scenario.outfits[slot];
    const std::int16_t held = game.outfit_counts[slot];
    std::int16_t max_count = outfit.max_count;

    // Ammunition: as much as the mounted launchers hold.
    if (outfit.effect_kind_1 == kOutfitEffectAmmunition && outfit.effect_value_1 >= 0 &&
        outfit.effect_value_1 <= kLastWeaponIndex) {
        const Weapon* weapon = Table_AtIndex(game.scenario.weapons, outfit.effect_value_1);
        if (weapon != nullptr && weapon->max_ammo > 0) {
            // Two mounted launchers holding 20 rounds each give a capacity of 40. With none
            // mounted the capacity is 0, so the limit is reached even with nothing held.
            const int mounted = game.player->weapon_banks[static_cast<std::size_t>(outfit.effect_value_1)].mounted;
            const std::int16_t capacity = ToI16(mounted * weapon->max_ammo);
            max_count = std::min(max_count, capacity);
            if (capacity <= held) {
                return {capacity, max_count, true};
            }
        }
    }

    // Outfits that raise this one's maximum: two or more copies multiply it.
    const int id = index + kFirstScenarioId;
    // Counts copies, not kinds: two copies of one raiser weigh as much as one copy each of two.
    int raisers = 0;
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& other, int count) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(other)) {
            if (pair.kind == EffectCode(OutfitEffectKind::RaiseOutfitMaximum) && pair.value == id) {
                raisers += count;
                // A raiser that names this outfit in more than one pair still counts its copies
                // once.
                break;
            }
        }
    });
    // A single raiser would multiply by one, so it changes nothing. With a maximum of 4, three
    // raisers give 12.
    if (raisers > 1) {
        // In 16 bits, as the limit has always been kept.
        max_count = static_cast<std::int16_t>(static_cast<std::int64_t>(raisers) * max_count);
    }
    // The returned count can be below the held one when more copies are held than are now allowed.
    if (max_count <= held) {
        return {max_count, max_count, true};
    }

    // Without a class the ship's own slots are 0, but slots added by held outfits still count.
    const ShipClass* ship_class = PlayerClass(game);
    if (const std::optional<OutfitLimit> guns =
            SlotLimit(game, outfit, kOutfitFlagGun, ship_class != nullptr ? ship_class->max_guns : std::int16_t{0},
                      OutfitEffectKind::ExtraGunSlots, max_count)) {
        return *guns;
    }
    // An outfit flagged as both gun and turret must pass both tests, and its maximum is by now
    // already cut to the gun slots.
    if (const std::optional<OutfitLimit> turrets = SlotLimit(
            game, outfit, kOutfitFlagTurret, ship_class != nullptr ? ship_class->max_turrets : std::int16_t{0},
            OutfitEffectKind::ExtraTurretSlots, max_count)) {
        return *turrets;
    }
    return {held, max_count, false};
}

std::int32_t Player_FreeOutfitMass(const GameState& game) {
    const ShipClass* ship_class = PlayerClass(game);
    if (ship_class == nullptr) {
        return 0;
    }
    std::int64_t free_mass = ship_class->free_mass;
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int count) {
        // The class mass is passed on because an outfit's effective mass can depend on the ship.
        // The running sum may go negative and is cut to 0 only at the end: 50 free with two copies
        // of 30 gives -10, reported as 0.
        free_mass -= static_cast<std::int64_t>(count) * Outfit_EffectiveMass(outfit, ship_class->mass);
    });
    return free_mass < 0 ? 0 : ClampToI32(free_mass);
}

std::int32_t Player_ShipResaleValue(const GameState& game) {
    const ShipClass* ship_class = PlayerClass(game);
    if (ship_class == nullptr) {
        return 0;
    }
    // Kept in double precision and saturated once: every step only adds, so the result equals the
    // step-by-step 32-bit sum wherever that stays in range.
    double value = std::trunc(static_cast<double>(ship_class->price) * 0.25);
    // The fraction is dropped after each outfit, not once at the end. From 2500, three copies at
    // 75 add 112.5 and leave 2612; one other outfit at 75 then leaves 2649, where a single
    // truncation would give 2650.
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int count) {
        if ((outfit.flags & kOutfitFlagNoResale) == 0) {
            const double price = Outfit_EffectivePrice(outfit, ship_class->mass);
            value = std::trunc(value + price * count * 0.5);
        }
    });
    return std::max(0, Credits_FromDouble(value));
}

}  // namespace game
