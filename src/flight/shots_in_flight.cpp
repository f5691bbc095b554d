// Shots, beams and weapon effects in flight.
#include "flight/shots_in_flight.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "ai/ship_queries.hpp"
#include "ai/weapon_aim.hpp"
#include "core/log.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/ship_damage.hpp"
#include "flight/shot_collisions.hpp"
#include "flight/weapon_banks.hpp"
#include "flight/weapon_fire.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr int kLastSlot = 63;
// Dividing a step scale by this gives its sub-ticks, so a step of scale 1.0 holds about 1.587 of
// them.
constexpr float kSubTickScale = 0.63f;  // one 21 ms step, one 60 Hz sub-tick
constexpr std::int16_t kEscapePodClass = 767;
// The threat tally reads this many shots from the front of the list; shots behind them add nothing
// to it.
constexpr std::size_t kThreatScanShots = 128;
// Bounds the walk along squad leaders, so a ring of ships that lead one another still ends.
constexpr int kChainSteps = 63;

// The mode decides how `target_slot` is read: a ship slot in normal mode, an asteroid index in
// decoyed mode. Code that looks the slot up in the ship table must check the mode first.
constexpr std::int16_t kModeNormal = 0;
constexpr std::int16_t kModeDecoyed = 1;
constexpr std::int16_t kModeTargetLost = 998;
constexpr std::int16_t kModeConfused = 999;
// A shot whose life is at or below this value is dropped by FinishShot without submunitions,
// explosion or blast. Ordinary expiry sets life to -1, far above it.
constexpr float kRemoveSilently = -32000.0f;
// Stands in both damage arguments of Ship_ApplyDamage when the call is only a lock warning.
constexpr std::int16_t kWarningDamage = -32000;

// Weapon `flags`.
constexpr std::uint16_t kFlagAnimated = 0x0001;
constexpr std::uint16_t kFlagPierce = 0x0020;
constexpr std::uint16_t kFlagSparesPlayer = 0x0100;
constexpr std::uint16_t kFlagTrailPuffs = 0x0200;
constexpr std::uint16_t kFlagTrailSmoke = 0x0400;
constexpr std::uint16_t kFlagSlowPuffs = 0x0800;
constexpr std::uint16_t kFlagExplodes = 0x8000;
constexpr std::uint16_t kImmovableBit = 0x0400;  // class `flags`, weapon `flags`
// Weapon `flags2`.
constexpr std::uint16_t kFlag2ArmingFrames = 0x0003;
constexpr std::uint16_t kFlag2SeeksNearest = 0x0010;
constexpr std::uint16_t kFlag2NoExpirySplit = 0x0020;
constexpr std::uint16_t kFlag2PlanetBuster = 0x0400;
// Weapon `flags3`.
constexpr std::uint16_t kFlag3AdditiveBlend = 0x0002;
constexpr std::uint16_t kFlag3OneAtATime = 0x0004;
// Seeker flags.
constexpr std::uint16_t kSeekerDecoyable = 0x0002;
constexpr std::uint16_t kSeekerJamReverses = 0x0010;
constexpr std::uint16_t kSeekerLosesPassedTarget = 0x4000;
constexpr std::uint16_t kSeekerTurnsOnOwner = 0x8000;
constexpr std::uint16_t kDudeFlagOffLimits = 0x0100;

// Compared with the age after multiplying by the step scale, so at a steady scale it counts steps:
// the age after n steps is n * s, and the test first holds on step 31.
constexpr float kLockAgeTicks = 30.0f;
// Multiplied by the step scale in the once-per-step steering, but used bare in the sub-tick loop
// of Shot_Guide, where it is an age in the units of the shot's life.
constexpr float kSteerAgeTicks = 15.0f;
constexpr float kPassRange = 250.0f;
constexpr float kPassAngle = 45.0f;
constexpr float kDecoyRange = 200.0f;
constexpr float kDecoyAngle = 15.0f;
constexpr int kConfusionCycle = 300;
constexpr float kDefaultBeamTargetSize = 75.0f;  // a ship without a mask
constexpr float kNoMaskTrailSpread = 16.0f;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

bool IsSlot(int slot) {
    return slot >= 0 && slot <= kLastSlot;
}

// Returns null for an index outside 0..255, a missing record or a record with an empty name, so an
// unnamed weapon counts as no weapon. Callers must handle null.
const Weapon* FindWeapon(const GameState& game, int index) {
    if (index < 0 || index >= 256) {
        return nullptr;
    }
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, index);
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

Ship& ShipAt(GameState& game, int slot) {
    return game.ships[static_cast<std::size_t>(slot)];
}

const Ship& ShipAt(const GameState& game, int slot) {
    return game.ships[static_cast<std::size_t>(slot)];
}

// The sub-ticks of a step of scale `s`, with the rest carried to the next step.
int TakeSubTicks(float s, float& carry) {
    // With s = 1 and no carry the total is 1.587: one sub-tick now, 0.587 kept. The next equal
    // step totals 2.175 and gives two. The carry stays in 0..1 as long as `s` is not negative,
    // which Shot_UpdateAll ensures.
    const float total = s / kSubTickScale + carry;
    const float whole = std::floor(total);
    carry = total - whole;
    return static_cast<int>(whole);
}

