// Collision detection of shots.
#include "flight/shot_collisions.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>

#include "ai/ship_queries.hpp"
#include "core/sprite_mask.hpp"
#include "flight/ship_damage.hpp"
#include "flight/shots_in_flight.hpp"
#include "flight/stellar_combat.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Slots run from 0 to 63 inclusive, so loops over ships use <= with this value. Ships are indexed
// without a further check, so game.ships must hold at least 64 entries.
constexpr int kLastSlot = 63;
// Bounds each walk along squad leaders, so that leaders who point at each other in a ring cannot
// hang the step.
constexpr int kChainSteps = 63;
constexpr std::int16_t kEscapePodClass = 767;
constexpr std::int16_t kAllSeeingPersonalitySlot = 1023;
constexpr std::int16_t kModeTargetLost = 998;
constexpr std::int16_t kAiStateHoldsFire = 16;
constexpr std::int16_t kGuidanceHoming = 1;

constexpr std::uint16_t kWeaponFlag2HitsAnyShip = 0x0008;  // a missile that strikes more than its target
constexpr std::uint16_t kImmovableBit = 0x0400;            // class `flags`, weapon `flags2`
constexpr std::uint16_t kGovernmentFlagSparesOthers = 0x0040;
constexpr std::uint16_t kGovernmentFlagSparedByPlayer = 0x0008;
constexpr std::uint16_t kDudeFlagOffLimits = 0x0100;
constexpr std::uint16_t kWeaponFlagAnimated = 0x0001;
constexpr std::uint16_t kSeekerFlagSparesAsteroids = 0x0001;
constexpr std::uint16_t kClassSpriteBanks = 0x01;
constexpr std::int32_t kShotSpriteBase = 3000;
constexpr std::int32_t kAsteroidSpriteBase = 800;
constexpr std::int32_t kDebrisSpriteBase = 500;
constexpr std::int32_t kStellarSpriteBase = 1000;
constexpr std::int16_t kFirstStellarId = 128;
// The mask must be wider than this: a ship exactly 32 pixels wide gets no pixel test against
// shots.
constexpr std::int32_t kPixelTestMinWidth = 32;
constexpr float kPixelTestStepLimit = 2.0f;
// Stands in for the mask width in the proximity test when a ship has no mask bound.
constexpr float kNoMaskProximityWidth = 32.0f;
constexpr double kFullTurn = 2.0 * std::numbers::pi;

bool IsSlot(int slot) {
    return slot >= 0 && slot <= kLastSlot;
}

const Ship& ShipAt(const GameState& game, int slot) {
    return game.ships[static_cast<std::size_t>(slot)];
}

bool IsDown(const Ship& ship) {
    return ship.death_countdown > 0.0f || ship.armor <= 0.0f;
}

// The squad-leader chain leads to the player within 63 steps (the player itself included).
bool ReachesPlayer(const GameState& game, int slot) {
    int current = slot;
    // Checks the starting slot and up to 63 leaders. A slot outside 0 to 63, such as -1 for no
    // leader, ends the walk, and a ring that misses slot 0 runs out of steps; both answer false.
    for (int step = 0; step <= kChainSteps && IsSlot(current); ++step) {
        if (current == 0) {
            return true;
        }
        current = ShipAt(game, current).squad_leader_ship_slot;
    }
    return false;
}

// An index for which the table gives no record counts as not off limits, so callers need not check
// it first.
bool DudeOffLimits(const GameState& game, std::int16_t dude_index) {
    const DudeDef* dude = Table_AtIndex(game.scenario.dude_defs, dude_index);
    return dude != nullptr && (Dude_Flags(*dude) & kDudeFlagOffLimits) != 0;
}

// Climbs from leader to leader and returns the last ship reached; a ship without a usable leader
// is its own root. With 9 led by 4 and 4 led by 0, slot 9 gives 0. The starting slot is indexed
// unchecked, so it must already be valid.
int FleetRoot(const GameState& game, int slot) {
    int current = slot;
    for (int step = 0; step < kChainSteps; ++step) {
        const int next = ShipAt(game, current).squad_leader_ship_slot;
        // A leader slot whose ship is no longer in use ends the climb, so a stale link does not
        // join a fleet to an empty slot.
        if (!IsSlot(next) || next == current || !ShipAt(game, next).in_use) {
            break;
        }
        current = next;
    }
    return current;
}

}  // namespace

