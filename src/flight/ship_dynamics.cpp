// Ship flight dynamics.
#include "flight/ship_dynamics.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "flight/hyperspace_jump.hpp"
#include "flight/player_ship.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Ship headings are kept in radians within [0, 2pi), while `ai_desired_heading` and turn rates are
// in degrees, so code that mixes the two has to convert one side first.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kRadiansPerDegree = kPi / 180.0f;
constexpr float kDegreesPerRadian = 180.0f / kPi;

// Class values are stored scaled: speed x 100, acceleration x 5000, turn x 10.
constexpr float kSpeedScale = 100.0f;
constexpr float kAccelerationScale = 10000.0f;
constexpr float kTurnScale = 0.1f;

constexpr std::uint16_t kClassFlagImmobile = 0x0400;
constexpr std::uint16_t kClassFlag2Inertialess = 0x0040;
constexpr std::int16_t kSpriteFlagBanking = 0x01;
constexpr std::int16_t kSpriteFlagsBankingGlow = 0x03;  // banking and the fold sequence boost the glow

constexpr std::int16_t kAllSeeingPersonalitySlot = 1023;
constexpr std::int16_t kEscapePodClass = 767;
constexpr float kVelocityMatchFactor = 0.33333334f;
// Ion charge weakens a ship by at most this share, so at least 30% of its acceleration stays even
// when the ratio goes past 1.
constexpr float kMaxIonRatio = 0.7f;

// A 21 ms step has scale 0.63: one 60 Hz tick of gameplay clock.
constexpr float kTickScale = 0.63f;
// Sums of float steps can land a hair under a whole tick; the slack lets StepNpcGlow count that
// tick now instead of a step late.
constexpr float kTickSlack = 0.000001f;

constexpr float kDisabledDrift = 0.995f;  // per 21 ms tick
constexpr float kIonPullBack = 0.025f;
constexpr float kInertialessTurnFactor = 4.0f;
constexpr float kAfterburnerTopFactor = 1.8f;
// Without the `safe` switch the afterburner adds the same push per step in either step length; with
// it the push is 2.75 per 0.63 of step scale.
constexpr float kAfterburnerFactor = 2.75f;
constexpr float kAfterburnerSafeFactor = 4.3650794f;
// This drag and the next one are applied once per call and are not scaled by the step length,
// unlike `kDisabledDrift`, which DriftFactor converts.
constexpr float kAfterburnerDrag = 0.99f;
constexpr float kDisabledInertialessDrag = 0.985f;
constexpr float kReverseMinimumAxis = 0.05f;
constexpr float kCloakDrainSteps = 30.0f;

constexpr float kArrivalMinimumLimit = 10.0f;
constexpr float kArrivalEarlyTicks = 2.0f;
constexpr float kArrivalLateTicks = 60.0f;

constexpr float kRepairArmorShare = 0.33333334f;
constexpr float kRepairArmorShareFragile = 0.1f;
constexpr std::uint16_t kClassFlagFragile = 0x0010;
constexpr std::uint16_t kFleetRejoinedEntry = 127;
constexpr std::uint16_t kFighterRejoinedEntry = 128;
constexpr std::uint64_t kFleetRecoverySteps = 250;

constexpr int kManeuverBase = 30;
constexpr int kManeuverSpread = 30;

constexpr float kDepartureBrake = 0.8f;
constexpr float kDepartureMaxSpeed = 50.0f;
constexpr float kDepartureOffset = 35.0f;
constexpr float kEscortDepartureOffset = 45.0f;
constexpr float kDepartureX2Factor = 0.5f;
constexpr float kEscortDepartureX2Factor = 0.667f;
constexpr float kSoundTickPercent = 0.01f;

constexpr float kNpcBankLimit = 8.0f;
constexpr float kNpcBankShown = 4.0f;
constexpr std::int16_t kGlowFull = 32;
constexpr std::int16_t kGlowCruise = 24;
constexpr std::int16_t kGlowJumpStep = 3;
constexpr std::int16_t kGlowBankStep = 2;
// Past this many ticks in one step every glow path has settled; more would only spin.
constexpr float kMaxGlowTicks = 64.0f;

constexpr float kProvocationDecay = 0.5f;
constexpr std::int64_t kVelocityMatchTicks = 30;

// The instance id doubles as the slot number, and slot 0 is the player. That is also why a
// `squad_leader_ship_slot` of 0 means "led by the player" throughout.
bool IsPlayer(const Ship& ship) {
    return ship.ship_instance_id == 0;
}

// Heading 0 points toward negative y and angles grow toward positive x: at 0 the shares are (0,
// -1), at 90 degrees (1, 0). All thrust and displacement along a heading goes through this
// convention.
float Share(float heading, bool x_axis) {
    return x_axis ? std::sin(heading) : -std::cos(heading);
}

// `value` kept within +-`limit`; a limit below 0 holds it at the limit, never undefined.
float ClampMagnitude(float value, float limit) {
    if (value > limit) {
        return limit;
    }
    if (value < -limit) {
        return -limit;
    }
    return value;
}

// Moves `heading` toward `target` by exactly `angle` when the gap is wider than that; the turn
// direction, 0 when it did not move.
int StepBeyondAngle(float& heading, float target, float angle) {
    const float diff = std::remainder(target - heading, kTwoPi);
    if (!(std::fabs(diff) > angle)) {
        return 0;
    }
    heading = Heading_Wrap(heading + std::copysign(angle, diff));
    return diff > 0.0f ? 1 : -1;
}

