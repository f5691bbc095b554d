// Bank filling from class defaults, the sync between the player's banks and outfits, and the
// questions fire, point defence, the HUD and the AI ask of the banks.
#include "flight/weapon_banks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kFirstWeaponId = 128;
constexpr std::int16_t kLastWeaponId = 383;

// Weapon flag bits read here.
constexpr std::uint16_t kWeaponFlagSecondary = 0x0002;          // `flags`: a secondary weapon
constexpr std::uint16_t kWeaponFlagRoundPerGun = 0x0040;        // `flags`: a volley fires one round per gun
constexpr std::uint16_t kWeaponFlag2HideAmmo = 0x0040;          // `flags2`: the HUD shows no ammunition
constexpr std::uint16_t kWeaponFlag2NeedsBay = 0x0080;          // `flags2`: needs a loaded bay of the class's fighters
constexpr std::uint16_t kWeaponFlag2PlayerOnly = 0x0100;        // `flags2`: only the player fires it
constexpr std::uint16_t kWeaponFlag2SelectIfReady = 0x0800;     // `flags2`: selectable only when it can fire
constexpr std::uint16_t kWeaponFlag2NotDirect = 0x1000;         // `flags2`: not aimed at a target directly
constexpr std::uint16_t kWeaponFlag2FiresCloaked = 0x4000;      // `flags2`: fires while cloaked
constexpr std::uint16_t kWeaponFlag3AmmoLimitsVolley = 0x0001;  // `flags3`
constexpr std::uint16_t kClassFlagEscapeClass = 0x8000;         // class `flags`: carried by an eject bay

constexpr std::int16_t kFuelAmmoType = -1000;  // this and below: the weapon burns fuel
constexpr int kRangeSlack = 32;                // pixels added to a weapon's reach for the range test
constexpr int kMaxReach = 32767;
// Distances and reaches are clamped here before they become integers: far beyond any system, and
// small enough that two squares add up inside 64 bits.
constexpr double kFarPixels = 1073741824.0;  // 2^30

bool IsBankIndex(int index) {
    return index >= 0 && index < static_cast<int>(kWeaponBankCount);
}

// A weapon counts as defined when its record holds a name.
const Weapon* DefinedWeapon(const GameState& game, int index) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, index);
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

std::size_t HeldOutfitCount(const GameState& game) {
    return std::min(game.outfit_counts.size(), game.scenario.outfits.size());
}

// The bank that receives a player's default ammunition for weapon `index`.
int PlayerAmmunitionBank(const GameState& game, int index) {
    const Weapon* weapon = DefinedWeapon(game, index);
    if (weapon != nullptr && IsBankIndex(weapon->ammo_type) &&
        (!game.safe || weapon->guidance != kWeaponGuidanceFighterBay)) {
        return weapon->ammo_type;
    }
    return index;
}

std::int16_t Add16(std::int16_t a, int b) {
    return static_cast<std::int16_t>(a + b);
}

bool IsPlayerShip(const Ship& ship) {
    return ship.ship_instance_id == 0;
}

bool IsWeaponId(std::int16_t id) {
    return id >= kFirstWeaponId && id <= kLastWeaponId;
}

bool UsesFuel(const Weapon& weapon) {
    return weapon.ammo_type <= kFuelAmmoType;
}

bool IsBay(const Weapon& weapon) {
    return weapon.guidance == kWeaponGuidanceFighterBay;
}

bool HasGuidance(const Weapon& weapon, std::initializer_list<WeaponGuidance> kinds) {
    for (const WeaponGuidance kind : kinds) {
        if (weapon.guidance == GuidanceCode(kind)) {
            return true;
        }
    }
    return false;
}

const WeaponBank& BankOf(const Ship& ship, int index) {
    return ship.weapon_banks[static_cast<std::size_t>(index)];
}

// A mounted bay of fighter class `fighter_class` (a class index) with fighters aboard.
bool HasLoadedBayOf(const GameState& game, const Ship& ship, int fighter_class) {
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        const WeaponBank& bank = ship.weapon_banks[k];
        if (bank.mounted <= 0 || bank.ammo <= 0) {
            continue;
        }
        const Weapon* weapon = DefinedWeapon(game, static_cast<int>(k));
        if (weapon != nullptr && IsBay(*weapon) && weapon->ammo_type - kFirstScenarioId == fighter_class) {
            return true;
        }
    }
    return false;
}

