// The AI's weapon selectors.
#include "ai/weapon_choice.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/behavior_support.hpp"
#include "ai/ship_queries.hpp"
#include "ai/weapon_aim.hpp"
#include "core/log.hpp"
#include "flight/point_defence.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

using behavior_support::IsShipSlot;
using behavior_support::LiveSlot;

// Chooses which weapon bank a ship fires at a target or an asteroid and records it in
// active_weapon_bank_slot, with ai_fire_trigger_latch set to 1. The selectors walk the ship's
// banks, drop those that are unmounted, of the wrong guidance or refused by Ship_CanFireWeapon,
// and then take either the most damaging bank or the first suitable one. They share those two
// fields of the ship, so a selector called later can replace the bank an earlier one chose. The
// lead-angle functions at the end pass a ship's motion on to Weapon_LeadAngle.
constexpr std::uint16_t kWeaponHitsMarkedClasses = 0x0400;  // weapon flags2, matched by class flags
constexpr std::uint16_t kClassMarkedForWeapons = 0x0400;
constexpr std::uint16_t kClassHiddenFromTurrets = 0x0004;  // class flags2
constexpr std::uint16_t kClassMiner = 0x0001;              // class flags3
constexpr std::uint16_t kWeaponNoTurnCheck = 0x0008;       // weapon flags
constexpr std::int16_t kWeaponSparesMiners = 0x0001;       // weapon value_30
constexpr std::uint16_t kScanStealthy = 0x0004;
constexpr std::uint16_t kScanCloaked = 0x0008;
constexpr double kOverkillFactor = 1.05;
constexpr double kGuidedReachFactor = 0.95;
constexpr float kAgileTurnRate = 4.0f;
constexpr float kMinimumGuidedTurn = 2.0f;
constexpr float kRocketMinimumDistanceUnits = 2.5f;
constexpr int kFrontQuadrant = 46;
constexpr int kHalfCircle = 180;
constexpr int kFullCircle = 360;
constexpr std::size_t kGuidedSkipLogLimit = 4096;
constexpr double kRadiansPerDegree = 0.017453292;

// Brings any angle into 0..359: -90 leaves a remainder of -90, and adding 360 before the second
// remainder gives 270.
int WrapDegrees(int degrees) {
    return ((degrees % kFullCircle) + kFullCircle) % kFullCircle;
}

// The bearing in whole degrees 0..359 from one point to another: 0 up, growing clockwise,
// truncated as the AI's degrees are.
int WholeBearing(double from_x, double from_y, double to_x, double to_y) {
    // The cast below drops the fraction instead of rounding: 45.7 degrees becomes 45 here, which
    // still passes the turrets' limit of 46, where rounding would not.
    const double degrees = std::atan2(to_x - from_x, -(to_y - from_y)) / kRadiansPerDegree;
    return std::isfinite(degrees) ? WrapDegrees(static_cast<int>(degrees)) : 0;
}

// The ship's heading in whole degrees 0..359.
int HeadingDegrees(const Ship& ship) {
    const double degrees = static_cast<double>(ship.heading) / kRadiansPerDegree;
    // The heading is in radians without an assumed range. The bound keeps the cast to int defined,
    // since an int holds only about 2.1e9.
    if (!std::isfinite(degrees) || std::abs(degrees) > 1.0e9) {
        return 0;
    }
    return WrapDegrees(static_cast<int>(degrees));
}

// The weapon of bank `index` when the data define it (a slot the data left empty has no name).
const Weapon* WeaponAt(const GameState& game, std::size_t index) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, static_cast<int>(index));
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

bool MatchesMarkedClasses(const Weapon& weapon, const ShipClass& target_class) {
    // Both flags must be set or both clear: a marked weapon is used only against marked classes,
    // and an unmarked one only against the rest.
    return ((weapon.flags2 & kWeaponHitsMarkedClasses) != 0) == ((target_class.flags & kClassMarkedForWeapons) != 0);
}