// Each axis moves toward the target by `step`, and takes it when closer than that.
void MoveToward(float& value, float target, float step) {
    const float diff = target - value;
    if (std::fabs(diff) < step) {
        value = target;
    } else {
        value += std::copysign(step, diff);
    }
}

// Raising the factor to the number of ticks makes the drift independent of step length: two steps
// of 0.63 and one of 1.26 both leave 0.995 squared, about 0.990, of the speed.
float DriftFactor(float m) {
    return std::pow(kDisabledDrift, m / kTickScale);
}

bool IsFragile(const ShipClass& ship_class) {
    return (ship_class.flags & kClassFlagFragile) != 0;
}

// The arrival monitor: a ship that arrives far too fast is logged once per arrival.
void MonitorArrival(Ship& ship, float top, float m, bool disabled) {
    if (!ship.arrival_monitor_active) {
        return;
    }
    ship.arrival_monitor_ticks += m;
    const float v = std::hypot(ship.vel_x, ship.vel_y);
    const float limit = std::max(top + 1.0f, kArrivalMinimumLimit);
    // A ship still in the Arrive state may be fast for up to 60 units of step scale; in another
    // state the grace is only 2.
    const bool anomaly =
        v > limit &&
        ((ship.arrival_monitor_ticks > kArrivalEarlyTicks && ship.ai_state_code != AiCode(AiState::Arrive)) ||
         ship.arrival_monitor_ticks > kArrivalLateTicks);
    if (anomaly && !ship.arrival_anomaly_logged) {
        Log_Write(
            kLogWarn,
            fmt::format("NPC arrival anomaly: slot={} class={} behavior={} state={} control={} velocity={:.2f} "
                        "desired={:.2f} thrust={:.3f} jump_timer={:.2f} maneuver={:.2f} age={:.2f} disabled={}",
                        ship.ship_instance_id, ship.ship_class_id, ship.ai_behavior_code, ship.ai_state_code,
                        ship.ai_control_mode, v, ship.ai_desired_speed, ship.ai_forward_thrust_cmd,
                        ship.hyperspace_jump_timer, ship.ai_maneuver_timer, ship.arrival_monitor_ticks, disabled));
        ship.arrival_anomaly_logged = true;
    }
    if (v <= limit) {
        ship.arrival_monitor_active = false;
    }
}

// A disabled ship drifts to a stop; one that the repair roll brings back rejoins the player's fleet
// when a hit took it out of it, and a direct escort of the player leaves the fleet.
void DriftDisabled(GameState& game, Ship& ship, const ShipClass& ship_class, float m) {
    const float drift = DriftFactor(m);
    ship.vel_x *= drift;
    ship.vel_y *= drift;
    ship.speed *= drift;

    const bool direct_escort =
        ship.squad_leader_ship_slot == 0 && ship.mission_fleet_slot == -1 && ship.origin_stellar_id == -1;
    if (!direct_escort) {
        if (!Ship_RollAutoRepair(game, ship)) {
            return;
        }
        // The repaired armour is a third of the maximum, or a tenth for fragile classes, plus 1:
        // with a maximum of 300 that gives about 101 or 31. The extra point keeps the result above
        // zero even for a tiny maximum.
        ship.armor =
            (IsFragile(ship_class) ? kRepairArmorShareFragile : kRepairArmorShare) * Ship_GetMaxArmor(game, ship) +
            1.0f;
        // The hint says how the ship belonged to the fleet: negative for not at all, 0 for a
        // carried fighter, 1 for a hired escort, other positive values for an escort that was not
        // hired. Ship_UpdateMovement resets it to -1 whenever the ship is not disabled.
        if (ship.fleet_recovery_hint < 0) {
            return;
        }
        // Old targets are dropped and the shield emptied before the new behaviour is set, so the
        // ship returns to the player without carrying on its former fight.
        ship.ai_secondary_target_slot = -1;
        ship.squad_leader_ship_slot = 0;
        ship.shield = 0.0f;
        ship.primary_target_ship_slot = -1;
        if (ship.fleet_recovery_hint != 0) {
            ship.hired_escort = ship.fleet_recovery_hint == 1;
            ship.ai_behavior_code = AiCode(AiBehavior::Escort);
            Hud_SetStatusMessage(game, Str_GameMessageText(kFleetRejoinedEntry), kFleetRecoverySteps);
        } else {
            ship.ai_behavior_code = AiCode(AiBehavior::CarriedFighter);
            Hud_SetStatusMessage(game, Str_GameMessageText(kFighterRejoinedEntry), kFleetRecoverySteps);
        }
        return;
    }
    // Cargo-carrying classes leave the player's holds their share.
    if (ship_class.default_ai_behavior < AiCode(AiBehavior::Warship)) {
        Fleet_DetachCargoShare(game, ship.ship_instance_id);
    }
    ship.squad_leader_ship_slot = -1;
    ship.hired_escort = false;
    ship.boarded_target_latch = true;
    ship.ai_behavior_code = ship_class.default_ai_behavior;
    Player_SyncWeaponOutfitsFromBanks(game);
}