// The smaller angle between two directions in degrees, 0..180.
float AngleBetween(float a, float b) {
    // The normalized difference can go the long way round: for 350 and 10 it is 340, which folds
    // back to 20.
    const float d = Angle_NormalizeDegrees(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

// Each call draws from the game's random source, so the conditions that use it put it last and
// draw only when everything else already holds.
bool ChanceOneIn(GameState& game, int n) {
    return Random_UniformBelow(game, n) == 0;
}

// The first jamming type that jams the shot when its target is `target`; -1 none.
int JammingType(GameState& game, const Shot& shot, Ship& target) {
    for (int i = 0; i < 4; ++i) {
        const std::int16_t susceptibility = shot.jam_susceptibility[static_cast<std::size_t>(i)];
        // A susceptibility of 30 needs a jamming strength above 70, and one of 100 yields to any
        // strength above 0. Zero or less means that this type has no effect on the shot.
        if (susceptibility >= 1 && Ship_GetJammingStrength(game, target, i) > 100 - susceptibility) {
            return i;
        }
    }
    return -1;
}

// The owner becomes the target and the shot is left without an owner. From then on the owner's
// exemption from the blast in Shot_Expire and the owner's cloak rules no longer apply to it.
void TurnOnOwner(Shot& shot) {
    shot.target_slot = shot.owner_slot;
    shot.owner_slot = -1;
}

// A shot without an owner is bound by no cloak rules, so the answer is then true.
bool OwnerMayEngage(const GameState& game, const Shot& shot, const Ship& target) {
    return !IsSlot(shot.owner_slot) || Ship_CanEngageUnderCloakRules(game, target, ShipAt(game, shot.owner_slot));
}

// Takes the first effect slot with a negative phase, which marks it free. When all slots are busy
// the puff is simply dropped.
void StartTrailPuff(GameState& game, const Shot& shot, const Weapon& weapon) {
    const auto free_slot = std::find_if(game.weapon_effects.begin(), game.weapon_effects.end(),
                                        [](const WeaponEffect& effect) { return effect.phase < 0.0f; });
    if (free_slot == game.weapon_effects.end()) {
        return;
    }
    WeaponEffect effect;
    effect.x = shot.pos_x;
    effect.y = shot.pos_y;
    effect.phase = 0.0f;
    // Two independent bits make kinds 0 to 3: 1 selects the short forward-and-back sequence, 2
    // selects half speed. Effect_AnimationFrame decodes them, so both places must agree.
    effect.kind = static_cast<std::int16_t>(((weapon.flags & kFlagTrailPuffs) != 0 ? 1 : 0) +
                                            ((weapon.flags & kFlagSlowPuffs) != 0 ? 2 : 0));
    effect.graphic = Weapon_SmokeSet(weapon);
    *free_slot = effect;
}

void AnimateShot(Shot& shot, const Weapon& weapon, float s) {
    if ((weapon.flags & kFlagAnimated) == 0) {
        return;
    }
    const std::int32_t before = shot.anim_frame;
    shot.anim_timer += s;
    // For an animated shot the beam width field holds the time between frames. Below 1 the frame
    // advances on each step, whatever the step's scale.
    const std::int16_t interval = Weapon_BeamWidth(weapon);
    if (interval < 1 || shot.anim_timer >= static_cast<float>(interval)) {
        shot.anim_frame += 1;
        shot.anim_timer = 0.0f;
    }
    // The frame from before the advance is the one shown, so a new shot shows its first frame for
    // a step. The counter only grows here and is not wrapped to the length of the frame set.
    shot.shown_frame = before;
    // With a lifetime of 100 and an arming delay of 10 the shot is unarmed while its life is above
    // 90. If both arming bits are set, it is held on frame 0 until then.
    const bool unarmed = static_cast<float>(Weapon_Lifetime(weapon) - Weapon_ArmingDelay(weapon)) < shot.life;
    if ((weapon.flags2 & kFlag2ArmingFrames) == kFlag2ArmingFrames && unarmed) {
        shot.anim_frame = 0;
        shot.anim_timer = 0.0f;
        shot.shown_frame = 0;
    }
}

// The sign of the rate picks the fade: negative fades in from launch, positive fades out over the
// last 32 units of life, zero keeps the shot at full opacity. `fade_level` carries the progress
// between steps, and `fade_offset` also sets the brightness of trail particles in StepLiveShot.
void FadeShot(Shot& shot, const Weapon& weapon, float s) {
    const float f = Weapon_FadeRate(weapon);
    const float n = shot.fade_level;
    shot.additive = (weapon.flags3 & kFlag3AdditiveBlend) != 0;
    if (f < 0.0f && n < 32.0f) {
        shot.fade_offset = shot.additive ? 32.0f : 32.0f - n;
        // The level counts up to 32 because the rate is negative here. A level of 8 with rate -2
        // and s = 1 gives opacity 0.25 now and level 10 for the next step. From 32 on the last
        // branch takes over.
        shot.opacity = n / 32.0f;
        // An additive shot fades in too; left at its first level it would never be seen.
        shot.fade_level = n - f * s;
    } else if (f > 0.0f && shot.life < 32.0f) {
        // Capped at 31 so that a plain shot keeps an opacity of at least 1/32 while it still
        // lives; an additive one keeps at least 4/32.
        const float level = std::min(n, 31.0f);
        if (shot.additive) {
            shot.fade_offset = 32.0f;
            shot.opacity = std::max(32.0f - n, 4.0f) / 32.0f;
        } else {
            shot.fade_offset = level;
            shot.opacity = (32.0f - level) / 32.0f;
        }
        if (n < 32.0f) {
            shot.fade_level = n + f * s;
        }
    } else {
        shot.opacity = 1.0f;
        shot.fade_offset = shot.additive && f == 0.0f ? 32.0f : 0.0f;
    }
}

// The missile lock warning: the player's homing shot at an NPC outside the fleet tells its target
// once, as soon as the shot is old enough to count as locked.
void WarnLockedTarget(GameState& game, const Shot& shot, const Weapon& weapon, bool locked_before, float s) {
    const int target = shot.target_slot;
    // `locked_before` was taken before this step's ageing and the age below after it, so the
    // warning fires on the one step that crosses the limit. At s = 1 that is the step from age 30
    // to 31.
    if (weapon.guidance != 1 || shot.owner_slot != 0 || target < 1 || target > kLastSlot || shot.mode != kModeNormal ||
        !(s > 0.0f) || locked_before) {
        return;
    }
    Ship& victim = ShipAt(game, target);
    const float age = static_cast<float>(Weapon_Lifetime(weapon)) - shot.life;
    // Ships led directly by the player are ruled out first; the fleet root test then covers longer
    // chains of leaders.
    if (victim.squad_leader_ship_slot == 0 || !(age > kLockAgeTicks * s) || Ship_ShareFleetRoot(game, 0, target)) {
        return;
    }
    // Both damage amounts carry the warning marker, the impact is 0, and the player's slot 0 is
    // named as the attacker.
    Ship_ApplyDamage(game, static_cast<std::int16_t>(target), victim, shot.pos_x, shot.pos_y, 0, kWarningDamage,
                     kWarningDamage, 0, true, true, true, false, Weapon_Reload(weapon), true);
}

// One step of a live shot. The shot is addressed by index: the damage routine may grow nothing
// today, but nothing here holds a reference across a call that could.
void StepLiveShot(GameState& game, std::size_t index, const Weapon& weapon, float s, int trail_ticks, int guide_ticks,
                  bool suppress_trails) {
    {
        Shot& shot = game.shots[index];
        // Later code uses the owner as a table index after a plain range check, so a stray value
        // is turned into "no owner" here.
        if (shot.owner_slot < -1 || shot.owner_slot > kLastSlot) {
            shot.owner_slot = -1;
        }
        if (weapon.guidance == GuidanceCode(WeaponGuidance::PointDefenceShot) || !IsSlot(shot.target_slot)) {
            // Only a normal shot loses its target when the ship is gone. In decoyed mode the
            // number is an asteroid index, and the ship in the slot of that number has nothing to
            // do with it.
            shot.target_slot = -1;
        } else if (shot.mode == kModeNormal && !ShipAt(game, shot.target_slot).in_use) {
            shot.mode = kModeTargetLost;
            shot.target_slot = -1;
        }
    }
    const float lifetime = Weapon_Lifetime(weapon);
    bool locked_before = false;
    {
        Shot& shot = game.shots[index];
        // Must be read before life drops below, or the step that crosses the lock age could not be
        // told from the later ones.
        locked_before = weapon.guidance == 1 && IsSlot(shot.owner_slot) && shot.target_slot >= 1 &&
                        shot.mode == kModeNormal && lifetime - shot.life > kLockAgeTicks * s;
        shot.life -= s;
        // Rounded up, so a shot with 0.2 of life left still counts one tick; taken before the life
        // is replaced by the expiry mark.
        shot.life_ticks = static_cast<std::int32_t>(std::ceil(std::max(shot.life, 0.0f)));
        // An expired shot still moves and animates on this step. The next Shot_UpdateAll sees life
        // at or below zero and hands it to FinishShot, unless something else has removed it by
        // then.
        if (shot.life <= 0.0f) {
            shot.life = -1.0f;
        }
        // Guidance comes before the move, so a changed velocity already counts in this step.
        Shot_Guide(game, shot, s, guide_ticks);
        shot.pos_x += s * shot.vel_x;
        shot.pos_y += s * shot.vel_y;
    }
    {
        // A copy, because the warning runs the damage routine, which takes the whole game state;
        // the reference is fetched anew afterwards.
        const Shot copy = game.shots[index];
        WarnLockedTarget(game, copy, weapon, locked_before, s);
    }
    Shot& shot = game.shots[index];
    AnimateShot(shot, weapon, s);
    FadeShot(shot, weapon, s);
    if (trail_ticks > 0 && s > 0.0f && !suppress_trails) {
        const std::int16_t smoke = Weapon_SmokeSet(weapon);
        // Puffs are made only for smoke sets 0 and 1. One is started per sub-tick, all at the
        // position reached after this step's move.
        if ((weapon.flags & (kFlagTrailPuffs | kFlagTrailSmoke)) != 0 && (smoke == 0 || smoke == 1)) {
            for (int k = 0; k < trail_ticks; ++k) {
                StartTrailPuff(game, shot, weapon);
            }
        }
        if (Weapon_TrailParticles(weapon) > 0) {
            const float spread = shot.half_width > 0.0f ? shot.half_width : kNoMaskTrailSpread;
            const auto brightness = static_cast<std::int16_t>(32.0f - shot.fade_offset);
            for (int k = 0; k < trail_ticks; ++k) {
                Particle_SpawnTrail(game, shot.pos_x, shot.pos_y, shot.weapon_index, shot.heading, spread, brightness);
            }
        }
    }
    if (Weapon_Decay(weapon) > 0) {
        shot.decay_timer += s;
        // The timer has to exceed the decay value and then restarts from zero, dropping the
        // excess. With a decay of 5 and s = 1 the count rises on each sixth step.
        if (shot.decay_timer > static_cast<float>(Weapon_Decay(weapon))) {
            shot.decay_steps = static_cast<std::int16_t>(shot.decay_steps + 1);
            shot.decay_timer = 0.0f;
        }
    }
    // Resets the owner's cooldown for this weapon to the full reload on each step the shot lives,
    // so the reload only starts to run down once the shot is gone.
    if ((weapon.flags3 & kFlag3OneAtATime) != 0 && IsSlot(shot.owner_slot)) {
        ShipAt(game, shot.owner_slot).weapon_banks[static_cast<std::size_t>(shot.weapon_index)].cooldown =
            Weapon_Reload(weapon);
    }
}

// Ends a shot whose life ran out: submunitions first, then the explosion and blast, then the dead
// mark. The entry stays in the list until Shot_RemoveDead, so indices hold for the rest of the
// pass.
void FinishShot(GameState& game, std::size_t index, const Weapon& weapon) {
    // Releasing submunitions appends to the shot list and may move it in memory, so the work is
    // done on a copy and the entry is looked up again by index before it is marked.
    const Shot copy = game.shots[index];
    if (copy.life > kRemoveSilently) {
        if (weapon.submunition_count > 0 && (weapon.flags2 & kFlag2NoExpirySplit) == 0) {
            Shot_SpawnSubmunitions(game, copy, copy.target_slot);
        }
        Shot_Expire(game, copy, weapon);
    }
    Shot& shot = game.shots[index];
    shot.life = -2.0f;
    shot.life_ticks = 0;
    shot.dead = true;
}

void StepEffects(GameState& game, float s) {
    for (WeaponEffect& effect : game.weapon_effects) {
        if (effect.phase < 0.0f) {
            continue;
        }
        // A quarter of a frame per unit of scale: an eight-frame effect at full speed lasts 32
        // units, at half speed 64. When its frames run out the phase goes to -1, which frees the
        // slot for StartTrailPuff.
        effect.phase += s * 0.25f;
        if (Effect_AnimationFrame(effect) < 0) {
            effect.phase = -1.0f;
        }
    }
}

// Follows squad leaders from `slot` and reports whether the chain arrives at slot 0, the player.
// Slot 0 itself counts; a chain that leaves the slot range or runs in a ring gives false.
bool ReachesPlayer(const GameState& game, int slot) {
    int current = slot;
    for (int step = 0; step <= kChainSteps && IsSlot(current); ++step) {
        if (current == 0) {
            return true;
        }
        current = ShipAt(game, current).squad_leader_ship_slot;
    }
    return false;
}

// An index without a record counts as not off limits.
bool DudeOffLimits(const GameState& game, std::int16_t dude_index) {
    const DudeDef* dude = Table_AtIndex(game.scenario.dude_defs, dude_index);
    return dude != nullptr && (Dude_Flags(*dude) & kDudeFlagOffLimits) != 0;
}

// `intended` tells Beam_HitShip whether the ship struck is the one that was aimed at or merely
// stood in the way.
struct BeamAim {
    int hit = -1;  // ship slot struck, -1 none
    bool intended = false;
};

// Settles the beam's direction, finds the nearest permitted ship within a narrow cone around it,
// and sets the end point, cut short at that ship. It deals no damage; Beam_UpdateAll does that
// with the result. A beam without an owner keeps its stored angle and strikes no ship.
BeamAim AimBeamAtShips(GameState& game, Beam& beam, const Weapon& weapon) {
    BeamAim aim;
    const int owner_slot = beam.owner_slot;
    float angle = beam.angle;
    if (IsSlot(owner_slot)) {
        const Ship& owner = ShipAt(game, owner_slot);
        // Fixed beams, and turning beams without a target, point where the owner faces. A ship's
        // heading is in radians, while shot and beam angles are in degrees, hence the conversion.
        if (weapon.guidance == GuidanceCode(WeaponGuidance::Beam) || !IsSlot(beam.target_slot)) {
            angle = static_cast<float>(owner.heading * 180.0 / std::numbers::pi);
        } else {
            const Ship& target = ShipAt(game, beam.target_slot);
            angle = Angle_BearingDegrees(beam.start_x, beam.start_y, target.pos_x, target.pos_y);
            // The beam still gets an end point, but a life of -1 stops its damage ticks and clears
            // the slot at the end of this update.
            if (!target.in_use) {
                beam.life = -1;
            }
        }
    }
    const int inaccuracy = Weapon_Inaccuracy(weapon);
    if (weapon.guidance != GuidanceCode(WeaponGuidance::PointDefenceBeam) && inaccuracy > 0) {
        // An inaccuracy of 5 gives a whole offset from -5 to +4 degrees. It is drawn anew on each
        // update, so the beam jitters while it burns.
        angle += static_cast<float>(Random_UniformBelow(game, 2 * inaccuracy) - inaccuracy);
    }
    float length = weapon.beam_length;
    if (IsSlot(owner_slot)) {
        const Ship& owner = ShipAt(game, owner_slot);
        double best = -1.0;
        for (int j = 0; j <= kLastSlot; ++j) {
            const Ship& ship = ShipAt(game, j);
            if (!Beam_CanHitShip(game, owner, owner_slot, ship, j, weapon)) {
                continue;
            }
            // With the size at 75, `w` is 49: the reach grows by 25 beyond the beam's length, and
            // the cone is 490 / 32 = 15 degrees to either side.
            const float size = kDefaultBeamTargetSize;
            const int w = static_cast<int>(size * 0.66f);
            const double dx = static_cast<double>(ship.pos_x) - beam.start_x;
            const double dy = static_cast<double>(ship.pos_y) - beam.start_y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > (w + 1) / 2 + weapon.beam_length) {
                continue;
            }
            const float bearing = Angle_BearingDegrees(beam.start_x, beam.start_y, ship.pos_x, ship.pos_y);
            if (AngleBetween(bearing, angle) > static_cast<float>(w * 10 / 32)) {
                continue;
            }
            // The nearest ship wins, and on equal distance the lower slot. The drawn length stops
            // 15 short of the ship's centre, so a ship 200 away gives 185, and it is held at zero
            // for a ship closer than that.
            if (best < 0.0 || d < best) {
                best = d;
                aim.hit = j;
                length = std::max(std::trunc(static_cast<float>(d) - size * 0.2f), 0.0f);
            }
        }
        if (aim.hit >= 0) {
            // Without a target of its own the beam is judged by the owner's primary target.
            const int intended = beam.target_slot >= 0 ? beam.target_slot : owner.primary_target_ship_slot;
            aim.intended = aim.hit == intended;
        }
    }
    // Angle 0 points toward negative y and 90 toward positive x, the same convention as for shots.
    const double radians = angle * kRadiansPerDegree;
    beam.end_x = beam.start_x + static_cast<float>(length * std::sin(radians));
    beam.end_y = beam.start_y - static_cast<float>(length * std::cos(radians));
    return aim;
}

}  // namespace

