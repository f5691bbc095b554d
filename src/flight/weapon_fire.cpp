// Weapon fire: controls, cooldowns, volleys, the player's and the AI's fire, exit points and the
// shot and beam spawners.
#include "flight/weapon_fire.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "ai/carried_fighters.hpp"
#include "ai/ship_queries.hpp"
#include "ai/weapon_aim.hpp"
#include "core/log.hpp"
#include "flight/point_defence.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Highest index into `game.ships`. Slot 0 is the player's ship: the player's rounds are spawned
// with owner 0, and tests of `owner` or a target against 0 elsewhere ask whether the player is
// meant.
constexpr int kLastSlot = 63;
// Upper limit on the volleys one plan may catch up on, so a large owed time over a short interval
// can't turn into a huge loop.
constexpr int kMaxVolleys = 64;
// The shot indexes that beams and the collision code keep are 16-bit: the list stops there.
constexpr std::size_t kShotListCap = 32767;
// Matched against `pers_def_slot` in `SpendNpcRound`: a ship with this value pays neither
// ammunition nor fuel per round.
constexpr std::int16_t kAllSeeingPersonalitySlot = 1023;
// While a non-player ship's `ai_state_code` has this value, its shots are marked `no_kill`
// whatever their target.
constexpr std::int16_t kAiStateSparing = 13;

// Weapon `flags`.
constexpr std::uint16_t kFlagSecondary = 0x0002;
constexpr std::uint16_t kFlagFixedFrame = 0x0004;
constexpr std::uint16_t kFlagSoundIfSilent = 0x0010;
// All mounted guns fire together: a volley has one round per gun, and the reload is not divided by
// the mounted count.
constexpr std::uint16_t kFlagRoundPerGun = 0x0040;
constexpr std::uint16_t kFlagDeselectWhenEmpty = 0x0800;
// Weapon `flags2`.
constexpr std::uint16_t kFlag2Glow = 0x0200;
constexpr std::uint16_t kFlag2NoKill = 0x1000;
constexpr std::uint16_t kFlag2FiresCloaked = 0x4000;
// Weapon `flags3`.
constexpr std::uint16_t kFlag3BurstAmmo = 0x0001;
constexpr std::uint16_t kFlag3AdditiveBlend = 0x0002;
constexpr std::uint16_t kFlag3NearestExit = 0x0010;
// Firing such a weapon pushes the cooldown of the ship's other banks past its own; see
// `HoldOtherBanks`.
constexpr std::uint16_t kFlag3HoldsOtherBanks = 0x0020;
// Weapon seeker flags.
constexpr std::uint16_t kSeekerIonHold = 0x0020;
constexpr std::uint16_t kSeekerConfusable = 0x0008;
// Class values.
constexpr std::int16_t kSpriteFlagFolds = 0x02;
// Counts only together with `kSpriteFlagFolds`; `FoldsBeforeFire` wants both bits.
constexpr std::int16_t kSpriteFlagFoldsBeforeFire = 0x80;
constexpr std::uint16_t kClassFlag3TurretShotsOver = 0x0040;

// Spawning a shot with this `ammo_type` zeroes the firing ship's shield and armor. It lies outside
// both the bank indexes and the fuel range, so no ammunition or fuel is drawn for it.
constexpr std::int16_t kAmmoTypeSelfDestruct = -999;
constexpr std::int16_t kAmmoTypeNone = -1;
// Upper end of the fuel range: this value and everything below it marks a fuel user. At -1015 a
// shot costs 15 tenths, so 1.5 units; at exactly -1000 it costs 0.
constexpr std::int16_t kFuelAmmoType = -1000;

constexpr float kPlayerDroppedVelocityShare = 0.8f;
constexpr int kTurretArc = 46;  // a quadrant turret fires within 45 degrees
// Pixels added to a turret's reach, on each axis separately, when a non-player ship decides
// whether its target is near enough.
constexpr float kReachSlack = 32.0f;

constexpr std::int16_t kSoundPriorityPlayerHeavy = 6;
constexpr std::int16_t kSoundPriorityPlayer = 5;
constexpr std::int16_t kSoundPriorityNpc = 4;
constexpr std::int16_t kUiSoundCycle = 2;
constexpr std::int16_t kUiSoundNothingSelectable = 3;
constexpr std::int16_t kUiSoundPriority = 1;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

bool IsSlot(int slot) {
    return slot >= 0 && slot <= kLastSlot;
}

bool IsBankIndex(int index) {
    return index >= 0 && index < static_cast<int>(kWeaponBankCount);
}

// Null for an index outside the banks and also for a table entry with an empty name, so callers
// need just one null check for "no such weapon".
const Weapon* FindWeapon(const GameState& game, int index) {
    if (!IsBankIndex(index)) {
        return nullptr;
    }
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, index);
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

// May be null when the ship's class is not in the table; callers either check it or go through
// `ClassOrDefault`.
const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

std::int16_t Guidance(const Weapon& weapon) {
    return weapon.guidance;
}

bool IsGuidance(const Weapon& weapon, WeaponGuidance guidance) {
    return weapon.guidance == GuidanceCode(guidance);
}

bool IsBay(const Weapon& weapon) {
    return IsGuidance(weapon, WeaponGuidance::FighterBay);
}

bool UsesFuel(const Weapon& weapon) {
    return weapon.ammo_type <= kFuelAmmoType;
}

// An ammunition type from 0 to 255 is itself the number of a bank; negative types mean no
// ammunition, fuel or a special case.
bool IsAmmoBank(std::int16_t ammo_type) {
    return IsBankIndex(ammo_type);
}

float HeadingDegrees(const Ship& ship) {
    return static_cast<float>(ship.heading * kDegreesPerRadian);
}

// Works by pointer difference, so `ship` must be an element of `game.ships`; a copy of a ship
// would give a meaningless slot.
int Slot(const GameState& game, const Ship& ship) {
    return static_cast<int>(&ship - game.ships.data());
}

bool TargetValid(const GameState& game, int target) {
    return IsSlot(target) && game.ships[static_cast<std::size_t>(target)].in_use;
}

// The smaller angle between two whole-degree directions, 0..180.
int AngleBetween(int a, int b) {
    // The doubled modulo brings negative differences into 0..359, so callers may pass angles past
    // 359, such as a facing plus 180. For 10 and 350 the difference -340 becomes 20; for 350 and
    // 10 it is 340, folded to 20.
    const int d = ((a - b) % 360 + 360) % 360;
    return d > 180 ? 360 - d : d;
}

int RoundedBearing(const Ship& from, const Ship& to) {
    const float bearing = Angle_BearingDegrees(from.pos_x, from.pos_y, to.pos_x, to.pos_y);
    // Rounding can lift 359.6 to 360, which the modulo turns back into 0.
    return static_cast<int>(std::lround(bearing)) % 360;
}

void TakeFuel(Ship& ship, float amount) {
    ship.fuel_points = std::max(ship.fuel_points - amount, 0.0f);
}

void TakeAmmo(WeaponBank& bank, int amount) {
    bank.ammo = static_cast<std::int16_t>(std::max(bank.ammo - amount, 0));
}

