// The per-step AI, the goal choosers that do not depend on the AI type, and the combat odds.
#include "ai/ai_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/behavior_support.hpp"
#include "ai/behaviors.hpp"
#include "ai/formation.hpp"
#include "ai/goal_machine.hpp"
#include "ai/ship_queries.hpp"
#include "ai/steering.hpp"
#include "ai/target_choice.hpp"
#include "ai/weapon_choice.hpp"
#include "flight/hyperspace_jump.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

using behavior_support::ClassOf;
using behavior_support::IsMode;
using behavior_support::IsState;
using behavior_support::LiveSlot;
using behavior_support::SquaredDistance;

// Ship_BeginArrival starts the timer at -999, well below this bound, while a ship with no jump
// under way holds about -1. The wide gap lets one comparison tell an arriving ship from an idle
// one.
constexpr float kArrivingJumpTimer = -900.0f;
constexpr float kFollowJumpTimerLimit = 1.0f;
// Serves both as the number of rounds and as the ids per round: ids 0..7 fall in round 0, 8..15 in
// round 1, and 56..63 in round 7.
constexpr int kOrderRounds = 8;
constexpr std::uint16_t kClassWingman = 0x0001;  // class flags2
// Same bit value as kClassWingman but read from another flag word, so the two must not be tested
// against the same field.
constexpr std::uint16_t kClassMiner = 0x0001;    // class flags3
constexpr std::uint16_t kClassCollector = 0x0002;
constexpr std::uint16_t kGovernmentBoards = 0x1000;
constexpr std::int16_t kBombardingMission = 2;
constexpr std::uint16_t kWeaponBombards = 0x0400;  // weapon flags2
constexpr std::uint16_t kStellarGateKinds = kStellarFlag2Hypergate | kStellarFlag2Wormhole;

// The cloak bits of the class flags2 and what each asks for.
constexpr std::uint16_t kCloakWhileReloading = 0x0100;
constexpr std::uint16_t kCloakWhileFleeing = 0x0200;
constexpr std::uint16_t kCloakWhileJumping = 0x0400;
constexpr std::uint16_t kCloakWhileBusy = 0x0800;
constexpr std::uint16_t kCloakWhileStalking = 0x1000;
constexpr std::uint16_t kCloakWhileIdle = 0x2000;
// Compared with each axis on its own, so it bounds a square around the ship and not a circle.
constexpr float kStalkingDistance = 165.0f;

// Squad orders (escort commands) of a non-player leader.
constexpr std::int16_t kOrderNone = 0;
// The order codes are written to escort_command_code; which escort gets which one depends on its
// class's escort_group.
constexpr std::int16_t kOrderEngage = 1;
constexpr std::int16_t kOrderAttackLeadersTarget = 2;
constexpr std::int16_t kOrderRecall = 3;
// Both shield limits are fractions of the leader's maximum shield, not absolute points.
constexpr float kShieldLow = 0.33f;
constexpr float kShieldHalf = 0.66f;
constexpr float kGoodOdds = 0.5f;
constexpr std::int64_t kCloseRangeSquared = 145924;  // 382 px

constexpr double kDefenceSearchSquared = 36000000.0;  // 6000 px

// The rating is divided by this as an integer and clamped to 1..2, so the player's strength counts
// double only from a rating of 25600.
constexpr int kRatingPerStrengthStep = 12800;
constexpr int kPlayerStrengthFactorMax = 2;

// The weapon of bank `index` when the data define it.
const Weapon* DefinedWeaponAt(const GameState& game, std::size_t index) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, static_cast<int>(index));
    // An entry with an empty name is treated like a missing one, so callers need only a null test.
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

// Resets only the goal and the steering. Targets, squad leader and jump timer stay as they are, so
// a caller that drops the whole plan has to clear those itself.
void ClearGoal(Ship& ship) {
    ship.ai_state_code = AiCode(AiState::Idle);
    ship.ai_control_mode = AiCode(AiControlMode::None);
}