// The damage a selector weighs: below 1 counts as 1.
int WeighedDamage(std::int16_t damage) {
    return std::max<int>(damage, 1);
}

// The bank of the greatest armour damage and the bank of the greatest shield damage; the first
// maximum wins.
struct DamagePicks {
    int armour_bank = -1;
    int armour = 0;
    int shield_bank = -1;
    int shield = 0;

    // Keeps two winners in one pass, because the choice between them depends on the target's
    // shield. The first offer fills both, so the two banks are either both -1 or both set. If bank
    // 3 offers armour 20 and shield 5 and bank 7 offers 20 and 12, armour stays with bank 3 and
    // shield goes to bank 7.
    void Offer(int bank, const Weapon& weapon) {
        const int by_armour = WeighedDamage(weapon.value_4);
        const int by_shield = WeighedDamage(weapon.value_6);
        if (armour_bank == -1 || by_armour > armour) {
            armour_bank = bank;
            armour = by_armour;
        }
        if (shield_bank == -1 || by_shield > shield) {
            shield_bank = bank;
            shield = by_shield;
        }
    }

    // A shield of exactly 0 still selects the shield bank; only a negative one switches to armour
    // damage. The result is -1 when nothing was offered.
    int Choice(const Ship& target) const { return target.shield >= 0.0f ? shield_bank : armour_bank; }
};

void PullTrigger(Ship& ship, int bank) {
    ship.active_weapon_bank_slot = static_cast<std::int16_t>(bank);
    ship.ai_fire_trigger_latch = 1;
}

// The slot may hold no bank at all, so both ends are checked before the trigger is set for it.
bool HasActiveBank(const Ship& ship) {
    return ship.active_weapon_bank_slot >= 0 && ship.active_weapon_bank_slot < static_cast<int>(kWeaponBankCount);
}

bool OutfitScansFor(const Outfit& outfit, std::uint16_t mask) {
    for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
        if (pair.kind == EffectCode(OutfitEffectKind::CloakScanner) &&
            (static_cast<std::uint16_t>(pair.value) & mask) != 0) {
            // One shared bit is enough; the outfit need not cover the whole mask.
            return true;
        }
    }
    return false;
}

// Logs once per (ship, target, class) that guided fire skipped a target of a missing class.
void LogGuidedSkipOnce(GameState& game, const Ship& ship, int target_slot, std::int16_t class_id) {
    // Packs three 16-bit values into one key. The casts to uint16_t come first so that a negative
    // id cannot spread its sign bits over the neighbouring fields.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint16_t>(ship.ship_instance_id)) << 32) |
                              (static_cast<std::uint64_t>(static_cast<std::uint16_t>(target_slot)) << 16) |
                              static_cast<std::uint16_t>(class_id);
    std::vector<std::uint64_t>& logged = game.guided_fire_skips_logged;
    // The limit bounds both the memory and this linear search; once 4096 keys are stored, new
    // combinations are skipped silently.
    if (std::find(logged.begin(), logged.end(), key) != logged.end() || logged.size() >= kGuidedSkipLogLimit) {
        return;
    }
    logged.push_back(key);
    Log_Todo("guided fire skipped: target slot {} has missing ship class {}", target_slot, class_id);
}