// Queues one request at the ship's present position. The fire functions call it once per
// successful attempt, however many rounds left. A negative `sound` means a silent weapon.
void QueueFireSound(GameState& game, const Ship& ship, const Weapon& weapon, std::int16_t priority) {
    if (weapon.sound < 0) {
        return;
    }
    game.weapon_sound_requests.push_back(
        {weapon.sound, ship.pos_x, ship.pos_y, priority, (weapon.flags & kFlagSoundIfSilent) != 0});
}

// Recoil pushes the ship against its heading (forward for a negative recoil) but never past the
// class's top speed on either axis.
void ApplyRecoil(Ship& ship, const ShipClass* ship_class, const Weapon& weapon, bool allow_forward) {
    const std::int16_t recoil = Weapon_Recoil(weapon);
    // The mass is a divisor below, so a class without a positive mass gets no recoil at all.
    if (ship_class == nullptr || ship_class->mass <= 0) {
        return;
    }
    const float limit = ship_class->speed / 100.0f;
    if (recoil > 0) {
        Velocity_ThrustAlongHeading(ship.heading + static_cast<float>(std::numbers::pi),
                                    static_cast<float>(recoil) / ship_class->mass, limit, ship.vel_x, ship.vel_y);
    } else if (allow_forward && recoil < -1) {
        Velocity_ThrustAlongHeading(ship.heading, static_cast<float>(-recoil) / ship_class->mass, limit, ship.vel_x,
                                    ship.vel_y);
    }
}

// Lets the turret tests take a reference even when the class is missing; they then see a
// default-constructed class. The static object is shared by all calls and is const.
const ShipClass& ClassOrDefault(const GameState& game, const Ship& ship) {
    static const ShipClass kNoClass{};
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr ? *ship_class : kNoClass;
}

// One shot at `target`, moved on by the volley's lag; whether it was spawned.
bool FireShot(GameState& game, int owner, int target, int index, float lag) {
    // The shot is created at its exit point first and then moved, because `Shot_Advance` needs the
    // velocity and lifetime that `Shot_Spawn` sets.
    const int shot = Shot_Spawn(game, owner, target, index, false, true);
    if (shot < 0) {
        return false;
    }
    if (lag > 0.0f) {
        Shot_Advance(game, shot, lag);
    }
    return true;
}

// One round of the player's weapon; whether something fired.
bool FirePlayerRound(GameState& game, const Weapon& weapon, int index, float lag) {
    using enum WeaponGuidance;
    Ship& player = *game.player;
    // The slot can be -1 or point to a ship no longer in use. Guns and missiles pass it on as it
    // is; turrets first require `valid`.
    const int target = player.primary_target_ship_slot;
    const bool valid = TargetValid(game, target);
    const int facing = Angle_WrapWholeDegrees(HeadingDegrees(player));
    switch (static_cast<WeaponGuidance>(Guidance(weapon))) {
        case Unguided:
        case Homing:
        case Dropped:
        case Rocket:
            return FireShot(game, 0, target, index, lag);
        case Beam:
            return Beam_Spawn(game, 0, target, index, -1, facing, lag);
        case TurretedBeam:
        case Turret: {
            if (!valid) {
                return false;
            }
            const int bearing = RoundedBearing(player, game.ships[static_cast<std::size_t>(target)]);
            // A turret whose bearing falls in the class's blind spot holds fire. Returning false
            // also keeps the round's ammunition, since the player pays for a round only when it
            // left.
            if (ShipClass_IsTurretBlindSpot(ClassOrDefault(game, player), weapon, facing, bearing)) {
                return false;
            }
            if (IsGuidance(weapon, TurretedBeam)) {
                return Beam_Spawn(game, 0, target, index, -1, bearing, lag);
            }
            return FireShot(game, 0, target, index, lag);
        }
        case FrontTurret:
        case RearTurret: {
            const bool rear = IsGuidance(weapon, RearTurret);
            if (valid) {
                const int bearing = RoundedBearing(player, game.ships[static_cast<std::size_t>(target)]);
                // Strictly below 46 in whole degrees, so 45 still fires. Facing 90, a front turret
                // reaches bearings 45 to 135; a rear turret measures from 270 instead.
                if (AngleBetween(bearing, facing + (rear ? 180 : 0)) < kTurretArc) {
                    return FireShot(game, 0, target, index, lag);
                }
            }
            // With no valid target, or one outside the arc, a front turret still shoots straight
            // ahead: target -1 makes `Shot_Spawn` keep the ship's heading. A rear turret holds
            // fire.
            return rear ? false : FireShot(game, 0, -1, index, lag);
        }
        // Point-defence weapons, fighter bays and guidances not fired here end up in this case.
        // The player's bays are launched from `Player_HandleWeaponControls`, and point defence has
        // its own call there.
        default:
            return false;
    }
}

// One round of a non-player ship's weapon; whether something fired.
bool FireNpcRound(GameState& game, Ship& ship, const Weapon& weapon, int index, float lag) {
    using enum WeaponGuidance;
    const int owner = Slot(game, ship);
    const int target = ship.primary_target_ship_slot;
    const bool valid = TargetValid(game, target);
    const int facing = Angle_WrapWholeDegrees(HeadingDegrees(ship));
    // A box test on each axis, not a circle: with a reach of 100, a target 90 off on both axes
    // passes although it is about 127 away. It indexes `game.ships` with `target`, so `valid` must
    // be checked before it is called.
    const auto within_reach = [&](float reach) {
        const Ship& other = game.ships[static_cast<std::size_t>(target)];
        return std::fabs(other.pos_x - ship.pos_x) < reach && std::fabs(other.pos_y - ship.pos_y) < reach;
    };
    switch (static_cast<WeaponGuidance>(Guidance(weapon))) {
        case Beam:
            return Beam_Spawn(game, owner, target, index, -1, facing, lag);
        case TurretedBeam:
        case Turret: {
            if (!valid) {
                return false;
            }
            const int bearing = RoundedBearing(ship, game.ships[static_cast<std::size_t>(target)]);
            if (ShipClass_IsTurretBlindSpot(ClassOrDefault(game, ship), weapon, facing, bearing)) {
                return false;
            }
            if (IsGuidance(weapon, TurretedBeam)) {
                return within_reach(weapon.beam_length + kReachSlack) &&
                       Beam_Spawn(game, owner, target, index, -1, bearing, lag);
            }
            return within_reach(weapon.range + kReachSlack) && FireShot(game, owner, target, index, lag);
        }
        case FrontTurret:
        case RearTurret: {
            const bool rear = IsGuidance(weapon, RearTurret);
            // Only a missing target makes a front turret fire blindly ahead. Unlike the player's,
            // a non-player ship's front turret with a valid target outside its arc or reach holds
            // fire.
            if (!valid) {
                return rear ? false : FireShot(game, owner, -1, index, lag);
            }
            const int bearing = RoundedBearing(ship, game.ships[static_cast<std::size_t>(target)]);
            return AngleBetween(bearing, facing + (rear ? 180 : 0)) < kTurretArc &&
                   within_reach(weapon.range + kReachSlack) && FireShot(game, owner, target, index, lag);
        }
        case Unguided:
        case Rocket:
            return FireShot(game, owner, target, index, lag);
        case Homing:
            // A non-player ship needs a valid target to launch a homing missile, while the player
            // may launch one without.
            return valid && FireShot(game, owner, target, index, lag);
        default:
            return false;
    }
}

