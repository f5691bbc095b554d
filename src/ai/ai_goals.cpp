// Goal setters and the start values of a new ship's AI.
#include "ai/ai_goals.hpp"

#include <cmath>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "ai/behaviors.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "missions/personality_hails.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Tested in `Ship_RollHostileToPlayer` in the order never, always, sometimes, so a class with
// several of these bits follows the first that matches.
constexpr std::uint16_t kClassFlagSometimesHostile = 0x0020;
constexpr std::uint16_t kClassFlagAlwaysHostile = 0x0040;
constexpr std::uint16_t kClassFlagNeverHostile = 0x0400;
// A roll runs from 0 to 1343 and is compared, plus 256, with half the combat rating. A rating
// below 512 therefore never succeeds, 512 succeeds only on roll 0, and 3198 (half is 1599 = 1343 +
// 256) succeeds on every roll.
constexpr int kHostileRollSpan = 1344;
constexpr int kHostileRollBase = 256;
constexpr float kLaunchManeuverTicks = 60.0f;
constexpr float kLaunchThrust = -3.0f;
constexpr float kEscortLaunchSpeed = -15.0f;
constexpr float kLaunchSpeed = -30.0f;
constexpr float kLaunchJumpTimer = -1.0f;
// Either bit is enough, since the mask is tested against zero.
constexpr std::uint16_t kStellarFixedDepartureHeading = 0x0010 | 0x0020;
constexpr int kDegreesPerCircle = 360;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kArrivalJumpTimer = -999.0f;
constexpr int kArrivalFoldDelayMax = 9;
constexpr std::int32_t kPersonalityTurnsWithQuote = 0x0010;
constexpr std::int16_t kLastStellarId = 2047;

// Its death countdown runs or its armour is gone.
bool IsDying(const Ship& ship) {
    return ship.death_countdown > 0.0f || ship.armor <= 0.0f;
}

// Passes a different ship that is in use, in the same system as `ship`, and neither disabled nor
// dying. Its squad is not compared.
bool IsOwnOtherLiveShip(const GameState& game, const Ship& ship, const Ship& other) {
    return other.in_use && other.ship_instance_id != ship.ship_instance_id && !Ship_IsDisabled(game, other) &&
           !IsDying(other) && other.current_system_id == ship.current_system_id;
}

// Draws slots 1..63 until one passes `fits`, once some slot does; -1 when none does.
template <typename Fits>
int DrawFittingSlot(GameState& game, const Ship& ship, Fits fits) {
    // This scan guarantees that the draw loop below can end: without a fitting slot it would spin
    // forever. `fits` must therefore answer the same in both loops and must not change the ships
    // it looks at.
    bool any = false;
    for (std::size_t i = 1; i < kShipSlotCount && !any; ++i) {
        any = static_cast<std::int16_t>(i) != ship.ship_instance_id && fits(game.ships[i]);
    }
    if (!any) {
        return -1;
    }
    for (;;) {
        // Drawing below 63 and adding 1 gives slots 1 to 63, leaving out the player in slot 0.
        // Misfits are drawn again, so each fitting slot keeps an equal chance.
        const int slot = Random_UniformBelow(game, static_cast<int>(kShipSlotCount) - 1) + 1;
        if (slot != ship.ship_instance_id && fits(game.ships[static_cast<std::size_t>(slot)])) {
            return slot;
        }
    }
}

}  // namespace

// Clears the goal, steering and squad links, but leaves targets, timers and `grudge` alone. The
// jump destination is cleared to -2, while the slot fields use -1.
void Ship::ResetAiState() {
    ai_last_inspected_slot = -1;
    jump_destination_stellar_id = -2;
    ai_state_code = AiCode(AiState::Idle);
    ai_control_mode = AiCode(AiControlMode::None);
    escort_command_code = -1;
    trail_target_slot = -1;
    resolved_squad_leader_ship_slot = -1;
}

// Slot 0 is the player, so the primary target here is the ship to be helped, not an enemy. Code
// that looks for attackers must check the state as well as the target.
void Ship::BeginAssistPlayer() {
    ai_state_code = AiCode(AiState::Assist);
    ai_control_mode = AiCode(AiControlMode::None);
    grudge = 0;
    hyperspace_jump_timer = 0.0f;
    primary_target_ship_slot = 0;
    ai_maneuver_timer = -1.0f;
}

// The state is written after the shared setup, which would otherwise leave it at Assist.
void Ship::BeginRefuelPlayer() {
    BeginAssistPlayer();
    ai_state_code = AiCode(AiState::Refuel);
}

