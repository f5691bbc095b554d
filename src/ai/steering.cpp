// The steering modes of non-player ships.
#include "ai/steering.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ai/ai_codes.hpp"
#include "ai/behavior_support.hpp"
#include "ai/carried_fighters.hpp"
#include "ai/formation.hpp"
#include "ai/ship_queries.hpp"
#include "ai/weapon_choice.hpp"
#include "flight/hyperspace_jump.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_fire.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

using behavior_support::ClassOf;
using behavior_support::IsShipSlot;
using behavior_support::IsState;
using behavior_support::LiveSlot;

constexpr int kSlots = static_cast<int>(kShipSlotCount);
constexpr float kDegreesPerRadian = 1.0f / 0.017453292f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kSlowSpeed = 0.35f;
constexpr float kCloseRange = 165.0f;
constexpr float kRunFarRange = 82.0f;
constexpr float kEvadeRange = 123.0f;
constexpr float kMatchSpeedRange = 100.0f;
constexpr float kApproachFar = 200.0f;
constexpr float kApproachSlow = 100.0f;
constexpr float kGoToNear = 500.0f;
constexpr float kDockRange = 75.0f;
constexpr float kAlongside = 3.0f;
constexpr int kOnTarget = 31;   // degrees: within this, a ship points at the other
constexpr int kDrift = 15;      // degrees between course and bearing before the drift is steered out
constexpr int kEvadeTurn = 135;
constexpr float kMatchedDifference = 0.525f;
constexpr float kBlendLimit = 1.75f;
constexpr float kInspectDistance = 48.0f;
constexpr float kMineHold = 150.0f;
constexpr float kMineClearance = 80.0f;
constexpr float kJumpTimerTicks = 0.63f;  // a step of scale 0.63 is one 60 Hz tick
constexpr float kFollowTurnSlack = 11.0f;
constexpr float kFollowJumpReady = 30.0f;
constexpr int kSkillDrawMax = 1343;
constexpr int kSkillFloor = 256;
constexpr int kAttackRunBreakChance = 99;

constexpr std::uint16_t kClassSlowTurner = 0x0040;  // class flags2: brakes by reverse thrust, no turning

// The working set of one steering step. Ship_StepSteering fills it once and passes it to the
// handler of the current mode, which answers by writing the ship's desired heading, thrust and
// desired speed, and in some modes its velocity or position as well. The heading here is the one
// at the start of the step. For a ship without a class, acceleration, top speed and turn rate stay
// 0.
struct Steer {
    GameState& game;
    Ship& ship;
    const ShipClass* ship_class;
    float a = 0.0f;  // acceleration
    float s = 0.0f;  // top speed
    float t = 0.0f;  // turn rate, degrees per step
    float h = 0.0f;  // heading, degrees 0..360
    float dt = 0.0f;
};

void SetMode(Ship& ship, AiControlMode mode) {
    ship.ai_control_mode = AiCode(mode);
}

bool HasFlag2(const ShipClass* ship_class, std::uint16_t bits) {
    return ship_class != nullptr && (ship_class->flags2 & bits) != 0;
}

bool IsSlow(const Ship& ship) {
    // The test is per axis, so a diagonal drift of just under 0.5 in total still counts as slow.
    return std::fabs(ship.vel_x) < kSlowSpeed && std::fabs(ship.vel_y) < kSlowSpeed;
}

// Both axes nearer than `d`.
bool NearBoth(const Ship& a, float x, float y, float d) {
    // The area is a square, not a circle: with a distance of 165, a point 160 px off on both axes
    // counts as near although it is about 226 px away.
    return std::fabs(a.pos_x - x) < d && std::fabs(a.pos_y - y) < d;
}

bool NearBoth(const Ship& a, const Ship& b, float d) {
    return NearBoth(a, b.pos_x, b.pos_y, d);
}

// Either axis farther than `d`.
bool FarEither(const Ship& a, const Ship& b, float d) {
    // Not the exact opposite of NearBoth: at precisely the given distance on one axis and no more
    // on the other, both tests fail.
    return std::fabs(a.pos_x - b.pos_x) > d || std::fabs(a.pos_y - b.pos_y) > d;
}

float HeadingDegrees(const Ship& ship) {
    // fmod keeps the sign, so -90 degrees arrives here as -90 and becomes 270. A tiny negative
    // angle plus 360 can round to 360 itself, which the last line turns into 0 to keep the range
    // half open.
    float h = std::fmod(ship.heading * kDegreesPerRadian, 360.0f);
    if (h < 0.0f) {
        h += 360.0f;
    }
    return h >= 360.0f ? 0.0f : h;
}

int WholeDegrees(float degrees) {
    return Angle_WrapWholeDegrees(degrees);
}

float BearingTo(const Ship& from, float x, float y) {
    return Angle_BearingDegrees(from.pos_x, from.pos_y, x, y);
}

float BearingTo(const Ship& from, const Ship& to) {
    return BearingTo(from, to.pos_x, to.pos_y);
}

// Treats the velocity as a point seen from the origin, so a course comes out in the same
// convention as a bearing and the two can be compared.
float VelocityBearing(float vx, float vy) {
    return Angle_BearingDegrees(0.0f, 0.0f, vx, vy);
}

// The heading error of bearing `b`: the whole bearing less the heading, in -180..180.
float HeadingError(const Steer& st, float b) {
    // Taking the remainder picks the short way round: bearing 350 with heading 10 gives -20, not
    // 340. Positive means that the heading has to grow.
    return std::remainder(static_cast<float>(WholeDegrees(b)) - st.h, 360.0f);
}

// The comparison is strict. Callers build the tolerance from the turn rate, so nimble ships may
// start thrusting or firing earlier in a turn; where it is a bare multiple of that rate, a turn
// rate of 0 makes the test fail even for a perfect heading.
bool Aligned(const Steer& st, float b, float k) {
    return std::fabs(HeadingError(st, b)) < k;
}

// Points the ship along bearing `b`.
void Face(Steer& st, float b) {
    st.ship.ai_desired_heading = static_cast<std::int16_t>(WholeDegrees(b));
}

void CopyLights(Ship& ship, const Ship& from) {
    ship.engine_glow_steps = from.engine_glow_steps;
}