// Runs one step for the shots of the player's system: live ones are guided, moved and animated,
// spent ones finished. Only then are dead entries removed and effects aged. `game.player` must be
// set.
void Shot_UpdateAll(GameState& game, float s, bool suppress_trails) {
    s = std::max(s, 0.0f);
    game.step_scale = s;
    game.step_counter = static_cast<std::int16_t>(game.step_counter + 1);
    // Trails and guidance keep separate carries, so each rounds to whole sub-ticks without
    // disturbing the other.
    const int trail_ticks = TakeSubTicks(s, game.trail_tick_carry);
    const int guide_ticks = TakeSubTicks(s, game.guide_tick_carry);
    // Advanced for the whole step before any shot is guided; Shot_Guide counts back from it to
    // recover the number of each sub-tick.
    game.tick_counter = static_cast<std::int16_t>(game.tick_counter + guide_ticks);

    const std::int16_t system = game.player->current_system_id;
    // Submunitions released during the pass wait for the next step.
    const std::size_t count = game.shots.size();
    for (std::size_t i = 0; i < count; ++i) {
        Shot& shot = game.shots[i];
        if (shot.dead) {
            continue;
        }
        const Weapon* weapon = FindWeapon(game, shot.weapon_index);
        // There is no weapon data to expire it with, so the shot goes without explosion or
        // submunitions.
        if (weapon == nullptr) {
            shot.dead = true;
            continue;
        }
        // Shots elsewhere stand still: their life does not run either until the player is in their
        // system.
        if (shot.system_id != system) {
            continue;
        }
        if (shot.life > 0.0f) {
            StepLiveShot(game, i, *weapon, s, trail_ticks, guide_ticks, suppress_trails);
        } else {
            FinishShot(game, i, *weapon);
        }
    }
    // Entries are compacted only after the loop, because the loop and the functions it calls
    // address shots by index.
    Shot_RemoveDead(game);
    StepEffects(game, s);
}