// A ship helping the player keeps its state and steering mode; other goals fall back to Idle.
// Either way the secondary target, jump timer, thrust and desired speed are cleared, while the
// primary target stays.
void Ship::AbortAiGoal() {
    if (ai_state_code != AiCode(AiState::Refuel) && ai_state_code != AiCode(AiState::Assist)) {
        ai_state_code = AiCode(AiState::Idle);
        ai_control_mode = AiCode(AiControlMode::None);
    }
    ai_secondary_target_slot = -1;
    hyperspace_jump_timer = 0.0f;
    ai_forward_thrust_cmd = 0.0f;
    ai_desired_speed = 0.0f;
}

// The result does not tell whether cloaking began: it is true if the ship was already cloaked or
// if this call zeroed its shields, and false when only the transition was changed.
bool Ship_BeginCloak(GameState& game, Ship& ship) {
    if (Ship_IsCloaked(ship)) {
        return true;
    }
    // Only the player's ship asks for the sound, and not while the cloak is already rising. The
    // test has to come before `cloak_transition` is changed below.
    if (ship.ship_instance_id == 0 && ship.cloak_transition <= 0) {
        game.snd381_requested = true;
    }
    // A ship at level 0 starts to cloak. One that is partly cloaked and fading back only has the
    // fade halted: level 0.4 with transition -1 ends at transition 0, the level untouched.
    if (ship.cloak_level <= 0.0f) {
        ship.cloak_transition = 1;
    } else if (ship.cloak_transition < 0) {
        ship.cloak_transition = 0;
    }
    if (ship.shield > 0.0f && Ship_CloakZeroesShields(game, ship)) {
        ship.shield = 0.0f;
        return true;
    }
    return false;
}

// Counterpart of `Ship_BeginCloak`; it does nothing unless `Ship_IsCloaked` holds. The sound test
// again reads the old transition, so it must stay ahead of the change.
void Ship_BeginDecloak(GameState& game, Ship& ship) {
    if (!Ship_IsCloaked(ship)) {
        return;
    }
    if (ship.ship_instance_id == 0 && ship.cloak_transition >= 0) {
        game.snd380_requested = true;
    }
    // Any cloak level above 0 starts the fade back; at level 0 a pending rise is merely cancelled.
    if (ship.cloak_level > 0.0f) {
        ship.cloak_transition = -1;
    } else if (ship.cloak_transition > 0) {
        ship.cloak_transition = 0;
    }
}

void Ship_OrderSquadToFollowJump(GameState& game, const Ship& leader, std::uint32_t tick) {
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        // Only direct followers of `leader` are ordered, and those whose `origin_stellar_id` is
        // set are passed over.
        if (!ship.in_use || static_cast<std::int16_t>(i) == leader.ship_instance_id ||
            ship.squad_leader_ship_slot != leader.ship_instance_id || ship.origin_stellar_id != -1) {
            continue;
        }
        // Copying both timer and start tick puts the followers on the leader's own countdown.
        ship.hyperspace_jump_timer = leader.hyperspace_jump_timer;
        ship.jump_run_start_tick = leader.jump_run_start_tick;
        ship.ai_state_code = AiCode(AiState::FollowLeaderJump);
        ship.grudge = 0;
        ship.primary_target_ship_slot = -1;
        // A leader without a running countdown, such as one with timer -1 after a launch, would
        // hand on a timer that is not positive. The follower then gets 1 and starts from `tick`.
        if (ship.hyperspace_jump_timer <= 0.0f) {
            ship.hyperspace_jump_timer = 1.0f;
            ship.jump_run_start_tick = static_cast<std::int32_t>(tick);
        }
    }
}

