// Stellars, asteroids and debris in combat.
#include "flight/stellar_combat.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "core/sprite_mask.hpp"
#include "flight/asteroid_field.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/ship_damage.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/shot_collisions.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/law_queries.hpp"
#include "scenario/legal_record.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Ship slots run 0..63, and slot 0 is the player's ship.
constexpr int kLastSlot = 63;
// Stellar and weapon ids start here; the table index is the id less 128.
constexpr std::int16_t kFirstId = 128;
// Stellar_SpawnDefenceShot adds nothing once the list holds this many shots, so the index it
// returns is at most 127.
constexpr std::size_t kShotListLimit = 128;
constexpr std::int16_t kGuidanceRocket = 6;
constexpr double kRocketBoostDistance = 19.59;  // the boost covers speed x this many px
constexpr double kRocketBoostShare = 0.316;     // at this share of the time straight flight takes
constexpr double kRocketBoostTicks = 2.06667;   // the ticks the boost gains over the distance
constexpr float kSpeedUnit = 100.0f;            // weapon speeds are in hundredths of a px per tick
constexpr int kAnimationFrames = 36;
constexpr std::int16_t kDefenceSoundPriority = 5;
constexpr std::int16_t kHitSpread = 20;

constexpr std::uint16_t kWeaponFlagFixedFrame = 0x0004;
constexpr std::uint16_t kWeaponFlagSoundIfSilent = 0x0010;
constexpr std::uint16_t kWeaponFlagPierces = 0x0020;
constexpr std::uint16_t kWeaponFlagSparesOwnShip = 0x0100;
constexpr std::uint16_t kWeaponFlag2PlanetBuster = 0x0400;
constexpr std::uint16_t kWeaponFlag2NoKill = 0x1000;
constexpr std::uint16_t kWeaponFlag2CrushesRock = 0x8000;
constexpr std::uint16_t kClassFlagImmovable = 0x0400;
constexpr std::uint16_t kClassFlag3DeadlyStellarImmune = 0x0020;
constexpr std::uint16_t kStellarFlag2Deadly = 0x0100;

// On a weapon with the rock-crushing flag, an energy of 5 takes 50 from a rock's strength.
constexpr int kRockCrushFactor = 10;
constexpr float kRockPushCap = 2.0f;
constexpr float kRockSpeedLimit = 2.0f;

// The draw gives 50 to 150 percent of the type's quantity.
constexpr int kYieldDraw = 101;  // n = (U(101) + 50) x q x 0.01
constexpr int kYieldBase = 50;
constexpr float kDustSpeed = 0.2f;
constexpr int kDustSpread = 40;
constexpr int kDustLifeMin = 240;
constexpr int kDustLifeMax = 480;
constexpr std::int16_t kDustBrightness = 32;
constexpr int kDustRadius = 16;
constexpr std::uint32_t kTopBit = 0x80000000u;

constexpr int kCommodityCount = 6;
// Debris items 1000..1127 map to junk entries 0..127; items below kCommodityCount are commodities.
constexpr std::int16_t kFirstJunkItem = 1000;
constexpr std::int16_t kLastJunkItem = 1127;
constexpr std::int32_t kDebrisRadius = 16;
constexpr int kStellarCrimeRepeats = 10;

// An empty mask counts as absent, so the overlap tests below are given only masks that have a size
// and bits.
bool MaskPresent(const SpriteMask* mask) {
    return mask != nullptr && mask->width > 0 && mask->height > 0 && !mask->bits.empty();
}

const StarSystem* PlayerSystem(const GameState& game) {
    // The player's system id is used as a table index as it stands, unlike the 128-based stellar
    // and weapon ids.
    return Table_AtIndex(game.scenario.systems, game.player->current_system_id);
}

// The stellar a system entry names, or null for an empty entry or an id outside the table.
Stellar* StellarOf(GameState& game, std::int16_t id) {
    if (id < kFirstId) {
        return nullptr;
    }
    return Table_AtIndex(game.scenario.stellars, id - kFirstId);
}