// Offers each ready gun, beam or rocket, and homing weapons too if allowed, then sets the trigger.
// A false result tells the caller that the ship has no usable plain gun and no active bank, so a
// second pass with homing weapons is worthwhile.
bool TryFireAtTarget(GameState& game, Ship& ship, const Ship& target, const ShipClass& target_class,
                     bool allow_homing) {
    bool plain_gun = false;
    DamagePicks picks;
    for (std::size_t i = 0; i < kWeaponBankCount; ++i) {
        const WeaponBank& bank = ship.weapon_banks[i];
        const Weapon* weapon = bank.mounted > 0 ? WeaponAt(game, i) : nullptr;
        if (weapon == nullptr) {
            continue;
        }
        const std::int16_t guidance = weapon->guidance;
        const bool homing = guidance == GuidanceCode(WeaponGuidance::Homing);
        if (guidance != GuidanceCode(WeaponGuidance::Beam) && guidance != GuidanceCode(WeaponGuidance::Rocket) &&
            guidance != GuidanceCode(WeaponGuidance::Unguided) && !(homing && allow_homing)) {
            continue;
        }
        if (!MatchesMarkedClasses(*weapon, target_class) || !Ship_CanFireWeapon(game, ship, static_cast<int>(i))) {
            continue;
        }
        if (!homing) {
            // Noted before the cooldown and range tests on purpose: a gun that is only cooling
            // down or out of reach still counts, and keeps the caller from turning to homing
            // weapons.
            plain_gun = true;
        }
        if (bank.cooldown > 0.0f || !Ship_IsTargetInWeaponRange(game, ship, target, static_cast<int>(i))) {
            continue;
        }
        if (guidance == GuidanceCode(WeaponGuidance::Rocket) && weapon->value_24 >= 1) {
            const float minimum = kRocketMinimumDistanceUnits * static_cast<float>(weapon->value_24);
            if (std::abs(target.pos_x - ship.pos_x) < minimum || std::abs(target.pos_y - ship.pos_y) < minimum) {
                continue;
            }
        }
        picks.Offer(static_cast<int>(i), *weapon);
    }
    // With no new choice the slot is left alone, which is what lets the earlier bank below go on
    // firing.
    if (const int choice = picks.Choice(target); choice != -1) {
        ship.active_weapon_bank_slot = static_cast<std::int16_t>(choice);
    }
    // A bank chosen in an earlier step still fires when nothing better came up now.
    if (HasActiveBank(ship)) {
        ship.ai_fire_trigger_latch = 1;
        return true;
    }
    // With homing already allowed there is nothing wider to try, so the answer is true even though
    // no trigger was set.
    return plain_gun || allow_homing;
}

}  // namespace

bool Ship_IsWeaponReady(const GameState& game, const Ship& ship, int index) {
    if (index < 0 || index >= static_cast<int>(kWeaponBankCount)) {
        return false;
    }
    const WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
    const Weapon* weapon = WeaponAt(game, static_cast<std::size_t>(index));
    if (weapon == nullptr || bank.mounted <= 0 || bank.cooldown > 0.0f) {
        return false;
    }
    // Bays are tested before ammo_type, so they need ammo in the bank whatever that field says.
    if (weapon->guidance == kWeaponGuidanceFighterBay) {
        return bank.ammo > 0;
    }
    // An ammo_type that names no bank means the weapon is ready without its ammo being looked at.
    if (weapon->ammo_type < 0 || weapon->ammo_type >= static_cast<int>(kWeaponBankCount)) {
        return true;
    }
    return bank.ammo > 0;
}

// Instance id 0 is answered from the player's held outfits, and other ships from the default
// outfits of their class. A missing class has no scanner.
bool Ship_HasScannerBits(const GameState& game, const Ship& ship, std::uint16_t mask) {
    if (ship.ship_instance_id == 0) {
        // The callback returns nothing to stop the walk with, so the result is accumulated; once
        // it is true, the remaining outfits are no longer examined.
        bool found = false;
        Player_ForEachHeldOutfit(
            game, [&](std::size_t, const Outfit& outfit, int) { found = found || OutfitScansFor(outfit, mask); });
        return found;
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr) {
        return false;
    }
    for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
        // A default outfit listed with a count of 0 or less is not aboard and must not lend its
        // scanner.
        if (ship_class->default_outfit_counts[k] <= 0) {
            continue;
        }
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class->default_outfit_ids[k]);
        if (outfit != nullptr && OutfitScansFor(*outfit, mask)) {
            return true;
        }
    }
    return false;
}