// Each test can only turn the wish on, so their order does not affect the result and one matching
// reason is enough. A ship for which none matches is decloaked by Ship_UpdateCloakIntent.
bool WantsCloak(const GameState& game, const Ship& ship, const ShipClass& ship_class) {
    const std::uint16_t bits = ship_class.flags2;
    bool want = false;
    if ((bits & kCloakWhileReloading) != 0) {
        for (std::size_t i = 0; i < kWeaponBankCount && !want; ++i) {
            const WeaponBank& bank = ship.weapon_banks[i];
            const Weapon* weapon = bank.mounted > 0 ? DefinedWeaponAt(game, i) : nullptr;
            // The comparison is strict: with value_0 at 30, a cooldown of 30 does not ask for the
            // cloak but 31 does. Only mounted banks count, and the loop ends at the first match.
            want = weapon != nullptr && bank.cooldown > static_cast<float>(weapon->value_0);
        }
    }
    // A miner still on its way to an asteroid counts as fleeing here; once its steering is
    // MineAsteroid it no longer does.
    if ((bits & kCloakWhileFleeing) != 0 &&
        (IsState(ship, AiState::Flee) || (IsState(ship, AiState::Mine) && IsMode(ship, AiControlMode::GoToAsteroid)))) {
        want = true;
    }
    if ((bits & kCloakWhileJumping) != 0 && (IsMode(ship, AiControlMode::Jump) || IsState(ship, AiState::Arrive) ||
                                             IsState(ship, AiState::FollowLeaderJump))) {
        want = true;
    }
    if ((bits & kCloakWhileBusy) != 0 &&
        (IsState(ship, AiState::Land) || IsState(ship, AiState::Hold) || IsState(ship, AiState::Inspect) ||
         IsState(ship, AiState::EscortLeader) || IsState(ship, AiState::EnterStellar))) {
        want = true;
    }
    // This bit only keeps an existing cloak up. Since the ship must already be cloaked, the bit
    // never starts one, and some other reason has to do that first.
    if ((bits & kCloakWhileStalking) != 0 && Ship_IsCloaked(ship)) {
        if (IsState(ship, AiState::Attack)) {
            if (const Ship* target = LiveSlot(game, ship.primary_target_ship_slot); target != nullptr) {
                // Being far on either axis is enough. A target 170 px away on x alone keeps the
                // cloak, while one 160 px away on both axes does not, although it is about 226 px
                // distant.
                want = want || std::abs(target->pos_x - ship.pos_x) > kStalkingDistance ||
                       std::abs(target->pos_y - ship.pos_y) > kStalkingDistance;
            }
        } else if (IsState(ship, AiState::Mine) && !IsMode(ship, AiControlMode::MineAsteroid)) {
            want = true;
        }
    }
    if ((bits & kCloakWhileIdle) != 0 && IsState(ship, AiState::Idle)) {
        want = true;
    }
    // Needs no class bit: a ship with a behavior code above Patrol copies its leader's cloak while
    // it matches velocity, so a formation does not give a cloaked leader away.
    if (ship.ai_behavior_code > AiCode(AiBehavior::Patrol) && IsMode(ship, AiControlMode::MatchVelocity)) {
        if (const Ship* leader = LiveSlot(game, ship.squad_leader_ship_slot);
            leader != nullptr && Ship_IsCloaked(*leader)) {
            want = true;
        }
    }
    return want;
}

// Tells whether the ship in `slot` may be trailed by `ship`. The slot must be above 0 and below
// the ship's own id, so the player is never chosen and trails always run towards lower ids, which
// rules out two ships trailing each other.
bool IsWingLeaderFor(const GameState& game, const Ship& ship, int slot) {
    if (slot <= 0 || slot >= ship.ship_instance_id) {
        return false;
    }
    const Ship* other = LiveSlot(game, slot);
    if (other == nullptr) {
        return false;
    }
    const ShipClass* other_class = ClassOf(game, *other);
    // Equal targets include both being -1, so two wingmen without a target can still pair up.
    if (other_class == nullptr || (other_class->flags2 & kClassWingman) == 0 ||
        other->primary_target_ship_slot != ship.primary_target_ship_slot) {
        return false;
    }
    // The -1 checks matter: without them two ships with no government, or two with no leader,
    // would pass as belonging together.
    return (ship.government_id != -1 && other->government_id == ship.government_id) ||
           (ship.squad_leader_ship_slot != -1 && other->squad_leader_ship_slot == ship.squad_leader_ship_slot);
}