// Steers a shot in two rhythms: homing toward a ship runs once per step scaled by `s`, while
// retargeting, decoys, confusion, rocket thrust and the drift of dropped weapons run once per
// whole sub-tick. With no whole sub-ticks only the homing part acts.
void Shot_Guide(GameState& game, Shot& shot, float s, int whole_ticks) {
    const Weapon* weapon = FindWeapon(game, shot.weapon_index);
    if (weapon == nullptr || weapon->guidance == GuidanceCode(WeaponGuidance::PointDefenceShot)) {
        return;
    }
    const std::uint16_t seeker = Weapon_SeekerFlags(*weapon);
    const float age = static_cast<float>(Weapon_Lifetime(*weapon)) - shot.life;
    const int n = std::max(whole_ticks, 0);
    const bool homing = weapon->guidance == GuidanceCode(WeaponGuidance::Homing);

    // Retargeting: jamming and the cloak rules may turn a missile on its owner.
    for (int k = 0; k < n && homing && shot.mode == kModeNormal && age > kSteerAgeTicks * s && IsSlot(shot.target_slot);
         ++k) {
        // Fetched again on each pass, since a turn on the owner changes the target.
        Ship& target = ShipAt(game, shot.target_slot);
        bool turned = false;
        // Tried once per sub-tick, so the odds do not depend on the step length: 1 in 500 while
        // jammed, and 1 in 1000 below while the cloak rules forbid the target.
        if (JammingType(game, shot, target) >= 0 && (seeker & kSeekerTurnsOnOwner) != 0 && ChanceOneIn(game, 500)) {
            TurnOnOwner(shot);
            turned = true;
        }
        if (!turned && IsSlot(shot.owner_slot) && !OwnerMayEngage(game, shot, target) &&
            (seeker & kSeekerTurnsOnOwner) != 0 && ChanceOneIn(game, 1000)) {
            TurnOnOwner(shot);
        }
    }

    // Homing steering, once per step.
    if (homing && shot.mode == kModeNormal) {
        const int target_slot = shot.target_slot;
        // A shot with no target also passes: its desired heading is its own, so it holds course.
        // If the target has left the system, heading and velocity are left untouched.
        const bool steerable = target_slot == -1 || (IsSlot(target_slot) && ShipAt(game, target_slot).in_use &&
                                                     ShipAt(game, target_slot).current_system_id == shot.system_id);
        if (steerable) {
            float desired = shot.heading;
            float rate = Weapon_GuidedTurn(*weapon);
            if (IsSlot(target_slot)) {
                Ship& target = ShipAt(game, target_slot);
                desired = Angle_BearingDegrees(shot.pos_x, shot.pos_y, target.pos_x, target.pos_y);
                if (JammingType(game, shot, target) >= 0 && rate > 0.0f) {
                    // A negative rate makes Shot_TurnToward steer away from the target; zero
                    // leaves the shot on its heading.
                    rate = (seeker & kSeekerJamReverses) != 0 ? -rate : 0.0f;
                }
                // Comes after the jamming test, so a target hidden by the cloak rules stops the
                // turn even where jamming would have reversed it.
                if (!OwnerMayEngage(game, shot, target)) {
                    rate = 0.0f;
                }
                // The target counts as passed when it lies within 250 on both axes yet more than
                // 45 degrees off the nose.
                if ((seeker & kSeekerLosesPassedTarget) != 0 && std::fabs(target.pos_x - shot.pos_x) < kPassRange &&
                    std::fabs(target.pos_y - shot.pos_y) < kPassRange &&
                    AngleBetween(desired, shot.heading) > kPassAngle) {
                    // It overshot: no turning back, it flies on straight.
                    shot.target_slot = -1;
                }
            }
            // Until this age the shot keeps its launch velocity, even if it already has a target.
            if (age > kSteerAgeTicks * s) {
                Shot_TurnToward(shot, desired, rate, s);
                Shot_SetVelocityFromHeading(*weapon, shot);
            }
        }
    }

    for (int k = 0; k < n; ++k) {
        bool decoyed = false;
        // One sub-tick in ten, on average, looks for a decoy. The first asteroid in list order
        // within 200 on both axes and 15 degrees of the nose is taken, not the nearest.
        if (homing && shot.mode == kModeNormal && (seeker & kSeekerDecoyable) != 0 && ChanceOneIn(game, 10)) {
            for (std::size_t a = 0; a < game.asteroids.size(); ++a) {
                const Asteroid& rock = game.asteroids[a];
                if (!rock.in_use || std::fabs(rock.x - shot.pos_x) > kDecoyRange ||
                    std::fabs(rock.y - shot.pos_y) > kDecoyRange) {
                    continue;
                }
                if (AngleBetween(Angle_BearingDegrees(shot.pos_x, shot.pos_y, rock.x, rock.y), shot.heading) <=
                    kDecoyAngle) {
                    shot.mode = kModeDecoyed;
                    // From here on the field holds an asteroid index. `decoyed` puts off the first
                    // turn toward it to the next sub-tick.
                    shot.target_slot = static_cast<std::int16_t>(a);
                    decoyed = true;
                    break;
                }
            }
        }
        if (shot.mode == kModeConfused) {
            if (age > kSteerAgeTicks) {
                // Recovers the counter as it stood at sub-tick k: with the counter at 302 and n =
                // 3 the passes see phases 0, 1 and 2. The second modulo keeps the phase in 0..299
                // after the 16-bit counter has wrapped to negative values.
                const int phase =
                    ((game.tick_counter - n + 1 + k) % kConfusionCycle + kConfusionCycle) % kConfusionCycle;
                const float turn = Weapon_GuidedTurn(*weapon);
                // Half of the cycle turns one way and half the other, so the shot weaves. Confused
                // shots with the same turn sign swing together, because they share the counter.
                shot.heading += phase < kConfusionCycle / 2 ? -turn : turn;
            }
            Shot_SetVelocityFromHeading(*weapon, shot);
            // The one way out of confusion here: the shot becomes a normal one again, with its
            // former owner as the target.
            if ((seeker & kSeekerTurnsOnOwner) != 0 && IsSlot(shot.owner_slot) && ChanceOneIn(game, 1000)) {
                TurnOnOwner(shot);
                shot.mode = kModeNormal;
            }
        } else if (shot.mode != kModeNormal && shot.mode != kModeTargetLost && !decoyed) {
            float desired = shot.heading;
            if (shot.mode == kModeDecoyed) {
                const int a = shot.target_slot;
                if (a >= 0 && static_cast<std::size_t>(a) < game.asteroids.size() &&
                    game.asteroids[static_cast<std::size_t>(a)].in_use) {
                    const Asteroid& rock = game.asteroids[static_cast<std::size_t>(a)];
                    desired = Angle_BearingDegrees(shot.pos_x, shot.pos_y, rock.x, rock.y);
                } else {
                    // The asteroid is gone. The mode stays decoyed, but with no target the shot
                    // flies on along its heading.
                    shot.target_slot = -1;
                }
            }
            if (age > kSteerAgeTicks) {
                // The factor is 1 because each pass is already one whole sub-tick; the step scale
                // must not be applied again.
                Shot_TurnToward(shot, desired, Weapon_GuidedTurn(*weapon), 1.0f);
            }
            Shot_SetVelocityFromHeading(*weapon, shot);
        }
        if (weapon->guidance == GuidanceCode(WeaponGuidance::Rocket)) {
            const double radians = shot.heading * kRadiansPerDegree;
            // Each sub-tick keeps 95 percent of the velocity and adds 5 percent of full thrust
            // along the heading. With a speed of 1000 a rocket at rest reaches 0.5, then 0.975,
            // and closes in on 10.
            const double push = 5.0 * weapon->speed / 100.0;
            shot.vel_x = static_cast<float>((push * std::sin(radians) + 95.0 * shot.vel_x) / 100.0);
            shot.vel_y = static_cast<float>((-push * std::cos(radians) + 95.0 * shot.vel_y) / 100.0);
        } else if (weapon->guidance == GuidanceCode(WeaponGuidance::Dropped) &&
                   (shot.vel_x != 0.0f || shot.vel_y != 0.0f)) {
            const int drift = Angle_WrapWholeDegrees(Angle_BearingDegrees(0.0f, 0.0f, shot.vel_x, shot.vel_y));
            const int heading = Angle_WrapWholeDegrees(shot.heading);
            // The nose of a dropped weapon swings toward its direction of travel by one degree per
            // sub-tick, the shorter way round, and clockwise when exactly opposite. Its velocity
            // is not changed.
            const int difference = ((drift - heading) % 360 + 360) % 360;
            if (difference != 0) {
                shot.heading += difference < 181 ? 1.0f : -1.0f;
            }
        }
    }
}