namespace {

// A mask counts when it has a size and pixels.
bool MaskPresent(const SpriteMask* mask) {
    return mask != nullptr && mask->width > 0 && mask->height > 0 && !mask->bits.empty();
}

float HalfSize(std::int32_t size) {
    // The integer division rounds an odd size up: 33 gives 17, 32 gives 16.
    return static_cast<float>((size + 1) / 2);
}

// The frame of n facing `radians`, the way the sprite sheets are laid out (frame 0 up, clockwise).
std::int32_t FacingFrame(double radians, std::int32_t n) {
    // The inner fmod can be negative, so a full turn is added and the result reduced again, giving
    // an angle from 0 up to one turn. A heading of -pi/2 becomes 3/4 of a turn, which is frame 27
    // of 36.
    const double turn = std::fmod(std::fmod(radians, kFullTurn) + kFullTurn, kFullTurn);
    const auto frame = static_cast<std::int64_t>(std::lround(turn / kFullTurn * n));
    // Rounding can reach n itself: 359 degrees with 36 frames is 35.9, rounds to 36 and must wrap
    // to frame 0. The caller guarantees that n is above 0.
    return static_cast<std::int32_t>(frame % n);
}

// Sets mask, frame and half sizes together, so that a placement never mixes the size of one mask
// with the pixels of another.
void Bind(SpriteMaskPlacement& placement, const SpriteMask* mask, std::int32_t frame) {
    if (!MaskPresent(mask)) {
        return;  // an absent mask leaves the old binding
    }
    placement.mask = mask;
    placement.frame = frame;
    placement.half_width = HalfSize(mask->width);
    placement.half_height = HalfSize(mask->height);
}

void RefreshShipMask(GameState& game, SpriteMaskStore& store, Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    // Leaves the previous binding in place when there is nothing to look up. The check on
    // frames_per_set also keeps FacingFrame from dividing by zero.
    if (ship_class == nullptr || ship_class->sprite_id == 0 || ship_class->frames_per_set <= 0) {
        return;
    }
    const std::int32_t n = ship_class->frames_per_set;
    std::int32_t set = 0;
    if ((ship_class->sprite_flags & kClassSpriteBanks) != 0) {
        // Picks the frame set by the sign of the bank: 0 level, 1 negative, 2 positive. Classes
        // without the flag stay on set 0.
        set = ship.bank_direction < 0 ? 1 : (ship.bank_direction > 0 ? 2 : 0);
    }
    // Sets lie one after another, n frames each. With n = 36, facing frame 9 and a negative bank,
    // the frame is 9 + 36 = 45.
    const std::int32_t frame = FacingFrame(ship.heading, n) + n * set;
    Bind(ship.mask, store.RledFrameMask(static_cast<std::uint16_t>(ship_class->sprite_id), frame), frame);
}

void RefreshShotMask(const GameState& game, SpriteMaskStore& store, Shot& shot) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, shot.weapon_index);
    if (weapon == nullptr || weapon->name.empty()) {
        return;
    }
    const std::int32_t sprite = kShotSpriteBase + Weapon_Graphic(*weapon);
    // Checked before the cast to 16 bits, which would otherwise wrap an out-of-range number round
    // to some other sprite.
    if (sprite < 0 || sprite > 0xFFFF) {
        return;
    }
    const auto spin = static_cast<std::uint16_t>(sprite);
    const std::int32_t n = store.SpinFrameCount(spin);
    if (n <= 0) {
        return;
    }
    std::int32_t frame = 0;
    if ((weapon->flags & kWeaponFlagAnimated) != 0) {
        // An animated shot shows its own animation frame whatever its course. The clamp keeps a
        // counter past the end of the sheet on the last frame.
        frame = std::clamp(shot.anim_frame, 0, n - 1);
    } else {
        // Other shots point where they travel. Y grows downward, hence the minus sign: moving
        // straight up gives angle 0 and frame 0, moving right gives pi/2, which is frame 9 of 36.
        frame = FacingFrame(std::atan2(static_cast<double>(shot.vel_x), -static_cast<double>(shot.vel_y)), n);
    }
    const SpriteMask* mask = store.SpinFrameMask(spin, frame);
    // A shot keeps its mask in separate fields and not in a placement, so Bind's rule is repeated
    // here: an absent mask leaves the old values.
    if (!MaskPresent(mask)) {
        return;
    }
    shot.mask = mask;
    shot.mask_frame = static_cast<float>(frame);
    shot.half_width = HalfSize(mask->width);
    shot.half_height = shot.half_width;  // a shot is centred by its half width both ways
}