bool HasLoadedBayOfClassFighters(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    return ship_class != nullptr && ship_class->fighter_class >= 0 &&
           HasLoadedBayOf(game, ship, ship_class->fighter_class);
}

// A non-negative value limited to `limit`, as a whole number; NaN and negatives give 0.
std::int64_t WholeUpTo(double value, double limit) {
    if (!(value > 0.0)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::min(value, limit));
}

// How far weapon `weapon` reaches for the ship's maximum range: beams their length, shots their
// range scaled by how they fly, everything else nothing.
double MaxRangeReach(const Weapon& weapon) {
    using enum WeaponGuidance;
    if (HasGuidance(weapon, {Beam, TurretedBeam})) {
        return weapon.beam_length;
    }
    if (HasGuidance(weapon, {Unguided, Turret, FrontTurret})) {
        return weapon.range;
    }
    if (HasGuidance(weapon, {Homing})) {
        return weapon.range * 0.85f;
    }
    if (HasGuidance(weapon, {Rocket})) {
        return weapon.range * 0.5f;
    }
    return 0.0;
}

bool TargetInReach(const Weapon& weapon, const Ship& shooter, const Ship& target) {
    const auto dx = WholeUpTo(std::fabs(static_cast<double>(shooter.pos_x) - target.pos_x), kFarPixels);
    const auto dy = WholeUpTo(std::fabs(static_cast<double>(shooter.pos_y) - target.pos_y), kFarPixels);
    using enum WeaponGuidance;
    // A negative reach (a damaged record) reaches nothing, rather than its magnitude.
    const std::int64_t reach = HasGuidance(weapon, {Beam, TurretedBeam})
                                   ? std::max(weapon.beam_length + kRangeSlack, 0)
                                   : WholeUpTo(std::floor(static_cast<double>(weapon.range) + kRangeSlack), kFarPixels);
    return dx * dx + dy * dy <= reach * reach;
}

// The class's default entries with a weapon id 128..383, each as its 0-based index and entry.
template <typename Visit>
void ForEachDefaultWeapon(const ShipClass& ship_class, Visit&& visit) {
    for (const ShipDefaultWeapon& entry : ship_class.default_weapons) {
        if (IsWeaponId(entry.weapon_id)) {
            visit(entry.weapon_id - kFirstWeaponId, entry);
        }
    }
}

// Each default weapon in its own bank: `mounted` the count (not below 0), `ammo` the ammunition; a
// later entry for the same weapon replaces an earlier one.
void SetClassDefaultsInOwnBanks(const ShipClass& ship_class, Ship& ship) {
    ForEachDefaultWeapon(ship_class, [&](int index, const ShipDefaultWeapon& entry) {
        WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
        bank.mounted = std::max<std::int16_t>(entry.count, 0);
        bank.ammo = entry.ammunition;
    });
}

// Burst weapons among the defaults start in their burst reload (`value_90` is the burst count,
// `value_92` the burst reload).
void PrimeBursts(const GameState& game, const ShipClass& ship_class, Ship& ship) {
    ForEachDefaultWeapon(ship_class, [&](int index, const ShipDefaultWeapon& entry) {
        const Weapon* weapon = DefinedWeapon(game, index);
        if (entry.count <= 0 || weapon == nullptr || weapon->value_90 <= 0 || weapon->value_92 <= 0) {
            return;
        }
        WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
        bank.burst_count = 0;
        bank.cooldown = static_cast<float>(weapon->value_92);
    });
}

}  // namespace

std::int32_t Weapon_FuelCostTenths(const Weapon& weapon) {
    return UsesFuel(weapon) ? kFuelAmmoType - weapon.ammo_type : 0;
}

bool Ship_CanFireWeapon(const GameState& game, const Ship& ship, int index) {
    const Weapon* weapon = IsBankIndex(index) ? DefinedWeapon(game, index) : nullptr;
    if (weapon == nullptr) {
        return false;
    }
    if (!IsPlayerShip(ship) && (weapon->flags2 & kWeaponFlag2PlayerOnly) != 0) {
        return false;
    }
    if (Ship_IsCloaked(ship) && (weapon->flags2 & kWeaponFlag2FiresCloaked) == 0) {
        return false;
    }
    if ((weapon->flags2 & kWeaponFlag2NeedsBay) != 0 && !HasLoadedBayOfClassFighters(game, ship)) {
        return false;
    }
    if (IsBay(*weapon)) {
        return BankOf(ship, index).ammo > 0;
    }
    if (IsBankIndex(weapon->ammo_type)) {
        const int pool = IsPlayerShip(ship) ? weapon->ammo_type : index;
        return BankOf(ship, pool).ammo > 0;
    }
    if (UsesFuel(*weapon)) {
        return Weapon_FuelCost(*weapon) <= ship.fuel_points;
    }
    return true;
}