void Shot_TurnToward(Shot& shot, float desired, float rate, float factor) {
    const float e = static_cast<float>(Angle_WrapWholeDegrees(shot.heading));
    const float g = AngleBetween(e, desired);
    // Within one turn's width the heading is left alone, which stops the shot from swinging to and
    // fro across its target. The width is the whole part of the rate, not scaled by `factor`.
    if (g <= static_cast<float>(static_cast<int>(std::fabs(rate)))) {
        return;
    }
    // At heading 350 with desired 10 the difference is 20, so a rate of 3 gives 353. A rate of -3
    // gives 347, away from the target. The result may leave 0..360 and is normalized by
    // Shot_SetVelocityFromHeading.
    const bool clockwise = Angle_NormalizeDegrees(desired - e) < 181.0f;
    shot.heading += clockwise ? rate * factor : -rate * factor;
}

void Shot_SetVelocityFromHeading(const Weapon& weapon, Shot& shot) {
    shot.heading = Angle_NormalizeDegrees(shot.heading);
    const float v = weapon.speed / 100.0f;
    // Direction uses whole degrees, so a heading of 45.9 flies as 45, while the fraction stays in
    // the heading for later turns. Speed is in hundredths: 450 moves 4.5 per unit of scale.
    const double theta = std::trunc(shot.heading) * kRadiansPerDegree;
    // The absolute value keeps the clamp bounds in order for a negative speed.
    const float limit = std::fabs(v);
    shot.vel_x = std::clamp(static_cast<float>(std::sin(theta) * v), -limit, limit);
    shot.vel_y = std::clamp(static_cast<float>(-std::cos(theta) * v), -limit, limit);
}