void Ship_FireAtTarget(GameState& game, Ship& ship, bool allow_homing) {
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    // Only a live target in the ship's own system is fired at; otherwise the slot and trigger stay
    // as they are.
    if (target == nullptr || target->current_system_id != ship.current_system_id) {
        return;
    }
    const ShipClass* target_class = Table_AtIndex(game.scenario.ship_classes, target->ship_class_id);
    if (target_class == nullptr || !Ship_CanEngageUnderCloakRules(game, *target, ship)) {
        return;
    }
    // The second pass runs only when the first found neither a usable plain gun nor an active
    // bank, so homing weapons are the fallback for a caller that did not allow them.
    if (!TryFireAtTarget(game, ship, *target, *target_class, allow_homing)) {
        TryFireAtTarget(game, ship, *target, *target_class, true);
    }
}

void Ship_FireTurretsAtTarget(GameState& game, Ship& ship) {
    if (Ship_IsDisabled(game, ship)) {
        return;
    }
    // Runs ahead of the target checks, so point defence works for a ship that has no primary
    // target.
    Ship_AutoFirePointDefence(game, ship);
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    if (target == nullptr) {
        return;
    }
    const ShipClass* target_class = Table_AtIndex(game.scenario.ship_classes, target->ship_class_id);
    if (target_class == nullptr || (target_class->flags2 & kClassHiddenFromTurrets) != 0 ||
        !Ship_CanEngageUnderCloakRules(game, *target, ship)) {
        return;
    }
    // A ship whose class is missing still goes through the blind-spot test, with a
    // default-constructed class in place of its own. Being static, it is built once and outlives
    // the reference.
    static const ShipClass kNoClass{};
    const ShipClass* own_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    const ShipClass& blind_spots = own_class != nullptr ? *own_class : kNoClass;
    const int bearing = WholeBearing(ship.pos_x, ship.pos_y, target->pos_x, target->pos_y);
    const int heading = HeadingDegrees(ship);
    DamagePicks picks;
    for (std::size_t i = 0; i < kWeaponBankCount; ++i) {
        const WeaponBank& bank = ship.weapon_banks[i];
        // Banks still cooling down are dropped here, so the picks hold only turrets that can fire
        // now.
        const Weapon* weapon = bank.mounted > 0 && bank.cooldown <= 0.0f ? WeaponAt(game, i) : nullptr;
        if (weapon == nullptr) {
            continue;
        }
        const auto guidance = static_cast<WeaponGuidance>(weapon->guidance);
        if (guidance != WeaponGuidance::TurretedBeam && guidance != WeaponGuidance::Turret &&
            guidance != WeaponGuidance::FrontTurret && guidance != WeaponGuidance::RearTurret) {
            continue;
        }
        if (!MatchesMarkedClasses(*weapon, *target_class)) {
            continue;
        }
        // The quadrant turrets take the plain difference of the two bearings.
        if (guidance == WeaponGuidance::FrontTurret && std::abs(bearing - heading) % kFullCircle >= kFrontQuadrant) {
            continue;
        }
        // Measures from the stern. With heading 200 and bearing 20 the difference is 20 - 380 =
        // -360, whose remainder is 0, so a target dead astern passes.
        if (guidance == WeaponGuidance::RearTurret &&
            std::abs(bearing - (heading + kHalfCircle)) % kFullCircle >= kFrontQuadrant) {
            continue;
        }
        // The test folds the angle to 0..180, so the order in which bearing and heading are passed
        // does not matter.
        if (ShipClass_IsTurretBlindSpot(blind_spots, *weapon, bearing, heading)) {
            continue;
        }
        if (!Ship_IsTargetInWeaponRange(game, ship, *target, static_cast<int>(i)) ||
            !Ship_CanFireWeapon(game, ship, static_cast<int>(i))) {
            continue;
        }
        picks.Offer(static_cast<int>(i), *weapon);
    }
    // Unlike the gun selector, this does not fire a bank left over from an earlier step: without a
    // fitting turret neither slot nor trigger changes.
    if (const int choice = picks.Choice(*target); choice != -1) {
        PullTrigger(ship, choice);
    }
}