// The first matching case decides and the rest are not tried: an active bombarding mission, then a
// ship launched from a stellar, then a leaderless miner or collector, and last the behavior code.
// A miner in a squad therefore acts by its behavior code like any other ship.
void RunGoalChooser(GameState& game, Ship& ship, std::uint64_t clock_ms) {
    const int mission = ship.mission_fleet_slot;
    // The range test must come before the indexing, because a ship without a mission slot fails it
    // and would otherwise read outside both arrays.
    if (mission >= 0 && mission < static_cast<int>(kMissionSlotCount) &&
        game.mission_status[static_cast<std::size_t>(mission)].active &&
        game.mission_slots[static_cast<std::size_t>(mission)].ship_behavior == kBombardingMission) {
        Ship_ChooseBombardTarget(game, ship);
        return;
    }
    if (ship.origin_stellar_id != -1) {
        Ship_StepDefenseShip(game, ship);
        return;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class != nullptr && (ship_class->flags3 & (kClassMiner | kClassCollector)) != 0 &&
        ship.squad_leader_ship_slot == -1) {
        Ship_StepSpecialClass(game, ship);
        return;
    }
    switch (static_cast<AiBehavior>(ship.ai_behavior_code)) {
        case AiBehavior::None:
            // No chooser runs, so the goal set earlier stays and Ship_StepGoal goes on carrying it
            // out.
            return;
        case AiBehavior::Trader:
            Ship_StepTrader(game, ship);
            return;
        case AiBehavior::ArmedTrader:
            Ship_StepArmedTrader(game, ship);
            return;
        case AiBehavior::Warship: {
            const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
            // A ship whose government is not found falls back to the plain warship chooser.
            if (government != nullptr && (government->flags_primary & kGovernmentBoards) != 0) {
                Ship_StepBoardingWarship(game, ship);
            } else {
                Ship_StepWarship(game, ship);
            }
            return;
        }
        case AiBehavior::Patrol:
            Ship_StepPatrol(game, ship);
            return;
        default:
            // Codes above Patrol have no case of their own here and share the escort chooser;
            // codes below None match nothing and leave the goal alone.
            if (ship.ai_behavior_code > AiCode(AiBehavior::Patrol)) {
                Ship_StepEscort(game, ship, clock_ms);
            }
            return;
    }
}

// The leaving ship's jump is called off: its player leader is disabled, or its ship leader, about to
// jump with it, turned to fight.
bool FollowedJumpIsCalledOff(const GameState& game, const Ship& ship) {
    if (!IsState(ship, AiState::FollowLeaderJump)) {
        return false;
    }
    // For a player leader only the disabled state counts; what the player attacks does not call
    // the jump off.
    if (ship.squad_leader_ship_slot == 0) {
        return Ship_IsDisabled(game, *game.player);
    }
    // A leader slot that no longer gives a live ship yields false, so the follower completes the
    // jump alone. With a live leader the jump can be called off only once the ship's own timer is
    // at 1 or less.
    const Ship* leader = ship.squad_leader_ship_slot > 0 ? LiveSlot(game, ship.squad_leader_ship_slot) : nullptr;
    return leader != nullptr && ship.hyperspace_jump_timer <= kFollowJumpTimerLimit &&
           !Ship_IsDisabled(game, *leader) && IsState(*leader, AiState::Attack);
}

// The nearest defence candidate within `limit_squared` (all when negative): strictly nearer wins.
int NearestDefenceCandidate(const GameState& game, const Ship& ship, double limit_squared) {
    int best = -1;
    std::int64_t best_distance = 0;
    for (std::size_t i = 0; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        // Slot 0 is a candidate by itself; other ships qualify only when slot 0 leads them. The
        // player and the player's escorts are thus the whole pool.
        if (!other.in_use || (i != 0 && other.squad_leader_ship_slot != 0) ||
            static_cast<std::int16_t>(i) == ship.ship_instance_id ||
            !Ship_CanEngageUnderCloakRules(game, other, ship)) {
            continue;
        }
        const std::int64_t distance = SquaredDistance(ship, other);
        // The limit is inclusive, so a ship at exactly 6000 px still counts for the first search.
        if (limit_squared >= 0.0 && static_cast<double>(distance) > limit_squared) {
            continue;
        }
        // On equal distances the lower slot is kept, which stops the choice from flickering
        // between two ships.
        if (best == -1 || distance < best_distance) {
            best = static_cast<int>(i);
            best_distance = distance;
        }
    }
    return best;
}