// `parent` is taken by value because Shot_Spawn can grow the shot list, which would leave a
// reference into it dangling.
void Shot_SpawnSubmunitions(GameState& game, Shot parent, int target) {
    const Weapon* parent_weapon = FindWeapon(game, parent.weapon_index);
    if (parent_weapon == nullptr) {
        return;
    }
    const int sub_type = Weapon_SubmunitionType(*parent_weapon);
    const Weapon* sub = FindWeapon(game, sub_type);
    const int count = parent_weapon->submunition_count;
    const int limit = parent_weapon->submunition_limit;
    // With a limit of 2, shots of generation 0 and 1 split and those of generation 2 do not. A
    // limit below 1 sets no bound.
    if (sub == nullptr || count <= 0 || (limit >= 1 && parent.generation >= limit)) {
        return;
    }
    // One sound for the whole burst; the children are spawned separately below.
    if (sub->sound >= 0 && sub->sound < 256) {
        game.weapon_sound_requests.push_back({sub->sound, parent.pos_x, parent.pos_y, 4, (sub->flags & 0x0010) != 0});
    }
    const bool point_defence_parent = parent_weapon->guidance == GuidanceCode(WeaponGuidance::PointDefenceShot);
    const int spread = Weapon_SubmunitionSpread(*parent_weapon);
    for (int i = 0; i < count; ++i) {
        const int index = Shot_Spawn(game, parent.owner_slot, target, sub_type, true, true);
        // No shot could be made, so the burst ends here; the children already released remain.
        if (index < 0) {
            break;
        }
        Shot& shot = game.shots[static_cast<std::size_t>(index)];
        shot.pos_x = parent.pos_x;
        shot.pos_y = parent.pos_y;
        shot.vel_x = 0.0f;
        shot.vel_y = 0.0f;
        shot.generation = static_cast<std::int16_t>(parent.generation + 1);
        shot.heading = parent.heading;
        int aim = target;
        if (point_defence_parent) {
            // Children of a point-defence shot take over the parent's own target and its heading
            // instead of being aimed at a ship.
            aim = parent.target_slot;
        } else if ((sub->flags2 & kFlag2SeeksNearest) != 0) {
            // The search replaces the target passed in. If no ship qualifies, the child has no
            // target and keeps the parent's heading. On equal distance the lower slot wins.
            aim = -1;
            std::int64_t best = 0;
            const std::int16_t system = game.player->current_system_id;
            for (int j = 0; j <= kLastSlot; ++j) {
                const Ship& ship = ShipAt(game, j);
                if (!ship.in_use || ship.current_system_id != system || !Shot_CanHitShip(game, shot, j)) {
                    continue;
                }
                // Whole coordinates in 64 bits, so the squares cannot overflow at map distances.
                const std::int64_t dx = static_cast<std::int64_t>(ship.pos_x) - static_cast<std::int64_t>(shot.pos_x);
                const std::int64_t dy = static_cast<std::int64_t>(ship.pos_y) - static_cast<std::int64_t>(shot.pos_y);
                const std::int64_t d2 = dx * dx + dy * dy;
                if (aim < 0 || d2 < best) {
                    aim = j;
                    best = d2;
                }
            }
        }
        shot.target_slot = static_cast<std::int16_t>(aim);
        if (!point_defence_parent && IsSlot(aim)) {
            const Ship& aimed_at = ShipAt(game, aim);
            shot.heading = Angle_BearingDegrees(shot.pos_x, shot.pos_y, aimed_at.pos_x, aimed_at.pos_y);
        }
        // A negative spread is an even fan around the aim: -10 with five children gives -20, -10,
        // 0, 10 and 20 degrees. The half width is a whole number, so four children 5 apart get -7,
        // -2, 3 and 8.
        if (spread < 0) {
            const int step = -spread;
            shot.heading = shot.heading - static_cast<float>(((count - 1) * step) / 2) + static_cast<float>(i * step);
        } else if (spread > 0) {
            // A positive spread scatters each child on its own: 10 gives a whole offset from -10
            // to +10.
            shot.heading += static_cast<float>(Random_UniformBelow(game, 2 * spread + 1) - spread);
        }
        shot.heading = Angle_NormalizeDegrees(shot.heading);
        // Rockets start with the parent's velocity and gain their own thrust in Shot_Guide; other
        // children leave at full speed at once.
        if (sub->guidance == GuidanceCode(WeaponGuidance::Rocket)) {
            shot.vel_x = parent.vel_x;
            shot.vel_y = parent.vel_y;
        } else {
            const double theta = std::trunc(shot.heading) * kRadiansPerDegree;
            shot.vel_x = static_cast<float>(std::sin(theta) * sub->speed / 100.0);
            shot.vel_y = static_cast<float>(-std::cos(theta) * sub->speed / 100.0);
        }
    }
}