void Escort_FireTurretsAtTarget(GameState& game, Ship& ship) {
    // Ships with a behaviour code below CarriedFighter, or without a target, leave at once and get
    // no point defence from this call either.
    if (ship.ai_behavior_code < AiCode(AiBehavior::CarriedFighter) || ship.primary_target_ship_slot < 0) {
        return;
    }
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    if (target == nullptr || Ship_IsDisabled(game, *target)) {
        // Drops a target that is gone or disabled, so escorts do not go on shooting at a helpless
        // ship. The call below is still made, because its point defence does not depend on a
        // target.
        ship.primary_target_ship_slot = -1;
    }
    Ship_FireTurretsAtTarget(game, ship);
}

// Launches at most one homing weapon at the primary target. The checks on the target come first
// and end the whole attempt; those inside the loop only pass over a single bank.
void Ship_FireGuidedAtTarget(GameState& game, Ship& ship) {
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    if (target == nullptr || target->current_system_id != ship.current_system_id) {
        return;
    }
    const ShipClass* target_class = Table_AtIndex(game.scenario.ship_classes, target->ship_class_id);
    if (target_class == nullptr) {
        LogGuidedSkipOnce(game, ship, ship.primary_target_ship_slot, target->ship_class_id);
        return;
    }
    // A class with this flag can be attacked only by a ship whose outfits scan for bit 0x0004; a
    // cloaked target needs bit 0x0008 in the same way.
    if ((target_class->flags2 & kClassHiddenFromTurrets) != 0 && !Ship_HasScannerBits(game, ship, kScanStealthy)) {
        return;
    }
    if (Ship_IsCloaked(*target) && !Ship_HasScannerBits(game, ship, kScanCloaked)) {
        return;
    }
    // Holds fire once the threat already on its way covers the target's armour and shield with 5%
    // to spare. With 100 of each, launching stops at a threat of 210.
    if (static_cast<double>(target->inbound_weapon_threat) >=
        kOverkillFactor * (static_cast<double>(target->armor) + target->shield)) {
        return;
    }
    // Computed once before the loop because it depends only on the target; from a turn rate of 4
    // upwards the weapon must pass the turning test below.
    const bool agile = Ship_ComputePerformance(game, *target, *target_class).turn_rate >= kAgileTurnRate;
    const double dx = static_cast<double>(target->pos_x) - ship.pos_x;
    const double dy = static_cast<double>(target->pos_y) - ship.pos_y;
    const double distance_squared = dx * dx + dy * dy;
    for (std::size_t i = 0; i < kWeaponBankCount; ++i) {
        const WeaponBank& bank = ship.weapon_banks[i];
        const Weapon* weapon = bank.mounted > 0 ? WeaponAt(game, i) : nullptr;
        if (weapon == nullptr || weapon->guidance != GuidanceCode(WeaponGuidance::Homing) ||
            !MatchesMarkedClasses(*weapon, *target_class) || !Ship_CanFireWeapon(game, ship, static_cast<int>(i))) {
            continue;
        }
        const double range = weapon->range;
        // Compares squares, which avoids a root. The factor applies to the squared distance, so
        // the reach grows by about 2.6%: a range of 1000 accepts targets up to roughly 1026 away.
        if (range * range < kGuidedReachFactor * distance_squared) {
            continue;
        }
        // Against an agile target a weapon is passed over if it has flag 0x0008 or its value_106
        // is 2 or less. Slower-turning targets accept either.
        if (agile && ((weapon->flags & kWeaponNoTurnCheck) != 0 || weapon->value_106 <= kMinimumGuidedTurn)) {
            continue;
        }
        // The first suitable launcher ends the search, even while it still cools down.
        if (bank.cooldown <= 0.0f) {
            PullTrigger(ship, static_cast<int>(i));
        }
        return;
    }
}