// Velocity matching eases the ship toward its partner's velocity at a quarter of the player's
// acceleration.
void MatchVelocity(GameState& game, Ship& ship, float m) {
    const Ship& player = *game.player;
    float rate = Player_RefreshShipStats(game).acceleration / kAccelerationScale * 2.0f;
    if (player.pers_def_slot == kAllSeeingPersonalitySlot) {
        rate *= 2.0f;
    }
    if (player.ionization_points > 0.0f) {
        rate *= 1.0f - std::min(Ship_IonChargeRatio(game, player), kMaxIonRatio);
    }
    // A target that is the ship's own slot, or outside the table, leaves the wanted velocity at
    // zero, so the match then brings the ship to rest.
    float target_x = 0.0f;
    float target_y = 0.0f;
    const std::int16_t target = ship.velocity_match_target_ship_slot;
    if (target >= 0 && static_cast<std::size_t>(target) < kShipSlotCount && target != ship.ship_instance_id) {
        const Ship& other = game.ships[static_cast<std::size_t>(target)];
        target_x = other.vel_x;
        target_y = other.vel_y;
    }
    const float step = (m / kTickScale) * std::max(rate, 0.0f) * 0.25f;
    MoveToward(ship.vel_x, target_x, step);
    MoveToward(ship.vel_y, target_y, step);
}

void UpkeepCloak(GameState& game, Ship& ship, float m) {
    if (!Ship_IsCloaked(ship)) {
        return;
    }
    // Losing the ability to cloak starts the decloak but does not end this step's upkeep: fuel and
    // shield are still charged below.
    if (!Ship_CanActivateCloak(game, ship)) {
        Ship_BeginDecloak(game, ship);
    }
    const float fuel_drain = static_cast<float>(Ship_CloakFuelDrain(game, ship));
    ship.fuel_points = std::max(ship.fuel_points - fuel_drain / kCloakDrainSteps * m, 0.0f);
    Ship_DrainShieldForCloak(ship, static_cast<float>(Ship_CloakShieldDrain(game, ship)), m, game.safe);
}

// Turns toward the AI's desired heading and regenerates; the turn direction.
int TurnAndRegenerate(GameState& game, Ship& ship, const ShipPerformance& perf, float m) {
    const float desired = static_cast<float>(ship.ai_desired_heading);
    float heading = ship.heading * kDegreesPerRadian;
    const float diff = std::remainder(desired - heading, 360.0f);
    const float step = perf.turn_rate * m;
    int direction = 0;
    if (step >= std::fabs(diff)) {
        heading = desired;
    } else {
        heading += std::copysign(step, diff);
        direction = diff > 0.0f ? 1 : -1;
    }
    ship.heading = Heading_Wrap(heading * kRadiansPerDegree);

    // Recharge is added only below the maximum; a shield or armour value already at or above it is
    // left alone, not cut down.
    if (ship.shield < Ship_GetMaxShield(game, ship)) {
        ship.shield += Ship_GetShieldRechargeRate(game, ship) * m;
    }
    if (ship.armor < Ship_GetMaxArmor(game, ship)) {
        ship.armor += Ship_GetArmorRechargeRate(game, ship) * m;
    }
    return direction;
}

// The top speed a launch kick settles at: the ship's own, or its squad leader's when slower.
float LaunchSettleSpeed(GameState& game, const Ship& ship, float top) {
    const std::int16_t leader_slot = ship.squad_leader_ship_slot;
    if (leader_slot < 0 || static_cast<std::size_t>(leader_slot) >= kShipSlotCount) {
        return top;
    }
    const Ship& leader = game.ships[static_cast<std::size_t>(leader_slot)];
    const ShipClass* leader_class = Table_AtIndex(game.scenario.ship_classes, leader.ship_class_id);
    if (leader_class == nullptr) {
        return top;
    }
    return std::min(top, Ship_TopSpeed(game, leader, *leader_class));
}

// The AI's forward thrust toward its desired speed; a negative desired speed is a launch kick.
void ApplyThrustCommand(GameState& game, Ship& ship, bool inertialess, float top, float m) {
    const float w = ship.ai_forward_thrust_cmd;
    if (w == 0.0f) {
        return;
    }
    const float b = ship.ai_desired_speed;
    const float c = w * m;
    if (b > 0.0f) {
        if (inertialess) {
            ship.speed = std::min(std::max(ship.speed + c, 0.0f), b);
        } else {
            Velocity_ThrustAlongHeading(ship.heading, c, b, ship.vel_x, ship.vel_y);
        }
        return;
    }
    if (b < 0.0f) {
        // The kick overwrites the velocity each step while the desired speed climbs toward zero.
        // From -10 with a thrust command of 0.5 and steps of 0.63 the speeds run 10, 9.5, 9 and so
        // on; with a settle speed of 4 the kick ends after about 12 steps.
        const float kick = -b;
        if (inertialess) {
            ship.speed = kick;
        } else {
            ship.vel_x = Share(ship.heading, true) * kick;
            ship.vel_y = Share(ship.heading, false) * kick;
        }
        ship.ai_desired_speed = std::fabs(w) * m / kTickScale + b;
        const float settle = LaunchSettleSpeed(game, ship, top);
        if (ship.ai_desired_speed >= -settle) {
            ship.AbortAiGoal();
            if (inertialess) {
                // A positive desired speed moves the ship into the ordinary thrust branch from the
                // next step. The velocity is cleared because Ship_SteerInertialess rebuilds it
                // from `speed` and the heading.
                ship.ai_desired_speed = settle;
                ship.vel_x = 0.0f;
                ship.vel_y = 0.0f;
            }
            // A ship without a leader gets a timer that Ship_UpdateMovement reads as "arriving":
            // until it runs out the ship coasts without turning, thrusting or regenerating shield
            // and armour. Ships in StandOff and escape pods are exempt.
            if (ship.squad_leader_ship_slot < 0 && ship.pers_def_slot != kAllSeeingPersonalitySlot) {
                ship.ai_maneuver_timer = static_cast<float>(kManeuverBase + Random_UniformBelow(game, kManeuverSpread));
            }
        }
        return;
    }
    // While the jump timer runs, free thrust stays off so that it does not work against the
    // braking in RunDeparture.
    if (ship.hyperspace_jump_timer <= 0.0f) {
        if (inertialess) {
            ship.speed = std::min(std::max(ship.speed + c, 0.0f), std::max(top, 0.0f));
        } else {
            Velocity_ThrustAlongHeading(ship.heading, c, top, ship.vel_x, ship.vel_y);
        }
    }
}

