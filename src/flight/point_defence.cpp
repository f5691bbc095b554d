// Point defence.
#include "flight/point_defence.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include "ai/ship_queries.hpp"
#include "ai/weapon_aim.hpp"
#include "flight/weapon_banks.hpp"
#include "flight/weapon_fire.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Lets a ship fire by itself at homing shots and attacking ships near it, with at most one weapon
// per call. ReadyWeapon picks the weapon, whose kind sets the reach; Measure and Consider then
// narrow the candidates down to the nearest one, kept in a single Target. Ships are looked at only
// when no shot qualifies. A gun shot or a beam is then created, and only if that succeeds does the
// code charge the cooldown, the ammunition or fuel and the burst count.
constexpr int kWeaponCount = 256;
constexpr int kLastSlot = 63;
constexpr std::size_t kMissileScanLimit = 128;
constexpr std::int16_t kGuidanceHoming = 1;
constexpr std::int16_t kGuidancePointDefenceGun = 9;
constexpr std::int16_t kGuidancePointDefenceBeam = 10;
constexpr std::uint16_t kWeaponFlagNotTargetable = 0x0080;
constexpr std::uint16_t kWeaponFlagSoundIfSilent = 0x0010;
constexpr std::uint16_t kWeaponFlagBurstPerVolley = 0x0040;
constexpr std::uint16_t kWeaponFlag2AmmoPerBurst = 0x0001;
constexpr std::uint16_t kClassFlag2PointDefenceTarget = 0x0008;
constexpr std::int16_t kSoundPriority = 4;
constexpr std::int16_t kFuelAmmoBase = -1000;
constexpr float kFuelAmmoScale = 0.1f;
constexpr int kBeamKindOrdinary = -1;
constexpr int kBeamKindPointDefence = 1;
constexpr float kGunReachFactor = 1.5f;

// At most one of `slot` and `shot` is set. `d2` starts at the largest value, so the first
// candidate that passes the tests is taken.
struct Target {
    int slot = -1;          // a ship slot, or -1
    int shot = -1;          // a shot index, or -1
    std::int64_t d2 = std::numeric_limits<std::int64_t>::max();
    int bearing = 0;        // whole degrees 0..359
    float x = 0.0f;
    float y = 0.0f;
};

bool IsSlot(int slot) {
    return slot >= 0 && slot <= kLastSlot;
}

// The first point-defence weapon that is ready; only it is tried this step.
int ReadyWeapon(const GameState& game, const Ship& ship) {
    for (int i = 0; i < kWeaponCount; ++i) {
        const Weapon* weapon = Table_AtIndex(game.scenario.weapons, i);
        if (weapon == nullptr || weapon->name.empty() ||
            (weapon->guidance != kGuidancePointDefenceGun && weapon->guidance != kGuidancePointDefenceBeam)) {
            continue;
        }
        const WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(i)];
        // `mounted` above 0 is also what lets the caller divide the reload time by it.
        if (bank.mounted > 0 && bank.cooldown <= 0.0f && Ship_CanFireWeapon(game, ship, i)) {
            return i;
        }
    }
    return -1;
}

// The bearing from (x, y) to (tx, ty) in degrees [0, 360), and the squared distance in 64 bits (a
// frozen shot of another system may lie far beyond what 32 bits can square).
void Measure(float x, float y, float tx, float ty, std::int64_t& d2, double& bearing) {
    const double dx = static_cast<double>(tx) - x;
    const double dy = static_cast<double>(ty) - y;
    const double squared = dx * dx + dy * dy;
    // Casting a double beyond the 64-bit range is undefined, so from 9.0e18, just under 2^63, the
    // distance becomes the maximum, which Consider rejects for every reach.
    d2 = squared >= 9.0e18 || !std::isfinite(squared) ? std::numeric_limits<std::int64_t>::max()
                                                       : static_cast<std::int64_t>(squared);
    bearing = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    if (bearing < 0.0) {
        bearing += 360.0;
    }
    // A tiny negative angle plus 360 can round to 360 itself; that and a NaN become 0, which keeps
    // the result below 360.
    if (!(bearing < 360.0)) {
        bearing = 0.0;
    }
}

void Consider(Target& best, int slot, int shot, std::int64_t d2, double bearing, float x, float y, std::int64_t reach2,
              const ShipClass& ship_class, const Weapon& weapon, int facing) {
    // A target exactly at the reach still counts, and at equal distance the earlier candidate
    // stays.
    if (d2 > reach2 || d2 >= best.d2 ||
        ShipClass_IsTurretBlindSpot(ship_class, weapon, facing, static_cast<int>(bearing))) {
        return;
    }
    best = {slot, shot, d2, static_cast<int>(bearing), x, y};
}