bool Player_IsSelectableSecondary(const GameState& game, const Ship& player, int index) {
    if (!IsBankIndex(index) || BankOf(player, index).mounted <= 0) {
        return false;
    }
    const Weapon* weapon = DefinedWeapon(game, index);
    if (weapon == nullptr || (weapon->flags & kWeaponFlagSecondary) == 0) {
        return false;
    }
    if (weapon->guidance >= GuidanceCode(WeaponGuidance::PointDefenceShot) && !IsBay(*weapon)) {
        return false;
    }
    return (weapon->flags2 & kWeaponFlag2SelectIfReady) == 0 || Ship_CanFireWeapon(game, player, index);
}

int Player_WeaponAmmoCount(const GameState& game, int index) {
    const Weapon* weapon = IsBankIndex(index) ? DefinedWeapon(game, index) : nullptr;
    if (weapon == nullptr || weapon->ammo_type == -1 || (weapon->flags2 & kWeaponFlag2HideAmmo) != 0) {
        return -1;
    }
    const int bank = IsBankIndex(weapon->ammo_type) && !IsBay(*weapon) ? weapon->ammo_type : index;
    return BankOf(*game.player, bank).ammo;
}

int Ship_WeaponAmmoReadiness(const GameState& game, const Ship& ship) {
    int mounted = 0;
    int users = 0;
    int empty = 0;
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        const WeaponBank& bank = ship.weapon_banks[k];
        if (bank.mounted <= 0) {
            continue;
        }
        ++mounted;
        const Weapon* weapon = Table_AtIndex(game.scenario.weapons, static_cast<int>(k));
        if (weapon == nullptr || !(weapon->ammo_type >= 0 || weapon->ammo_type < kFuelAmmoType)) {
            continue;
        }
        // Only what a weapon fires with can run out: its ammunition, or fuel for ten shots.
        ++users;
        const bool out =
            UsesFuel(*weapon) ? ship.fuel_points <= static_cast<float>(Weapon_FuelCostTenths(*weapon)) : bank.ammo <= 0;
        empty += out ? 1 : 0;
    }
    if (mounted == 0 || empty == mounted) {
        return 2;
    }
    if (empty == 0) {
        return 0;
    }
    return empty == users ? 1 : 0;
}

int Ship_WeaponRoundsAvailable(const GameState& game, const Ship& ship, int index) {
    const Weapon* weapon = IsBankIndex(index) ? DefinedWeapon(game, index) : nullptr;
    if (weapon == nullptr) {
        return 0;
    }
    if ((weapon->flags & kWeaponFlagRoundPerGun) == 0) {
        return 1;
    }
    const WeaponBank& bank = BankOf(ship, index);
    const int guns = std::max<int>(bank.mounted, 0);
    if ((weapon->flags3 & kWeaponFlag3AmmoLimitsVolley) == 0) {
        return guns;
    }
    if (IsBay(*weapon)) {
        return std::clamp<int>(bank.ammo, 0, guns);
    }
    if (IsBankIndex(weapon->ammo_type)) {
        // The pooled bank, for every ship.
        return std::clamp<int>(BankOf(ship, weapon->ammo_type).ammo, 0, guns);
    }
    if (UsesFuel(*weapon)) {
        if (!(ship.fuel_points > 0.0f)) {
            return 0;
        }
        const std::int32_t tenths = Weapon_FuelCostTenths(*weapon);
        if (tenths == 0) {
            return guns;
        }
        // Whole shots counted in tenths of a unit, so that a fuel of 1.0 pays ten shots of 0.1.
        const double shots = std::floor(static_cast<double>(ship.fuel_points) * 10.0 / tenths);
        return static_cast<int>(WholeUpTo(shots, guns));
    }
    return guns;
}

int Weapon_BurstSize(const GameState& game, int index, int mounted) {
    const Weapon* weapon = DefinedWeapon(game, index);
    if (weapon == nullptr) {
        return 0;
    }
    if ((weapon->flags & kWeaponFlagRoundPerGun) != 0) {
        return weapon->value_90;
    }
    return weapon->value_90 * mounted;
}