// The speed of the hyperspace departure run at this tick: it builds up with the ticks since the
// ship lined up, at the pace of the hyperspace sound. Escorts of the player keep to the player's run.
float DepartureSpeed(GameState& game, const Ship& ship, const ShipClass& ship_class) {
    const float inverse_multiplier = Gameplay_InverseSpeedMultiplier(game);
    const float sound_ticks = Hyperspace_SoundTicks(game);
    const auto ticks_since = [&](std::int32_t stamp) {
        return static_cast<float>(static_cast<std::int64_t>(game.tick_60hz) - stamp);
    };
    float f = 0.0f;
    if (ship.squad_leader_ship_slot == 0) {
        const Ship& player = *game.player;
        // An escort of the player measures time from the player's own start stamp and uses the
        // player's factor, with an offset of 45 instead of 35. Until the player's jump timer
        // passes 1 the speed stays 0 and the escort waits.
        if (player.hyperspace_jump_timer > 1.0f) {
            const float k = Player_HyperspaceSpeedFactor(game);
            const float x = game.x2_mode_active ? kEscortDepartureX2Factor : 1.0f;
            f = ticks_since(player.jump_run_start_tick) * inverse_multiplier * x * k /
                    (sound_ticks * kSoundTickPercent) -
                kEscortDepartureOffset / k;
        }
    } else {
        const float k = ship_class.size_factor;
        const float x = game.x2_mode_active ? kDepartureX2Factor : 1.0f;
        f = ticks_since(ship.jump_run_start_tick) * inverse_multiplier * x * k / (sound_ticks * kSoundTickPercent) -
            kDepartureOffset / k;
    }
    // A NaN from a zero sound length stays still.
    if (!(f > 0.0f)) {
        return 0.0f;
    }
    return std::min(f, kDepartureMaxSpeed);
}

bool IsDepartureState(std::int16_t state) {
    return state == AiCode(AiState::Depart) || state == AiCode(AiState::Flee) ||
           state == AiCode(AiState::FollowLeaderJump);
}

bool IsDepartureControl(std::int16_t control) {
    return control == AiCode(AiControlMode::Jump) || control == AiCode(AiControlMode::FollowIntoJump);
}

// The hyperspace departure run; true while the ship speeds away (it then counts as jumping).
bool RunDeparture(GameState& game, Ship& ship, const ShipClass& ship_class, const ShipPerformance& perf, float m,
                  bool disabled) {
    if (!(ship.hyperspace_jump_timer > 0.0f) || !IsDepartureState(ship.ai_state_code) ||
        !IsDepartureControl(ship.ai_control_mode) || disabled) {
        return false;
    }
    ship.vel_x *= kDepartureBrake;
    ship.vel_y *= kDepartureBrake;
    const float gap =
        std::remainder(static_cast<float>(ship.ai_desired_heading) - ship.heading * kDegreesPerRadian, 360.0f);
    // Until the ship is within one step's turn of its course, the start stamp is renewed every
    // step. The run therefore counts from the moment of alignment, and turning off course starts
    // it again.
    if (!(std::fabs(gap) <= perf.turn_rate * m)) {
        ship.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
        return false;
    }
    const float v = DepartureSpeed(game, ship, ship_class);
    if (!(v > 0.0f)) {
        return false;
    }
    ship.pos_x += Share(ship.heading, true) * v * m;
    ship.pos_y += Share(ship.heading, false) * v * m;
    return true;
}

// The bank counter follows the turn; the banked frames show beyond +-4.
void BankNpc(Ship& ship, int direction, float m) {
    if (direction > 0) {
        if (ship.bank_level < kNpcBankLimit) {
            ship.bank_level += m;
        }
    } else if (direction < 0) {
        if (ship.bank_level > -kNpcBankLimit) {
            ship.bank_level -= m;
        }
    } else if (std::fabs(ship.bank_level) <= m) {
        ship.bank_level = 0.0f;
    } else {
        ship.bank_level -= std::copysign(m, ship.bank_level);
    }
    if (ship.bank_level > kNpcBankShown) {
        ship.bank_direction = 1;
    } else if (ship.bank_level < -kNpcBankShown) {
        ship.bank_direction = -1;
    }
}