void Ship_BeginAttackOnPlayer(GameState& game, Ship& ship) {
    const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
    // The quote is for the moment of turning, so hostility is asked before the attack state and
    // target are set below. Ships of a mission fleet skip it.
    if (personality != nullptr && ship.mission_fleet_slot == -1 && !Ship_IsHostileToPlayer(game, ship)) {
        // The `safe` switch decides whose death keeps the quote back: the ship's own, or the player's.
        const bool dying = game.safe ? IsDying(ship) : IsDying(*game.player);
        if ((personality->value_50 & kPersonalityTurnsWithQuote) != 0 && !Ship_IsDisabled(game, ship) && !dying) {
            // The slot is set only around the call that shows the quote, then returned to -1; an
            // earlier value is not restored.
            game.offering_ship_slot = ship.ship_instance_id;
            Personality_ShowHailQuote(game, personality->value_46);
            ship.pers_hail_shown = true;
            game.offering_ship_slot = -1;
        }
    }
    const bool leaving = ship.ai_state_code == AiCode(AiState::Depart) || ship.ai_state_code == AiCode(AiState::Flee) ||
                         ship.ai_state_code == AiCode(AiState::FollowLeaderJump);
    const bool jump_steering = ship.ai_control_mode == AiCode(AiControlMode::Jump) ||
                               ship.ai_control_mode == AiCode(AiControlMode::FollowIntoJump);
    // A ship called back from leaving must drop its jump steering, or it would enter Attack with a
    // jump mode still set. Other steering modes are kept.
    if (leaving && jump_steering) {
        ship.ai_control_mode = AiCode(AiControlMode::None);
    }
    ship.ai_state_code = AiCode(AiState::Attack);
    ship.primary_target_ship_slot = 0;
    ship.ai_secondary_target_slot = -1;
}

void Ship_BeginLaunchFromStellar(GameState& game, Ship& ship, std::int16_t stellar_id) {
    ship.ai_state_code = AiCode(AiState::Launch);
    ship.ai_control_mode = AiCode(AiControlMode::None);
    ship.primary_target_ship_slot = -1;
    // During a launch this field holds a stellar id, not a ship slot.
    ship.ai_secondary_target_slot = stellar_id;
    ship.ai_maneuver_timer = kLaunchManeuverTicks;
    ship.hyperspace_jump_timer = kLaunchJumpTimer;
    // With an unknown stellar the ship keeps its former heading and jump destination, but the
    // launch goes ahead.
    if (const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id); stellar != nullptr) {
        // A ship whose maximum fuel is below 1 gets -2, the cleared value from `ResetAiState`.
        ship.jump_destination_stellar_id = Ship_GetMaxFuel(game, ship) >= 1.0f ? stellar_id : std::int16_t{-2};
        int degrees = 0;
        // The fixed heading counts only within 0 to 359 degrees; a value outside that, or a
        // stellar without either flag, gives a random whole degree.
        if ((stellar->flags2 & kStellarFixedDepartureHeading) != 0 && stellar->value_26 >= 0 &&
            stellar->value_26 < kDegreesPerCircle) {
            degrees = stellar->value_26;
        } else {
            degrees = Random_UniformInRange(game, 0, kDegreesPerCircle - 1);
        }
        ship.heading = static_cast<float>(degrees) * kRadiansPerDegree;
    }
    ship.ai_forward_thrust_cmd = kLaunchThrust;
    // Ships led by the player, slot 0, launch at half the speed of others.
    ship.ai_desired_speed = ship.squad_leader_ship_slot == 0 ? kEscortLaunchSpeed : kLaunchSpeed;
}

void Ship_BeginArrival(GameState& game, Ship& ship) {
    ship.ai_state_code = AiCode(AiState::Arrive);
    ship.hyperspace_jump_timer = kArrivalJumpTimer;
    ship.set_step_direction = 1;
    ship.set_index = 0;
    // Starts at a random whole value from 0 down to -9, so ships arriving together need not start
    // alike.
    ship.bank_level = -static_cast<float>(Random_UniformInRange(game, 0, kArrivalFoldDelayMax));
    ship.animation_timer = 0.0f;
    ship.arrival_monitor_ticks = 0.0f;
    ship.arrival_monitor_active = true;
    // The speed is worked out for the log line only.
    const double speed = std::hypot(static_cast<double>(ship.vel_x), static_cast<double>(ship.vel_y));
    Log_Info(
        "NPC arrival monitor armed: slot={} class={} behavior={} state={} control={} speed={:.2f} "
        "jump_timer={:.2f}",
        ship.ship_instance_id, ship.ship_class_id, ship.ai_behavior_code, ship.ai_state_code, ship.ai_control_mode,
        speed, ship.hyperspace_jump_timer);
}

int Ship_TargetRandomPlayerThreat(GameState& game, Ship& ship) {
    const int chosen = DrawFittingSlot(game, ship, [&](const Ship& other) {
        return IsOwnOtherLiveShip(game, ship, other) && Ship_IsThreatToPlayer(game, other);
    });
    // When no slot fits, the secondary target is kept, but the primary becomes -1 and the state
    // still becomes Attack. Callers can tell by the -1 returned.
    if (chosen != -1) {
        ship.ai_secondary_target_slot = -1;
    }
    ship.primary_target_ship_slot = static_cast<std::int16_t>(chosen);
    ship.ai_state_code = AiCode(AiState::Attack);
    return chosen;
}