void RefreshAsteroidMask(SpriteMaskStore& store, Asteroid& asteroid) {
    // The double remainder brings negative types into 0 to 15 as well: type -1 becomes 15, so
    // sprite 815.
    const auto spin = static_cast<std::uint16_t>(kAsteroidSpriteBase + ((asteroid.type % 16) + 16) % 16);
    const std::int32_t n = store.SpinFrameCount(spin);
    if (n <= 0) {
        return;
    }
    float rotation = asteroid.phase;
    if (!std::isfinite(rotation)) {
        rotation = 0.0f;
    }
    // Wraps the phase into the frame count in either direction: with 30 frames, -1.5 becomes 28.5
    // and shows frame 28.
    rotation = std::fmod(rotation, static_cast<float>(n));
    if (rotation < 0.0f) {
        rotation += static_cast<float>(n);
    }
    // The clamp is needed even after wrapping: a tiny negative phase plus n can round to exactly n
    // in float, one past the last frame.
    const std::int32_t frame = std::clamp(static_cast<std::int32_t>(rotation), 0, n - 1);
    Bind(asteroid.mask, store.SpinFrameMask(spin, frame), frame);
}

void RefreshDebrisMask(SpriteMaskStore& store, Debris& debris) {
    const std::int32_t sprite = kDebrisSpriteBase + debris.kind;
    if (sprite < 0 || sprite > 0xFFFF) {
        return;
    }
    const auto spin = static_cast<std::uint16_t>(sprite);
    const std::int32_t n = store.SpinFrameCount(spin);
    if (n <= 0 || !std::isfinite(debris.frame)) {
        return;
    }
    // Pinned before the conversion because turning a float too large for the integer type into an
    // integer is undefined. Truncation is toward zero, so -0.5 counts as 0.
    const auto whole = static_cast<std::int64_t>(std::clamp(debris.frame, -1.0e9f, 1.0e9f));
    // Gives a frame from 0 to n - 1 for negative counts too: -1 with 8 frames is 7.
    const auto frame = static_cast<std::int32_t>(((whole % n) + n) % n);
    Bind(debris.mask, store.SpinFrameMask(spin, frame), frame);
}

// A stellar shows its first frame: stellars have no animation frame of their own yet.
void RefreshStellarMask(SpriteMaskStore& store, Stellar& stellar) {
    const std::int16_t graphic = Stellar_GetGraphicId(stellar);
    if (stellar.name.empty() || graphic < 0) {
        return;
    }
    // No upper check is needed: the graphic is a non-negative 16-bit signed value, so the sum is
    // at most 33767 and fits.
    const auto spin = static_cast<std::uint16_t>(kStellarSpriteBase + graphic);
    const std::int32_t n = store.SpinFrameCount(spin);
    if (n <= 0) {
        return;
    }
    Bind(stellar.mask, store.SpinFrameMask(spin, 0), 0);
}

// Rebuilds a placement from the shot's separate fields, turning the frame, which the shot stores
// as a float, back into an integer.
SpriteMaskPlacement ShotPlacement(const Shot& shot) {
    return {shot.mask, static_cast<std::int32_t>(shot.mask_frame), shot.half_width, shot.half_height};
}

// A coordinate truncated to whole pixels; far-off or broken values are pinned so the squares stay exact.
std::int64_t WholePixels(float value) {
    // Clamping would let a NaN through, and converting that to an integer is undefined.
    if (!std::isfinite(value)) {
        return 0;
    }
    // With both coordinates within 1e9, a difference is at most 2e9 and the sum of two squares at
    // most 8e18, which still fits in 64 signed bits.
    return static_cast<std::int64_t>(std::clamp(value, -1.0e9f, 1.0e9f));
}