// A wingman keeps its station on the formation and blinks with its wing leader.
void KeepStation(Steer& st) {
    // The check keeps -1 and other bad values out of the array index below. Slot 0, the player, is
    // not accepted as a wing leader here either.
    const int wing = st.ship.trail_target_slot;
    if (wing < 1 || wing >= kSlots) {
        return;
    }
    Formation_NudgeToStation(st.game, st.ship, false, st.dt);
    CopyLights(st.ship, st.game.ships[static_cast<std::size_t>(wing)]);
}

Ship* PrimaryTarget(Steer& st) {
    return LiveSlot(st.game, st.ship.primary_target_ship_slot);
}

// The lead angle at the target for weapon `weapon` (the bearing for no weapon).
float LeadAngle(const Steer& st, const Ship& target, int weapon) {
    return static_cast<float>(Ship_ComputeLeadAngleAtTarget(st.game, st.ship, target, weapon));
}

bool IsWeaponIndex(int index) {
    return index >= 0 && index < static_cast<int>(kWeaponBankCount);
}

// Moves `coordinate` by `step` toward `goal` when it is farther than that.
void StepToward(float& coordinate, float goal, float step) {
    // A coordinate less than one step from the goal is left alone, so it doesn't jitter around it.
    // With goal 10 and step 2, 8 becomes 10, 13 becomes 11 and 9 stays 9.
    if (coordinate <= goal - step) {
        coordinate += step;
    } else if (coordinate >= goal + step) {
        coordinate -= step;
    }
}

// Moves `value` toward `goal` by at most `step`.
void MoveToward(float& value, float goal, float step) {
    // Unlike StepToward, this lands exactly on the goal: with goal 10 and step 2, 7 becomes 9 and
    // then 10.
    if (std::fabs(goal - value) <= step) {
        value = goal;
    } else {
        value += goal > value ? step : -step;
    }
}

// Turns the ship tail first to its course and burns until both axes are slow. The mode then ends
// itself, so the last damping of 5 % is applied once.
void SteerBrake(Steer& st) {
    Ship& ship = st.ship;
    if (IsSlow(ship)) {
        ship.vel_x *= 0.95f;
        ship.vel_y *= 0.95f;
        ship.speed *= 0.95f;
        SetMode(ship, AiControlMode::None);
        return;
    }
    // These classes push backward at half their acceleration. The desired heading stays at the
    // current one, as Ship_StepSteering set it before the call.
    if (HasFlag2(st.ship_class, kClassSlowTurner)) {
        ship.ai_forward_thrust_cmd = -0.5f * st.a;
        Escort_FireTurretsAtTarget(st.game, ship);
        return;
    }
    // The burn must point against the motion: a course of 30 degrees needs a heading of 210.
    const float b = Angle_NormalizeDegrees(VelocityBearing(ship.vel_x, ship.vel_y) + 180.0f);
    Face(st, b);
    if (Aligned(st, b, st.t + 1.0f)) {
        // Close to a standstill the thrust is halved and the velocity also shrinks by 6 % per
        // step, which makes it less likely that the burn carries the ship through zero and off in
        // the other direction.
        if (std::fabs(ship.vel_x) < kBlendLimit && std::fabs(ship.vel_y) < kBlendLimit) {
            ship.ai_forward_thrust_cmd = 0.5f * st.a;
            ship.vel_x *= 0.94f;
            ship.vel_y *= 0.94f;
        } else {
            ship.ai_forward_thrust_cmd = st.a;
        }
    } else if (IsState(ship, AiState::Refuel)) {
        // A ship in the Refuel state loses speed even while it is still turning into the burn;
        // ships in other states keep drifting until they are aligned.
        ship.vel_x *= 0.94f;
        ship.vel_y *= 0.94f;
        ship.speed *= 0.94f;
    }
    Escort_FireTurretsAtTarget(st.game, ship);
}

void SteerGoToTarget(Steer& st) {
    Ship& ship = st.ship;
    // One field serves two kinds of target: 0..63 is a ship slot, and values from kFirstScenarioId
    // up are stellar ids. Anything else, or a target that is gone, leaves the aim point at the
    // ship's own position, which also falls within the near range below.
    const int id = ship.ai_secondary_target_slot;
    float x = ship.pos_x;
    float y = ship.pos_y;
    if (id >= 0 && id < kSlots) {
        if (const Ship* other = LiveSlot(st.game, id); other != nullptr) {
            x = other->pos_x;
            y = other->pos_y;
        }
    } else if (id >= kFirstScenarioId) {
        const Stellar* stellar = Scenario_FindStellar(st.game.scenario, static_cast<std::int16_t>(id));
        if (stellar != nullptr && stellar->loaded) {
            x = stellar->x;
            y = stellar->y;
        }
    }
    const float b = BearingTo(ship, x, y);
    Face(st, b);
    if (Aligned(st, b, st.t + 5.0f)) {
        ship.ai_forward_thrust_cmd = st.a;
        // Within 500 px on both axes the ship asks for a quarter of its top speed, so it doesn't
        // rush past the target.
        ship.ai_desired_speed = NearBoth(ship, x, y, kGoToNear) ? 0.25f * st.s : 0.0f;
    }
}

void SteerFlyOutward(Steer& st) {
    // The bearing from the origin through the ship is the direction in which it already lies, so
    // following it leads straight out.
    const float b = Angle_BearingDegrees(0.0f, 0.0f, st.ship.pos_x, st.ship.pos_y);
    Face(st, b);
    if (Aligned(st, b, st.t + 3.0f)) {
        st.ship.ai_forward_thrust_cmd = st.a;
        st.ship.ai_desired_speed = 0.0f;
    }
}

// The 60 Hz tick at which the ship's jump run started, as the unsigned tick it was taken from.
std::int64_t JumpStamp(const Ship& ship) {
    // Going through the unsigned type prevents sign extension: a tick of 2147483648 is stored as a
    // negative number but reads back as 2147483648. The wider result lets callers subtract and
    // compare without wrapping.
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(ship.jump_run_start_tick));
}

void LowerJumpStamp(GameState& game, Ship& ship) {
    // When the clock stands before the stamp, the run would have a negative age and last far too
    // long. Moving the stamp to the present restarts its age at 0.
    if (static_cast<std::int64_t>(game.tick_60hz) < JumpStamp(ship)) {
        ship.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
    }
}