// Takes the first ready bank from the end of the list, without looking at a target, range or
// damage. Beams, turreted beams and guidance codes from FrontTurret upwards are left out.
void Ship_FireBombs(GameState& game, Ship& ship) {
    // The index is unsigned, so it is tested before being decremented: the body sees the last bank
    // first and bank 0 last, and the loop ends without using a wrapped value.
    for (std::size_t i = kWeaponBankCount; i-- > 0;) {
        const WeaponBank& bank = ship.weapon_banks[i];
        const Weapon* weapon = bank.mounted > 0 && bank.cooldown <= 0.0f ? WeaponAt(game, i) : nullptr;
        if (weapon == nullptr || weapon->guidance == GuidanceCode(WeaponGuidance::Beam) ||
            weapon->guidance == GuidanceCode(WeaponGuidance::TurretedBeam) ||
            weapon->guidance >= GuidanceCode(WeaponGuidance::FrontTurret) ||
            !Ship_CanFireWeapon(game, ship, static_cast<int>(i))) {
            continue;
        }
        PullTrigger(ship, static_cast<int>(i));
        return;
    }
}

void Ship_FireAtAsteroid(GameState& game, Ship& ship) {
    const ShipClass* own_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    // False also when the ship's class is missing, so such a ship does not get the beams
    // restricted below.
    const bool spares_no_miner = own_class != nullptr && (own_class->flags3 & kClassMiner) == 0;
    int best_bank = -1;
    int best_damage = 0;
    for (std::size_t i = 0; i < kWeaponBankCount; ++i) {
        const WeaponBank& bank = ship.weapon_banks[i];
        const Weapon* weapon = bank.mounted > 0 && bank.cooldown <= 0.0f ? WeaponAt(game, i) : nullptr;
        // Asteroids have no class flags to match, so weapons reserved for marked classes are left
        // out altogether.
        if (weapon == nullptr || (weapon->flags2 & kWeaponHitsMarkedClasses) != 0) {
            continue;
        }
        const auto guidance = static_cast<WeaponGuidance>(weapon->guidance);
        // A front turret joins in only while there is no primary target, which keeps it free for a
        // fight.
        bool fits = guidance == WeaponGuidance::Rocket || guidance == WeaponGuidance::Unguided ||
                    (guidance == WeaponGuidance::FrontTurret && ship.primary_target_ship_slot < 0);
        // A beam with bit 0x0001 in value_30 is used only by a ship whose class is known and lacks
        // the miner flag; other beams fit for every ship.
        if (guidance == WeaponGuidance::Beam) {
            fits = (weapon->value_30 & kWeaponSparesMiners) == 0 || spares_no_miner;
        }
        if (!fits || !Ship_CanFireWeapon(game, ship, static_cast<int>(i))) {
            continue;
        }
        const int damage = WeighedDamage(weapon->value_4);
        // The strict comparison keeps the lowest bank among equals. Only armour damage counts
        // here, as there is no shield to weigh.
        if (best_bank == -1 || damage > best_damage) {
            best_bank = static_cast<int>(i);
            best_damage = damage;
        }
    }
    if (best_bank != -1) {
        ship.active_weapon_bank_slot = static_cast<std::int16_t>(best_bank);
    }
    // As with guns, a bank chosen earlier fires again when this search found none, so the trigger
    // can be set without a new choice.
    if (HasActiveBank(ship)) {
        ship.ai_fire_trigger_latch = 1;
    }
}

std::int16_t Ship_ComputeLeadAngleAtTarget(const GameState& game, const Ship& shooter, const Ship& target,
                                           int weapon_index) {
    // Aims from the ship's own position; for a muzzle away from it, call the FromPoint version
    // directly.
    return Ship_ComputeLeadAngleFromPoint(game, shooter, target, weapon_index, shooter.pos_x, shooter.pos_y);
}

std::int16_t Ship_ComputeLeadAngleAtPoint(const GameState& game, const Ship& shooter, float point_x, float point_y,
                                          float point_vel_x, float point_vel_y, int weapon_index, float from_x,
                                          float from_y) {
    // Passes false for allow_rocket, so a rocket gets the plain bearing to the point, whereas the
    // ship-to-ship version above leads with it.
    return Weapon_LeadAngle(game, shooter.vel_x, shooter.vel_y, point_x, point_y, point_vel_x, point_vel_y, from_x,
                            from_y, weapon_index, false);
}

}  // namespace game