int Ship_MaxWeaponRange(const GameState& game, const Ship& ship) {
    std::int64_t longest = 0;
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        const int index = static_cast<int>(k);
        if (ship.weapon_banks[k].mounted <= 0 || !Ship_CanFireWeapon(game, ship, index)) {
            continue;
        }
        // A weapon that splits into itself can reach hundreds of billions of pixels: clamped first.
        longest = std::max(longest, WholeUpTo(std::floor(MaxRangeReach(*DefinedWeapon(game, index))), kMaxReach));
    }
    return static_cast<int>(longest);
}

bool Ship_HasDirectFireWeapon(const GameState& game, const Ship& ship) {
    using enum WeaponGuidance;
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        const int index = static_cast<int>(k);
        if (ship.weapon_banks[k].mounted <= 0) {
            continue;
        }
        const Weapon* weapon = DefinedWeapon(game, index);
        if (weapon != nullptr && weapon->value_4 > 0 && (weapon->flags2 & kWeaponFlag2NotDirect) == 0 &&
            HasGuidance(*weapon, {Unguided, Beam, TurretedBeam, Turret, Rocket, FrontTurret, RearTurret}) &&
            Ship_CanFireWeapon(game, ship, index)) {
            return true;
        }
    }
    return false;
}

bool Ship_IsTargetInWeaponRange(const GameState& game, const Ship& shooter, const Ship& target, int index) {
    // Bit 15 is tested before the range of indexes: it is how callers ask for any default weapon.
    if (index >= 0 && (index & kAnyDefaultWeapon) != 0) {
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, shooter.ship_class_id);
        if (ship_class == nullptr) {
            return false;
        }
        bool in_reach = false;
        ForEachDefaultWeapon(*ship_class, [&](int weapon_index, const ShipDefaultWeapon& entry) {
            const Weapon* weapon = DefinedWeapon(game, weapon_index);
            if (!in_reach && entry.count > 0 && weapon != nullptr &&
                weapon->guidance < GuidanceCode(WeaponGuidance::PointDefenceShot)) {
                in_reach = TargetInReach(*weapon, shooter, target);
            }
        });
        return in_reach;
    }
    const Weapon* weapon = IsBankIndex(index) ? DefinedWeapon(game, index) : nullptr;
    return weapon != nullptr && TargetInReach(*weapon, shooter, target);
}

int Ship_FindEjectBay(const GameState& game, const Ship& ship) {
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        const int index = static_cast<int>(k);
        const Weapon* weapon = DefinedWeapon(game, index);
        if (ship.weapon_banks[k].mounted < 1 || weapon == nullptr || !IsBay(*weapon)) {
            continue;
        }
        // The bay's ammunition type is the resource id of the class it carries.
        const ShipClass* carried = Table_AtIndex(game.scenario.ship_classes, weapon->ammo_type - kFirstScenarioId);
        if (carried != nullptr && (carried->flags & kClassFlagEscapeClass) != 0) {
            return index;
        }
    }
    return -1;
}

bool Ship_HasEjectBay(const GameState& game, const Ship& ship) {
    return Ship_FindEjectBay(game, ship) >= 0;
}

bool ShipSprite_FindLinkedWeapon(const GameState& game, const Ship& ship) {
    return HasLoadedBayOfClassFighters(game, ship);
}

void Player_AddClassDefaultWeapons(GameState& game, std::int16_t class_index) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, class_index);
    if (ship_class == nullptr) {
        return;
    }
    auto& banks = game.player->weapon_banks;
    for (const ShipDefaultWeapon& entry : ship_class->default_weapons) {
        if (!IsWeaponId(entry.weapon_id) || entry.count <= 0) {
            continue;
        }
        const int index = entry.weapon_id - kFirstWeaponId;
        WeaponBank& bank = banks[static_cast<std::size_t>(index)];
        bank.mounted = Add16(bank.mounted, entry.count);
        if (entry.ammunition > 0) {
            WeaponBank& pool = banks[static_cast<std::size_t>(PlayerAmmunitionBank(game, index))];
            pool.ammo = Add16(pool.ammo, entry.ammunition);
        }
    }
}