// The jump timer marks that a run is under way and grows with each step, but the departure is
// decided by the ticks elapsed since the stamp. The ship keeps facing outward meanwhile, without
// thrust.
void SteerJump(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    Face(st, Angle_BearingDegrees(0.0f, 0.0f, ship.pos_x, ship.pos_y));
    // Zero or a negative value, such as the -4 that SteerFollowIntoJump can leave, begins a new
    // run. A ship handed over by that mode with its timer above 30 keeps its stamp and goes on
    // with the run it had.
    if (ship.hyperspace_jump_timer <= 0.0f) {
        ship.hyperspace_jump_timer = 1.0f;
        ship.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
    } else if (ship.hyperspace_jump_timer > 1.0f) {
        LowerJumpStamp(game, ship);
    }
    ship.hyperspace_jump_timer += st.dt;
    // The loader keeps the factor at 0.5 or more; a class record without one counts as 1.
    const float factor = st.ship_class != nullptr && st.ship_class->size_factor > 0.0f ? st.ship_class->size_factor
                                                                                        : 1.0f;
    const auto elapsed = static_cast<double>(static_cast<std::int64_t>(game.tick_60hz) - JumpStamp(ship));
    // A larger size factor shortens the run. With 120 sound ticks and a multiplier of 1, factor 1
    // leaves after 120 ticks, factor 2 after 60 and factor 0.5 after 240.
    if (elapsed * Gameplay_InverseSpeedMultiplier(game) >= Hyperspace_SoundTicks(game) / factor) {
        // The slot is given up inside the steering step, so code that runs after Ship_StepSteering
        // must be ready to find its ship no longer in use.
        ship.hyperspace_jump_timer = 0.0f;
        ship.in_use = false;
        ship.current_system_id = -1;
        ship.ai_forward_thrust_cmd = 0.0f;
        ship.ai_desired_speed = 0.0f;
        // Nobody may keep aiming at a slot a later spawn can reuse.
        Ship_ForgetAsTarget(game, ship.ship_instance_id);
    }
}

void SteerFleeTarget(Steer& st) {
    Ship& ship = st.ship;
    const Ship* target = PrimaryTarget(st);
    if (target == nullptr) {
        return;
    }
    KeepStation(st);
    // The bearing is taken from the target to the ship, which is the direction straight away from
    // the target.
    const float b = BearingTo(*target, ship);
    Face(st, b);
    if (Aligned(st, b, st.t + 20.0f)) {
        ship.ai_forward_thrust_cmd = st.a;
        ship.ai_desired_speed = 0.0f;
    }
    if (IsState(ship, AiState::Flee) || IsState(ship, AiState::Attack)) {
        Ship_FireTurretsAtTarget(st.game, ship);
    }
    // Being close on one axis is enough here. The new mode takes over on the next step; the orders
    // already given in this one stand.
    if (ship.hostile_to_player && (std::fabs(target->pos_x - ship.pos_x) < kCloseRange ||
                                   std::fabs(target->pos_y - ship.pos_y) < kCloseRange)) {
        SetMode(ship, AiControlMode::AttackRun);
    }
}

bool TargetAhead(const Steer& st, const Ship& target) {
    return std::fabs(HeadingError(st, BearingTo(st.ship, target))) < static_cast<float>(kOnTarget);
}

// Aims at the target, thrusts and fires as the heading allows, then decides whether to break off.
// The two mode changes come last because they need the aim and the range, and the later one wins
// if both apply.
void SteerDogfight(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    const Ship* target = PrimaryTarget(st);
    if (target == nullptr) {
        return;
    }
    float b = BearingTo(ship, *target);
    // Without an active weapon the aim weapon sets the lead. With one, only guidance values -1 and
    // 6 are led; for other values the ship points straight at where the target is now.
    if (!IsWeaponIndex(ship.active_weapon_bank_slot)) {
        b = LeadAngle(st, *target, ship.aim_weapon_slot);
    } else if (const Weapon* weapon = Table_AtIndex(game.scenario.weapons, ship.active_weapon_bank_slot);
               weapon != nullptr && (weapon->guidance == -1 || weapon->guidance == 6)) {
        b = LeadAngle(st, *target, ship.active_weapon_bank_slot);
    }
    Face(st, b);
    Ship_FireTurretsAtTarget(game, ship);
    if (Aligned(st, b, st.t + 15.0f)) {
        ship.ai_forward_thrust_cmd = st.a;
        ship.ai_desired_speed = 0.0f;
    }
    // The firing cone grows with the turn rate: at 5 degrees per step, the ship fires within 15
    // degrees of the aim.
    if (Aligned(st, b, 3.0f * st.t)) {
        Ship_FireAtTarget(game, ship, false);
        // A ship that brakes without turning would overrun a slower target, so within 100 px it
        // takes on the target's speed instead.
        if (HasFlag2(st.ship_class, kClassSlowTurner) && NearBoth(ship, *target, kMatchSpeedRange) &&
            target->speed < ship.speed) {
            ship.ai_desired_speed = target->speed;
        }
    }
    const bool near_either = std::fabs(target->pos_x - ship.pos_x) < kCloseRange ||
                             std::fabs(target->pos_y - ship.pos_y) < kCloseRange;
    if (near_either || !HasFlag2(st.ship_class, kClassSlowTurner)) {
        // The skill draws are made before the cheaper tests on class, mass and range. They advance
        // the shared random sequence even when no evasion can follow, so moving them behind those
        // tests would change later draws.
        bool skilled = false;
        if (target->ship_instance_id == 0) {
            skilled = Ship_RollPlayerSkill(game);
        } else {
            // Against a non-player target, half of the cases pass at once, without the second
            // draw; the other half depend on the same roll as against the player.
            skilled = Random_UniformInRange(game, 0, 1) == 0 || Ship_RollPlayerSkill(game);
        }
        const ShipClass* target_class = ClassOf(game, *target);
        const int own_mass = st.ship_class != nullptr ? st.ship_class->mass : 0;
        const int target_mass = target_class != nullptr ? target_class->mass : 0;
        // Decides which of two ships closing on each other turns aside. Of slots 5 and 9, slot 9
        // gives way in any case and slot 5 only if slot 9 is heavier. The player is slot 0, so
        // other ships give way to the player whatever the masses.
        const bool gives_way = target->ship_instance_id < ship.ship_instance_id ||
                               (target->ship_instance_id > ship.ship_instance_id && target_mass > own_mass);
        if (skilled && st.ship_class != nullptr && st.ship_class->default_ai_behavior > 2 && own_mass < 200 &&
            NearBoth(ship, *target, kEvadeRange) && gives_way && TargetAhead(st, *target)) {
            const float toward_ship = static_cast<float>(WholeDegrees(BearingTo(*target, ship)));
            // The target must also point back at the ship within 31 degrees. Together with
            // TargetAhead this means a head-on course, such as headings 0 and 180 with each ship
            // in front of the other.
            if (std::fabs(std::remainder(toward_ship - HeadingDegrees(*target), 360.0f)) <
                static_cast<float>(kOnTarget)) {
                SetMode(ship, AiControlMode::Evade);
                const int whole = WholeDegrees(st.h);
                // Even slots turn by +135 degrees and odd ones by -135. From heading 90 that gives
                // 225 or, after wrapping -45, 315. The double modulo keeps the result in 0..359.
                const int turn = ship.ship_instance_id % 2 == 0 ? kEvadeTurn : -kEvadeTurn;
                ship.held_heading = static_cast<std::int16_t>(((whole + turn) % 360 + 360) % 360);
                // Replaces the aim set earlier in this step with the present heading; SteerEvade
                // starts the turn to the held heading on the next step.
                ship.ai_desired_heading = static_cast<std::int16_t>(whole);
            }
        }
    }
    // This overrides an evasion chosen just above: a hostile ship between 82 and 123 px away on
    // both axes can meet both sets of conditions, and then it makes the attack run.
    if (ship.hostile_to_player && std::fabs(target->pos_x - ship.pos_x) > kRunFarRange && std::fabs(target->pos_y - ship.pos_y) > kRunFarRange &&
        TargetAhead(st, *target)) {
        SetMode(ship, AiControlMode::AttackRun);
    }
}