// One round of ammunition of a non-player ship, spent whether or not the round left: its own bank
// for a bay or an ammunition weapon, fuel for a fuel weapon.
void SpendNpcRound(Ship& ship, const Weapon& weapon, int index) {
    // Three cases cost nothing here: the exempt personality, weapons that `FireVolleys` charges
    // per burst instead, and weapons without ammunition. Removing the burst test would charge
    // those weapons twice.
    if (ship.pers_def_slot == kAllSeeingPersonalitySlot || (weapon.flags3 & kFlag3BurstAmmo) != 0 ||
        weapon.ammo_type == kAmmoTypeNone) {
        return;
    }
    if (IsBay(weapon) || IsAmmoBank(weapon.ammo_type)) {
        // Indexed by the weapon, not by its `ammo_type`: other ships don't pool ammunition, so two
        // of their weapons with the same type empty separately.
        TakeAmmo(ship.weapon_banks[static_cast<std::size_t>(index)], 1);
    } else if (UsesFuel(weapon)) {
        TakeFuel(ship, Weapon_FuelCost(weapon));
    }
}

// Called after a round has left. Ammunition comes from the pooled bank, so a weapon in bank 5 with
// `ammo_type` 3 lowers bank 3, together with every other player weapon of that type. Burst-charged
// weapons are left to `FireVolleys`.
void SpendPlayerRound(Ship& player, const Weapon& weapon) {
    if ((weapon.flags3 & kFlag3BurstAmmo) != 0) {
        return;
    }
    if (UsesFuel(weapon)) {
        TakeFuel(player, Weapon_FuelCost(weapon));
    } else if (IsAmmoBank(weapon.ammo_type)) {
        TakeAmmo(player.weapon_banks[static_cast<std::size_t>(weapon.ammo_type)], 1);
    }
}

// What one fire attempt achieved. `shots` counts the rounds over all volleys and sets the shared
// reload; `volleys` counts the volleys in which something left and sets the cadence cooldown;
// `burst_ended` asks the caller for the burst reload.
struct VolleyResult {
    int shots = 0;
    int volleys = 0;
    bool burst_ended = false;
};

// The volleys of one fire attempt; the player and the AI differ per round and in where a burst's
// ammunition comes from.
VolleyResult FireVolleys(GameState& game, Ship& ship, const Weapon& weapon, int index, const VolleyPlan& plan,
                         bool is_player) {
    VolleyResult result;
    WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
    const ShipClass* ship_class = ClassOf(game, ship);
    for (int v = 0; v < plan.count && !result.burst_ended; ++v) {
        // Later volleys were due later, so they have less time to make up. With a lag of 25 and an
        // interval of 10, three volleys get 25, 15 and 5 ticks, which spaces the shots as if each
        // had been fired on time.
        const float lag = std::max(plan.lag - static_cast<float>(v) * plan.interval, 0.0f);
        // Asked again for each volley because the one before may have used up ammunition or fuel.
        const int rounds = Ship_WeaponRoundsAvailable(game, ship, index);
        if (rounds < 1) {
            break;
        }
        int fired = 0;
        for (int r = 0; r < rounds; ++r) {
            // Checked per round, not just per volley, since the rounds before it in the same
            // volley may have emptied the bank or the tank.
            if (!Ship_CanFireWeapon(game, ship, index)) {
                continue;
            }
            const bool left =
                is_player ? FirePlayerRound(game, weapon, index, lag) : FireNpcRound(game, ship, weapon, index, lag);
            if (is_player) {
                if (left) {
                    ++fired;
                    if ((weapon.flags2 & kFlag2Glow) != 0) {
                        ship.weapon_glow = 32.0f;
                    }
                    SpendPlayerRound(ship, weapon);
                }
            } else {
                fired += left ? 1 : 0;
                SpendNpcRound(ship, weapon, index);
            }
        }
        // A volley in which nothing left ends the attempt before it is counted, so it adds no
        // recoil, no burst progress and no cooldown.
        if (fired == 0) {
            break;
        }
        result.shots += fired;
        ++result.volleys;
        // Forward recoil is allowed for non-player ships only. The push comes once per volley, not
        // once per round.
        ApplyRecoil(ship, ship_class, weapon, !is_player);
        if (Weapon_BurstCount(weapon) <= 0) {
            continue;
        }
        bank.burst_count = static_cast<std::int16_t>(bank.burst_count + 1);
        // Burst-charged weapons pay each time the running count reaches a multiple of the burst
        // count. With a burst count of 3 and two guns that don't fire together, the burst is 6
        // volleys long and pays after the third and the sixth.
        if ((weapon.flags3 & kFlag3BurstAmmo) != 0 && bank.burst_count % Weapon_BurstCount(weapon) == 0) {
            // When all guns fire together each of them used a round, so the charge is the number
            // that left; otherwise one unit covers the group.
            const int amount = (weapon.flags & kFlagRoundPerGun) != 0 ? fired : 1;
            const bool own_bank = !is_player && (IsBay(weapon) || IsAmmoBank(weapon.ammo_type));
            if (own_bank) {
                TakeAmmo(bank, amount);
            } else if (is_player && IsAmmoBank(weapon.ammo_type)) {
                TakeAmmo(ship.weapon_banks[static_cast<std::size_t>(weapon.ammo_type)], amount);
            } else if (UsesFuel(weapon) || !is_player) {
                TakeFuel(ship, Weapon_FuelCost(weapon) * static_cast<float>(amount));
            }
        }
        const int burst_size = Weapon_BurstSize(game, index, bank.mounted);
        // Tested after the ammunition charge, so the last volley of a burst is still paid for.
        // Resetting the count here starts the next burst from zero, and the loop stops even if the
        // plan has volleys left.
        if (burst_size > 0 && bank.burst_count >= burst_size) {
            bank.burst_count = 0;
            result.burst_ended = true;
        }
    }
    return result;
}

// The cooldown after a volley sequence that fired: the cadence keeps the owed time; otherwise a
// reload, shared among the guns unless they all fire at once.
float CooldownAfterFire(const GameState& game, const Weapon& weapon, const WeaponBank& bank, const VolleyPlan& plan,
                        const VolleyResult& result, float old_cooldown, bool& by_cadence) {
    by_cadence = game.weapon_cadence && plan.interval > 0.0f;
    // `old_cooldown` is zero or negative when a weapon fires, so adding it credits the time
    // already owed. Three volleys at an interval of 10 after -25 leave 30 - 25 = 5 ticks to wait,
    // and the average rate doesn't depend on the step length.
    if (by_cadence) {
        return static_cast<float>(result.volleys) * plan.interval + old_cooldown;
    }
    const float reload = Weapon_Reload(weapon);
    if ((weapon.flags & kFlagRoundPerGun) != 0) {
        return reload;
    }
    // Guns that take turns share the reload: at a reload of 60 with three guns, two shots cost 60
    // / 3 * 2 = 40. The floor of 1 avoids a division by zero.
    return reload / static_cast<float>(std::max<int>(bank.mounted, 1)) * static_cast<float>(result.shots);
}