void Player_RebuildWeaponBanksFromOutfits(GameState& game) {
    auto& banks = game.player->weapon_banks;
    for (WeaponBank& bank : banks) {
        bank.mounted = 0;
        bank.ammo = 0;
    }
    for (std::size_t i = 0; i < HeldOutfitCount(game); ++i) {
        const int count = game.outfit_counts[i];
        if (count <= 0) {
            continue;
        }
        // Only an outfit's first effect pair mounts or loads weapons.
        const Outfit& outfit = game.scenario.outfits[i];
        if (!IsBankIndex(outfit.effect_value_1)) {
            continue;
        }
        WeaponBank& bank = banks[static_cast<std::size_t>(outfit.effect_value_1)];
        if (outfit.effect_kind_1 == kOutfitEffectWeapon) {
            bank.mounted = Add16(bank.mounted, count);
        } else if (outfit.effect_kind_1 == kOutfitEffectAmmunition) {
            bank.ammo = Add16(bank.ammo, count);
        }
    }
}

void Player_SyncWeaponOutfitsFromBanks(GameState& game) {
    std::array<int, kWeaponBankCount> mounted{};
    std::array<int, kWeaponBankCount> ammo{};
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        mounted[k] = game.player->weapon_banks[k].mounted;
        ammo[k] = game.player->weapon_banks[k].ammo;
    }
    // Which scratch table an outfit's first pair draws on; null for outfits that hold no weapon.
    const auto scratch_for = [&](const Outfit& outfit) -> int* {
        if (!IsBankIndex(outfit.effect_value_1)) {
            return nullptr;
        }
        const auto k = static_cast<std::size_t>(outfit.effect_value_1);
        if (outfit.effect_kind_1 == kOutfitEffectWeapon) {
            return &mounted[k];
        }
        if (outfit.effect_kind_1 == kOutfitEffectAmmunition) {
            return &ammo[k];
        }
        return nullptr;
    };

    const std::size_t outfit_count = HeldOutfitCount(game);
    for (std::size_t i = 0; i < outfit_count; ++i) {
        std::int16_t& count = game.outfit_counts[i];
        int* scratch = scratch_for(game.scenario.outfits[i]);
        if (count <= 0 || scratch == nullptr) {
            continue;
        }
        if (count < *scratch) {
            *scratch -= count;
        } else {
            count = static_cast<std::int16_t>(*scratch);
            *scratch = 0;
        }
    }
    for (std::int16_t& count : game.outfit_counts) {
        count = std::max<std::int16_t>(count, 0);
    }

    bool added = false;
    for (std::size_t i = 0; i < outfit_count; ++i) {
        int* scratch = scratch_for(game.scenario.outfits[i]);
        if (scratch == nullptr || *scratch <= 0) {
            continue;
        }
        game.outfit_counts[i] = Add16(game.outfit_counts[i], *scratch);
        *scratch = 0;
        added = true;
    }
    if (added) {
        Player_RecomputeOutfitEffects(game);
    }
}

void Ship_ArmFromClassDefaults(GameState& game, Ship& ship) {
    if (ship.ship_instance_id == 0 || ship.armed_class_id == ship.ship_class_id) {
        return;
    }
    for (WeaponBank& bank : ship.weapon_banks) {
        bank = WeaponBank{};
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class != nullptr) {
        SetClassDefaultsInOwnBanks(*ship_class, ship);
        PrimeBursts(game, *ship_class, ship);
    }
    ship.armed_class_id = ship.ship_class_id;
}

void Ship_ResetWeaponBanksToClassDefaults(GameState& game, Ship& ship) {
    for (WeaponBank& bank : ship.weapon_banks) {
        bank.mounted = 0;
        bank.ammo = 0;
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class != nullptr) {
        SetClassDefaultsInOwnBanks(*ship_class, ship);
    }
}

void Ship_PrimeBurstWeapons(GameState& game, Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class != nullptr) {
        PrimeBursts(game, *ship_class, ship);
    }
}

void Player_SetClassDefaultWeapons(GameState& game, std::int16_t class_index) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, class_index);
    if (ship_class == nullptr) {
        return;
    }
    auto& banks = game.player->weapon_banks;
    ForEachDefaultWeapon(*ship_class, [&](int index, const ShipDefaultWeapon& entry) {
        banks[static_cast<std::size_t>(index)].mounted = std::max<std::int16_t>(entry.count, 0);
        if (entry.ammunition > 0) {
            banks[static_cast<std::size_t>(PlayerAmmunitionBank(game, index))].ammo = entry.ammunition;
        }
    });
}

}  // namespace game