// Levels from 24 to 32 all show as full brightness: 12 gives 0.5, 24 and above give 1. The levels
// above 24 only delay the moment at which fading becomes visible.
void SetGlowAlpha(Ship& ship) {
    ship.engine_glow = std::min(std::max(static_cast<float>(ship.engine_glow_steps) / kGlowCruise, 0.0f), 1.0f);
}

// The engine glow in whole 21 ms ticks: jumping flares it, banking with the fold sequence lifts it,
// partial thrust settles it at 24, full thrust raises it to 32, no thrust lets it fade.
void StepNpcGlow(Ship& ship, const ShipClass& ship_class, const ShipPerformance& perf, float m, bool jumping,
                 bool arriving) {
    ship.engine_glow_time += m;
    const float ticks = std::trunc((ship.engine_glow_time + kTickSlack) / kTickScale);
    if (!(ticks > 0.0f)) {
        SetGlowAlpha(ship);
        return;
    }
    // The slack can count a tick that is not quite complete, which would leave a tiny negative
    // remainder; the floor at 0 removes it.
    ship.engine_glow_time = std::max(ship.engine_glow_time - ticks * kTickScale, 0.0f);
    const bool bank_boost = (ship_class.sprite_flags & kSpriteFlagsBankingGlow) == kSpriteFlagsBankingGlow;
    const float thrust = ship.ai_forward_thrust_cmd;
    std::int16_t level = ship.engine_glow_steps;
    const int count = static_cast<int>(std::min(ticks, kMaxGlowTicks));
    for (int i = 0; i < count; ++i) {
        // The changes add up within one tick. A jumping ship at 20 with no thrust command goes to
        // 23 and then loses 1, ending at 22.
        if (jumping) {
            level = std::min<std::int16_t>(static_cast<std::int16_t>(level + kGlowJumpStep), kGlowFull);
        }
        if (ship.bank_direction != 0 && bank_boost && level < kGlowCruise) {
            level = static_cast<std::int16_t>(level + kGlowBankStep);
        }
        if (thrust <= 0.0f || arriving) {
            level = std::max<std::int16_t>(static_cast<std::int16_t>(level - 1), 0);
        } else if (2.0f * perf.acceleration > thrust) {
            level = static_cast<std::int16_t>(level + (level < kGlowCruise ? 1 : (level > kGlowCruise ? -1 : 0)));
        } else if (level < kGlowFull) {
            ++level;
        }
    }
    ship.engine_glow_steps = level;
    SetGlowAlpha(ship);
}

void RegenerateNpcFuel(GameState& game, Ship& ship, float m) {
    float rate = 0.0f;
    if (Ship_GetFuelRegenRate(game, ship, rate)) {
        ship.fuel_points += rate * m;
    }
    // The maximum is cut to a whole number, so 99.7 gives a full tank of 99. The clamp applies
    // even without regeneration, which trims a ship whose maximum has dropped.
    const float maximum = std::max(std::trunc(Ship_GetMaxFuel(game, ship)), 0.0f);
    ship.fuel_points = std::min(std::max(ship.fuel_points, 0.0f), maximum);
}

// A match with another slot ends when that ship is gone, disabled or destroyed; any match lapses 30
// ticks after it was last renewed.
void UpkeepVelocityMatch(GameState& game, Ship& ship) {
    const std::int16_t target = ship.velocity_match_target_ship_slot;
    if (target == -1) {
        return;
    }
    if (target >= 0 && static_cast<std::size_t>(target) < kShipSlotCount && target != ship.ship_instance_id) {
        const Ship& other = game.ships[static_cast<std::size_t>(target)];
        if (!other.in_use || Ship_IsDisabled(game, other) || Ship_IsDestroyed(other)) {
            ship.velocity_match_target_ship_slot = -1;
            ship.velocity_match_tick = 0;
            return;
        }
    }
    if (static_cast<std::int64_t>(game.tick_60hz) >= std::int64_t{ship.velocity_match_tick} + kVelocityMatchTicks) {
        ship.velocity_match_target_ship_slot = -1;
        ship.velocity_match_tick = 0;
    }
}

}  // namespace

float Heading_Wrap(float radians) {
    float wrapped = std::fmod(radians, kTwoPi);
    if (wrapped < 0.0f) {
        wrapped += kTwoPi;
    }
    // A tiny negative value plus 2pi rounds to 2pi itself.
    if (wrapped >= kTwoPi) {
        wrapped -= kTwoPi;
    }
    return wrapped;
}