void Shot_Expire(GameState& game, const Shot& shot, const Weapon& weapon) {
    // Without the explosion flag the shot leaves at most a visual explosion and harms no ship.
    if ((weapon.flags & kFlagExplodes) == 0) {
        if (Weapon_ExplosionType(weapon) > 0) {
            Explosion_SpawnDelayed(game, shot.pos_x, shot.pos_y, 0, 0);
        }
        return;
    }
    const std::int16_t radius = Weapon_BlastRadius(weapon);
    Explosion_Spawn(game, shot.pos_x, shot.pos_y, static_cast<std::uint16_t>(Weapon_ExplosionType(weapon)), radius,
                    true);
    // The explosion is already shown by now; a zero radius or a planet-buster ends here without
    // touching ships.
    if (radius <= 0 || (weapon.flags2 & kFlag2PlanetBuster) != 0) {
        return;
    }
    // Only the player can be caught in the blast of a shot of their own, and only if the weapon
    // does not spare them. Other owners are skipped in the loop.
    const bool owner_hit = shot.owner_slot == 0 && (weapon.flags & kFlagSparesPlayer) == 0;
    for (int j = 0; j <= kLastSlot; ++j) {
        Ship& ship = ShipAt(game, j);
        // A blast strikes only in its own system, whatever other ships stand at those coordinates.
        if (!ship.in_use || ship.current_system_id != shot.system_id || ship.ship_class_id < 0 ||
            ship.ship_class_id >= kEscapePodClass || (j == shot.owner_slot && !owner_hit)) {
            continue;
        }
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        if (ship_class != nullptr && (ship_class->flags & kImmovableBit) != 0) {
            continue;
        }
        // The blast area is a square: with a radius of 50, a ship 50 away on both axes is still
        // struck, though about 71 away in a straight line.
        if (std::fabs(ship.pos_x - shot.pos_x) > radius || std::fabs(ship.pos_y - shot.pos_y) > radius) {
            continue;
        }
        // The weapon's full damage is passed for each ship in the square; only the ionization that
        // follows is asked for by distance.
        Ship_ApplyDamage(game, static_cast<std::int16_t>(j), ship, shot.pos_x, shot.pos_y, Weapon_Impact(weapon),
                         Weapon_MassDamage(weapon), Weapon_EnergyDamage(weapon), shot.owner_slot, false, false,
                         shot.no_kill, (weapon.flags & kFlagPierce) != 0, Weapon_Reload(weapon), false);
        Ship_AddBlastIonization(ship, weapon, BlastIonization::ByDistance, shot.pos_x, shot.pos_y);
    }
}

// Closes the gaps left by dead shots in place, keeping the order of the live ones, and corrects
// the beams that hold shot indices. If shots 0 and 2 live and 1 is dead, a beam on 2 now follows 1
// and a beam on 1 gets the removed mark. Other indices or references into the list do not survive
// the call.
void Shot_RemoveDead(GameState& game) {
    std::vector<Shot>& shots = game.shots;
    const auto first_dead = std::find_if(shots.begin(), shots.end(), [](const Shot& shot) { return shot.dead; });
    if (first_dead == shots.end()) {
        return;
    }
    // The point-defence beams that follow a shot, by the index of their shot.
    std::array<std::pair<std::int16_t, std::size_t>, kBeamSlotCount> followers{};
    std::size_t follower_count = 0;
    for (std::size_t b = 0; b < game.beams.size(); ++b) {
        const Beam& beam = game.beams[b];
        if (beam.life >= -1 && beam.target_shot >= 0 && static_cast<std::size_t>(beam.target_shot) < shots.size()) {
            followers[follower_count++] = {beam.target_shot, b};
        }
    }
    // Sorted by shot index, the followers can be matched in one walk alongside the shots.
    std::sort(followers.begin(), followers.begin() + static_cast<std::ptrdiff_t>(follower_count));
    const auto start = static_cast<std::size_t>(first_dead - shots.begin());
    std::size_t next_follower = 0;
    while (next_follower < follower_count && static_cast<std::size_t>(followers[next_follower].first) < start) {
        ++next_follower;  // before the first dead shot nothing moves
    }
    std::size_t write = start;
    for (std::size_t read = start; read < shots.size(); ++read) {
        const bool dead = shots[read].dead;
        // Several beams may follow the same shot, hence a loop. `write` is the place the shot is
        // about to take, so this must run before it is advanced.
        while (next_follower < follower_count && static_cast<std::size_t>(followers[next_follower].first) == read) {
            game.beams[followers[next_follower].second].target_shot =
                dead ? kRemovedShotTarget : static_cast<std::int16_t>(write);
            ++next_follower;
        }
        if (!dead) {
            if (write != read) {
                shots[write] = shots[read];
            }
            ++write;
        }
    }
    shots.resize(write);
}