std::int32_t RoundedRadius(float radius) {
    // A negative radius counts as 0, and halves round up: 7.5 gives 8.
    return static_cast<std::int32_t>(std::lround(std::max(radius, 0.0f)));
}

// Whether the shot and the ship are near enough that either test (masks or circles) could find
// them touching: within the sum of their radii and half sizes, plus a pixel of rounding, per axis.
bool MayTouch(const Shot& shot, const Ship& ship) {
    // Takes the larger half size of each side, since one reach serves both axes. Radii 4 and 20
    // with half sizes 8 and 24 reach 58 pixels. If either collision test ever reaches further,
    // this sum must grow with it, or real hits are lost.
    const float reach = std::max(shot.radius, 0.0f) + std::max(ship.radius, 0.0f) +
                        std::max(shot.half_width, shot.half_height) +
                        std::max(ship.mask.half_width, ship.mask.half_height) + 2.0f;
    return std::fabs(shot.pos_x - ship.pos_x) <= reach && std::fabs(shot.pos_y - ship.pos_y) <= reach;
}

// A shot whose life ran out while it still had ticks to live gets them back.
void RepairLife(Shot& shot) {
    if (shot.life <= 0.0f && shot.life_ticks > 0) {
        shot.life = static_cast<float>(shot.life_ticks);
    }
}

bool IsArmed(const Shot& shot, const Weapon& weapon) {
    const std::int16_t delay = Weapon_ArmingDelay(weapon);
    // Life falls from the weapon's lifetime, so the delay is measured from the top: lifetime 60
    // and delay 10 arm the shot once life is 50 or less. A delay below 1 means armed at once.
    return delay < 1 || shot.life <= static_cast<float>(Weapon_Lifetime(weapon) - delay);
}

// Both passes use a null result to skip a shot. RepairLife has to run first, otherwise a shot with
// ticks left but no life would be skipped here.
const Weapon* LiveShotWeapon(const GameState& game, const Shot& shot, std::int16_t system) {
    // Written as a negation so that a NaN life is rejected too.
    if (shot.dead || !(shot.life > 0.0f) || shot.system_id != system) {
        return nullptr;
    }
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, shot.weapon_index);
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

// Goes over all objects whatever their system or use, because any pointer left behind would refer
// to masks that no longer exist.
void ClearMaskBindings(GameState& game) {
    for (Ship& ship : game.ships) {
        ship.mask = {};
    }
    for (Shot& shot : game.shots) {
        // Only the pointer goes; the half sizes stay and still count in MayTouch, where they can
        // merely widen the box.
        shot.mask = nullptr;
    }
    for (Asteroid& asteroid : game.asteroids) {
        asteroid.mask = {};
    }
    for (Debris& debris : game.debris) {
        debris.mask = {};
    }
    for (Stellar& stellar : game.scenario.stellars) {
        stellar.mask = {};
    }
}

}  // namespace

// Both passes call this first, so that placements match this step's headings and frames. Objects
// that fail the checks below keep their earlier binding, which stays usable as long as the shared
// store lives.
void Collision_RefreshMasks(GameState& game) {
    if (!game.shared_object) {
        // Any binding left belongs to a store that is gone: without a store every test is by
        // circles, and a new store binds afresh.
        ClearMaskBindings(game);
        if (!game.shared_object_enabled) {
            return;
        }
        game.shared_object = std::make_shared<SpriteMaskStore>();
    }
    SpriteMaskStore& store = *game.shared_object;
    const std::int16_t system = game.player->current_system_id;
    for (Ship& ship : game.ships) {
        if (ship.in_use && ship.current_system_id == system) {
            RefreshShipMask(game, store, ship);
        }
    }
    for (Shot& shot : game.shots) {
        if (shot.system_id == system) {
            RefreshShotMask(game, store, shot);
        }
    }
    // Asteroids carry no system check here; being in use is enough.
    for (Asteroid& asteroid : game.asteroids) {
        if (asteroid.in_use) {
            RefreshAsteroidMask(store, asteroid);
        }
    }
    for (Debris& debris : game.debris) {
        if (debris.life >= 0.0f && debris.system == system) {
            RefreshDebrisMask(store, debris);
        }
    }
    if (const StarSystem* here = Table_AtIndex(game.scenario.systems, system)) {
        for (const std::int16_t id : here->stellars) {
            // Smaller ids name no stellar and would give a negative table index. Id 130 is entry
            // 2.
            if (id >= kFirstStellarId) {
                if (Stellar* stellar = Table_AtIndex(game.scenario.stellars, id - kFirstStellarId)) {
                    RefreshStellarMask(store, *stellar);
                }
            }
        }
    }
}