// Results are per unit of step scale: class values of 300 speed, 500 acceleration and 30 turn give
// 3, 0.1 and 3 degrees. Ships that match another's velocity keep a third of each. Ships of class
// speed and acceleration 0 or with the immobile flag can still turn.
ShipPerformance Ship_ComputePerformance(const GameState& game, const Ship& ship, const ShipClass& ship_class) {
    ShipPerformance perf;
    perf.turn_rate = ship_class.turn_rate * kTurnScale;
    perf.top_speed = ship_class.speed / kSpeedScale;
    perf.acceleration = ship_class.acceleration / kAccelerationScale * 2.0f;
    if ((ship_class.flags & kClassFlagImmobile) != 0) {
        perf.acceleration = 0.0f;
        perf.top_speed = 0.0f;
    }
    perf.acceleration *= ship.variation_factor;
    perf.top_speed *= ship.variation_factor;
    if (ship.government_id >= 0) {
        const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
        if (government != nullptr && government->loaded) {
            perf.acceleration *= Government_SpeedFactor(*government);
            perf.top_speed *= Government_SpeedFactor(*government);
        }
    }
    if (ship.velocity_match_target_ship_slot != -1 && ship.velocity_match_target_ship_slot != ship.ship_instance_id) {
        perf.acceleration *= kVelocityMatchFactor;
        perf.top_speed *= kVelocityMatchFactor;
        perf.turn_rate *= kVelocityMatchFactor;
    }
    if (ship.pers_def_slot == kAllSeeingPersonalitySlot) {
        perf.acceleration *= 2.0f;
        perf.top_speed *= 2.0f;
        if (perf.turn_rate < 6.0f) {
            perf.turn_rate += 1.0f;
        }
    }
    // Ion charge cuts acceleration always but turning only when the ship is not thrusting forward.
    // A ratio of 0.9 counts as 0.7 and leaves 30%. The top speed is not reduced here;
    // Ship_DissipateIon pulls the velocity down instead.
    const float ratio = std::min(Ship_IonRatioByClass(ship, ship_class), kMaxIonRatio);
    if (ratio > 0.0f) {
        perf.acceleration *= 1.0f - ratio;
        if (ship.ai_forward_thrust_cmd <= 0.0f) {
            perf.turn_rate *= 1.0f - ratio;
        }
    }
    return perf;
}

// The player's speed comes from refreshed ship stats, others' from Ship_ComputePerformance, which
// already doubles for the special personality; the player's doubling therefore happens here. The
// player and ships led directly by the player then get half as much again, so 3 becomes 4.5,
// unless the bonus is switched off.
float Ship_TopSpeed(GameState& game, const Ship& ship, const ShipClass& ship_class) {
    float top = 0.0f;
    const bool player = IsPlayer(ship);
    if (player) {
        top = Player_RefreshShipStats(game).top_speed / kSpeedScale;
        if (ship.pers_def_slot == kAllSeeingPersonalitySlot) {
            top *= 2.0f;
        }
    } else {
        top = Ship_ComputePerformance(game, ship, ship_class).top_speed;
    }
    if ((player || ship.squad_leader_ship_slot == 0) && !game.pilot_speed_bonus_off) {
        top *= 1.5f;
    }
    return top < 0.0f ? 0.0f : top;
}

// Each axis has its own limit, its share of the total, and is tested before the push. A speed of
// 2.95 under a limit of 3 with a push of 0.1 ends at 3.05, and then gets no more. Speed already
// beyond the limit is not reduced here, so drift from other sources survives.
void Velocity_ThrustAlongHeading(float heading, float amount, float limit, float& vel_x, float& vel_y) {
    const auto thrust_axis = [&](float& velocity, float share) {
        if (share > 0.0f) {
            if (velocity < limit * share) {
                velocity += amount * share;
            }
        } else if (share < 0.0f) {
            if (velocity > limit * share) {
                velocity += amount * share;
            }
        }
    };
    thrust_axis(vel_x, Share(heading, true));
    thrust_axis(vel_y, Share(heading, false));
}

// For inertialess ships `speed` is the input and velocity follows it. Each axis closes on the
// wanted value by at most four times the acceleration: 0.252 per step at 0.1 and a step of 0.63,
// so turns still take a moment to show in the path.
void Ship_SteerInertialess(Ship& ship, float acceleration, float s) {
    const float most = kInertialessTurnFactor * acceleration * s;
    ship.vel_x += ClampMagnitude(ship.speed * Share(ship.heading, true) - ship.vel_x, most);
    ship.vel_y += ClampMagnitude(ship.speed * Share(ship.heading, false) - ship.vel_y, most);
}

// Uses the charge left after this step's loss to set a cap per axis: with top speed 3 and a ratio
// of 0.5 it is 1.5. An axis above it is pulled back by 0.025 per unit of scale, a gentle slowdown
// rather than a cut. Charge that falls below 0 is reset to 0 on the next call.
float Ship_DissipateIon(GameState& game, Ship& ship, float top_speed, float s) {
    if (!(ship.ionization_points > 0.0f)) {
        ship.ionization_points = 0.0f;
        return ship.vel_y;
    }
    ship.ionization_points -= Ship_IonDissipationRate(game, ship) * s;
    const float cap = (1.0f - std::min(Ship_IonChargeRatio(game, ship), kMaxIonRatio)) * top_speed;
    const float pull = kIonPullBack * s;
    for (float* axis : {&ship.vel_x, &ship.vel_y}) {
        if (*axis > cap) {
            *axis -= pull;
        } else if (*axis < -cap) {
            *axis += pull;
        }
    }
    return ship.vel_y;
}

float Ship_IonRatioByClass(const Ship& ship, const ShipClass& ship_class) {
    // A class without ion capacity reports no charge, which also avoids dividing by zero.
    if (ship_class.ion_capacity <= 0) {
        return 0.0f;
    }
    return ship.ionization_points / static_cast<float>(ship_class.ion_capacity);
}

void Ship_DrainShieldForCloak(Ship& ship, float drain, float s, bool safe) {
    if (!(drain > 0.0f)) {
        return;
    }
    // Without `safe` the shield must cover the whole drain figure, not just this step's part. With
    // a drain of 30 and a shield of 20 nothing is taken; with `safe` a step of 0.63 takes 0.63 and
    // stops at 0.
    if (!safe && !(drain <= ship.shield)) {
        return;
    }
    ship.shield = std::max(ship.shield - drain / kCloakDrainSteps * s, 0.0f);
}