// The nearest stellar of the ship's system to land on: no gate, not hostile, not the one it last used.
int NearestLandingStellar(const GameState& game, const Ship& ship) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, ship.current_system_id);
    if (system == nullptr) {
        return -1;
    }
    int best = -1;
    double best_distance = 0.0;
    for (const std::int16_t id : system->stellars) {
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        // jump_destination_stellar_id holds the stellar used last. Skipping it keeps the ship from
        // landing again at the place it has just left.
        if (stellar == nullptr || !stellar->loaded || (stellar->flags2 & kStellarGateKinds) != 0 ||
            id == ship.jump_destination_stellar_id) {
            continue;
        }
        // Hostility is asked only when both sides have a government; if either is -1 the stellar
        // is accepted.
        if (stellar->government != -1 && ship.government_id != -1 &&
            Government_AreHostile(game.scenario, stellar->government, ship.government_id)) {
            continue;
        }
        const double dx = static_cast<double>(stellar->x) - ship.pos_x;
        const double dy = static_cast<double>(stellar->y) - ship.pos_y;
        const double distance = dx * dx + dy * dy;
        if (best == -1 || distance < best_distance) {
            best = id;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace

// Runs one AI step in a fixed order: weapons and cloak first, then the goal, then Ship_StepGoal
// and Ship_StepSteering, which act on what was decided before them. The jump timer and the
// steering mode decide whether a goal may be chosen at all; arriving and jumping ships skip the
// choosers.
void Ship_StepAi(GameState& game, Ship& ship, std::uint64_t clock_ms, float step_scale) {
    const bool disabled = Ship_IsDisabled(game, ship);
    Ship_ArmFromClassDefaults(game, ship);
    // While the maneuver timer runs, the cloak is left as it is.
    if (ship.ai_maneuver_timer <= 0.0f) {
        Ship_UpdateCloakIntent(game, ship);
    }
    if (ship.ai_selected_as_resolved_target) {
        Ship_PlaceEscortsInFormation(game, ship, false);
    }
    // Arrival overrides every other goal in each step until the timer rises to -900 or above, and
    // it does so for disabled ships as well.
    if (ship.hyperspace_jump_timer < kArrivingJumpTimer) {
        ship.ai_state_code = AiCode(AiState::Arrive);
        ship.ai_control_mode = AiCode(AiControlMode::ArrivalBrake);
    } else if (IsMode(ship, AiControlMode::Jump) || IsMode(ship, AiControlMode::FollowIntoJump)) {
        // A ship committed to a jump keeps its goal unless the leader's jump is called off. All
        // jump data are then cleared together; the timer goes to -1, which is above the arrival
        // bound, so the next step can choose a new goal.
        if (FollowedJumpIsCalledOff(game, ship)) {
            ClearGoal(ship);
            ship.primary_target_ship_slot = -1;
            ship.ai_secondary_target_slot = -1;
            ship.hyperspace_jump_timer = -1.0f;
        }
    } else {
        // The timer has passed the arrival bound, so an Arrive goal is stale. Idle lets the
        // chooser below start afresh.
        if (IsState(ship, AiState::Arrive)) {
            ship.ai_state_code = AiCode(AiState::Idle);
        }
        // Spreads the leaders over eight frames. Leader 17 gives 17 / 8 = 2, so it issues orders
        // when squad_order_frame is 2, 10, 18 and so on.
        if (ship.is_any_ships_squad_leader &&
            game.squad_order_frame % kOrderRounds == ship.ship_instance_id / kOrderRounds) {
            Ship_IssueSquadOrders(game, ship);
        }
        // A disabled ship also leaves its squad and forgets its grudge, so it does not pick up the
        // old fight or leader by itself if it recovers.
        if (disabled) {
            ship.ai_secondary_target_slot = -1;
            ship.squad_leader_ship_slot = -1;
            ship.primary_target_ship_slot = -1;
            ship.grudge = 0;
            ClearGoal(ship);
        } else if (!IsState(ship, AiState::Launch)) {
            // Comes before the chooser, so wing mates are matched by the target each holds before
            // this ship's new choice. Ships still launching skip both calls and keep the Launch
            // goal.
            Ship_UpdateWingLeader(game, ship);
            RunGoalChooser(game, ship, clock_ms);
        }
    }
    Ship_StepGoal(game, ship, clock_ms, step_scale);
    Ship_StepSteering(game, ship, step_scale);
}

// Stores hostile strength divided by friendly strength, so lower is better for the ship. Its own
// strength counts as friendly: 10 of its own plus an ally's 20 against 15 hostile gives 15 / 30 =
// 0.5.
void Ship_UpdateCombatOdds(GameState& game, Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    // Sums of 32 bits: a few dozen strong ships overflow 16.
    std::int32_t friendly = ship_class != nullptr ? ship_class->strength : 0;
    std::int32_t hostile = 0;
    // The player is weighed here because the loop below starts at slot 1, and by threat to this
    // ship instead of by government.
    if (Ship_IsThreatToShip(game, ship, *game.player)) {
        const ShipClass* player_class = ClassOf(game, *game.player);
        // The lower clamp keeps a beginner from counting as nothing: a rating of 5000 divides to 0
        // but gives factor 1.
        const int factor = std::clamp(game.combat_rating / kRatingPerStrengthStep, 1, kPlayerStrengthFactorMax);
        hostile = (player_class != nullptr ? player_class->strength : 0) * factor;
    }
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        if (!other.in_use || static_cast<std::int16_t>(i) == ship.ship_instance_id || Ship_IsDisabled(game, other)) {
            continue;
        }
        const ShipClass* other_class = ClassOf(game, other);
        if (other_class == nullptr) {
            continue;
        }
        // Alliance is tested first, so an allied ship counts as friendly even while it attacks
        // this one. A ship that is neither allied nor hostile counts only when it is attacking
        // this ship.
        if (Government_AreAllied(game.scenario, other.government_id, ship.government_id)) {
            friendly += other_class->strength;
        } else if (Government_AreHostile(game.scenario, other.government_id, ship.government_id) ||
                   (other.primary_target_ship_slot == ship.ship_instance_id && IsState(other, AiState::Attack))) {
            hostile += other_class->strength;
        }
    }
    // A friendly sum of zero, as with a missing class and no allies, is replaced by 1 to avoid
    // dividing by zero; the odds then equal the hostile strength.
    ship.combat_odds = static_cast<float>(hostile) / static_cast<float>(friendly == 0 ? 1 : friendly);
}

// Reconciles the cloak with what the ship can sustain and what WantsCloak asks for. Inability is
// checked first, so a wish to hide never holds a cloak that the device, the fuel or the shields no
// longer support.
void Ship_UpdateCloakIntent(GameState& game, Ship& ship) {
    if (!Ship_HasCloakingDevice(game, ship) || Ship_IsDisabled(game, ship)) {
        if (ship.cloak_level > 0.0f) {
            Ship_BeginDecloak(game, ship);
        }
        return;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    // An empty store matters only when the cloak drains it: a device that uses no fuel works with
    // an empty tank, and likewise for shields.
    const bool out_of_fuel = Ship_CloakFuelDrain(game, ship) > 0 && ship.fuel_points <= 0.0f;
    const bool out_of_shield = Ship_CloakShieldDrain(game, ship) > 0 && ship.shield <= 0.0f;
    // The class test must stay ahead of WantsCloak, which takes the class by reference.
    if (out_of_fuel || out_of_shield || ship_class == nullptr) {
        Ship_BeginDecloak(game, ship);
        return;
    }
    if (WantsCloak(game, ship, *ship_class)) {
        if (!Ship_IsCloaked(ship)) {
            Ship_BeginCloak(game, ship);
        }
    } else {
        Ship_BeginDecloak(game, ship);
    }
}

// Fills a table of four orders indexed by escort group, from the leader's shields, target and
// odds, then lets the leader's goal override it, and last hands each escort the entry of its
// group. Later stages overwrite earlier ones, so their order matters.
void Ship_IssueSquadOrders(GameState& game, const Ship& leader) {
    std::array<std::int16_t, 4> orders{};
    const float max_shield = Ship_GetMaxShield(game, leader);
    bool decided = false;
    if (leader.ai_behavior_code < AiCode(AiBehavior::Warship)) {
        // With a maximum shield of 100 the limit is 66: at 60 the first three groups engage, at 70
        // group 0 goes for the leader's target instead. Group 3 gets no order either way.
        orders = max_shield * kShieldHalf > leader.shield
                     ? std::array<std::int16_t, 4>{kOrderEngage, kOrderEngage, kOrderEngage, kOrderNone}
                     : std::array<std::int16_t, 4>{kOrderAttackLeadersTarget, kOrderEngage, kOrderEngage, kOrderNone};
        decided = true;
    }
    if (!decided) {
        const Ship* target = LiveSlot(game, leader.primary_target_ship_slot);
        bool attacks = false;
        bool target_hits_leader = false;
        bool leader_hits_target = false;
        bool far = false;
        // A target counts as attacking only when it has the leader as its own target and the
        // Attack goal. Otherwise the range flags stay false, and group 0 is sent after the
        // leader's target.
        if (target != nullptr && target->primary_target_ship_slot == leader.ship_instance_id &&
            IsState(*target, AiState::Attack)) {
            attacks = true;
            target_hits_leader = Ship_IsTargetInWeaponRange(game, *target, leader, kAnyDefaultWeapon);
            leader_hits_target = Ship_IsTargetInWeaponRange(game, leader, *target, kAnyDefaultWeapon);
            far = SquaredDistance(leader, *target) > kCloseRangeSquared;
        }
        const bool target_disabled = target != nullptr && Ship_IsDisabled(game, *target);
        // Everyone is recalled while the leader boards a disabled target, so no escort is ordered
        // to fire on the ship being boarded.
        if (target_disabled && IsState(leader, AiState::Board)) {
            orders.fill(kOrderRecall);
        } else {
            if (leader.shield < kShieldLow * max_shield) {
                // At under a third of its shields the leader normally has group 1 engage, but
                // sends it at the target when that is disabled or can hit the leader without being
                // hit back.
                orders[1] = target_disabled || (target_hits_leader && !leader_hits_target) ? kOrderAttackLeadersTarget
                                                                                           : kOrderEngage;
                orders[2] = kOrderEngage;
            } else if (leader.shield < kShieldHalf * max_shield) {
                orders[1] = kOrderAttackLeadersTarget;
                orders[2] = kOrderEngage;
            } else {
                orders[1] = kOrderAttackLeadersTarget;
                // Only odds from 0 up to but not including 0.5 count as good: 0.4 sends group 2 in
                // as well, while 0.5 or a negative value leaves it without an order.
                orders[2] = leader.combat_odds >= 0.0f && leader.combat_odds < kGoodOdds ? kOrderAttackLeadersTarget
                                                                                         : kOrderNone;
            }
            orders[3] = kOrderNone;
            // Group 0 engages only against a live attacker within 382 px; if the attacker is
            // disabled or farther out, the group goes for the leader's target.
            orders[0] = attacks && !target_disabled && !far ? kOrderEngage : kOrderAttackLeadersTarget;
        }
    }
    // A fleeing leader about to jump or braking calls everyone back, so they are near when it
    // goes. If it flees otherwise, groups 0 and 1 cover it while groups 2 and 3 keep the orders
    // found above.
    if (IsState(leader, AiState::Flee)) {
        if (IsMode(leader, AiControlMode::Jump) || IsMode(leader, AiControlMode::Brake)) {
            orders.fill(kOrderRecall);
        } else {
            orders[0] = kOrderEngage;
            orders[1] = kOrderEngage;
        }
    } else if (!IsState(leader, AiState::Attack) && !IsState(leader, AiState::FollowLeaderJump) &&
               !IsState(leader, AiState::Board) && !IsState(leader, AiState::Leaderless)) {
        orders.fill(kOrderRecall);
    }
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        Ship& escort = game.ships[i];
        // Ships with a behavior code up to Patrol follow their own choosers even when this ship
        // leads them, and receive no order.
        if (!escort.in_use || static_cast<std::int16_t>(i) == leader.ship_instance_id ||
            escort.squad_leader_ship_slot != leader.ship_instance_id ||
            escort.ai_behavior_code <= AiCode(AiBehavior::Patrol)) {
            continue;
        }
        const ShipClass* escort_class = ClassOf(game, escort);
        // The group indexes the order table directly, so a value outside 0..3 must be skipped.
        if (escort_class == nullptr || escort_class->escort_group < 0 ||
            escort_class->escort_group >= static_cast<int>(orders.size())) {
            continue;
        }
        escort.escort_command_code = orders[static_cast<std::size_t>(escort_class->escort_group)];
        // Raised on every round, even when the order is the same as before.
        escort.escort_command_pending = 1;
    }
}

// Keeps the present wing leader while it still fits and searches only when it does not, so a wing
// stays together although a lower slot may fit too. The search takes the lowest fitting slot, or
// leaves -1.
void Ship_UpdateWingLeader(const GameState& game, Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    // For other classes trail_target_slot is left untouched, not reset.
    if (ship_class == nullptr || (ship_class->flags2 & kClassWingman) == 0) {
        return;
    }
    if (IsWingLeaderFor(game, ship, ship.trail_target_slot)) {
        return;
    }
    ship.trail_target_slot = -1;
    for (int i = 1; i < ship.ship_instance_id; ++i) {
        if (IsWingLeaderFor(game, ship, i)) {
            ship.trail_target_slot = static_cast<std::int16_t>(i);
            return;
        }
    }
}

// Sends the ship against a hostile stellar when it has a bombarding weapon ready, and otherwise
// lets it act as a warship. Both conditions are checked anew in each call, so a run ends as soon
// as the stellar is destroyed or no such weapon is ready.
void Ship_ChooseBombardTarget(GameState& game, Ship& ship) {
    if (Ship_IsDisabled(game, ship) || ship.death_countdown > 0.0f || ship.armor <= 0.0f ||
        IsState(ship, AiState::StandOff)) {
        return;
    }
    int stellar_id = -1;
    if (const StarSystem* system = Table_AtIndex(game.scenario.systems, ship.current_system_id); system != nullptr) {
        for (const std::int16_t id : system->stellars) {
            const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
            // Takes the first match in the system's list, not the nearest. A strength of 0 or less
            // rules a stellar out.
            if (stellar != nullptr && stellar->loaded && !Stellar_IsDestroyed(*stellar) && stellar->strength > 0 &&
                Government_AreHostile(game.scenario, stellar->government, ship.government_id)) {
                stellar_id = id;
                break;
            }
        }
    }
    bool armed = false;
    for (std::size_t i = 0; i < kWeaponBankCount && !armed; ++i) {
        const Weapon* weapon = DefinedWeaponAt(game, i);
        // Besides the bombard flag the weapon needs a guidance code below FrontTurret that is
        // neither of the two beam kinds, and its bank must be ready now.
        armed = weapon != nullptr && (weapon->flags2 & kWeaponBombards) != 0 &&
                weapon->guidance != GuidanceCode(WeaponGuidance::Beam) &&
                weapon->guidance != GuidanceCode(WeaponGuidance::TurretedBeam) &&
                weapon->guidance < GuidanceCode(WeaponGuidance::FrontTurret) &&
                Ship_IsWeaponReady(game, ship, static_cast<int>(i));
    }
    if (stellar_id != -1 && armed) {
        // Under the BombardStellar goal both target fields hold a stellar id, not a ship slot, so
        // code that reads them has to look at the goal first.
        ship.primary_target_ship_slot = static_cast<std::int16_t>(stellar_id);
        ship.ai_secondary_target_slot = static_cast<std::int16_t>(stellar_id);
        ship.ai_state_code = AiCode(AiState::BombardStellar);
        return;
    }
    // The stellar id has to be removed before the warship logic runs: stellar 5 left in the
    // primary target would be taken for ship slot 5.
    if (IsState(ship, AiState::BombardStellar)) {
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
        ClearGoal(ship);
    }
    Ship_StepWarship(game, ship);
}

// Keeps a ship launched from a stellar on the player's side of the fight: it holds a target it can
// still engage, takes the nearest candidate otherwise, and returns to its stellar when there is
// nobody left.
void Ship_StepDefenseShip(GameState& game, Ship& ship) {
    if (Ship_IsDestroyed(ship) || IsState(ship, AiState::StandOff)) {
        return;
    }
    int candidate = NearestDefenceCandidate(game, ship, kDefenceSearchSquared);
    // Ships beyond 6000 px are considered only when nobody is nearer; the negative limit turns the
    // distance test off.
    if (candidate == -1) {
        candidate = NearestDefenceCandidate(game, ship, -1.0);
    }
    // A zero timer also makes Ship_StepAi reconsider the cloak in every step.
    ship.ai_maneuver_timer = 0.0f;
    ship.ai_secondary_target_slot = -1;
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    if (target == nullptr || !Ship_CanEngageUnderCloakRules(game, *target, ship)) {
        ship.primary_target_ship_slot = -1;
        if (candidate == -1) {
            // With no enemy left, the stellar it came from becomes the landing target, which goes
            // in the secondary slot.
            ship.ai_secondary_target_slot = ship.origin_stellar_id;
            ship.ai_state_code = AiCode(AiState::Land);
        } else {
            ship.primary_target_ship_slot = static_cast<std::int16_t>(candidate);
            ship.ai_state_code = AiCode(AiState::Attack);
        }
    }
    const int slot = ship.primary_target_ship_slot;
    // A target that follows the player is exchanged for the nearest candidate in each step, so the
    // ship turns to whoever is closest. Slot 0 is outside the range, so a ship that attacks the
    // player stays on the player.
    if (slot >= 1 && slot < static_cast<int>(kShipSlotCount) &&
        game.ships[static_cast<std::size_t>(slot)].squad_leader_ship_slot == 0) {
        if (candidate != -1) {
            ship.primary_target_ship_slot = static_cast<std::int16_t>(candidate);
        } else {
            ship.primary_target_ship_slot = -1;
            ClearGoal(ship);
        }
    }
}

// Chooses the goal of a leaderless miner or collector. Flight from an attacker comes first, then
// mining, then collecting; a ship that is both kinds passes both blocks, and the collector block
// can replace the miner's choice. Only a collector goes on to look for a place to land.
void Ship_StepSpecialClass(GameState& game, Ship& ship) {
    if (Ship_IsDisabled(game, ship)) {
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
        ClearGoal(ship);
        return;
    }
    if (IsState(ship, AiState::StandOff)) {
        return;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    const std::uint16_t kinds = ship_class != nullptr ? ship_class->flags3 : 0;
    const bool miner = (kinds & kClassMiner) != 0;
    const bool collector = (kinds & kClassCollector) != 0;
    bool look_for_stellar = false;
    // Both a grudge and a target are needed; either alone leaves the ship at its work.
    if (ship.grudge >= 1 && ship.primary_target_ship_slot != -1) {
        ship.ai_state_code = AiCode(AiState::Flee);
    } else {
        if (miner && !IsState(ship, AiState::Depart)) {
            // Only the first asteroid entry is tested to decide whether there is anything to mine.
            if (game.asteroids[0].in_use) {
                ship.ai_state_code = AiCode(AiState::Mine);
            } else {
                ship.primary_target_ship_slot = -1;
                ship.ai_secondary_target_slot = -1;
                ship.ai_state_code = AiCode(AiState::Hold);
            }
        }
        if (collector) {
            // Landing is the default for a collector and is withdrawn below when there is cargo to
            // gather. While cargo_pickup_ready is false it stays the plan.
            look_for_stellar = true;
            if (ship.cargo_pickup_ready) {
                // A debris entry with a life of exactly 0 still counts; only negative values mark
                // an entry as absent.
                const bool any_debris = std::any_of(game.debris.begin(), game.debris.end(),
                                                    [](const Debris& debris) { return debris.life >= 0.0f; });
                if (ship_class == nullptr || ship_class->cargo_space <= 0) {
                    Ship_SetRoamGoal(game, ship);
                    look_for_stellar = false;
                } else if (any_debris) {
                    ship.ai_state_code = AiCode(AiState::CollectCargo);
                    look_for_stellar = false;
                } else if (miner) {
                    ship.ai_state_code = AiCode(AiState::Mine);
                    look_for_stellar = false;
                }
            }
        }
    }
    if (look_for_stellar) {
        // A running maneuver timer means waiting: the ship idles and drops its landing target, so
        // a new one is sought once the timer ends. If a target is already set after that, the goal
        // is left alone.
        if (ship.ai_maneuver_timer > 0.0f) {
            ship.ai_secondary_target_slot = -1;
            ship.ai_state_code = AiCode(AiState::Idle);
        } else if (ship.ai_secondary_target_slot == -1) {
            const int stellar = NearestLandingStellar(game, ship);
            const bool leaving = IsState(ship, AiState::Depart) || IsState(ship, AiState::Flee);
            if (stellar != -1 && !leaving) {
                ship.ai_secondary_target_slot = static_cast<std::int16_t>(stellar);
                // Recorded when the ship sets out, so its next search skips this stellar. In a
                // system with a single suitable stellar that search finds none, and the ship
                // leaves if it can jump or else holds.
                ship.jump_destination_stellar_id = static_cast<std::int16_t>(stellar);
                ship.ai_state_code = AiCode(AiState::Land);
            } else if (Ship_CanJumpOut(game, ship)) {
                Ship_SetRoamGoal(game, ship);
            } else {
                ship.ai_state_code = AiCode(AiState::Hold);
            }
        }
    }
    if (IsState(ship, AiState::Flee)) {
        Ship_SayCombatLine(game, ship);
    }
}

}  // namespace game