// Each shot meets ships in slot order and then asteroids, and stops at the first contact of each
// kind. The size is read again every round, so shots added during the pass are also tested in it.
void Shot_CollideWithShipsAndAsteroids(GameState& game) {
    Collision_RefreshMasks(game);
    const std::int16_t system = game.player->current_system_id;
    // On long steps, at scale 2 or above, ships are tested without the pixel comparison.
    const bool pixel_step = game.step_scale < kPixelTestStepLimit;
    for (std::size_t i = 0; i < game.shots.size(); ++i) {
        RepairLife(game.shots[i]);
        const Weapon* weapon = LiveShotWeapon(game, game.shots[i], system);
        if (weapon == nullptr) {
            continue;
        }
        for (int j = 0; j <= kLastSlot; ++j) {
            Ship& ship = game.ships[static_cast<std::size_t>(j)];
            // The cheap box test first: it only rejects pairs that cannot touch, so the order of the
            // two tests changes no answer.
            if (!ship.in_use || ship.current_system_id != system || !MayTouch(game.shots[i], ship) ||
                !Shot_CanHitShip(game, game.shots[i], j)) {
                continue;
            }
            const Shot& shot = game.shots[i];
            // Asks for the pixel test only on a short step and for a ship with a mask wide enough;
            // the asteroid test below always asks for it.
            const bool pixels = pixel_step && MaskPresent(ship.mask.mask) && ship.mask.mask->width > kPixelTestMinWidth;
            if (!SpriteMask_TestCollision(ShotPlacement(shot), shot.pos_x, shot.pos_y, RoundedRadius(shot.radius),
                                          ship.mask, ship.pos_x, ship.pos_y, RoundedRadius(ship.radius), pixels)) {
                continue;
            }
            // An unarmed shot passes through the first ship it touches, and meets no other this step.
            if (IsArmed(shot, *weapon)) {
                Shot_HitShip(game, i, ship, static_cast<std::int16_t>(j), false);
            }
            break;
        }
        // Looked up by index again because the hit above may have killed the shot. A shot that
        // survived, or passed through a ship unarmed, still goes on to the asteroids.
        if (game.shots[i].dead || (Weapon_SeekerFlags(*weapon) & kSeekerFlagSparesAsteroids) != 0) {
            continue;
        }
        for (Asteroid& asteroid : game.asteroids) {
            const Shot& shot = game.shots[i];
            if (asteroid.in_use &&
                SpriteMask_TestCollision(ShotPlacement(shot), shot.pos_x, shot.pos_y, RoundedRadius(shot.radius),
                                         asteroid.mask, asteroid.x, asteroid.y, RoundedRadius(asteroid.radius),
                                         true)) {
                Shot_HitAsteroid(game, game.shots[i], asteroid);
                break;
            }
        }
    }
    // Removal waits until the loop is over, so that index i keeps meaning the same shot during the
    // pass.
    Shot_RemoveDead(game);
}