void SteerAttackFromRange(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    const Ship* target = PrimaryTarget(st);
    if (target == nullptr) {
        return;
    }
    KeepStation(st);
    const float b = IsWeaponIndex(ship.aim_weapon_slot) ? LeadAngle(st, *target, ship.active_weapon_bank_slot)
                                                        : BearingTo(ship, *target);
    Face(st, b);
    // Guns and turrets need a tighter aim than guided weapons and thrust. At a turn rate of 4 the
    // limits are 12 and 16 degrees.
    if (Aligned(st, b, 3.0f * st.t)) {
        Ship_FireAtTarget(game, ship, false);
        Ship_FireTurretsAtTarget(game, ship);
    }
    if (Aligned(st, b, 4.0f * st.t)) {
        ship.ai_forward_thrust_cmd = st.a;
        ship.ai_desired_speed = 0.0f;
        Ship_FireGuidedAtTarget(game, ship);
    }
    if (ship.hostile_to_player && std::fabs(target->pos_x - ship.pos_x) > kRunFarRange &&
        std::fabs(target->pos_y - ship.pos_y) > kRunFarRange && TargetAhead(st, *target)) {
        SetMode(ship, AiControlMode::AttackRun);
    }
}

void SteerDockWithCarrier(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    const int carrier_slot = ship.ai_secondary_target_slot;
    // A disabled ship still reaches this handler, because SteersWhenDisabled lets the mode
    // through, so the order to dock has to be cancelled here.
    if (!IsShipSlot(carrier_slot) || Ship_IsDestroyed(ship) || Ship_IsDisabled(game, ship)) {
        ship.ai_state_code = AiCode(AiState::Idle);
        SetMode(ship, AiControlMode::None);
        return;
    }
    const Ship& carrier = game.ships[static_cast<std::size_t>(carrier_slot)];
    if (!carrier.in_use || carrier.current_system_id != ship.current_system_id) {
        // With the carrier gone or in another system there is nothing to return to, so the ship
        // falls back to the behaviour of its class.
        ship.ai_behavior_code = st.ship_class != nullptr ? st.ship_class->default_ai_behavior : std::int16_t{0};
        ship.ai_state_code = AiCode(AiState::Idle);
        return;
    }
    const float b = BearingTo(ship, carrier);
    Face(st, b);
    if (Aligned(st, b, st.t + 1.0f)) {
        ship.ai_forward_thrust_cmd = st.a;
        ship.ai_desired_speed = 0.0f;
    }
    if (FarEither(ship, carrier, kDockRange)) {
        // Outside docking range the position itself is also moved, by up to ten times the
        // acceleration per unit of step scale on each axis. This help is given only when the squad
        // leader is a non-player ship.
        const float step = st.a * 10.0f * st.dt;
        const int leader = ship.squad_leader_ship_slot;
        if (leader >= 1 && leader < kSlots) {
            const Ship& lead = game.ships[static_cast<std::size_t>(leader)];
            StepToward(ship.pos_x, lead.pos_x, step);
            StepToward(ship.pos_y, lead.pos_y, step);
        }
        ship.ai_desired_speed -= step;
        return;
    }
    // Slot 0 is the player, whose bays may be full. Other carriers are not asked for room here. A
    // fighter that finds no bay stays with the player as an escort and drops both targets, which
    // takes it off the docking course.
    if (carrier_slot != 0) {
        Ship_DockFighter(game, ship);
    } else if (Player_FighterBayHasRoom(game, ship.ship_class_id, -1, -1)) {
        Ship_DockFighter(game, ship);
    } else {
        ship.ai_state_code = AiCode(AiState::EscortPlayer);
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
    }
}