void TakeAmmo(Ship& ship, int bank) {
    if (bank < 0 || bank >= kWeaponCount) {
        return;
    }
    WeaponBank& ammo = ship.weapon_banks[static_cast<std::size_t>(bank)];
    ammo.ammo = static_cast<std::int16_t>(std::max(ammo.ammo - 1, 0));
}

}  // namespace

void Ship_AutoFirePointDefence(GameState& game, Ship& ship) {
    if (ship.hyperspace_jump_timer > 0.0f || !IsSlot(ship.ship_instance_id)) {
        return;
    }
    const int index = ReadyWeapon(game, ship);
    if (index < 0) {
        return;
    }
    const Weapon& weapon = game.scenario.weapons[static_cast<std::size_t>(index)];
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr) {
        return;
    }
    const int self = ship.ship_instance_id;
    // The reach is clamped to 32 bits before squaring, so a huge range cannot wrap.
    std::int64_t reach = 0;
    if (weapon.guidance == kGuidancePointDefenceGun) {
        // A gun reaches half as far again as its range: range 100 gives a reach of 150 and a
        // square of 22500. A beam gets exactly its length. A range that is not finite counts as 0.
        const double range = std::isfinite(weapon.range) ? std::trunc(static_cast<double>(weapon.range)) : 0.0;
        reach = static_cast<std::int64_t>(std::clamp(range * kGunReachFactor, -2147483648.0, 2147483647.0));
    } else {
        reach = weapon.beam_length;
    }
    const std::int64_t reach2 = reach * reach;
    const int facing = static_cast<int>(ship.heading * 180.0f / std::numbers::pi_v<float>);
    const int leader = ship.squad_leader_ship_slot;

    Target best;
    const std::size_t scanned = std::min(game.shots.size(), kMissileScanLimit);
    for (std::size_t k = 0; k < scanned; ++k) {
        const Shot& shot = game.shots[k];
        // A live shot counts when it is aimed at this ship or at its squad leader, so squad
        // members cover their leader too.
        if (shot.dead || !(shot.life > 0.0f) || shot.mode != 0 ||
            (shot.target_slot != self && !(IsSlot(leader) && shot.target_slot == leader))) {
            continue;
        }
        const Weapon* missile = Table_AtIndex(game.scenario.weapons, shot.weapon_index);
        if (missile == nullptr || missile->name.empty() || missile->guidance != kGuidanceHoming ||
            (missile->flags & kWeaponFlagNotTargetable) != 0) {
            continue;
        }
        std::int64_t d2 = 0;
        double bearing = 0.0;
        Measure(ship.pos_x, ship.pos_y, shot.pos_x, shot.pos_y, d2, bearing);
        Consider(best, -1, static_cast<int>(k), d2, bearing, shot.pos_x, shot.pos_y, reach2, *ship_class, weapon,
                 facing);
    }
    // A shot within reach goes before every ship, even a closer one.
    if (best.shot < 0) {
        // Attackers of any system count: the scan is not filtered by system.
        for (int j = 0; j <= kLastSlot; ++j) {
            const Ship& other = game.ships[static_cast<std::size_t>(j)];
            if (!other.in_use || j == self || j == leader) {
                continue;
            }
            const ShipClass* other_class = Table_AtIndex(game.scenario.ship_classes, other.ship_class_id);
            if (other_class == nullptr || (other_class->flags2 & kClassFlag2PointDefenceTarget) == 0 ||
                Ship_IsDisabled(game, other) || !Ship_CanEngageUnderCloakRules(game, other, ship)) {
                continue;
            }
            // Slot 0 is the player, who is judged by this ship's hostility and not by whom the
            // player is attacking.
            if (j == 0) {
                if (!Ship_IsHostileToPlayer(game, ship)) {
                    continue;
                }
            } else if (!other.IsAttackingShip(ship) &&
                       !(IsSlot(leader) && other.IsAttackingShip(game.ships[static_cast<std::size_t>(leader)]))) {
                continue;
            }
            std::int64_t d2 = 0;
            double bearing = 0.0;
            Measure(ship.pos_x, ship.pos_y, other.pos_x, other.pos_y, d2, bearing);
            Consider(best, j, -1, d2, bearing, other.pos_x, other.pos_y, reach2, *ship_class, weapon, facing);
        }
    }
    if (best.slot < 0 && best.shot < 0) {
        return;
    }

    if (weapon.guidance == kGuidancePointDefenceGun) {
        const int spawned = Shot_Spawn(game, self, -1, index, false, false);
        if (spawned < 0) {
            return;
        }
        float x = ship.pos_x;
        float y = ship.pos_y;
        // A second exit point: the spawn took its own, and this call steps the cycle again.
        Ship_WeaponExitPoint(game, ship, index, x, y, AimPoint{best.x, best.y});
        int heading = 0;
        // Against a shot the gun aims at where it is now; against a ship it leads the target.
        if (best.shot >= 0) {
            heading = static_cast<int>(Angle_BearingDegrees(x, y, best.x, best.y));
        } else {
            heading = Ship_ComputeLeadAngleFromPoint(game, ship, game.ships[static_cast<std::size_t>(best.slot)], index,
                                                     x, y);
        }
        const int a = Weapon_Inaccuracy(weapon);
        // An inaccuracy of 5 adds -5 to 4 degrees; the folding below then turns a heading of -3
        // into 357.
        if (a > 0) {
            heading += Random_UniformBelow(game, 2 * a) - a;
        }
        heading = ((heading % 360) + 360) % 360;
        Shot& shot = game.shots[static_cast<std::size_t>(spawned)];
        shot.pos_x = x;
        shot.pos_y = y;
        // The shot inherits the ship's velocity and adds its own speed, a hundredth of the
        // weapon's figure. Heading 0 flies toward negative y, hence the subtraction for vel_y;
        // heading 90 adds to vel_x.
        shot.vel_x = ship.vel_x;
        shot.vel_y = ship.vel_y;
        const float radians = static_cast<float>(heading) * std::numbers::pi_v<float> / 180.0f;
        const float speed = weapon.speed / 100.0f;
        shot.vel_x += speed * std::sin(radians);
        shot.vel_y -= speed * std::cos(radians);
    } else if (best.slot >= 0) {
        if (!Beam_Spawn(game, self, best.slot, index, kBeamKindOrdinary, best.bearing, 0.0f)) {
            return;
        }
    } else {
        // Looked up before the spawn, after which the beam would no longer read as free. The
        // writes below rely on Beam_Spawn filling this same first beam with a life under -1; if
        // its choice changed, they would mark the wrong beam.
        const auto free = std::find_if(game.beams.begin(), game.beams.end(), [](const Beam& beam) {
            return beam.life < -1.0f;
        });
        if (free == game.beams.end() || static_cast<std::size_t>(best.shot) >= game.shots.size() ||
            !Beam_Spawn(game, self, -1, index, kBeamKindPointDefence, best.bearing, 0.0f)) {
            return;
        }
        free->target_shot = static_cast<std::int16_t>(best.shot);
        free->end_x = best.x;
        free->end_y = best.y;
    }

    WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
    // The mounts share the reload: 30 with 3 mounted adds 10. Adding rather than assigning keeps
    // the part already below 0 as credit, so -0.4 becomes 9.6.
    bank.cooldown += static_cast<float>(Weapon_Reload(weapon)) / static_cast<float>(bank.mounted);
    if (weapon.sound >= 0) {
        game.weapon_sound_requests.push_back(FlightSoundEvent{weapon.sound, ship.pos_x, ship.pos_y, kSoundPriority,
                                                              (weapon.flags & kWeaponFlagSoundIfSilent) != 0});
    }
    const std::int16_t ammo_type = weapon.ammo_type;
    const bool ammo_bank = ammo_type >= 0 && ammo_type < kWeaponCount;
    // The player draws from the bank that the ammo type names, another ship from the weapon's own
    // bank: for weapon 40 with ammo type 12 that is bank 12 or bank 40. TakeAmmo ignores -1.
    const int ammo_source = &ship == game.player ? (ammo_bank ? ammo_type : -1) : index;
    // Types from -1000 down burn fuel instead: -1050 costs 50 * 0.1, that is 5, and the fuel stops
    // at 0.
    if (ammo_type <= kFuelAmmoBase) {
        ship.fuel_points = std::max(
            ship.fuel_points - static_cast<float>(kFuelAmmoBase - ammo_type) * kFuelAmmoScale, 0.0f);
    } else if (ammo_bank && (weapon.flags2 & kWeaponFlag2AmmoPerBurst) == 0) {
        TakeAmmo(ship, ammo_source);
    }
    const std::int16_t burst = Weapon_BurstCount(weapon);
    if (burst > 0) {
        ++bank.burst_count;
        // A burst of 4 with 3 mounted lasts 12 firings, or 4 with the per-volley flag.
        const int size = (weapon.flags & kWeaponFlagBurstPerVolley) != 0 ? burst : burst * bank.mounted;
        if (bank.burst_count >= size) {
            bank.burst_count = 0;
            // Assigned, not added: the pause after a burst replaces the reload charged above.
            bank.cooldown = Weapon_BurstReload(weapon);
            if ((weapon.flags2 & kWeaponFlag2AmmoPerBurst) != 0) {
                TakeAmmo(ship, ammo_source);
            }
        }
    }
}

}  // namespace game