int Ship_TargetRandomPlayerAttacker(GameState& game, Ship& ship) {
    // The state test is needed because ships assisting or refuelling the player also have slot 0
    // as their primary target.
    const int chosen = DrawFittingSlot(game, ship, [&](const Ship& other) {
        return IsOwnOtherLiveShip(game, ship, other) && other.primary_target_ship_slot == 0 &&
               (other.ai_state_code == AiCode(AiState::Flee) || other.ai_state_code == AiCode(AiState::Attack));
    });
    if (chosen != -1) {
        ship.ai_secondary_target_slot = -1;
    }
    ship.primary_target_ship_slot = static_cast<std::int16_t>(chosen);
    ship.ai_state_code = AiCode(AiState::Attack);
    return chosen;
}

void Ship_SetEscortGoal(GameState& game, Ship& ship) {
    ship.primary_target_ship_slot = -1;
    ship.ai_secondary_target_slot = ship.squad_leader_ship_slot;
    const bool fighter = ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter);
    // EscortPlayer is only for ships led by slot 0 that are not carried fighters; a fighter led by
    // the player still gets EscortLeader.
    ship.ai_state_code =
        AiCode(fighter || ship.squad_leader_ship_slot != 0 ? AiState::EscortLeader : AiState::EscortPlayer);
    // The ship's own carried fighters are called back to it, dropping whatever target they had.
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        Ship& other = game.ships[i];
        if (static_cast<std::int16_t>(i) == ship.ship_instance_id || !other.in_use ||
            other.squad_leader_ship_slot != ship.ship_instance_id ||
            other.ai_behavior_code != AiCode(AiBehavior::CarriedFighter)) {
            continue;
        }
        other.primary_target_ship_slot = -1;
        other.ai_secondary_target_slot = ship.ship_instance_id;
        other.ai_state_code = AiCode(AiState::ReturnToCarrier);
        other.ai_control_mode = AiCode(AiControlMode::None);
    }
}

void Ship_SetRoamGoal(GameState& game, Ship& ship) {
    ship.ai_state_code = AiCode(AiState::Depart);
    // Launch and arrival leave negative timers (-1 and -999); these are raised to 0, while a
    // countdown already above 0 is kept.
    if (ship.hyperspace_jump_timer < 0.0f) {
        ship.hyperspace_jump_timer = 0.0f;
    }
    ship.primary_target_ship_slot = -1;
    ship.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
}

void Ship_AssignGovernmentVariant(GameState& game, Ship& ship) {
    // The draw is made even when a fixed variant then replaces it.
    ship.government_variant = static_cast<std::int16_t>(game.random() >> 31);
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr) {
        return;
    }
    // A `fixed_variant` of -1 means the government has none, so the drawn variant stands.
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship_class->government);
    if (government != nullptr && government->fixed_variant != -1) {
        ship.government_variant = government->fixed_variant;
    }
}

bool Ship_RollHostileToPlayer(GameState& game, const Ship& ship) {
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        // A ship that another one has as its trail target is never made hostile, whatever its
        // class flags say. This returns before any roll is made.
        if (static_cast<std::int16_t>(i) != ship.ship_instance_id && other.in_use &&
            other.trail_target_slot == ship.ship_instance_id) {
            return false;
        }
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr || (ship_class->flags & kClassFlagNeverHostile) != 0) {
        return false;
    }
    if ((ship_class->flags & kClassFlagAlwaysHostile) != 0) {
        return true;
    }
    if ((ship_class->flags & kClassFlagSometimesHostile) != 0) {
        // With a rating of 1200, half is 600, so rolls 0 to 344 succeed: 345 chances in 1344.
        const int roll = Random_UniformBelow(game, kHostileRollSpan);
        return game.combat_rating / 2 >= roll + kHostileRollBase;
    }
    return false;
}

std::int16_t Ship_PickArrivalGate(GameState& game, Ship& ship) {
    // Gates are preferred in one case out of three.
    const bool prefer_gates = Random_UniformInRange(game, 0, 2) == 0;
    const std::int16_t stellar_id = Ship_PickStellarToVisit(game, ship, prefer_gates, false);
    if (stellar_id < 0 || stellar_id > kLastStellarId) {
        return -1;
    }
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
    // The preference does not guarantee a gate, so the pick is checked: an ordinary or unloaded
    // stellar gives -1, as does no pick at all.
    if (stellar == nullptr || !stellar->loaded ||
        (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) == 0) {
        return -1;
    }
    return stellar_id;
}

}  // namespace game