// The weapon of a 128-based id, or null when the id names none.
const Weapon* WeaponOfId(const GameState& game, std::int16_t id) {
    if (id < kFirstId) {
        return nullptr;
    }
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, id - kFirstId);
    // A table row without a name counts as no weapon, so callers need only test for null.
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

// The bearing from (x, y) to (tx, ty) in degrees, 0 up and clockwise, brought into [0, 360).
double BearingDegrees(double x, double y, double tx, double ty) {
    // Map y grows downwards, hence the negated difference, and x goes first to measure clockwise
    // from up. A target at (0, -10) from the start gives 0 degrees and one at (10, 0) gives 90.
    double bearing = std::atan2(tx - x, -(ty - y)) * 180.0 / std::numbers::pi;
    if (bearing < 0.0) {
        bearing += 360.0;
    }
    // Adding 360 to a tiny negative bearing can round to exactly 360, which must become 0. The
    // negated comparison catches a NaN as well.
    if (!(bearing < 360.0) || !std::isfinite(bearing)) {
        bearing = 0.0;
    }
    return bearing;
}

// A whole number of degrees from a bearing in [0, 360), pinned to 0 for anything else.
int WholeDegrees(double bearing) {
    // The range is tested before the cast because converting a NaN or an out-of-range double to
    // int is undefined.
    return bearing >= 0.0 && bearing < 360.0 ? static_cast<int>(bearing) : 0;
}