// Approach (`approach`) and Intercept: toward the target, steering out the drift once near.
void SteerApproach(Steer& st, bool approach) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    const Ship* target = PrimaryTarget(st);
    // The primary target goes first; the secondary one is used only when the primary is not live.
    if (target == nullptr) {
        target = LiveSlot(game, ship.ai_secondary_target_slot);
    }
    if (target == nullptr) {
        return;
    }
    if (approach) {
        KeepStation(st);
    }
    const float b = BearingTo(ship, *target);
    float heading = st.h;
    if (FarEither(ship, *target, kApproachFar)) {
        heading = b;
    } else if (std::abs(WholeDegrees(VelocityBearing(ship.vel_x, ship.vel_y)) - WholeDegrees(b)) > kDrift) {
        // The heading follows the change of velocity that is needed, not the bearing. With top
        // speed 10, the target at bearing 0 and a velocity of (10, 0), the wanted velocity is (0,
        // -10) and the difference (-10, -10), so the ship thrusts along 315 and cancels its
        // sideways drift.
        const float rad = static_cast<float>(WholeDegrees(b)) * kRadiansPerDegree;
        const float error_x = st.s * std::sin(rad) - ship.vel_x;
        const float error_y = -st.s * std::cos(rad) - ship.vel_y;
        // When the velocity is already right to within 0.35 on both axes, the direction of the
        // remainder means little, so the ship holds its heading.
        if (std::fabs(error_x) > kSlowSpeed || std::fabs(error_y) > kSlowSpeed) {
            heading = VelocityBearing(error_x, error_y);
        }
    }
    Face(st, heading);
    if (Aligned(st, heading, st.t + 1.0f)) {
        ship.ai_forward_thrust_cmd = st.a;
        // Only Approach slows down, to half the top speed within 100 px on both axes.
        ship.ai_desired_speed = approach && NearBoth(ship, *target, kApproachSlow) ? 0.5f * st.s : 0.0f;
    }
    Escort_FireTurretsAtTarget(game, ship);
}

// Steers the velocity difference to the partner out: facing against it with `thrust`, and blending
// toward the partner's velocity once it is small on an axis.
void SteerOutVelocityDifference(Steer& st, const Ship& partner, float dx, float dy, float thrust, float blend) {
    Ship& ship = st.ship;
    const float b = Angle_NormalizeDegrees(VelocityBearing(dx, dy) + 180.0f);
    Face(st, b);
    if (Aligned(st, b, st.t + 1.0f)) {
        ship.ai_desired_speed = 0.0f;
        ship.ai_forward_thrust_cmd = thrust;
    }
    // One small axis is enough to blend both. A blend of 0.94 leaves 94 % of the difference after
    // each step, so by blending alone a difference of 1.0 falls below the matched limit of 0.525
    // in 11 steps.
    if (std::fabs(dx) < kBlendLimit || std::fabs(dy) <= kBlendLimit) {
        ship.vel_x = blend * dx + partner.vel_x;
        ship.vel_y = blend * dy + partner.vel_y;
    }
}

bool VelocityMatched(float dx, float dy) {
    return std::fabs(dx) < kMatchedDifference && std::fabs(dy) < kMatchedDifference;
}

// Works in two stages: the velocity difference is steered out first, and only then does the ship
// copy the partner's velocity and turn to its heading. The pull toward the station runs in both
// stages.
void SteerMatchVelocity(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    const Ship* partner = LiveSlot(game, ship.ai_secondary_target_slot);
    if (partner == nullptr) {
        return;
    }
    const float dx = ship.vel_x - partner->vel_x;
    const float dy = ship.vel_y - partner->vel_y;
    if (!VelocityMatched(dx, dy)) {
        SteerOutVelocityDifference(st, *partner, dx, dy, 0.66f * st.a, 0.94f);
    } else {
        ship.vel_x = partner->vel_x;
        ship.vel_y = partner->vel_y;
        const int partner_heading = WholeDegrees(HeadingDegrees(*partner));
        const int own = WholeDegrees(st.h);
        const float d = std::remainder(static_cast<float>(partner_heading - own), 360.0f);
        // Large differences are handed to the normal turn, smaller ones are closed by one degree
        // per step. With a variation factor of 1 the limit is 25: from heading 10 to a partner at
        // 40 the order is 40 at once, from heading 30 it is 31.
        const float limit = ship.variation_factor > 0.0f ? 25.0f / ship.variation_factor : 25.0f;
        if (std::fabs(d) < 1.0f || std::fabs(d) >= limit) {
            ship.ai_desired_heading = static_cast<std::int16_t>(partner_heading);
        } else {
            ship.ai_desired_heading = static_cast<std::int16_t>(((own + (d > 0.0f ? 1 : -1)) % 360 + 360) % 360);
        }
    }
    if (IsState(ship, AiState::Inspect)) {
        // The inspection point lies 48 px from the partner, 135 degrees clockwise from its
        // heading, so behind it to one side. For a partner heading 0 that is about 34 px toward
        // positive x and 34 px toward positive y.
        const float angle = partner->heading + static_cast<float>(kEvadeTurn) * kRadiansPerDegree;
        const float step = st.a * 10.0f * st.dt;
        StepToward(ship.pos_x, partner->pos_x + kInspectDistance * std::sin(angle), step);
        StepToward(ship.pos_y, partner->pos_y - kInspectDistance * std::cos(angle), step);
    } else {
        Formation_NudgeToStation(game, ship, false, st.dt);
    }
    CopyLights(ship, *partner);
    Escort_FireTurretsAtTarget(game, ship);
}