// The order matters: turning sets the heading that thrust uses, the caps apply to the thrust
// result, and the afterburner of an inertial ship pushes after the caps. The position moves last,
// with the final velocity.
SteerResult Player_SteerShip(Ship& player, const SteerKeys& keys, const ShipClass& stats, float s,
                             const SteerModifiers& modifiers) {
    s = std::max(s, 0.0f);
    SteerResult result;
    // The turn step is rounded to whole degrees, so a class turn rate of 34 turns 3 degrees per
    // unit of scale, not 3.4.
    result.turn_step = std::round(stats.turn_rate * kTurnScale);
    result.top_speed = stats.speed / kSpeedScale;
    result.acceleration = stats.acceleration / kAccelerationScale * 2.0f;
    const float top = result.top_speed;
    const float acceleration = result.acceleration;
    const float turn_angle = result.turn_step * kRadiansPerDegree * s;
    const float afterburner_factor = modifiers.safe ? kAfterburnerSafeFactor * s : kAfterburnerFactor;
    const float afterburner_top = top * kAfterburnerTopFactor;

    player.thrusting = keys.thrust && !modifiers.disabled;

    if (!modifiers.disabled) {
        // Reverse takes over the helm: while it is held, the turn keys and the automatic turn are
        // ignored. Pressing left and right together cancels out.
        if (!keys.reverse) {
            if (!modifiers.auto_turn) {
                if (keys.turn_left && !keys.turn_right) {
                    player.heading -= turn_angle;
                    result.turn_direction = -1;
                } else if (keys.turn_right && !keys.turn_left) {
                    player.heading += turn_angle;
                    result.turn_direction = 1;
                }
                player.heading = Heading_Wrap(player.heading);
            }
        } else if (modifiers.inertialess) {
            player.speed = std::max(player.speed - s * acceleration, 0.0f);
        } else if (std::fabs(player.vel_x) >= kReverseMinimumAxis || std::fabs(player.vel_y) >= kReverseMinimumAxis) {
            const float retro = std::atan2(player.vel_x, -player.vel_y) + kPi;
            result.turn_direction = StepBeyondAngle(player.heading, retro, turn_angle);
        }
    }
    if (modifiers.auto_turn && !keys.reverse) {
        const float desired = static_cast<float>(player.ai_desired_heading) * kRadiansPerDegree;
        result.turn_direction = StepBeyondAngle(player.heading, desired, turn_angle);
    }

    if (keys.thrust && !modifiers.disabled) {
        if (modifiers.inertialess) {
            player.speed = std::min(top, player.speed + s * acceleration);
        } else {
            const float limit = modifiers.afterburner && !modifiers.gravity ? afterburner_top : top;
            Velocity_ThrustAlongHeading(player.heading, s * acceleration, limit, player.vel_x, player.vel_y);
        }
    }
    // The inertialess afterburner raises `speed` directly, and the cap below still applies to it,
    // so the extra speed lasts only as far as `speed_cap_x` allows.
    if (modifiers.afterburner && modifiers.inertialess) {
        player.speed = std::min(player.speed + afterburner_factor * acceleration, afterburner_top);
    }

    // A ship with neither speed nor acceleration is held in place and returns before the position
    // changes; any turn made above stays.
    if (stats.acceleration == 0.0f && stats.speed == 0.0f) {
        player.vel_x = 0.0f;
        player.vel_y = 0.0f;
        player.speed = 0.0f;
        return result;
    }

    // A negative cap means "use the top speed"; 0 is a real cap and stops that axis.
    const float cap_x = modifiers.speed_cap_x < 0.0f ? top : modifiers.speed_cap_x;
    const float cap_y = modifiers.speed_cap_y < 0.0f ? top : modifiers.speed_cap_y;
    if (modifiers.inertialess) {
        player.speed = std::min(player.speed, cap_x);
        if (modifiers.disabled) {
            player.speed *= kDisabledInertialessDrag;
        }
        Ship_SteerInertialess(player, acceleration, s);
    }
    // The caps come before the afterburner push, so a burn can end a step above them. That excess
    // moves the ship this step and is cut at the next call unless the caller passes higher caps.
    player.vel_x = ClampMagnitude(player.vel_x, cap_x);
    player.vel_y = ClampMagnitude(player.vel_y, cap_y);

    if (modifiers.afterburner && !modifiers.inertialess) {
        const float push = afterburner_factor * acceleration;
        const auto burn_axis = [&](float& velocity, float share) {
            const float thrust = push * share;
            // Below 1.8 times the top speed an axis gets the full push; past that it loses 1% per
            // call, so it hovers around the limit instead of stopping hard at it.
            if ((thrust > 0.0f && velocity < afterburner_top * share) ||
                (thrust <= 0.0f && velocity > afterburner_top * share)) {
                velocity += thrust;
            } else {
                velocity *= kAfterburnerDrag;
            }
        };
        burn_axis(player.vel_x, Share(player.heading, true));
        burn_axis(player.vel_y, Share(player.heading, false));
    }

    player.pos_x += s * player.vel_x;
    player.pos_y += s * player.vel_y;
    // For inertial ships `speed` is only a result of the velocity. Inertialess ships must keep
    // theirs, since the next step steers from it.
    if (!modifiers.inertialess) {
        player.speed = std::hypot(player.vel_x, player.vel_y);
    }
    return result;
}