// Raises the other banks to at least two ticks beyond the given cooldown and never shortens a
// longer wait. After a cooldown of 10 a ready bank waits 12, while one at 30 stays at 30.
void HoldOtherBanks(Ship& ship, int index, float cooldown) {
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        WeaponBank& other = ship.weapon_banks[k];
        if (static_cast<int>(k) != index && other.cooldown < cooldown + 2.0f) {
            other.cooldown = cooldown + 2.0f;
        }
    }
}

bool FoldsBeforeFire(const ShipClass* ship_class) {
    return ship_class != nullptr && (ship_class->sprite_flags & kSpriteFlagFolds) != 0 &&
           (ship_class->sprite_flags & kSpriteFlagFoldsBeforeFire) != 0;
}

void CycleSecondary(GameState& game, bool backwards) {
    Ship& player = *game.player;
    bool any = false;
    // A separate pass decides whether anything can be selected, because the sound differs and the
    // selection must stay untouched when nothing can.
    for (int k = 0; k < static_cast<int>(kWeaponBankCount) && !any; ++k) {
        any = Player_IsSelectableSecondary(game, player, k);
    }
    if (!any) {
        game.ui_sound_requests.push_back({kUiSoundNothingSelectable, kUiSoundPriority});
        return;
    }
    game.ui_sound_requests.push_back({kUiSoundCycle, kUiSoundPriority});
    const int step = backwards ? -1 : 1;
    int selection = player.active_weapon_bank_slot;
    if (selection < 0) {
        // No selection yet: the first step lands on 0.
        selection = -step;
    }
    // 256 steps go once round all banks and end on the starting one, so a sole selectable weapon
    // is found again and the loop cannot run on. The wrap takes 255 to 0 going forwards and 0 to
    // 255 going backwards.
    for (int tries = 0; tries < static_cast<int>(kWeaponBankCount); ++tries) {
        selection = ((selection + step) % 256 + 256) % 256;
        if (Player_IsSelectableSecondary(game, player, selection)) {
            break;
        }
    }
    player.active_weapon_bank_slot = static_cast<std::int16_t>(selection);
}

// Clears the trigger and the selected bank together, so the ship has no fire request left until
// both are set again.
void DropRequest(Ship& ship) {
    ship.ai_fire_trigger_latch = 0;
    ship.active_weapon_bank_slot = -1;
}

}  // namespace

// Bearings run clockwise with 0 towards the top of the screen, where y is smaller; hence the
// negated y difference. A point straight to the right gives 90, one straight below gives 180.
float Angle_BearingDegrees(float x1, float y1, float x2, float y2) {
    const double degrees =
        std::atan2(static_cast<double>(x2) - x1, -(static_cast<double>(y2) - y1)) * kDegreesPerRadian;
    return Angle_NormalizeDegrees(static_cast<float>(degrees));
}

float Angle_NormalizeDegrees(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    // Adding 360 to a tiny negative angle can round to exactly 360 in a float, so that result is
    // turned into 0 to keep the range below 360.
    return a >= 360.0f ? 0.0f : a;
}

// Cuts the fraction towards zero before wrapping: -90.7 becomes -90 and then 270. Non-finite input
// gives 0, as converting it to an integer would be undefined, and the `fmod` keeps large angles
// within the integer's range.
int Angle_WrapWholeDegrees(float degrees) {
    if (!std::isfinite(degrees)) {
        return 0;
    }
    const auto whole = static_cast<long long>(std::fmod(static_cast<double>(degrees), 360.0));
    return static_cast<int>((whole % 360 + 360) % 360);
}

// Stretches the reload of ships firing at the player, less as the rating rises. Each bound belongs
// to the next step: 199 gives 1.75, so a reload of 60 lasts 105 ticks, and 200 gives 1.5.
float Weapon_CooldownMultiplierAgainstPlayer(std::int32_t combat_rating) {
    if (combat_rating < 200) {
        return 1.75f;
    }
    if (combat_rating < 800) {
        return 1.5f;
    }
    if (combat_rating < 1600) {
        return 1.25f;
    }
    if (combat_rating < 3200) {
        return 1.1f;
    }
    return 1.0f;
}

void Player_HandleWeaponControls(GameState& game, const PlayerFireControls& controls) {
    Ship& player = *game.player;
    // Point defence runs before and apart from `allowed`, so the limits on the trigger below don't
    // hold it back here.
    Ship_AutoFirePointDefence(game, player);
    const bool allowed =
        player.hyperspace_jump_timer <= 0.0f && player.ai_maneuver_timer <= 0.0f && !Ship_IsDisabled(game, player);
    if (controls.fire_primary && allowed) {
        // Every mounted primary weapon is tried on each call; its own cooldown inside
        // `Player_FireWeapon` decides whether it shoots.
        for (int k = 0; k < static_cast<int>(kWeaponBankCount); ++k) {
            const Weapon* weapon = FindWeapon(game, k);
            if (player.weapon_banks[static_cast<std::size_t>(k)].mounted > 0 && weapon != nullptr &&
                (weapon->flags & kFlagSecondary) == 0) {
                Player_FireWeapon(game, k);
            }
        }
    }
    const int selected = player.active_weapon_bank_slot;
    if (controls.fire_secondary && allowed && selected >= 0) {
        const Weapon* weapon = FindWeapon(game, selected);
        if (weapon != nullptr && IsBay(*weapon)) {
            // The player's bays launch fighters rather than fire.
            Carrier_LaunchFighter(game, player);
        } else {
            Player_FireWeapon(game, selected);
        }
    }
    // The selection is checked after firing, so a weapon that has just spent its last round is
    // dropped at once. This also comes before cycling, which then starts from "no selection".
    if (const Weapon* weapon = FindWeapon(game, player.active_weapon_bank_slot);
        weapon != nullptr && (weapon->flags & kFlagDeselectWhenEmpty) != 0 &&
        !Ship_CanFireWeapon(game, player, player.active_weapon_bank_slot)) {
        player.active_weapon_bank_slot = -1;
    }
    if (controls.next_secondary_pressed) {
        CycleSecondary(game, controls.previous_secondary);
    }
    // Handled last, so clearing wins when both buttons are pressed in the same call.
    if (controls.clear_secondary_pressed && player.active_weapon_bank_slot >= 0) {
        player.active_weapon_bank_slot = -1;
        game.ui_sound_requests.push_back({kUiSoundCycle, kUiSoundPriority});
    }
}