void SteerFollowIntoJump(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    const Ship* leader = LiveSlot(game, ship.squad_leader_ship_slot);
    if (leader == nullptr) {
        return;
    }
    ship.ai_desired_heading = static_cast<std::int16_t>(WholeDegrees(HeadingDegrees(*leader)));
    // Until the leader's own jump run is under way, the follower just flies along in formation
    // with the same velocity.
    if (leader->hyperspace_jump_timer <= 1.0f) {
        ship.vel_x = leader->vel_x;
        ship.vel_y = leader->vel_y;
        KeepStation(st);
        CopyLights(ship, *leader);
        return;
    }
    LowerJumpStamp(game, ship);
    const bool led_by_player = leader->ship_instance_id == 0;
    // After its own wait, the follower leaves its leader and jumps by itself. Timer and stamp are
    // carried over, so SteerJump counts the time already spent. A ship led by the player stays in
    // this mode however high its timer gets.
    if (ship.hyperspace_jump_timer > kFollowJumpReady && !led_by_player) {
        ship.ai_desired_heading = leader->ai_desired_heading;
        ship.squad_leader_ship_slot = -1;
        ship.ai_behavior_code = st.ship_class != nullptr ? st.ship_class->default_ai_behavior : std::int16_t{0};
        ship.ai_state_code = AiCode(AiState::Depart);
        SetMode(ship, AiControlMode::Jump);
        return;
    }
    // The angle the leader still has to turn. Unless it is below 11 degrees the follower doesn't
    // begin or advance its run in this step.
    const float turning = std::fabs(std::remainder(
        static_cast<float>(leader->ai_desired_heading - WholeDegrees(HeadingDegrees(*leader))), 360.0f));
    if (turning >= kFollowTurnSlack) {
        if (turning > st.t) {
            ship.ai_desired_heading = leader->ai_desired_heading;
            ship.hyperspace_jump_timer = -4.0f;
        } else {
            ship.ai_maneuver_timer = 180.0f;
        }
        return;
    }
    ship.ai_secondary_target_slot = leader->ai_secondary_target_slot;
    if (ship.hyperspace_jump_timer == 0.0f) {
        ship.hyperspace_jump_timer = 1.0f;
        ship.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
    }
    ship.ai_forward_thrust_cmd = 0.0f;
    ship.ai_desired_speed = -4.0f;
    ship.vel_x *= 0.95f;
    ship.vel_y *= 0.95f;
    ship.speed *= 0.95f;
    // The timer counts 60 Hz ticks: a step of scale 0.63 adds 1. Started at 1, it passes the limit
    // of 30 after 30 such steps, about half a second.
    ship.hyperspace_jump_timer += st.dt / kJumpTimerTicks;
}

// Unlike SteerBrake, this mode doesn't end itself: once slow, the ship goes on damping its drift
// and firing until other code changes the mode. Fighters are launched both while it brakes and
// when it has stopped.
void SteerStopAndFire(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    const Ship* target = PrimaryTarget(st);
    if (IsSlow(ship)) {
        ship.vel_x *= 0.95f;
        ship.vel_y *= 0.95f;
        ship.speed *= 0.95f;
        if (target != nullptr) {
            const float b = BearingTo(ship, *target);
            Face(st, b);
            if (Aligned(st, b, 3.0f * st.t)) {
                Ship_FireAtTarget(game, ship, true);
                Ship_FireGuidedAtTarget(game, ship);
            }
        }
        Ship_FireTurretsAtTarget(game, ship);
        Carrier_LaunchFighter(game, ship);
        return;
    }
    if (HasFlag2(st.ship_class, kClassSlowTurner)) {
        ship.ai_forward_thrust_cmd = -st.a;
    } else {
        const float b = target != nullptr && IsWeaponIndex(ship.aim_weapon_slot)
                            ? LeadAngle(st, *target, ship.aim_weapon_slot)
                            : Angle_NormalizeDegrees(VelocityBearing(ship.vel_x, ship.vel_y) + 180.0f);
        Face(st, b);
        if (Aligned(st, b, st.t + 1.0f)) {
            ship.ai_forward_thrust_cmd = st.a;
        }
    }
    Carrier_LaunchFighter(game, ship);
}

// The partner's armour raised to the least whole amount above its disabling damage, when damage
// alone disables it (a derelict or a ship a mission keeps disabled is not repaired).
void RepairPartner(const GameState& game, Ship& partner) {
    if (!Ship_IsDisabled(game, partner)) {
        return;
    }
    const float armor = partner.armor;
    const float max_armor = Ship_GetMaxArmor(game, partner);
    // Tries full armour on the real ship to ask whether it would still be disabled. The field must
    // be put back before any return, or the trial would itself be a repair.
    partner.armor = std::max(max_armor, armor);
    const bool damage_alone = !Ship_IsDisabled(game, partner);
    partner.armor = armor;
    if (!damage_alone) {
        return;
    }
    const ShipClass* partner_class = ClassOf(game, partner);
    const float share = partner_class != nullptr && (partner_class->flags & 0x0010) != 0 ? 0.1f : 1.0f / 3.0f;
    // With maximum armour 90 the limit is 30, or 9 for the flagged classes. Armour 10.5 lacks 19.5
    // of the 30, so the estimate is 20 points and the ship ends at 30.5.
    float points = std::max(0.0f, std::ceil(max_armor * share - armor));
    // The estimate in float may be a point off either way; the rule itself settles it.
    const auto disabled_at = [&](float extra) {
        partner.armor = armor + extra;
        return Ship_IsDisabled(game, partner);
    };
    // First takes points off while one fewer would still do, then adds points while the ship is
    // still disabled, at most four each way. The test writes the armour it tries, so the
    // assignment after the loops is what sets the final value.
    for (int guard = 0; guard < 4 && points > 0.0f && !disabled_at(points - 1.0f); ++guard) {
        points -= 1.0f;
    }
    for (int guard = 0; guard < 4 && disabled_at(points); ++guard) {
        points += 1.0f;
    }
    partner.armor = armor + points;
}

// Goes through its stages in order, one at a time: match the partner's velocity, slide to within 3
// px of it, then run the maneuver timer. A partner that changes course sends the ship back to the
// first stage.
void SteerMatchPosition(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    Ship* partner = LiveSlot(game, ship.ai_secondary_target_slot);
    if (partner == nullptr) {
        return;
    }
    const float dx = ship.vel_x - partner->vel_x;
    const float dy = ship.vel_y - partner->vel_y;
    if (!VelocityMatched(dx, dy)) {
        if (HasFlag2(st.ship_class, kClassSlowTurner)) {
            ship.ai_forward_thrust_cmd = 0.0f;
            ship.ai_desired_speed = 0.0f;
            ship.speed = std::max(ship.speed - st.a * st.dt, 0.0f);
        } else {
            SteerOutVelocityDifference(st, *partner, dx, dy, st.a, 0.95f);
        }
        return;
    }
    ship.ai_desired_heading = static_cast<std::int16_t>(WholeDegrees(HeadingDegrees(*partner)));
    ship.vel_x = partner->vel_x;
    ship.vel_y = partner->vel_y;
    if (FarEither(ship, *partner, kAlongside)) {
        ship.speed = 0.0f;
        const float rad = BearingTo(ship, *partner) * kRadiansPerDegree;
        // The ship is moved directly, by 1 px per unit of step scale along the bearing. Its
        // velocity already equals the partner's, so this is pure closing motion.
        ship.pos_x += std::sin(rad) * st.dt;
        ship.pos_y -= std::cos(rad) * st.dt;
        return;
    }
    if (ship.ai_maneuver_timer <= 0.0f && !IsState(ship, AiState::LeaveAfterBoarding)) {
        partner->boarded_target_latch = true;
        // Starts the stay with a value of 100 to 179 and marks the partner as boarded. A ship in
        // the LeaveAfterBoarding state is held back, since otherwise it would begin a new stay as
        // soon as the timer ran out.
        ship.ai_maneuver_timer = 100.0f + static_cast<float>(Random_UniformInRange(game, 0, 79));
    }
    // The help comes once the timer is at 100 or below; a draw of 0 above reaches this in the same
    // step. The block can run on several steps, but RepairPartner returns at once when the partner
    // is no longer disabled.
    if (ship.ai_maneuver_timer > 0.0f && ship.ai_maneuver_timer <= 100.0f && IsState(ship, AiState::Assist)) {
        partner->boarded_target_latch = false;
        RepairPartner(game, *partner);
    }
}