// Sets off armed shots that come near enough to a target without touching it. Unarmed shots skip
// the whole pass, stellars included.
void Shot_CheckProximityAndStellars(GameState& game) {
    Collision_RefreshMasks(game);
    const std::int16_t system = game.player->current_system_id;
    // Submunitions released during the pass wait for the next one.
    const std::size_t present = game.shots.size();
    for (std::size_t i = 0; i < present; ++i) {
        RepairLife(game.shots[i]);
        const Weapon* weapon = LiveShotWeapon(game, game.shots[i], system);
        if (weapon == nullptr || (Weapon_ArmingDelay(*weapon) > 0 && !IsArmed(game.shots[i], *weapon))) {
            continue;
        }
        // Runs before the radius check, so a weapon without a proximity radius can still strike a
        // stellar. The stellar may use up the shot, hence the test for dead that follows.
        if ((weapon->flags2 & kImmovableBit) != 0) {
            Shot_HitDestructibleStellar(game, game.shots[i], *weapon);
        }
        const std::int16_t p = Weapon_ProximityRadius(*weapon);
        if (game.shots[i].dead || game.shots[i].life < 0.0f || p <= 0) {
            continue;
        }
        bool hit = false;
        for (int j = 0; j <= kLastSlot && !hit; ++j) {
            Ship& ship = game.ships[static_cast<std::size_t>(j)];
            const Shot& shot = game.shots[i];
            const float w = MaskPresent(ship.mask.mask) ? static_cast<float>(ship.mask.mask->width) : kNoMaskProximityWidth;
            // The ship's size counts for a third of its mask width. Width 48 and radius 20 give
            // 35.984, cut to 35; without a mask it is 10.656 + 20, cut to 30.
            const auto m = static_cast<std::int64_t>(w * 0.333f + static_cast<float>(p));
            const std::int64_t dx = WholePixels(shot.pos_x) - WholePixels(ship.pos_x);
            const std::int64_t dy = WholePixels(shot.pos_y) - WholePixels(ship.pos_y);
            // Compares squares to avoid a root, and the edge counts as a hit: with m = 35, offsets
            // 30 and 18 give 1224 against 1225. The distance comes first because Shot_CanHitShip
            // is the longer check.
            if (m * m >= dx * dx + dy * dy && Shot_CanHitShip(game, shot, j)) {
                // The last argument is true for a proximity hit and false for a touch in the other
                // pass. The flag set next limits a shot to one such hit per pass.
                Shot_HitShip(game, i, ship, static_cast<std::int16_t>(j), true);
                hit = true;
            }
        }
        if (hit || (Weapon_SeekerFlags(*weapon) & kSeekerFlagSparesAsteroids) != 0) {
            continue;
        }
        // Asteroids add nothing for their own size: with radius 20 the limit is 400, so offsets 12
        // and 16 from the centre just reach it.
        const std::int64_t p2 = static_cast<std::int64_t>(p) * p;
        for (Asteroid& asteroid : game.asteroids) {
            const Shot& shot = game.shots[i];
            const std::int64_t dx = WholePixels(shot.pos_x) - WholePixels(asteroid.x);
            const std::int64_t dy = WholePixels(shot.pos_y) - WholePixels(asteroid.y);
            if (asteroid.in_use && p2 >= dx * dx + dy * dy) {
                Shot_HitAsteroid(game, game.shots[i], asteroid);
                break;
            }
        }
    }
    Shot_RemoveDead(game);
}

bool Ship_ShareFleetRoot(const GameState& game, int a, int b) {
    if (!IsSlot(a) || !IsSlot(b)) {
        return false;
    }
    // A slot compared with itself shares its root, so the answer is true for a == b when the slot
    // is valid.
    return FleetRoot(game, a) == FleetRoot(game, b);
}

bool Ship_GovernmentHasFlag(const GameState& game, const Ship& ship, std::uint16_t bits) {
    const Government* government = Table_AtIndex(game.scenario.governments, ship.government_id);
    // One matching bit is enough when several are passed. A ship without a government record has
    // no flags.
    return government != nullptr && (government->flags_primary & bits) != 0;
}