void Player_TickWeaponCooldowns(GameState& game, float s) {
    Ship& player = *game.player;
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        WeaponBank& bank = player.weapon_banks[k];
        if (bank.mounted <= 0) {
            continue;
        }
        // The step that crosses zero leaves a negative rest, which `Weapon_PlanVolleys` reads as
        // owed time. It lasts for one step: 0.4 minus 1 gives -0.6, and if the weapon doesn't
        // fire, the next call sets it to 0. An idle weapon therefore saves up no volleys.
        bank.cooldown = bank.cooldown > 0.0f ? bank.cooldown - s : 0.0f;
        const Weapon* weapon = FindWeapon(game, static_cast<int>(k));
        // Setting the cooldown to 1 on each call keeps the weapon from becoming ready while the
        // ship has any ionization. Non-player ships are held only once their ion ratio is full.
        if (weapon != nullptr && (Weapon_SeekerFlags(*weapon) & kSeekerIonHold) != 0 &&
            player.ionization_points > 0.0f) {
            bank.cooldown = 1.0f;
        }
    }
}

void Npc_TickWeaponCooldowns(GameState& game, Ship& ship, float s) {
    s = std::max(s, 0.0f);
    const ShipClass* ship_class = ClassOf(game, ship);
    const bool ion_full = ship_class != nullptr && Ship_IonRatioByClass(ship, *ship_class) >= 1.0f;
    const bool no_target = ship.primary_target_ship_slot == -1;
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        WeaponBank& bank = ship.weapon_banks[k];
        if (bank.mounted <= 0) {
            continue;
        }
        bank.cooldown = bank.cooldown > 0.0f ? bank.cooldown - s : 0.0f;
        const Weapon* weapon = FindWeapon(game, static_cast<int>(k));
        if (weapon == nullptr) {
            continue;
        }
        if (ion_full && (Weapon_SeekerFlags(*weapon) & kSeekerIonHold) != 0) {
            bank.cooldown = 1.0f;
        }
        // Without a target the bay stays at its full reload, so its first launch comes a whole
        // reload after a target is chosen.
        if (no_target && IsBay(*weapon)) {
            bank.cooldown = Weapon_Reload(*weapon);
        }
    }
}

// Works out how many volleys are due and how late the first one is. `FireVolleys` uses the count
// and the lag, `CooldownAfterFire` the interval. Without the cadence, for a missing weapon and for
// a bay, it returns the default plan.
VolleyPlan Weapon_PlanVolleys(const GameState& game, const Ship& ship, int index, float multiplier) {
    VolleyPlan plan;
    const Weapon* weapon = FindWeapon(game, index);
    if (!game.weapon_cadence || weapon == nullptr || IsBay(*weapon)) {
        return plan;
    }
    const WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
    // A reload below 1 counts as 1, which keeps the interval above zero for a positive multiplier.
    // Guns that take turns divide it: a reload of 60 with three guns means a volley every 20
    // ticks.
    float interval = static_cast<float>(std::max<int>(Weapon_Reload(*weapon), 1));
    if ((weapon->flags & kFlagRoundPerGun) == 0) {
        interval /= static_cast<float>(std::max<int>(bank.mounted, 1));
    }
    interval *= multiplier;
    plan.interval = interval;
    plan.lag = bank.cooldown < 0.0f ? -bank.cooldown : 0.0f;
    if (interval > 0.0f) {
        // One volley is due now, plus one for each full interval owed: a lag of 25 at an interval
        // of 10 gives 2 + 1 = 3. The limit is applied before the conversion to int, so a huge
        // quotient can't overflow.
        const double owed = std::floor(static_cast<double>(plan.lag) / interval);
        int n = static_cast<int>(std::min(owed, static_cast<double>(kMaxVolleys))) + 1;
        // Catching up may not run past the end of a burst: with a burst size of 6 and 4 volleys
        // fired, at most 2 remain. At least one is still planned.
        if (Weapon_BurstCount(*weapon) > 0) {
            n = std::min(n, std::max(1, Weapon_BurstSize(game, index, bank.mounted) - bank.burst_count));
        }
        plan.count = std::min(n, kMaxVolleys);
    }
    return plan;
}

void Player_FireWeapon(GameState& game, int index) {
    Ship& player = *game.player;
    const Weapon* weapon = FindWeapon(game, index);
    if (weapon == nullptr || (Ship_IsCloaked(player) && (weapon->flags2 & kFlag2FiresCloaked) == 0)) {
        return;
    }
    // Recorded before the cooldown test, so holding the trigger refreshes it even while the weapon
    // is reloading.
    player.last_fire_tick = static_cast<std::int32_t>(game.tick_60hz);
    // A folding ship first steps its sprite set back and fires nothing; the shot has to be asked
    // for again once `set_index` has reached 0.
    if (FoldsBeforeFire(ClassOf(game, player)) && player.set_index > 0) {
        player.set_step_direction = -1;
        return;
    }
    WeaponBank& bank = player.weapon_banks[static_cast<std::size_t>(index)];
    if (bank.cooldown > 0.0f || player.hyperspace_jump_timer != 0.0f) {
        return;
    }
    const VolleyPlan plan = Weapon_PlanVolleys(game, player, index, 1.0f);
    const float old_cooldown = bank.cooldown;
    const VolleyResult result = FireVolleys(game, player, *weapon, index, plan, true);
    // When nothing left, the cooldown stays as it was, so the weapon can try again on the next
    // call without a reload.
    if (result.shots == 0) {
        return;
    }
    const bool heavy = IsGuidance(*weapon, WeaponGuidance::Beam) || IsGuidance(*weapon, WeaponGuidance::TurretedBeam) ||
                       IsBay(*weapon) || (weapon->flags & kFlagSecondary) != 0;
    QueueFireSound(game, player, *weapon, heavy ? kSoundPriorityPlayerHeavy : kSoundPriorityPlayer);
    bool by_cadence = false;
    bank.cooldown = CooldownAfterFire(game, *weapon, bank, plan, result, old_cooldown, by_cadence);
    // The other banks are held by the ordinary cooldown, because the burst reload replaces it only
    // afterwards. `Npc_FireActiveWeapon` does these two steps in the opposite order, so there the
    // hold includes the burst reload.
    if ((weapon->flags3 & kFlag3HoldsOtherBanks) != 0) {
        HoldOtherBanks(player, index, bank.cooldown);
    }
    if (result.burst_ended) {
        bank.cooldown = Weapon_BurstReload(*weapon);
    }
}