void SteerEvade(Steer& st) {
    Ship& ship = st.ship;
    ship.ai_desired_speed = 0.0f;
    ship.ai_forward_thrust_cmd = 1.5f * st.a;
    // The escape heading was fixed when SteerDogfight began the evasion and doesn't follow the
    // target. Most ships go back to the dogfight once they have turned to it, slow turners once
    // they are more than 165 px from the target on either axis.
    const auto evade = static_cast<float>(ship.held_heading);
    Face(st, evade);
    const Ship* target = PrimaryTarget(st);
    if (target != nullptr && NearBoth(ship, *target, kCloseRange)) {
        Ship_FireTurretsAtTarget(st.game, ship);
    }
    if (HasFlag2(st.ship_class, kClassSlowTurner)) {
        if (target != nullptr && FarEither(ship, *target, kCloseRange)) {
            SetMode(ship, AiControlMode::Dogfight);
        }
    } else if (Aligned(st, evade, 3.0f * st.t)) {
        SetMode(ship, AiControlMode::Dogfight);
    }
}

void SteerAttackRun(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    // The boost applies even when no target is left, as it is set before that check.
    ship.ai_forward_thrust_cmd = 2.75f * st.a;
    ship.ai_desired_speed = 1.8f * st.s;
    const Ship* target = PrimaryTarget(st);
    if (target == nullptr) {
        return;
    }
    const float b = BearingTo(ship, *target);
    Face(st, b);
    KeepStation(st);
    if (FarEither(ship, *target, kCloseRange)) {
        if (Aligned(st, b, 3.0f * st.t)) {
            Ship_FireGuidedAtTarget(game, ship);
        }
        // One chance in 100 per step to give up the run, so a ship that can't close the distance
        // breaks off after 100 steps on average.
        if (Random_UniformInRange(game, 0, kAttackRunBreakChance) == 0) {
            SetMode(ship, AiControlMode::Dogfight);
        }
        return;
    }
    Ship_FireTurretsAtTarget(game, ship);
    if (Aligned(st, b, 3.0f * st.t)) {
        Ship_FireAtTarget(game, ship, true);
    }
    // The run ends with this one close pass. SteerDogfight may start another when its own
    // conditions hold again.
    SetMode(ship, AiControlMode::Dogfight);
}

void SteerWingPoint(Steer& st) {
    Ship& ship = st.ship;
    const int wing = ship.trail_target_slot;
    const Ship* leader = wing >= 1 ? LiveSlot(st.game, wing) : nullptr;
    if (leader == nullptr) {
        SetMode(ship, AiControlMode::None);
        return;
    }
    // The ship aims at a point in front of the leader, as far as it would fly in 15 steps at its
    // own top speed: 150 px at a speed of 10. It therefore flies ahead of the leader instead of
    // trailing it.
    const float ahead = 15.0f * st.s;
    const float b = BearingTo(ship, leader->pos_x + ahead * std::sin(leader->heading),
                              leader->pos_y - ahead * std::cos(leader->heading));
    Face(st, b);
    if (Aligned(st, b, st.t + 20.0f)) {
        ship.ai_forward_thrust_cmd = st.a;
    }
    if (IsState(ship, AiState::Attack) && PrimaryTarget(st) != nullptr) {
        Ship_FireGuidedAtTarget(st.game, ship);
    }
}

void SteerGoToAsteroid(Steer& st) {
    // Mining ships use asteroid entry 0 only. When it is unused the ship keeps its heading without
    // thrust, as Ship_StepSteering left it.
    const Asteroid& rock = st.game.asteroids[0];
    if (!rock.in_use) {
        return;
    }
    const float b = BearingTo(st.ship, rock.x, rock.y);
    Face(st, b);
    if (Aligned(st, b, st.t + 15.0f)) {
        st.ship.ai_forward_thrust_cmd = st.a;
    }
}

// One coordinate of a miner: held within 150 px of the rock, but kept 80 px clear of it.
void HoldNearRock(float& coordinate, float rock, float step) {
    // Each axis is handled alone. With the rock at 100 and a step of 2, a coordinate of 300
    // becomes 298, 150 becomes 152 and 200 stays, as its distance lies between 80 and 150. A ship
    // exactly on the rock is pushed to the positive side.
    const float d = coordinate - rock;
    if (std::fabs(d) > kMineHold) {
        coordinate += d > 0.0f ? -step : step;
    } else if (d >= 0.0f && d <= kMineClearance) {
        coordinate += step;
    } else if (d < 0.0f && d >= -kMineClearance) {
        coordinate -= step;
    }
}

void SteerMineAsteroid(Steer& st) {
    Ship& ship = st.ship;
    GameState& game = st.game;
    const Asteroid& rock = game.asteroids[0];
    if (!rock.in_use) {
        return;
    }
    // The same step limits the change of velocity and the shift in position. The velocity is
    // brought to the rock's, so the ship drifts with it while it is being held near.
    const float step = st.a * 1.5f * st.dt;
    MoveToward(ship.vel_x, rock.vx, step);
    MoveToward(ship.vel_y, rock.vy, step);
    HoldNearRock(ship.pos_x, rock.x, step);
    HoldNearRock(ship.pos_y, rock.y, step);
    const auto b = static_cast<float>(Ship_ComputeLeadAngleAtPoint(game, ship, rock.x, rock.y, rock.vx, rock.vy,
                                                                   ship.active_weapon_bank_slot, ship.pos_x,
                                                                   ship.pos_y));
    Face(st, b);
    if (Aligned(st, b, st.t + 10.0f)) {
        // The ship target is dropped before the shot, so the ship no longer has another ship as
        // its target while it mines.
        ship.primary_target_ship_slot = -1;
        Ship_FireAtAsteroid(game, ship);
    }
}