std::int16_t Saturate16(std::int32_t value) {
    return static_cast<std::int16_t>(
        std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// The nearest ship the stellar's weapon may fire at: in use, not cloaked, objected to by the
// stellar, within range and, for a weapon that cannot kill, not disabled. Slots are not filtered by
// system: the stellar's judgement and the positions decide. A later slot wins only when strictly
// nearer.
int DefenceTarget(const GameState& game, const Stellar& stellar, std::int16_t stellar_id, const Weapon& weapon) {
    // A weapon without mass damage is treated like one flagged as unable to kill: both pass over
    // ships that are already disabled.
    const bool cannot_kill = (weapon.flags2 & kWeaponFlag2NoKill) != 0 || Weapon_MassDamage(weapon) == 0;
    // Distances are compared squared, which spares a square root for each ship.
    const float reach2 = weapon.range * weapon.range;
    int best = -1;
    float best_d2 = 0.0f;
    for (int j = 0; j <= kLastSlot; ++j) {
        const Ship& ship = game.ships[static_cast<std::size_t>(j)];
        if (!ship.in_use || Ship_IsCloaked(ship) || !Stellar_DefenceTargetsShip(game, ship, stellar, stellar_id)) {
            continue;
        }
        const float dx = ship.pos_x - static_cast<float>(stellar.x);
        const float dy = ship.pos_y - static_cast<float>(stellar.y);
        const float d2 = dx * dx + dy * dy;
        // Written as a negated test so that a NaN position counts as out of range.
        if (!(d2 <= reach2) || (cannot_kill && Ship_IsDisabled(game, ship))) {
            continue;
        }
        if (best < 0 || d2 < best_d2) {
            best = j;
            best_d2 = d2;
        }
    }
    return best;
}

}  // namespace

// Each branch divides by the speed, so it must be above zero; Stellar_SpawnDefenceShot calls this
// only in that case.
double Stellar_DefenceLeadTicks(double distance, double speed, std::int16_t guidance) {
    if (guidance != kGuidanceRocket) {
        return distance / speed;
    }
    if (distance <= speed * kRocketBoostDistance) {
        return distance / (speed * kRocketBoostShare);
    }
    return (distance - speed * kRocketBoostDistance) / speed + kRocketBoostTicks;
}

// Handles each stellar of the player's system on its own: run its reload timer down, and once it
// has run out find a target, spawn a shot and set the next reload. Stellars of other systems
// neither fire nor reload.
void Stellar_FireDefences(GameState& game) {
    const StarSystem* system = PlayerSystem(game);
    if (system == nullptr) {
        return;
    }
    for (const std::int16_t id : system->stellars) {
        Stellar* stellar = StellarOf(game, id);
        if (stellar == nullptr || !stellar->present) {
            continue;
        }
        const std::int16_t weapon_id = Stellar_DefenceWeapon(*stellar);
        if (weapon_id < 0 || Stellar_IsDestroyed(*stellar)) {
            continue;
        }
        // The step that brings the timer to zero or below does not fire; the shot comes on the
        // next step at the earliest.
        if (stellar->defence_reload_timer > 0.0f) {
            stellar->defence_reload_timer -= game.step_scale;
            continue;
        }
        const Weapon* weapon = WeaponOfId(game, weapon_id);
        if (weapon == nullptr) {
            continue;
        }
        // Without a target, or with the shot list full, the timer stays run out and the stellar
        // tries again next step.
        const int target = DefenceTarget(game, *stellar, id, *weapon);
        if (target < 0 || Stellar_SpawnDefenceShot(game, *stellar, target, weapon_id) < 0) {
            continue;
        }
        float reload = static_cast<float>(Weapon_Reload(*weapon));
        const std::int16_t burst = Weapon_BurstCount(*weapon);
        // With a burst count of 3 the first two shots are followed by the ordinary reload; the
        // third clears the counter and is followed by the burst reload. A count of 0 leaves the
        // ordinary reload after each shot.
        if (burst > 0) {
            ++stellar->defence_burst_counter;
            if (stellar->defence_burst_counter >= burst) {
                stellar->defence_burst_counter = 0;
                reload = static_cast<float>(Weapon_BurstReload(*weapon));
            }
        }
        // Reached only when a shot was spawned, so a failed attempt costs neither a reload nor a
        // place in the burst.
        stellar->defence_reload_timer = reload;
    }
}

// Returns the new shot's index in the list, or -1. The checks come before the first random draw,
// so a refused shot changes nothing. The draws then run in a fixed order (animation frame,
// jamming, inaccuracy), and reordering them would change the outcome for the same random state.
int Stellar_SpawnDefenceShot(GameState& game, const Stellar& stellar, int target, std::int16_t weapon_id) {
    const Weapon* found = WeaponOfId(game, weapon_id);
    if (game.shots.size() >= kShotListLimit || found == nullptr || target < 0 || target > kLastSlot) {
        return -1;
    }
    const Weapon& weapon = *found;
    Shot shot;
    shot.weapon_index = static_cast<std::int16_t>(weapon_id - kFirstId);
    // No ship owns the shot. The code that tests for owner slot 0, such as the player's blast
    // damage and the crime for destroying a stellar, therefore does not apply to it.
    shot.owner_slot = -1;
    shot.target_slot = static_cast<std::int16_t>(target);
    shot.system_id = game.player->current_system_id;
    shot.pos_x = static_cast<float>(stellar.x);
    shot.pos_y = static_cast<float>(stellar.y);
    shot.life = static_cast<float>(Weapon_Lifetime(weapon));
    // Rounded up so that a part of a tick counts as a whole one: a life of 30.2 gives 31 ticks.
    shot.life_ticks = static_cast<std::int32_t>(std::ceil(shot.life));
    shot.radius = 2.0f;
    // Starts without a mask; Shot_HitDestructibleStellar passes over a shot until it has one.
    shot.mask = nullptr;
    shot.mask_frame = -1.0f;
    shot.dead = false;
    // Zero starts the decay clock, and -1 marks a weapon that does not decay.
    shot.decay_timer = Weapon_Decay(weapon) > 0 ? 0.0f : -1.0f;
    shot.decay_steps = 0;
    shot.no_kill = (weapon.flags2 & kWeaponFlag2NoKill) != 0;
    shot.over_ships = false;
    shot.generation = 0;
    shot.anim_frame = (weapon.flags & kWeaponFlagFixedFrame) != 0 ? 0 : Random_UniformBelow(game, kAnimationFrames);
    shot.durability = std::max<std::int16_t>(Weapon_Durability(weapon), 0);
    const auto& vulnerability = Weapon_JamVulnerability(weapon);
    for (std::size_t i = 0; i < shot.jam_susceptibility.size(); ++i) {
        // The bound is one more than the vulnerability so that the full value can come up: 30
        // gives 0..30. Zero or less gives 0 without a draw.
        shot.jam_susceptibility[i] =
            vulnerability[i] > 0 ? static_cast<std::int16_t>(Random_UniformBelow(game, vulnerability[i] + 1)) : 0;
    }

    // Aim where the target will be when the shot arrives.
    const Ship& ship = game.ships[static_cast<std::size_t>(target)];
    const double sx = stellar.x;
    const double sy = stellar.y;
    double bearing = BearingDegrees(sx, sy, ship.pos_x, ship.pos_y);
    // A weapon speed of 1200 becomes 12 px per tick.
    const float v = weapon.speed / kSpeedUnit;
    // A shot without speed has no flight time to lead by and would divide by zero, so it keeps the
    // direct bearing.
    if (v > 0.0f) {
        const double distance = std::hypot(ship.pos_x - sx, ship.pos_y - sy);
        // The flight time is worked out once, to where the ship is now, and not refined for the
        // point it will have reached. At 120 px and 12 px per tick an unboosted shot takes 10
        // ticks, so a ship moving 3 px per tick is led by 30 px.
        const double ticks = Stellar_DefenceLeadTicks(distance, v, weapon.guidance);
        bearing = BearingDegrees(sx, sy, ship.pos_x + ticks * ship.vel_x, ship.pos_y + ticks * ship.vel_y);
    }
    int heading = WholeDegrees(bearing);
    const int a = Weapon_Inaccuracy(weapon);
    if (a > 0) {
        // The error runs from -a to a - 1. A heading of 2 with a = 5 gives -3..6, and -3 becomes
        // 357. The second remainder is needed because % keeps the sign of a negative value.
        heading = ((heading - a + Random_UniformBelow(game, 2 * a)) % 360 + 360) % 360;
    }
    shot.heading = static_cast<float>(heading);
    const double radians = heading * std::numbers::pi / 180.0;
    // Heading 0 points up, towards smaller y, and 90 to the right, matching BearingDegrees. The
    // velocity is built from the whole-degree heading, so it agrees with the one stored in the
    // shot.
    shot.vel_x = static_cast<float>(std::sin(radians) * v);
    shot.vel_y = static_cast<float>(-std::cos(radians) * v);

    // A negative sound number means the weapon is silent.
    if (weapon.sound >= 0) {
        game.weapon_sound_requests.push_back(FlightSoundEvent{weapon.sound, shot.pos_x, shot.pos_y,
                                                              kDefenceSoundPriority,
                                                              (weapon.flags & kWeaponFlagSoundIfSilent) != 0});
    }
    game.shots.push_back(shot);
    return static_cast<int>(game.shots.size()) - 1;
}

// Destroys each ship whose mask overlaps that of a deadly stellar in the player's system. The
// cheap tests for state and immunity come first and the mask overlap last, since it costs the
// most.
void Stellar_ApplyDeadlyContact(GameState& game) {
    const StarSystem* system = PlayerSystem(game);
    if (system == nullptr) {
        return;
    }
    for (const std::int16_t id : system->stellars) {
        const Stellar* stellar = StellarOf(game, id);
        if (stellar == nullptr || (stellar->flags2 & kStellarFlag2Deadly) == 0 || !MaskPresent(stellar->mask.mask)) {
            continue;
        }
        const float sx = stellar->x;
        const float sy = stellar->y;
        for (int j = 0; j <= kLastSlot; ++j) {
            Ship& ship = game.ships[static_cast<std::size_t>(j)];
            // Ships that are already dying or have no armour left are passed over, so contact does
            // not cut short a death in progress. The negated test treats a NaN armour as none.
            if (!ship.in_use || ship.death_countdown > 0.0f || !(ship.armor > 0.0f)) {
                continue;
            }
            const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
            if (ship_class != nullptr && (ship_class->flags3 & kClassFlag3DeadlyStellarImmune) != 0) {
                continue;
            }
            // Immunity from an outfit is asked for slot 0 only; other ships can have it only
            // through their class.
            if (j == 0 && Player_HasOutfitWithModType(game, OutfitEffectKind::DeadlyStellarImmunity)) {
                continue;
            }
            if (!MaskPresent(ship.mask.mask) ||
                !SpriteMask_TestOverlap(*stellar->mask.mask, sx, sy, stellar->mask.half_width,
                                        stellar->mask.half_height, *ship.mask.mask, ship.pos_x, ship.pos_y,
                                        ship.mask.half_width, ship.mask.half_height)) {
                continue;
            }
            // Gone at once: no death sequence, no blast, no crime and no kill to count.
            ship.in_use = false;
            // With the ship out of use, later stellars in the loop skip it, so two overlapping
            // deadly stellars do not blow it up twice.
            ship.armor = -1000.0f;
            ship.death_countdown = 0.0f;
            // Otherwise the player would go on targeting a slot that holds no ship.
            if (game.player->primary_target_ship_slot == j) {
                game.player->primary_target_ship_slot = -1;
            }
            const std::int16_t explosion = ship_class != nullptr ? ship_class->final_explosion_type : std::int16_t{-1};
            Explosion_Spawn(game, ship.pos_x, ship.pos_y, static_cast<std::uint16_t>(explosion), 0, true);
        }
    }
}

// Tests the shot against the stellars of the player's system in entry order; the first one
// overlapped takes the whole hit, and true means the shot is used up. A stellar with a strength of
// 0 or less cannot be damaged and lets shots through.
bool Shot_HitDestructibleStellar(GameState& game, Shot& shot, const Weapon& weapon) {
    const StarSystem* system = PlayerSystem(game);
    if (system == nullptr || !MaskPresent(shot.mask)) {
        return false;
    }
    for (const std::int16_t id : system->stellars) {
        Stellar* stellar = StellarOf(game, id);
        if (stellar == nullptr || stellar->strength <= 0 || Stellar_IsDestroyed(*stellar) ||
            !MaskPresent(stellar->mask.mask) ||
            !SpriteMask_TestOverlap(*stellar->mask.mask, stellar->x, stellar->y, stellar->mask.half_width,
                                    stellar->mask.half_height, *shot.mask, shot.pos_x, shot.pos_y, shot.half_width,
                                    shot.half_height)) {
            continue;
        }
        // Energy and mass damage count in full and are added: 30 and 20 take 50 from the strength.
        stellar->current_strength -= static_cast<std::int32_t>(Weapon_EnergyDamage(weapon)) + Weapon_MassDamage(weapon);
        Explosion_Spawn(game, shot.pos_x, shot.pos_y, static_cast<std::uint16_t>(Weapon_ExplosionType(weapon)),
                        Weapon_BlastRadius(weapon), true);
        Particle_SpawnHitBurst(game, shot.pos_x, shot.pos_y, weapon, kHitSpread);
        // The shot is marked as spent but not taken out of the list here.
        shot.life = -1.0f;
        shot.dead = true;
        // Destroyed stellars were filtered out above, so this branch runs on the hit that brings
        // the stellar down and not on later ones.
        if (Stellar_IsDestroyed(*stellar)) {
            const std::int16_t explosion = Stellar_DestructionExplosionType(*stellar);
            if (explosion != -1) {
                Explosion_Spawn(game, stellar->x, stellar->y, static_cast<std::uint16_t>(explosion), 0, true);
            }
            ControlScript_Run(game, stellar->on_destroy, {"stellar OnDestroy", -1}, {});
            // Set after the script has run, so these values stand whatever it did to them. The
            // overkill is dropped too: 20 left and a hit of 500 ends at -1, not -480.
            stellar->current_strength = -1;
            stellar->regen_countdown = stellar->regen_days;
            // Only the player's own shot is a crime, and it is applied ten times over, so each
            // call adds to the record.
            if (shot.owner_slot == 0) {
                for (int k = 0; k < kStellarCrimeRepeats; ++k) {
                    Government_ApplyPlayerCrime(game, game.player->current_system_id, stellar->government,
                                                CrimeType::Destroying, -1);
                }
            }
        }
        return true;
    }
    return false;
}

// Spends the shot on the rock in a fixed order: explosion and particles, blast damage to ships,
// wear on the rock, then either the break or a push.
void Shot_HitAsteroid(GameState& game, Shot& shot, Asteroid& asteroid) {
    const Weapon* found = Table_AtIndex(game.scenario.weapons, shot.weapon_index);
    // An index above 255, one outside the table or a nameless weapon ends the shot without
    // touching the rock.
    if (shot.weapon_index > 255 || found == nullptr || found->name.empty()) {
        shot.dead = true;
        return;
    }
    const Weapon& weapon = *found;
    // The shot's values are read once: the damage below must not depend on where the shot lives.
    const float x = shot.pos_x;
    const float y = shot.pos_y;
    const float heading = shot.heading;
    const bool no_kill = shot.no_kill;
    Explosion_Spawn(game, x, y, static_cast<std::uint16_t>(Weapon_ExplosionType(weapon)), Weapon_BlastRadius(weapon),
                    true);
    Particle_SpawnHitBurst(game, x, y, weapon, kHitSpread);

    // The blast of the player's shot reaches every ship in the square around the hit, in any system.
    const std::int16_t r = Weapon_BlastRadius(weapon);
    // Only a shot from slot 0 with a blast radius, and without the planet-buster flag, harms ships
    // here; other shots affect the rock alone.
    if (shot.owner_slot == 0 && r > 0 && (weapon.flags2 & kWeaponFlag2PlanetBuster) == 0) {
        const double r2 = static_cast<double>(r) * r;
        const auto provocation = static_cast<std::int16_t>(std::lround(static_cast<double>(Weapon_Reload(weapon))));
        for (int j = 0; j <= kLastSlot; ++j) {
            Ship& ship = game.ships[static_cast<std::size_t>(j)];
            if (!ship.in_use || ship.ship_class_id < 0 || (j == 0 && (weapon.flags & kWeaponFlagSparesOwnShip) != 0)) {
                continue;
            }
            const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
            if (ship_class == nullptr || (ship_class->flags & kClassFlagImmovable) != 0) {
                continue;
            }
            const double dx = static_cast<double>(ship.pos_x) - x;
            const double dy = static_cast<double>(ship.pos_y) - y;
            // The area is a square, not a circle: with r = 50 a ship 50 px away on both axes is
            // still hit. The negated test leaves out a ship with a NaN position.
            if (!(std::fabs(dx) <= r && std::fabs(dy) <= r)) {
                continue;
            }
            Ship_ApplyDamage(game, static_cast<std::int16_t>(j), ship, x, y, Weapon_Impact(weapon),
                             Weapon_MassDamage(weapon), Weapon_EnergyDamage(weapon), 0, false, false, no_kill,
                             (weapon.flags & kWeaponFlagPierces) != 0, provocation, false);
            const double d2 = dx * dx + dy * dy;
            int ions = Weapon_Ionization(weapon);
            // Ionization fades with the squared distance. With r = 50, a ship 30 px away gets 1 -
            // 900 / 2500 = 0.64 of it, so 10 points become 6. In the corners of the square the
            // share is zero or negative, and such a ship takes damage but no ions.
            if (d2 > 0.0) {
                ions = static_cast<int>((1.0 - d2 / r2) * ions);
            }
            if (ions > 0) {
                ship.ionization_points += static_cast<float>(ions);
                ship.ionization_color |= Weapon_IonColor(weapon);
            }
        }
    }

    // Only energy wears a rock down. The result is held to 16 bits, so a huge hit cannot wrap
    // around to a strong rock.
    const std::int32_t energy = Weapon_EnergyDamage(weapon);
    const std::int32_t loss = (weapon.flags2 & kWeaponFlag2CrushesRock) != 0 ? kRockCrushFactor * energy : energy;
    asteroid.strength = Saturate16(static_cast<std::int32_t>(asteroid.strength) - loss);
    // The rock breaks only below zero: a strength of 20 hit for 20 stays whole at 0, and the next
    // hit that takes anything off breaks it.
    if (asteroid.strength < 0) {
        Asteroid_Break(game, asteroid);
    } else {
        const AsteroidType* type =
            Scenario_FindAsteroidType(game.scenario, static_cast<std::int16_t>(kFirstId + asteroid.type));
        // A type that is missing or not loaded counts as massless, which skips the push below and
        // its division by the mass.
        const std::int16_t mass = type != nullptr && type->loaded ? AsteroidType_Mass(*type) : std::int16_t{0};
        const std::int16_t impact = Weapon_Impact(weapon);
        if (impact != 0 && mass > 0) {
            // The push uses whole degrees, so 45.9 counts as 45; a heading that is not finite
            // counts as 0.
            const float whole = std::isfinite(heading) ? std::trunc(heading) : 0.0f;
            // The push is impact over mass, so heavy rocks move less: an impact of 30 on a mass of
            // 60 gives 0.5.
            Velocity_ThrustAlongHeading(whole * std::numbers::pi_v<float> / 180.0f,
                                        static_cast<float>(impact) / static_cast<float>(mass), kRockPushCap,
                                        asteroid.vx, asteroid.vy);
            // Each axis is limited on its own, so a rock moving diagonally may be faster than 2.0
            // overall.
            asteroid.vx = std::clamp(asteroid.vx, -kRockSpeedLimit, kRockSpeedLimit);
            asteroid.vy = std::clamp(asteroid.vy, -kRockSpeedLimit, kRockSpeedLimit);
        }
    }
    shot.dead = true;
}

// Turns a rock into cargo debris, dust, an explosion and smaller rocks, in that order, and then
// takes it out of use. Several of these steps draw from the game random, so their order matters
// for repeatable results.
void Asteroid_Break(GameState& game, Asteroid& asteroid) {
    const AsteroidType* found =
        Scenario_FindAsteroidType(game.scenario, static_cast<std::int16_t>(kFirstId + asteroid.type));
    if (found == nullptr || !found->loaded) {
        // Without a loaded type there is nothing to say what the rock yields, so it vanishes
        // without debris or fragments.
        asteroid.in_use = false;
        return;
    }
    const AsteroidType type = *found;
    const float x = asteroid.x;
    const float y = asteroid.y;
    const std::int16_t rock_type = asteroid.type;

    const std::int16_t quantity = AsteroidType_YieldQuantity(type);
    if (quantity > 0) {
        // A quantity of 4 gives 2 to 6 pieces. The result is cut down to a whole number, so a
        // quantity of 1 gives 0 or 1.
        const int pieces = static_cast<int>((Random_UniformBelow(game, kYieldDraw) + kYieldBase) * quantity * 0.01);
        // Rock types share a debris kind in groups of four: 0..3 give 1, 4..7 give 2.
        const auto kind = static_cast<std::int16_t>((rock_type >> 2) + 1);
        for (int k = 0; k < pieces; ++k) {
            Debris_SpawnAsteroidFragment(game, x, y, AsteroidType_YieldItem(type), kind);
        }
    }
    Particle_SpawnBurst(game, x, y, kDustSpeed, kDustSpread, kDustLifeMin, kDustLifeMax, AsteroidType_DustColour(type),
                        kDustBrightness, AsteroidType_DustCount(type), kDustRadius);
    const std::int16_t explosion = AsteroidType_ExplosionType(type);
    if (explosion != -1) {
        Explosion_Spawn(game, x, y, static_cast<std::uint16_t>(explosion), 0, true);
    }
    const std::int16_t count = AsteroidType_FragmentCount(type);
    if (count > 0) {
        // Without the safe switch a type that leaves one fragment leaves none (0 + U(1)).
        const int base = game.safe && count == 1 ? 1 : count / 2;
        // A count of 4 gives 2 plus 0..3, so 2 to 5 fragments.
        const int fragments = base + Random_UniformBelow(game, count);
        const std::int16_t a = AsteroidType_FragmentTypeA(type);
        const std::int16_t b = AsteroidType_FragmentTypeB(type);
        for (int k = 0; k < fragments; ++k) {
            std::int16_t chosen = -1;
            // The coin is tossed only when both types are set; with a single one it is taken
            // without a draw, and with neither no fragment appears.
            if (a != -1 && b != -1) {
                chosen = (game.random() & kTopBit) == 0 ? a : b;
            } else if (a != -1) {
                chosen = a;
            } else if (b != -1) {
                chosen = b;
            }
            if (chosen != -1) {
                Asteroid_SpawnFragment(game, x, y, chosen);
            }
        }
    }
    // Cleared last, so the rock still counts as in use while its fragments are being spawned.
    asteroid.in_use = false;
}

// Lets the ships in the player's system pick up debris they touch. The masks are refreshed first
// because the collision tests below read them from the ships and the pieces. Ships are served in
// list order, so an earlier ship gets a piece that two of them touch.
void Ship_ScoopDebris(GameState& game) {
    Collision_RefreshMasks(game);
    const std::int16_t system = game.player->current_system_id;
    for (Ship& ship : game.ships) {
        if (!ship.in_use || ship.current_system_id != system) {
            continue;
        }
        const bool is_player = ship.ship_instance_id == 0;
        // Ships other than the player pick up cargo only while their AI is in the collecting
        // state; flying through debris is not enough.
        if (!is_player && ship.ai_state_code != AiCode(AiState::CollectCargo)) {
            continue;
        }
        // A negative radius is raised to 0 before rounding, so the collision test is not handed
        // one below zero.
        const auto radius = static_cast<std::int32_t>(std::lround(std::max(ship.radius, 0.0f)));
        for (Debris& piece : game.debris) {
            // The player's scoop is asked again before every piece: the hold may have filled.
            if (is_player && !ship.cargo_pickup_ready) {
                break;
            }
            if (!(piece.life >= 0.0f) || !piece.collectable || piece.system != system ||
                !SpriteMask_TestCollision(ship.mask, ship.pos_x, ship.pos_y, radius, piece.mask, piece.x, piece.y,
                                          kDebrisRadius, true)) {
                continue;
            }
            // A negative life marks the piece as taken, and the test above then hides it from
            // later ships. This happens before the item is looked at, so a piece is used up
            // whatever it holds.
            piece.life = -1.0f;
            const std::int16_t item = piece.item;
            // Items 0..5 are commodities: the player's go into the bins, another ship's into its
            // own cargo share, one unit per piece.
            if (item >= 0 && item < kCommodityCount) {
                const auto k = static_cast<std::size_t>(item);
                if (is_player) {
                    game.bins[k] = static_cast<std::int16_t>(game.bins[k] + 1);
                    // Done after each unit and not once at the end, because the pickup flag is
                    // asked again before the next piece.
                    Player_RecomputeOutfitEffects(game);
                } else {
                    ship.cargo_share[k] = static_cast<std::int16_t>(ship.cargo_share[k] + 1);
                }
                continue;
            }
            // Junk is counted for the player only; when another ship scoops it, the piece is gone
            // without being stored.
            if (item >= kFirstJunkItem && item <= kLastJunkItem && is_player) {
                const auto k = static_cast<std::size_t>(item - kFirstJunkItem);
                // Guards against a junk list shorter than the item range; the extra items are
                // dropped.
                if (k < game.junk.size()) {
                    game.junk[k] = static_cast<std::int16_t>(game.junk[k] + 1);
                }
            }
            Player_RecomputeOutfitEffects(game);
        }
    }
}

}  // namespace game