// Carries out the request left in `active_weapon_bank_slot` and `ai_fire_trigger_latch`. A
// disabled or destroyed ship or a missing weapon cancels it; a weapon that is still reloading
// fires nothing. For the player's ship the function goes no further than the fire tick and the
// fold.
void Npc_FireActiveWeapon(GameState& game, Ship& ship) {
    ship.last_fire_tick = static_cast<std::int32_t>(game.tick_60hz);
    const ShipClass* ship_class = ClassOf(game, ship);
    if (FoldsBeforeFire(ship_class) && ship.set_index > 0 && ship_class->animation_sets > 1) {
        // The fold opens first; the request stands until it has.
        ship.set_step_direction = -1;
        return;
    }
    if (&ship == game.player) {
        return;
    }
    const int index = ship.active_weapon_bank_slot;
    if (Ship_IsDisabled(game, ship) || Ship_IsDestroyed(ship)) {
        DropRequest(ship);
        return;
    }
    if (!IsBankIndex(index) || ship.ai_fire_trigger_latch == 0) {
        return;
    }
    const Weapon* weapon = FindWeapon(game, index);
    if (weapon == nullptr) {
        DropRequest(ship);
        return;
    }
    WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
    const bool ready = bank.mounted > 0 && bank.cooldown <= 0.0f && (!IsBay(*weapon) || bank.ammo > 0) &&
                       Ship_WeaponRoundsAvailable(game, ship, index) > 0;
    if (ready) {
        const float multiplier =
            ship.primary_target_ship_slot == 0 ? Weapon_CooldownMultiplierAgainstPlayer(game.combat_rating) : 1.0f;
        const VolleyPlan plan = Weapon_PlanVolleys(game, ship, index, multiplier);
        const float old_cooldown = bank.cooldown;
        const VolleyResult result = FireVolleys(game, ship, *weapon, index, plan, false);
        if (result.shots > 0) {
            if ((weapon->flags2 & kFlag2Glow) != 0) {
                ship.weapon_glow = 32.0f;
            }
            QueueFireSound(game, ship, *weapon, kSoundPriorityNpc);
            bool by_cadence = false;
            float cooldown = CooldownAfterFire(game, *weapon, bank, plan, result, old_cooldown, by_cadence);
            // With the cadence the multiplier is already part of the plan's interval; applying it
            // again would stretch the wait twice.
            if (!by_cadence && multiplier != 1.0f) {
                cooldown *= multiplier;
            }
            if (result.burst_ended) {
                cooldown = Weapon_BurstReload(*weapon);
            }
            bank.cooldown = cooldown;
            if ((weapon->flags3 & kFlag3HoldsOtherBanks) != 0) {
                HoldOtherBanks(ship, index, bank.cooldown);
            }
            if (IsGuidance(*weapon, WeaponGuidance::Unguided) || IsGuidance(*weapon, WeaponGuidance::Rocket)) {
                ship.aim_weapon_slot = static_cast<std::int16_t>(index);
            }
        }
    }
    // A primary weapon's request is used up by one attempt, whether or not it fired. A secondary
    // weapon's request stands, so the ship keeps trying it on later calls.
    if ((weapon->flags & kFlagSecondary) == 0) {
        DropRequest(ship);
    }
}

// Builds the shot in a local and appends it at the end; returns its index, or -1 when none was
// made. The order matters: exit point, then lead angle, then spread, then launch velocity.
// Appending may move the list's storage, so references into `game.shots` must not be kept across a
// call.
int Shot_Spawn(GameState& game, int owner, int target, int index, bool as_submunition, bool apply_inaccuracy) {
    using enum WeaponGuidance;
    const Weapon* weapon = FindWeapon(game, index);
    // A submunition may come without a valid owner slot; everything else needs one. The graphic
    // must be within 0..255.
    if (weapon == nullptr || Weapon_Graphic(*weapon) < 0 || Weapon_Graphic(*weapon) > 255 ||
        (!IsSlot(owner) && !as_submunition)) {
        return -1;
    }
    if (game.shots.size() >= kShotListCap) {
        if (!game.shot_cap_warned) {
            game.shot_cap_warned = true;
            Log_Warn("weapon fire: shot list full at {} shots; further shots are not spawned", kShotListCap);
        }
        return -1;
    }
    Ship* owner_ship = IsSlot(owner) ? &game.ships[static_cast<std::size_t>(owner)] : nullptr;
    const std::int16_t guidance = Guidance(*weapon);

    Shot shot;
    shot.weapon_index = static_cast<std::int16_t>(index);
    shot.owner_slot = static_cast<std::int16_t>(owner);
    shot.target_slot = static_cast<std::int16_t>(target);
    shot.system_id = owner_ship != nullptr ? owner_ship->current_system_id : game.player->current_system_id;

    float launch = 0.0f;
    bool splayed = false;
    bool aimed = false;
    // A submunition skips this block, so its position, heading and starting velocity are those of
    // a new `Shot` and it takes no exit point.
    if (!as_submunition && owner_ship != nullptr) {
        shot.pos_x = owner_ship->pos_x;
        shot.pos_y = owner_ship->pos_y;
        shot.vel_x = owner_ship->vel_x;
        shot.vel_y = owner_ship->vel_y;
        shot.heading = HeadingDegrees(*owner_ship);
        const bool aims = guidance == GuidanceCode(Turret) || guidance == GuidanceCode(FrontTurret) ||
                          guidance == GuidanceCode(RearTurret);
        std::optional<AimPoint> aim;
        if (IsSlot(target)) {
            const Ship& target_ship = game.ships[static_cast<std::size_t>(target)];
            aim = AimPoint{target_ship.pos_x, target_ship.pos_y};
            if (aims) {
                // A first heading straight at the target's present position. The lead angle
                // replaces it below, once the exit point is known.
                shot.heading =
                    Angle_BearingDegrees(owner_ship->pos_x, owner_ship->pos_y, target_ship.pos_x, target_ship.pos_y);
                aimed = true;
            }
        }
        if (owner == 0 && guidance == GuidanceCode(Dropped)) {
            shot.vel_x *= kPlayerDroppedVelocityShare;
            shot.vel_y *= kPlayerDroppedVelocityShare;
        }
        // Moves the shot from the ship's centre to the exit point and advances the exit cycle, so
        // each call counts as one use of an exit.
        const int point = Ship_WeaponExitPoint(game, *owner_ship, index, shot.pos_x, shot.pos_y, aim);
        const ShipClass* ship_class = ClassOf(game, *owner_ship);
        const std::int16_t exit_type = Weapon_ExitType(*weapon);
        // A negative inaccuracy is a fixed splay instead of a random spread: the shot is launched
        // outwards on the side of its exit. With -10 and a heading of 90, an exit with positive x
        // launches at 100, one with negative x at 80. Just the launch direction changes, not the
        // shot's heading.
        if (Weapon_Inaccuracy(*weapon) < 0 && point >= 0 && ship_class != nullptr && ship_class->has_shan &&
            exit_type >= 0 && exit_type <= 3) {
            const std::int16_t exit_x = ship_class->mount_x[static_cast<std::size_t>(4 * exit_type + point)];
            if (exit_x != 0) {
                const float splay = static_cast<float>(std::abs(Weapon_Inaccuracy(*weapon)));
                launch = std::trunc(HeadingDegrees(*owner_ship) + (exit_x > 0 ? splay : -splay));
                splayed = true;
            }
        }
    }
    shot.heading = Angle_NormalizeDegrees(shot.heading);
    shot.anim_frame = (weapon->flags & kFlagFixedFrame) != 0 ? 0 : Random_UniformBelow(game, 36);

    if (guidance == GuidanceCode(Homing) && (Weapon_SeekerFlags(*weapon) & kSeekerConfusable) != 0) {
        int w = 100;
        if (game.step_scale > 0.0f) {
            // The range of the roll shrinks as the step grows, so the chance follows the time that
            // passes. Interference 30 succeeds on 30 of 100 values at a step scale of 1, and on 30
            // of 50 at a scale of 2.
            w = std::max(1, static_cast<int>(100.0f / game.step_scale));
        }
        const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
        const int interference = system != nullptr ? System_Interference(*system) : 0;
        if (interference >= 1 + Random_UniformBelow(game, w)) {
            shot.mode = 999;
        }
    }
    // Aimed from the exit point, not the ship's centre, which is why it has to wait until the shot
    // has been moved there.
    if (aimed && !as_submunition && owner_ship != nullptr) {
        const Ship& target_ship = game.ships[static_cast<std::size_t>(target)];
        shot.heading = Angle_NormalizeDegrees(static_cast<float>(
            Ship_ComputeLeadAngleFromPoint(game, *owner_ship, target_ship, index, shot.pos_x, shot.pos_y)));
    }
    const int inaccuracy = Weapon_Inaccuracy(*weapon);
    const auto apply_spread = [&] {
        if (apply_inaccuracy && inaccuracy >= 1) {
            // The roll covers -inaccuracy up to inaccuracy - 1: a value of 5 turns the shot by -5
            // to +4 degrees.
            const int spread = Random_UniformBelow(game, 2 * inaccuracy) - inaccuracy;
            shot.heading = Angle_NormalizeDegrees(shot.heading + static_cast<float>(spread));
        }
    };
    const bool dropped = guidance == GuidanceCode(Dropped);
    // Ordinary shots get their spread before the velocity is worked out, so it bends their path. A
    // dropped shot gets it afterwards, which turns its heading but leaves its motion alone.
    if (!dropped) {
        apply_spread();
    }
    // Dropped shots and rockets of the player, or without an owner, get no launch push and start
    // with the velocity they already have. Those of other ships are pushed like any shot.
    const bool pushless = (dropped || guidance == GuidanceCode(Rocket)) && owner <= 0;
    if (!pushless) {
        const double direction = (splayed ? launch : shot.heading) * kRadiansPerDegree;
        const float push = weapon->speed / 100.0f;
        shot.vel_x += static_cast<float>(std::sin(direction)) * push;
        shot.vel_y -= static_cast<float>(std::cos(direction)) * push;
    }
    if (dropped) {
        apply_spread();
    }

    shot.life = Weapon_Lifetime(*weapon);
    // Whole ticks left, rounded up so that a started tick still counts: 12.3 gives 13.
    // `Shot_Advance` recomputes it the same way, and the two must stay in step.
    shot.life_ticks = static_cast<std::int32_t>(std::ceil(std::max(shot.life, 0.0f)));
    shot.radius = 2.0f;
    // -1 marks a shot that doesn't decay; 0 starts the timer.
    shot.decay_timer = Weapon_Decay(*weapon) > 0 ? 0.0f : -1.0f;
    shot.durability = std::max<std::int16_t>(Weapon_Durability(*weapon), 0);
    shot.additive = (weapon->flags3 & kFlag3AdditiveBlend) != 0;

    shot.no_kill = (weapon->flags2 & kFlag2NoKill) != 0;
    // Shots of other ships are also kept from killing a target that the owner is engaging, as long
    // as that target is not yet disabled.
    if (owner_ship != nullptr && owner != 0) {
        if (IsSlot(target)) {
            const Ship& target_ship = game.ships[static_cast<std::size_t>(target)];
            shot.no_kill =
                shot.no_kill || (!Ship_IsDisabled(game, target_ship) && owner_ship->IsEngagingShip(target_ship));
        }
        shot.no_kill = shot.no_kill || owner_ship->ai_state_code == kAiStateSparing;
    }
    if (weapon->ammo_type == kAmmoTypeSelfDestruct && !as_submunition && owner_ship != nullptr) {
        owner_ship->shield = 0.0f;
        owner_ship->armor = 0.0f;
    }
    const auto& vulnerability = Weapon_JamVulnerability(*weapon);
    // Each kind of jamming gets its own roll from 0 up to the weapon's vulnerability, so two shots
    // of one weapon can react differently. Zero or less gives 0 without a roll.
    for (std::size_t i = 0; i < shot.jam_susceptibility.size(); ++i) {
        shot.jam_susceptibility[i] =
            vulnerability[i] > 0 ? static_cast<std::int16_t>(Random_UniformBelow(game, vulnerability[i] + 1)) : 0;
    }
    if (owner_ship != nullptr && guidance == GuidanceCode(Turret)) {
        const ShipClass* ship_class = ClassOf(game, *owner_ship);
        shot.over_ships = ship_class != nullptr && (ship_class->flags3 & kClassFlag3TurretShotsOver) != 0;
    }
    game.shots.push_back(shot);
    return static_cast<int>(game.shots.size() - 1);
}