void SteerBombardStellar(Steer& st, bool disabled) {
    Ship& ship = st.ship;
    const std::int16_t id = ship.ai_secondary_target_slot;
    const Stellar* stellar = id >= kFirstScenarioId ? Scenario_FindStellar(st.game.scenario, id) : nullptr;
    // Ids below kFirstScenarioId are not looked up, since the field can also hold a ship slot. A
    // disabled ship neither turns nor drops bombs, but its desired speed is still set to 0 below.
    if (stellar != nullptr && stellar->loaded && !disabled) {
        const float b = BearingTo(ship, stellar->x, stellar->y);
        Face(st, b);
        if (Aligned(st, b, st.t + 15.0f)) {
            Ship_FireBombs(st.game, ship);
        }
    }
    ship.ai_desired_speed = 0.0f;
}

// The modes a disabled ship still runs: they decide for themselves.
bool SteersWhenDisabled(AiControlMode mode) {
    return mode == AiControlMode::None || mode == AiControlMode::DockWithCarrier ||
           mode == AiControlMode::ArrivalBrake || mode == AiControlMode::ScoopDone ||
           mode == AiControlMode::BombardStellar;
}

}  // namespace

// Puts the orders back to neutral, measures the ship and hands over to the handler of its mode.
// Handlers therefore write only what should differ, and one that returns early leaves a ship
// without thrust on its present heading. Class data has to be read before the dispatch because
// tolerances and thrust are built from it.
void Ship_StepSteering(GameState& game, Ship& ship, float step_scale) {
    const ShipClass* ship_class = ClassOf(game, ship);
    Steer st{game, ship, ship_class};
    st.dt = step_scale;
    ship.ai_forward_thrust_cmd = 0.0f;
    ship.ai_fire_trigger_latch = 0;
    if (ship_class != nullptr) {
        const ShipPerformance perf = Ship_ComputePerformance(game, ship, *ship_class);
        st.a = perf.acceleration;
        st.s = perf.top_speed;
        st.t = perf.turn_rate;
    }
    st.h = HeadingDegrees(ship);
    // A negative desired speed is a standing order, such as the -50 of ArrivalBrake or the -4 of
    // SteerFollowIntoJump, and lasts until some code overwrites it. Other values are renewed to
    // the top speed on each step.
    if (ship.ai_desired_speed >= 0.0f) {
        ship.ai_desired_speed = st.s;
    }
    ship.ai_desired_heading = static_cast<std::int16_t>(WholeDegrees(st.h));
    const bool disabled = Ship_IsDisabled(game, ship);
    // The mode is read once, so a handler that changes it affects the next step and two handlers
    // don't run in the same one.
    const auto mode = static_cast<AiControlMode>(ship.ai_control_mode);
    if (disabled && !SteersWhenDisabled(mode)) {
        return;
    }
    switch (mode) {
        case AiControlMode::None:
            Escort_FireTurretsAtTarget(game, ship);
            return;
        case AiControlMode::Brake:
            SteerBrake(st);
            return;
        case AiControlMode::GoToTarget:
            SteerGoToTarget(st);
            return;
        case AiControlMode::FlyOutward:
            SteerFlyOutward(st);
            return;
        case AiControlMode::Jump:
            SteerJump(st);
            return;
        case AiControlMode::FleeTarget:
            SteerFleeTarget(st);
            return;
        case AiControlMode::Dogfight:
            SteerDogfight(st);
            return;
        case AiControlMode::AttackFromRange:
            SteerAttackFromRange(st);
            return;
        case AiControlMode::DockWithCarrier:
            SteerDockWithCarrier(st);
            return;
        case AiControlMode::Intercept:
            SteerApproach(st, false);
            return;
        case AiControlMode::ArrivalBrake:
            // The order is given only on entry. While it is negative it is left as it stands, so a
            // value changed during the braking isn't reset to -50.
            if (ship.ai_desired_speed >= 0.0f) {
                ship.ai_desired_speed = -50.0f;
            }
            ship.ai_forward_thrust_cmd = -1.165f;
            return;
        case AiControlMode::Approach:
            SteerApproach(st, true);
            return;
        case AiControlMode::MatchVelocity:
            SteerMatchVelocity(st);
            return;
        case AiControlMode::FollowIntoJump:
            SteerFollowIntoJump(st);
            return;
        case AiControlMode::StopAndFire:
            SteerStopAndFire(st);
            return;
        case AiControlMode::MatchPosition:
            SteerMatchPosition(st);
            return;
        case AiControlMode::Evade:
            SteerEvade(st);
            return;
        case AiControlMode::AttackRun:
            SteerAttackRun(st);
            return;
        case AiControlMode::WingPoint:
            SteerWingPoint(st);
            return;
        case AiControlMode::GoToAsteroid:
            SteerGoToAsteroid(st);
            return;
        case AiControlMode::MineAsteroid:
            SteerMineAsteroid(st);
            return;
        case AiControlMode::ScoopDone:
            SetMode(ship, AiControlMode::None);
            return;
        case AiControlMode::BombardStellar:
            SteerBombardStellar(st, disabled);
            return;
        case AiControlMode::EnterStellar:
        // Unknown mode codes end here too and keep the neutral orders set above.
        default:
            return;
    }
}

bool Ship_RollPlayerSkill(GameState& game) {
    const std::int32_t r = Random_UniformInRange(game, 0, kSkillDrawMax);
    // A combat rating below 256 fails on any draw and one of 1599 or more passes on any. A rating
    // of 927 passes for draws 0 to 671, which is 672 of 1344 or one half. The draw is made even
    // when the outcome is certain.
    return game.combat_rating >= r + kSkillFloor;
}

}  // namespace game