// Decides by allegiance and state alone whether a shot may strike a ship; distance is left to the
// callers. It changes nothing, and any rule that objects ends it with false, so the order matters
// only for cost and for the slot checks that must precede indexing.
bool Shot_CanHitShip(const GameState& game, const Shot& shot, int slot) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, shot.weapon_index);
    if (weapon == nullptr || weapon->name.empty() || shot.weapon_index >= 256 || !IsSlot(slot) || shot.dead ||
        slot == shot.owner_slot || shot.mode == kModeTargetLost) {
        return false;
    }
    const Ship& ship = ShipAt(game, slot);
    if (!ship.in_use || ship.current_system_id != shot.system_id || IsDown(ship) ||
        ship.pers_def_slot == kAllSeeingPersonalitySlot || ship.ship_class_id < 0 ||
        ship.ship_class_id >= kEscapePodClass) {
        return false;
    }
    // A homing shot passes through everything but its target unless its weapon carries the flag to
    // hit any ship.
    if (weapon->guidance == kGuidanceHoming && (weapon->flags2 & kWeaponFlag2HitsAnyShip) == 0 &&
        slot != shot.target_slot) {
        return false;
    }
    const int owner_slot = shot.owner_slot;
    const bool has_owner = IsSlot(owner_slot);
    // Without a valid owner, a shot that has a target strikes that target only; with neither, it
    // may strike any ship the later rules allow.
    if (!has_owner && IsSlot(shot.target_slot) && slot != shot.target_slot) {
        return false;
    }
    if (has_owner) {
        const Ship& owner = ShipAt(game, owner_slot);
        // The shots of a destroyed or departed ship strike nothing.
        if (owner.current_system_id != shot.system_id || IsDown(owner)) {
            return false;
        }
        // Wingmen of one leader spare each other. The check for -1 keeps two leaderless ships from
        // counting as a squad.
        if (owner.squad_leader_ship_slot != -1 && owner.squad_leader_ship_slot == ship.squad_leader_ship_slot) {
            return false;
        }
        // The range check matters: without it, two ships with no government would share the same
        // negative id and be treated as allies.
        if (owner.government_id >= 0 && owner.government_id <= 255 && owner.government_id == ship.government_id) {
            return false;
        }
        if (owner.origin_stellar_id != -1 && owner.origin_stellar_id == ship.origin_stellar_id) {
            return false;
        }
        const bool in_fleet = Ship_IsInPlayerFleet(game, ship);
        if (ReachesPlayer(game, owner_slot)) {
            const int leader = ship.squad_leader_ship_slot;
            // Spares ships two links below the player, for example slot 9 led by 5 when 5 is led
            // by 0.
            if (in_fleet && IsSlot(leader) && ShipAt(game, leader).squad_leader_ship_slot == 0) {
                return false;
            }
            // The two flags are read from different sides: one from the shooter's government, the
            // other from the target's.
            if (Ship_GovernmentHasFlag(game, owner, kGovernmentFlagSparesOthers) ||
                Ship_GovernmentHasFlag(game, ship, kGovernmentFlagSparedByPlayer) ||
                DudeOffLimits(game, ship.dude_index)) {
                return false;
            }
        }
        // The same courtesy in the other direction: an off-limits shooter cannot hit the player's
        // fleet. A shooter without a dude of its own is judged by its leader's, unless that leader
        // is the player in slot 0.
        if (in_fleet) {
            bool off_limits = false;
            if (owner.dude_index >= 0) {
                off_limits = DudeOffLimits(game, owner.dude_index);
            } else if (owner.squad_leader_ship_slot >= 1 && owner.squad_leader_ship_slot <= kLastSlot) {
                off_limits = DudeOffLimits(game, ShipAt(game, owner.squad_leader_ship_slot).dude_index);
            }
            if (off_limits) {
                return false;
            }
        }
        // Asked at the moment of impact, so shots already in flight also stop hitting when their
        // owner enters this state. The player is exempt.
        if (owner_slot != 0 && owner.ai_state_code == kAiStateHoldsFire) {
            return false;
        }
    }
    // Class and weapon must agree on the bit: marked weapons hit only marked classes, and ordinary
    // weapons only unmarked ones.
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr ||
        ((ship_class->flags & kImmovableBit) != 0) != ((weapon->flags2 & kImmovableBit) != 0)) {
        return false;
    }
    // Here the flag is on the target's government: shots from the player, or from a ship led
    // directly by slot 0, pass through such ships. The player as target is not covered.
    if (slot != 0 && Ship_GovernmentHasFlag(game, ship, kGovernmentFlagSparesOthers) && has_owner &&
        (owner_slot == 0 || ShipAt(game, owner_slot).squad_leader_ship_slot == 0)) {
        return false;
    }
    // Comes last because it walks both leader chains. It also covers the player and direct
    // followers, who share root 0; an ownerless shot has no fleet to compare.
    return !has_owner || !Ship_ShareFleetRoot(game, slot, owner_slot);
}

}  // namespace game