void Shot_Advance(GameState& game, int shot_index, float ticks) {
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // times.
    if (shot_index < 0 || static_cast<std::size_t>(shot_index) >= game.shots.size() || !(ticks > 0.0f)) {
        return;
    }
    Shot& shot = game.shots[static_cast<std::size_t>(shot_index)];
    // Moves the shot in a straight line and takes the same time off its life, so a shot that
    // starts late doesn't reach farther than one fired on time.
    shot.pos_x += ticks * shot.vel_x;
    shot.pos_y += ticks * shot.vel_y;
    shot.life -= ticks;
    shot.life_ticks = static_cast<std::int32_t>(std::ceil(std::max(shot.life, 0.0f)));
}

bool Beam_Spawn(GameState& game, int owner, int target, int index, int kind, int angle, float lag) {
    const Weapon* weapon = FindWeapon(game, index);
    if (!IsSlot(owner) || weapon == nullptr) {
        return false;
    }
    // Beams live in a fixed set of slots, and one with a life below -1 is free. If none is, the
    // beam isn't fired and false is returned, so the player pays nothing for it.
    const auto free_slot =
        std::find_if(game.beams.begin(), game.beams.end(), [](const Beam& beam) { return beam.life < -1; });
    if (free_slot == game.beams.end()) {
        return false;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(owner)];
    const ShipClass* ship_class = ClassOf(game, ship);
    const std::int16_t exit_type = Weapon_ExitType(*weapon);
    int point = -1;
    if (exit_type >= 0 && exit_type <= 3) {
        std::int8_t& cycle = ship.exit_cycle[static_cast<std::size_t>(exit_type)];
        // An out-of-range cycle value picks a random exit for this beam. The nearest exit, when
        // asked for, overrides the choice without being stored, so the cycle just moves on by one;
        // `Ship_WeaponExitPoint` does store it.
        point = cycle >= 0 && cycle <= 3 ? cycle : Random_UniformBelow(game, 4);
        if ((weapon->flags3 & kFlag3NearestExit) != 0 && kind != 1 && IsSlot(target) && ship_class != nullptr) {
            const Ship& target_ship = game.ships[static_cast<std::size_t>(target)];
            point = ShipAnimation_NearestExitPoint(*ship_class, ship.pos_x, ship.pos_y,
                                                   Ship_FrameHeadingDegrees(ship, ship_class->frames_per_set),
                                                   exit_type, target_ship.pos_x, target_ship.pos_y);
        }
        cycle = static_cast<std::int8_t>(((cycle + 1) % 4 + 4) % 4);
    }
    Beam beam;
    beam.start_x = ship.pos_x;
    beam.start_y = ship.pos_y;
    if (ship_class != nullptr && point >= 0) {
        ShipAnimation_ApplyExitOffset(*ship_class, beam.start_x, beam.start_y,
                                      Ship_FrameHeadingDegrees(ship, ship_class->frames_per_set), exit_type, point);
    }
    // A fixed beam, or one without a target slot, runs its full length along `angle`. Any other
    // ends exactly on the target's position, whatever its `beam_length`; for turreted beams of
    // other ships, `FireNpcRound` has checked the reach beforehand.
    if (IsGuidance(*weapon, WeaponGuidance::Beam) || !IsSlot(target)) {
        const double radians = angle * kRadiansPerDegree;
        beam.end_x = beam.start_x + static_cast<float>(weapon->beam_length * std::sin(radians));
        beam.end_y = beam.start_y - static_cast<float>(weapon->beam_length * std::cos(radians));
    } else {
        const Ship& target_ship = game.ships[static_cast<std::size_t>(target)];
        beam.end_x = target_ship.pos_x;
        beam.end_y = target_ship.pos_y;
    }
    beam.life = Weapon_Lifetime(*weapon);
    // The volley's lag goes into the damage timer, since a beam, unlike a shot, is not moved on to
    // make up for it.
    beam.damage_timer = std::max(lag, 0.0f);
    beam.fresh = true;
    beam.tail_ticks = 0;
    beam.weapon_index = static_cast<std::int16_t>(index);
    beam.owner_slot = static_cast<std::int16_t>(owner);
    beam.target_slot = static_cast<std::int16_t>(target);
    beam.exit_point = static_cast<std::int16_t>(point);
    beam.exit_type = exit_type;
    beam.kind = static_cast<std::int16_t>(kind);
    beam.angle = static_cast<std::int16_t>(angle);
    beam.no_kill = (weapon->flags2 & kFlag2NoKill) != 0;
    if (!beam.no_kill && owner != 0 && kind != 1 && IsSlot(target)) {
        const Ship& target_ship = game.ships[static_cast<std::size_t>(target)];
        beam.no_kill = !Ship_IsDisabled(game, target_ship) && ship.IsEngagingShip(target_ship);
    }
    *free_slot = beam;
    return true;
}