// One movement step for a ship flown by the AI. Position advances with the velocity from before
// this step's thrust command, so new thrust shows in the path one step later. The turn comes
// before the departure run, and banking before the glow, which reads `bank_direction`.
void Ship_UpdateMovement(GameState& game, Ship& ship, const ShipClass& ship_class, float s) {
    const float m = std::max(s, 0.0f);
    ShipPerformance perf = Ship_ComputePerformance(game, ship, ship_class);
    const float top = Ship_TopSpeed(game, ship, ship_class);
    // While matching velocity an inertialess ship is handled as an inertial one; otherwise
    // Ship_SteerInertialess would overwrite the velocity that MatchVelocity has just set.
    const bool inertialess = (ship_class.flags2 & kClassFlag2Inertialess) != 0 &&
                             ship.ai_control_mode != AiCode(AiControlMode::MatchVelocity);
    const bool arriving = ship.ai_maneuver_timer > 0.0f && ship.ai_state_code != AiCode(AiState::StandOff) &&
                          ship.ship_class_id != kEscapePodClass;
    // Sampled once, before DriftDisabled may repair the ship, so a ship brought back in this step
    // still neither turns nor regenerates until the next.
    const bool disabled = Ship_IsDisabled(game, ship);

    MonitorArrival(ship, top, m, disabled);
    if (disabled) {
        DriftDisabled(game, ship, ship_class, m);
    } else {
        ship.fleet_recovery_hint = -1;
    }
    if (ship.velocity_match_target_ship_slot != -1) {
        MatchVelocity(game, ship, m);
    }
    UpkeepCloak(game, ship, m);

    if (ship_class.acceleration != 0.0f || ship_class.speed != 0.0f) {
        if (inertialess) {
            Ship_SteerInertialess(ship, perf.acceleration, m);
        }
        ship.pos_x += ship.vel_x * m;
        ship.pos_y += ship.vel_y * m;
        if (!inertialess) {
            ship.speed = std::hypot(ship.vel_x, ship.vel_y);
        }
    } else {
        ship.vel_x = 0.0f;
        ship.vel_y = 0.0f;
        ship.speed = 0.0f;
    }
    Ship_DissipateIon(game, ship, top, m);
    // The ion charge has just changed, so turn rate and acceleration are worked out again for the
    // turn, the departure run and the glow. `top` keeps its value from the start of the step.
    perf = Ship_ComputePerformance(game, ship, ship_class);

    int direction = 0;
    if (!arriving && !disabled) {
        direction = TurnAndRegenerate(game, ship, perf, m);
    }
    if (!arriving) {
        ApplyThrustCommand(game, ship, inertialess, top, m);
    }
    const bool jumping = RunDeparture(game, ship, ship_class, perf, m, disabled);
    // The timer is lowered only after its uses above, so the step in which it reaches 0 still
    // counts as arriving. Escape pods keep theirs untouched.
    if (ship.ai_maneuver_timer > 0.0f && ship.ship_class_id != kEscapePodClass) {
        ship.ai_maneuver_timer = std::max(ship.ai_maneuver_timer - m, 0.0f);
    }

    // Reset every step because BankNpc only sets it beyond the shown limit, and ships without
    // banking frames never reach that call.
    ship.bank_direction = 0;
    if (!arriving && (ship_class.sprite_flags & kSpriteFlagBanking) != 0) {
        BankNpc(ship, direction, m);
    }
    StepNpcGlow(ship, ship_class, perf, m, jumping, arriving);

    // Past hits fade by 0.5 per unit of scale: 10 falls to 9.685 in a step of 0.63 and stops at 0.
    if (ship.hit_accumulator > 0.0f) {
        ship.hit_accumulator = std::max(ship.hit_accumulator - kProvocationDecay * m, 0.0f);
    }
    RegenerateNpcFuel(game, ship, m);
    UpkeepVelocityMatch(game, ship);
    // This has to follow StepNpcGlow, which would write the level again; the next step then starts
    // from 0.
    if (Government_IgnoresPlayerCrimes(game.scenario, ship.government_id)) {
        ship.engine_glow_steps = 0;
    }
}

// Takes the target in radians but the turn rate in degrees per unit of scale. Unlike
// StepBeyondAngle it closes the last gap exactly. The remainder takes the short way across zero:
// from 350 to 10 degrees it turns by +20.
void Ship_TurnTowardHeading(float turn_rate, Ship& ship, float target, float s) {
    const float step = turn_rate * kRadiansPerDegree * s;
    const float diff = std::remainder(target - ship.heading, kTwoPi);
    if (std::fabs(diff) <= step) {
        ship.heading += diff;
    } else {
        ship.heading += std::copysign(step, diff);
    }
    ship.heading = Heading_Wrap(ship.heading);
}

// Lowers the glow by one level per call, whatever time has passed; at 0 it leaves both the level
// and the shown brightness alone.
void EngineGlow_StepDown(Ship& ship) {
    if (ship.engine_glow_steps > 0) {
        --ship.engine_glow_steps;
        SetGlowAlpha(ship);
    }
}

}  // namespace game