// A chain of refusals, from plain facts (own ship, unused slot, other system, escape pod) through
// weapon type and fleet ties to the off-limits rules, which work in both directions between the
// player's side and flagged ships.
bool Beam_CanHitShip(const GameState& game, const Ship& owner, int owner_slot, const Ship& ship, int slot,
                     const Weapon& weapon) {
    if (slot == owner_slot || !ship.in_use || ship.current_system_id != owner.current_system_id ||
        ship.ship_class_id == kEscapePodClass) {
        return false;
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    const bool immovable = ship_class != nullptr && (ship_class->flags & kImmovableBit) != 0;
    // The bits must match: a weapon with the bit strikes only immovable ships, one without it only
    // the others.
    if (immovable != ((weapon.flags & kImmovableBit) != 0)) {
        return false;
    }
    // Spares the owner's direct followers, and any follower within the player's fleet when the
    // owner belongs to it too.
    if (ship.squad_leader_ship_slot != -1 &&
        (ship.squad_leader_ship_slot == owner_slot ||
         (Ship_IsInPlayerFleet(game, ship) && Ship_IsInPlayerFleet(game, owner)))) {
        return false;
    }
    if (slot == owner.squad_leader_ship_slot) {
        return false;
    }
    if (ReachesPlayer(game, owner_slot) && DudeOffLimits(game, ship.dude_index)) {
        return false;
    }
    // From here on the target is the player or one of the player's fleet; any other ship has
    // passed all the tests.
    if (slot != 0 && !Ship_IsInPlayerFleet(game, ship)) {
        return true;
    }
    // The owner's own record decides if it has one; otherwise its direct leader's does. Ships
    // marked off limits may not strike the player's side.
    if (owner.dude_index >= 0) {
        return !DudeOffLimits(game, owner.dude_index);
    }
    const int leader = owner.squad_leader_ship_slot;
    return !(IsSlot(leader) && DudeOffLimits(game, ShipAt(game, leader).dude_index));
}

// For each beam in use: attach the start to the owner, settle the end point and what is struck,
// deal the damage ticks that are due, and clear the slot once life falls below zero.
void Beam_UpdateAll(GameState& game, float s) {
    s = std::max(s, 0.0f);
    for (Beam& beam : game.beams) {
        if (beam.life < -1) {
            continue;
        }
        if (IsSlot(beam.owner_slot)) {
            const Ship& owner = ShipAt(game, beam.owner_slot);
            beam.start_x = owner.pos_x;
            beam.start_y = owner.pos_y;
            const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, owner.ship_class_id);
            if (ship_class != nullptr && beam.exit_type >= 0 && beam.exit_type <= 3 && beam.exit_point >= 0 &&
                beam.exit_point <= 3) {
                // The offset is looked up by the heading of the ship's displayed frame, so the
                // beam leaves from the drawn weapon port.
                ShipAnimation_ApplyExitOffset(*ship_class, beam.start_x, beam.start_y,
                                              Ship_FrameHeadingDegrees(owner, ship_class->frames_per_set),
                                              beam.exit_type, beam.exit_point);
            }
        }
        const Weapon* weapon = FindWeapon(game, beam.weapon_index);
        int burnt_shot = -1;
        BeamAim aim;
        if (beam.kind == 1 && beam.target_shot >= 0) {
            const auto t = static_cast<std::size_t>(beam.target_shot);
            // The shot it was burning is gone, so the beam ends in this update without dealing a
            // tick.
            if (t >= game.shots.size() || game.shots[t].dead || game.shots[t].life < 0.0f) {
                beam.life = -1;
                beam.target_shot = -1;
            } else {
                beam.end_x = game.shots[t].pos_x;
                beam.end_y = game.shots[t].pos_y;
                burnt_shot = static_cast<int>(t);
            }
        } else if (weapon == nullptr) {
            // A beam without a weapon record is tied to its target and needs no aiming; it strikes
            // that ship as long as the ship is in use.
            if (IsSlot(beam.target_slot)) {
                const Ship& target = ShipAt(game, beam.target_slot);
                beam.end_x = target.pos_x;
                beam.end_y = target.pos_y;
                aim.hit = target.in_use ? beam.target_slot : -1;
                aim.intended = true;
            }
        } else {
            aim = AimBeamAtShips(game, beam, *weapon);
        }

        int ticks = 0;
        // A new beam deals exactly one tick at once, however short or long the step. Later ticks
        // come from the accumulated timer, whose fraction is kept.
        if (beam.fresh) {
            beam.fresh = false;
            ticks = 1;
        } else {
            // The timer runs either in units of the step scale or in sub-ticks; at s = 1 the
            // latter adds about 1.587.
            beam.damage_timer += game.weapon_cadence ? s : s / kSubTickScale;
            const float whole = std::floor(beam.damage_timer);
            if (whole >= 1.0f) {
                ticks = static_cast<int>(whole);
                beam.damage_timer -= whole;
            }
        }
        for (int k = 0; k < ticks && beam.life >= 0; ++k) {
            // With a falloff of 10 the sixth tick in this state ends the beam, so it deals five
            // more ticks after its life has reached 0.
            if (beam.life == 0 && weapon != nullptr && Weapon_Decay(*weapon) > 0) {
                // A decaying beam lingers at its last tick until its falloff runs out.
                beam.tail_ticks = static_cast<std::int16_t>(beam.tail_ticks + 1);
                if (Weapon_Falloff(*weapon) + beam.tail_ticks >= 16) {
                    beam.life = -1;
                }
            } else {
                beam.life = static_cast<std::int16_t>(beam.life - 1);
            }
            // Life drops before the damage is dealt, so a beam that starts with a life of 3
            // strikes at 2, 1 and 0: three times.
            if (beam.life < 0) {
                break;
            }
            if (burnt_shot >= 0) {
                Shot& shot = game.shots[static_cast<std::size_t>(burnt_shot)];
                if (shot.dead || shot.life < 0.0f || weapon == nullptr) {
                    continue;
                }
                // Energy 5 and mass 2 burn 3 + 2 = 5 per tick. A durability of 8 goes to 3, then
                // to -2, and the tick after that destroys the shot.
                if (shot.durability >= 1) {
                    const int burn = (Weapon_EnergyDamage(*weapon) + 1) / 2 + Weapon_MassDamage(*weapon);
                    shot.durability = static_cast<std::int16_t>(shot.durability - burn);
                } else {
                    // Marked dead only: the entry stays until the next Shot_RemoveDead, and
                    // Shot_UpdateAll skips it, so it neither explodes nor splits.
                    shot.dead = true;
                    shot.life = 0.0f;
                }
            } else if (aim.hit >= 0 && ShipAt(game, aim.hit).in_use) {
                Beam_HitShip(game, beam.owner_slot, static_cast<std::int16_t>(aim.hit), beam.weapon_index, beam.end_x,
                             beam.end_y, beam.no_kill, aim.intended);
            }
        }
        if (beam.life < 0) {
            beam = Beam{};
        }
    }
}

// Rebuilds each ship's threat from the live shots that home on it now. The sum replaces the old
// value, so a ship with nothing inbound returns to zero.
void Ship_TallyInboundThreats(GameState& game) {
    std::array<std::int32_t, kShipSlotCount> threat{};
    const std::size_t scanned = std::min(game.shots.size(), kThreatScanShots);
    for (std::size_t i = 0; i < scanned; ++i) {
        const Shot& shot = game.shots[i];
        // Only in normal mode is the target a ship slot; decoyed shots would otherwise charge
        // their asteroid's index to a ship.
        if (shot.dead || !(shot.life > 0.0f) || shot.mode != kModeNormal || !IsSlot(shot.target_slot) ||
            !ShipAt(game, shot.target_slot).in_use) {
            continue;
        }
        const Weapon* weapon = FindWeapon(game, shot.weapon_index);
        if (weapon == nullptr) {
            Log_Warn("inbound threat tally (0x00422210): skipped shot slot {} with invalid weapon bank {}", i,
                     shot.weapon_index);
            continue;
        }
        // Each shot adds half of its combined damage: energy 30 and mass 10 add 20.
        threat[static_cast<std::size_t>(shot.target_slot)] +=
            (Weapon_EnergyDamage(*weapon) + Weapon_MassDamage(*weapon)) / 2;
    }
    for (std::size_t j = 0; j < kShipSlotCount; ++j) {
        Ship& ship = game.ships[j];
        if (ship.in_use) {
            // Summed in 32 bits and clamped to the 16-bit field, so many heavy shots saturate at
            // 32767 instead of wrapping round.
            ship.inbound_weapon_threat = static_cast<std::int16_t>(std::clamp<std::int32_t>(threat[j], -32768, 32767));
        }
    }
}

// Maps an effect's phase to the frame to draw, or to -1 when it is over or its slot is free.
// StepEffects relies on the -1 to release the slot.
int Effect_AnimationFrame(const WeaponEffect& effect) {
    if (effect.phase < 0.0f) {
        return -1;
    }
    const int whole = static_cast<int>(effect.phase);
    const int half = static_cast<int>(effect.phase * 0.5f);
    switch (effect.kind) {
        case 1:
        case 3: {
            const int f = effect.kind == 1 ? whole : half;
            if (f >= 6) {
                return -1;
            }
            // Runs forward and back again: 0, 1, 2, 2, 1, 0.
            return f <= 2 ? f : 5 - f;
        }
        case 2:
            return half < 8 ? half : -1;
        default:
            return whole < 8 ? whole : -1;
    }
}

}  // namespace game