// The heading of the sprite frame on show, not the exact heading, so that exits match the drawn
// ship. With 36 frames a heading of 47 degrees rounds to frame 5 and gives 50; 358 rounds to frame
// 36, which wraps to 0.
int Ship_FrameHeadingDegrees(const Ship& ship, int frames) {
    if (frames < 1) {
        frames = 36;
    }
    constexpr double kTurn = 2.0 * std::numbers::pi;
    double h = std::fmod(static_cast<double>(ship.heading), kTurn);
    if (h < 0.0) {
        h += kTurn;
    }
    if (!std::isfinite(h)) {
        h = 0.0;
    }
    const long long f = std::llround(h / kTurn * frames) % frames;
    return static_cast<int>(std::floor(360.0 / frames * static_cast<double>(f)));
}

// Turns a class's mount offset by the heading and adds it to `x` and `y`, which hold the ship's
// centre on entry. At heading 0 `side` moves right and `forward` moves up; at 90 `forward` moves
// right and `side` moves down. A type or point outside 0..3 changes nothing.
void ShipAnimation_ApplyExitOffset(const ShipClass& ship_class, float& x, float& y, int heading_degrees, int type,
                                   int point) {
    if (type < 0 || type > 3 || point < 0 || point > 3) {
        return;
    }
    // Four points per exit type in a row: type 2, point 1 is entry 9.
    const auto entry = static_cast<std::size_t>(4 * type + point);
    const double side = ship_class.mount_x[entry];
    const double forward = ship_class.mount_y[entry];
    const double height = ship_class.mount_z[entry];
    const double a = heading_degrees * kRadiansPerDegree;
    const double b = ((heading_degrees + 90) % 360) * kRadiansPerDegree;
    const double u = std::sin(a) * forward + std::sin(b) * side;
    const double v = -std::cos(a) * forward - std::cos(b) * side;
    // Ships are drawn in perspective: the half above the centre and the half below scale apart.
    const bool upper = v < 0.0;
    const float scale_x = ship_class.shan_scales[upper ? 0 : 2];
    const float scale_y = ship_class.shan_scales[upper ? 1 : 3];
    x += static_cast<float>(scale_x * u);
    // The height is subtracted after scaling, so it lifts the exit straight up the screen by the
    // same amount at every heading, and it has no part in choosing the half.
    y += static_cast<float>(scale_y * v - height);
}

int ShipAnimation_NearestExitPoint(const ShipClass& ship_class, float ship_x, float ship_y, int heading_degrees,
                                   int type, float aim_x, float aim_y) {
    int best = 0;
    double best_distance = 0.0;
    for (int point = 0; point < 4; ++point) {
        float x = ship_x;
        float y = ship_y;
        ShipAnimation_ApplyExitOffset(ship_class, x, y, heading_degrees, type, point);
        const double dx = static_cast<double>(x) - aim_x;
        const double dy = static_cast<double>(y) - aim_y;
        // Squared distances are enough for a comparison. Point 0 sets the first best, and on a tie
        // the lower point stays.
        const double distance = dx * dx + dy * dy;
        if (point == 0 || distance < best_distance) {
            best = point;
            best_distance = distance;
        }
    }
    return best;
}

// Picks the exit for a shot and moves `x` and `y` from the ship's centre to it. Returns the point
// used, or -1 with the position unchanged when the weapon, the class or a valid exit type is
// missing. The cycle is kept per exit type, so weapons of the same type take turns through the
// same four points.
int Ship_WeaponExitPoint(GameState& game, Ship& ship, int index, float& x, float& y,
                         const std::optional<AimPoint>& aim) {
    const Weapon* weapon = FindWeapon(game, index);
    const ShipClass* ship_class = ClassOf(game, ship);
    if (weapon == nullptr || ship_class == nullptr) {
        return -1;
    }
    const std::int16_t type = Weapon_ExitType(*weapon);
    if (type < 0 || type > 3) {
        return -1;
    }
    const int heading = Ship_FrameHeadingDegrees(ship, ship_class->frames_per_set);
    std::int8_t& cycle = ship.exit_cycle[static_cast<std::size_t>(type)];
    // Storing the nearest point in the cycle means that a following shot without an aim carries on
    // from the point after it.
    if ((weapon->flags3 & kFlag3NearestExit) != 0 && aim.has_value()) {
        cycle =
            static_cast<std::int8_t>(ShipAnimation_NearestExitPoint(*ship_class, x, y, heading, type, aim->x, aim->y));
    }
    if (cycle < 0 || cycle > 3) {
        cycle = static_cast<std::int8_t>(Random_UniformBelow(game, 4));
    }
    const int point = cycle;
    ShipAnimation_ApplyExitOffset(*ship_class, x, y, heading, type, point);
    cycle = static_cast<std::int8_t>((point + 1) % 4);
    return point;
}

}  // namespace game
