// The behaviours of traders, warships and patrols, and the landing, leaving and boarding choices.
#include "ai/behaviors.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/behavior_support.hpp"
#include "ai/ship_queries.hpp"
#include "ai/target_choice.hpp"
#include "encounters/npc_boarding.hpp"
#include "flight/hyperspace_jump.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/law_queries.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

using behavior_support::ClassOf;
using behavior_support::HasState;
using behavior_support::IsMode;
using behavior_support::IsState;
using behavior_support::JumpTimerDone;
using behavior_support::LiveSlot;
using behavior_support::RunsFor;
using behavior_support::SquaredDistance;
using behavior_support::TargetOf;

// Government flags (first word).
constexpr std::uint16_t kGovernmentAttacksPlayerOnSight = 0x0004;
constexpr std::uint16_t kGovernmentWarshipsRetreat = 0x0010;
constexpr std::uint16_t kGovernmentDropsPlayer = 0x0040;
constexpr std::uint16_t kGovernmentPatrolsRetreat = 0x0100;
// The landing preferences (second word).
constexpr std::uint16_t kGovernmentAvoidsGates = 0x0020;
constexpr std::uint16_t kGovernmentPrefersGates = 0x0040;
constexpr std::uint16_t kGovernmentPrefersWormholes = 0x0080;
// Class flags2.
constexpr std::uint16_t kClassFleesWhenAmmoOut = 0x0080;

// The government reaction to the player runs for jump timers above this value and up to 0, so -900
// itself is excluded and 0 is included.
constexpr float kArrivingJumpTimer = -900.0f;
// Compared with the x and y distances separately, so the reach is a square box around the ship and
// not a circle.
constexpr float kArmedTraderReach = 1251.0f;
constexpr std::int16_t kNavigateToStellar = 2;
constexpr int kStellarEntries = 16;
// A stellar whose x or y is above this is not usable as a destination; only the upper bound is
// tested.
constexpr int kMaxStellarCoordinate = 999;
// With a single qualifying entry among 16, a draw misses 15 times in 16, so 256 misses in a row
// happen less than once in a million picks.
constexpr int kPickDraws = 256;
// With a single candidate among 64 slots, 256 draws miss it about 1.8 % of the time; the patrol
// then starts no inspection in that step.
constexpr int kInspectionDraws = 256;
constexpr int kStellarEntryShift = 28;  // the top 4 bits of a draw pick one of 16 entries
constexpr int kSlotShift = 26;          // the top 6 bits pick one of 64 slots
constexpr float kStandOffTicks = 120.0f;
constexpr float kLeaveAfterBoardingTicks = 100.0f;
// With a maximum shield of 200, a ship of cadence 1 has a threshold of 60 and one of cadence 2 a
// threshold of 30.
constexpr double kCadenceOneCourage = 0.3;
constexpr double kCadenceTwoCourage = 0.15;
// The readiness value at which a fighting ship drops its goal and target. FleeWhenAmmunitionIsOut
// reacts to any value other than 0.
constexpr int kNothingLeftToFire = 2;

// Resets the control mode together with the state, which SetState does not. The target slots stay,
// so callers that also give up the target clear them themselves.
void ClearGoal(Ship& ship) {
    ship.ai_state_code = AiCode(AiState::Idle);
    ship.ai_control_mode = AiCode(AiControlMode::None);
}

// The control mode is left as it was. Ship_StepBoardingWarship depends on that: it sets Attack
// again and then still has to find MatchPosition in the mode.
void SetState(Ship& ship, AiState state) {
    ship.ai_state_code = AiCode(state);
}

// May be null, so each caller has to handle a ship without a government record.
const Government* GovernmentOf(const GameState& game, const Ship& ship) {
    return Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
}

// A ship without a government has none of the flags. Only the first flag word is read, so the
// landing preferences of the second word must not be passed here.
bool GovernmentHas(const GameState& game, const Ship& ship, std::uint16_t flag) {
    const Government* government = GovernmentOf(game, ship);
    return government != nullptr && (government->flags_primary & flag) != 0;
}

// The system lists the stellar the ship last landed on (or chose to land on).
bool HasVisitedSystem(const GameState& game, const Ship& ship) {
    // A negative stellar id or an unknown system counts as not visited, which lets the callers
    // look for a landing place first.
    const StarSystem* system = Table_AtIndex(game.scenario.systems, ship.current_system_id);
    return ship.jump_destination_stellar_id >= 0 && system != nullptr &&
           System_ListsStellar(*system, ship.jump_destination_stellar_id);
}

// Leaves by hyperspace when it can, else waits.
void LeaveOrHold(GameState& game, Ship& ship) {
    if (Ship_CanJumpOut(game, ship)) {
        Ship_SetRoamGoal(game, ship);
    } else {
        // A warship in this state looks for a target again in its own step and goes back to idle
        // when it finds none and has no fighters out.
        SetState(ship, AiState::Hold);
    }
}

// The stellar id goes into the field that holds a ship slot during boarding; the state tells which
// reading applies. The id must be a real one, so callers test for -1 first.
void LandAt(Ship& ship, std::int16_t stellar_id) {
    ship.ai_secondary_target_slot = stellar_id;
    ship.nav_mode = kNavigateToStellar;
    SetState(ship, AiState::Land);
}

// What one stellar entry is to the ship.
struct StellarEntry {
    // These defaults describe an entry that cannot be picked: every condition passed to PickEntry
    // asks for `usable`, so skipped list positions need no separate marking.
    std::int16_t id = -1;
    bool usable = false;
    // Uninhabited and neither a gate nor a wormhole.
    bool empty = false;
    bool hostile = false;
    bool gate = false;
    bool wormhole = false;
};

// The pick: draws entries until one qualifies, the first qualifying one after `kPickDraws` misses.
template <typename Qualifies>
std::int16_t PickEntry(GameState& game, const std::array<StellarEntry, kStellarEntries>& entries,
                       Qualifies qualifies) {
    // Drawing again after a miss gives each qualifying entry the same chance, wherever the
    // unusable ones lie in the list.
    for (int draw = 0; draw < kPickDraws; ++draw) {
        const auto index = static_cast<std::size_t>(game.random() >> kStellarEntryShift);
        if (qualifies(entries[index])) {
            return entries[index].id;
        }
    }
    // The scan in list order makes the result certain: -1 comes back only when no entry qualifies,
    // not through bad luck in the draws.
    for (const StellarEntry& entry : entries) {
        if (qualifies(entry)) {
            return entry.id;
        }
    }
    return -1;
}

// The flee threshold of the ship's courage: a share of its maximum shield (-1: none).
long CourageThreshold(const GameState& game, const Ship& ship) {
    // A ship with a personality uses that record's percentage and ignores its cadence. With a
    // maximum shield of 200 and a value of 25 the threshold is 50. A slot without a record gives
    // -1, and no cadence is tried instead.
    const double max_shield = Ship_GetMaxShield(game, ship);
    if (ship.pers_def_slot >= 0) {
        const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
        return personality != nullptr ? std::lround(max_shield * personality->value_8 / 100.0) : -1;
    }
    if (ship.random_ai_render_cadence == 1) {
        return std::lround(max_shield * kCadenceOneCourage);
    }
    if (ship.random_ai_render_cadence == 2) {
        return std::lround(max_shield * kCadenceTwoCourage);
    }
    // Callers must test for a negative result before comparing it with the shield.
    return -1;
}

// The ship may run from a fight: no squad leader, a government whose warships retreat, and not
// already leaving.
bool MayFlee(const GameState& game, const Ship& ship) {
    // The state test keeps a ship that is already jumping out or following its leader's jump from
    // being turned back to Flee.
    return ship.squad_leader_ship_slot == -1 && GovernmentHas(game, ship, kGovernmentWarshipsRetreat) &&
           !HasState(ship, {AiState::Depart, AiState::Flee, AiState::FollowLeaderJump});
}

// A class that runs once some weapon is out of ammunition.
void FleeWhenAmmunitionIsOut(GameState& game, Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    // Any readiness other than 0 is enough here, and no target is asked for. The warship step
    // calls this only with a live target, the patrol step without that condition.
    if (ship_class != nullptr && (ship_class->flags2 & kClassFleesWhenAmmoOut) != 0 &&
        Ship_WeaponAmmoReadiness(game, ship) != 0 && MayFlee(game, ship)) {
        SetState(ship, AiState::Flee);
    }
}

// Flees a fight at half shields when the odds exceed what the government accepts, or twice that
// while an allied reinforcement fleet is on its way to the system.
void RetreatByOdds(GameState& game, Ship& ship, std::uint16_t government_flag) {
    const Government* government = GovernmentOf(game, ship);
    // The shield must be strictly below half: with a maximum of 100, a ship at 49 may retreat and
    // one at 50 stays. Negative odds also end the check. The Attack state is required, so callers
    // run this after they have settled the state.
    if (government == nullptr || (government->flags_primary & government_flag) == 0 ||
        !IsState(ship, AiState::Attack) || TargetOf(game, ship) == nullptr ||
        !(ship.shield < Ship_GetMaxShield(game, ship) * 0.5f) || ship.combat_odds < 0.0f) {
        return;
    }
    float limit = government->max_odds;
    const int system_index = ship.current_system_id;
    const StarSystem* system = Table_AtIndex(game.scenario.systems, system_index);
    // The timers are kept in their own table, so the system index is checked against its size
    // separately.
    if (system != nullptr && static_cast<std::size_t>(system_index) < game.system_reinforcement_timers.size() &&
        game.system_reinforcement_timers[static_cast<std::size_t>(system_index)] > 0.0f) {
        const FleetDef* fleet = Table_AtIndex(game.scenario.fleet_defs, system->index_406);
        if (fleet != nullptr && fleet->government != -1 &&
            Government_AreAllied(game.scenario, fleet->government, ship.government_id)) {
            // With accepted odds of 1.5, a ship facing odds of 2.0 flees; with allied help on its
            // way the limit is 3.0 and the same ship fights on.
            limit *= 2.0f;
        }
    }
    if (ship.combat_odds > limit) {
        SetState(ship, AiState::Flee);
    }
}

// How a government's ships meet the player: some attack on sight, some never start on the player.
void ReactToPlayerByGovernment(GameState& game, Ship& ship) {
    const Government* government = GovernmentOf(game, ship);
    // Outside the range above -900 up to 0 the ship is left alone, so one that is still jumping
    // does not turn on the player.
    if (government == nullptr || !(ship.hyperspace_jump_timer > kArrivingJumpTimer) ||
        ship.hyperspace_jump_timer > 0.0f) {
        return;
    }
    if ((government->flags_primary & kGovernmentAttacksPlayerOnSight) != 0) {
        // The threat test keeps the attack from being started anew in every step once the ship
        // already threatens the player.
        if (!Ship_IsThreatToPlayer(game, ship) && Ship_CanEngageUnderCloakRules(game, *game.player, ship)) {
            Ship_BeginAttackOnPlayer(game, ship);
            // Slot 0 is the player's ship. With this target and a grudge above 0, the tests later
            // in the same step can set the Attack state.
            ship.primary_target_ship_slot = 0;
            ship.grudge = 1;
        }
    } else if ((government->flags_primary & kGovernmentDropsPlayer) != 0 && Ship_IsThreatToPlayer(game, ship)) {
        // The grudge is not touched. The grudge tests that follow also ask for a live target, so
        // without one it does not start an attack.
        ship.primary_target_ship_slot = -1;
        SetState(ship, AiState::Idle);
    }
}

// The ship is one the boarding warship may board or attack to board: the player, one whose fleet may
// recover it, or a trader's class, with a crew.
bool IsBoardableKind(const GameState& game, const Ship& target) {
    // Without a crew nothing else counts: even the player's ship is refused when its class has
    // none.
    const ShipClass* target_class = ClassOf(game, target);
    if (target_class == nullptr || target_class->crew <= 0) {
        return false;
    }
    // The behaviour codes are ordered, so every code below Warship counts as a trader's. The class
    // default decides here, not the behaviour the ship has at the moment.
    return target.ship_instance_id == 0 || target.fleet_recovery_hint >= 0 ||
           target_class->default_ai_behavior < AiCode(AiBehavior::Warship);
}

// Another ship (not the player's escort, not disabled) boards `target` now or stops to fire at it.
bool AnotherShipBoards(const GameState& game, const Ship& ship, const Ship& target) {
    // Starts at 1 to leave out the player; ships led by slot 0, the player's escorts, are passed
    // over as well.
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        if (!other.in_use || static_cast<std::int16_t>(i) == ship.ship_instance_id ||
            static_cast<std::int16_t>(i) == target.ship_instance_id || other.squad_leader_ship_slot == 0 ||
            other.primary_target_ship_slot != target.ship_instance_id || Ship_IsDisabled(game, other)) {
            continue;
        }
        // Two boarders wait for each other only if neither is counted, so a ship that has merely
        // chosen the target without boarding or stopping does not count.
        if (IsState(other, AiState::Board) || IsMode(other, AiControlMode::StopAndFire)) {
            return true;
        }
    }
    return false;
}

// Board or attack by what the target is; stands off behind another boarder of a target it has
// boarded already.
void ChooseBoardOrAttack(GameState& game, Ship& ship, const Ship& target) {
    // Runs in each step while the state is Board or Attack, so it can overrule the state the ship
    // got earlier in the same step.
    if (!IsBoardableKind(game, target)) {
        SetState(ship, AiState::Attack);
        return;
    }
    if (!target.boarded_target_latch) {
        SetState(ship, AiState::Board);
        return;
    }
    // A target boarded before is attacked, unless another ship is busy boarding it; then the
    // attack is replaced by standing off.
    SetState(ship, AiState::Attack);
    if (AnotherShipBoards(game, ship, target)) {
        ship.ai_state_code = AiCode(AiState::StandOff);
        ship.ai_control_mode = AiCode(AiControlMode::None);
        ship.grudge = 0;
        // Target and grudge are dropped together so that nothing draws the ship back to this
        // target. RunsFor is false while it stands off, so its behaviour does not run until other
        // code changes the state.
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
        ship.ai_maneuver_timer = kStandOffTicks;
    }
}

// A patrol inspects this ship: another live ship of its system, no patrol, not the last one it
// inspected, and visible to it.
bool IsInspectionCandidate(const GameState& game, const Ship& patrol, int slot) {
    // The slot indexes the table directly and must be in range; both callers ensure it, one by its
    // loop and one by a 6-bit draw. The player in slot 0 can qualify like any other ship.
    const Ship& other = game.ships[static_cast<std::size_t>(slot)];
    return slot != patrol.ship_instance_id && other.in_use && slot != patrol.ai_last_inspected_slot &&
           other.ai_behavior_code != AiCode(AiBehavior::Patrol) &&
           Ship_CanEngageUnderCloakRules(game, other, patrol) && other.current_system_id == patrol.current_system_id;
}

// Draws a ship to inspect, up to `kInspectionDraws` times, once some ship qualifies.
void StartRandomInspection(GameState& game, Ship& patrol) {
    // The scan comes first so that a patrol without candidates does not spend 256 random draws for
    // nothing.
    bool any = false;
    for (int slot = 0; slot < static_cast<int>(kShipSlotCount) && !any; ++slot) {
        any = IsInspectionCandidate(game, patrol, slot);
    }
    if (!any) {
        return;
    }
    for (int draw = 0; draw < kInspectionDraws; ++draw) {
        const auto slot = static_cast<int>(game.random() >> kSlotShift);
        if (!IsInspectionCandidate(game, patrol, slot)) {
            continue;
        }
        patrol.primary_target_ship_slot = static_cast<std::int16_t>(slot);
        // Remembered so that the next draw picks a different ship. Ship_StepPatrol forgets it once
        // the slot is no longer in use.
        patrol.ai_last_inspected_slot = static_cast<std::int16_t>(slot);
        SetState(patrol, AiState::Inspect);
        if (slot == 0) {
            Ship_WarnPlayerOfScan(game, patrol);
        }
        return;
    }
}

// The carried fighters of the ship that are out in space.
bool HasFightersOut(const GameState& game, const Ship& ship) {
    // A disabled fighter does not count, so a holding warship does not stay on for it.
    for (std::size_t i = 0; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        if (other.in_use && other.squad_leader_ship_slot == ship.ship_instance_id &&
            other.ai_behavior_code == AiCode(AiBehavior::CarriedFighter) && other.origin_stellar_id == -1 &&
            !Ship_IsDisabled(game, other)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The step functions of the behaviours ask this first and return when it is false, so refuelling,
// assisting and standing off are not overwritten by a new goal.
bool behavior_support::RunsFor(const GameState& game, const Ship& ship) {
    return !Ship_IsDisabled(game, ship) && !HasState(ship, {AiState::Refuel, AiState::Assist, AiState::StandOff});
}

void Ship_ChooseLandOrDepart(GameState& game, Ship& ship) {
    if (!HasVisitedSystem(game, ship)) {
        // The slot is written even when the answer is -1, so no older target is left in it when
        // the ship goes on to leave or hold.
        ship.ai_secondary_target_slot = Ship_PickStellarToVisit(game, ship, false, false);
        if (ship.ai_secondary_target_slot != -1) {
            ship.nav_mode = kNavigateToStellar;
            SetState(ship, AiState::Land);
            return;
        }
    }
    LeaveOrHold(game, ship);
}

// Sorts the system's stellars once and counts the kinds, then takes the first rule that applies:
// plain stellars only, the government's taste for wormholes, its taste for gates, then the general
// pick. Returns -1 when the rule that applies finds nothing suitable.
std::int16_t Ship_PickStellarToVisit(GameState& game, Ship& ship, bool prefer_gates, bool plain_only) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, ship.current_system_id);
    if (system == nullptr) {
        return -1;
    }
    std::array<StellarEntry, kStellarEntries> entries{};
    int gates = 0;
    int wormholes = 0;
    int landable = 0;
    int plain = 0;
    // An entry keeps the position it has in the system's list. Positions that are empty, unknown
    // or not loaded stay at their defaults and cannot be picked.
    for (std::size_t i = 0; i < entries.size() && i < system->stellars.size(); ++i) {
        const std::int16_t id = system->stellars[i];
        const Stellar* stellar = id >= 0 ? Scenario_FindStellar(game.scenario, id) : nullptr;
        if (stellar == nullptr || !stellar->loaded) {
            continue;
        }
        StellarEntry& entry = entries[i];
        entry.id = id;
        entry.gate = (stellar->flags2 & kStellarFlag2Hypergate) != 0;
        entry.wormhole = (stellar->flags2 & kStellarFlag2Wormhole) != 0;
        entry.usable = Stellar_IsAccessible(*stellar) && stellar->x <= kMaxStellarCoordinate &&
                       stellar->y <= kMaxStellarCoordinate;
        // A gate or wormhole flagged as uninhabited is not empty, so it remains a possible
        // destination.
        entry.empty = (stellar->flags & kStellarFlagUninhabited) != 0 && !entry.gate && !entry.wormhole;
        // A ship or stellar without government (-1) has no enemies here, so the relation is not
        // looked up.
        entry.hostile = ship.government_id != -1 && stellar->government != -1 &&
                        Government_AreHostile(game.scenario, ship.government_id, stellar->government);
        const bool friendly = entry.usable && !entry.hostile;
        gates += friendly && entry.gate ? 1 : 0;
        wormholes += friendly && entry.wormhole ? 1 : 0;
        // Landable includes friendly gates and wormholes, plain does not. One inhabited planet,
        // one uninhabited planet and one gate, all friendly, give landable 2, plain 1 and gates 1.
        if (friendly && !entry.empty) {
            ++landable;
            plain += !entry.gate && !entry.wormhole ? 1 : 0;
        }
    }
    const Government* government = GovernmentOf(game, ship);
    // Without a government no preference applies: gates are allowed and wormholes are not sought.
    const std::uint16_t preferences = government != nullptr ? government->flags2 : 0;
    const bool avoids_gates = (preferences & kGovernmentAvoidsGates) != 0;
    const bool takes_wormholes = (preferences & kGovernmentPrefersWormholes) != 0;

    if (plain_only) {
        if (plain <= 0) {
            return -1;
        }
        return PickEntry(game, entries, [](const StellarEntry& e) {
            return e.usable && !e.gate && !e.wormhole && !e.hostile;
        });
    }
    // A preference counts only while a friendly stellar of that kind exists; otherwise the choice
    // falls through to the next rule. Wormholes come before gates when a government has both
    // preferences.
    if (takes_wormholes && wormholes > 0) {
        return PickEntry(game, entries, [](const StellarEntry& e) { return e.usable && !e.hostile && e.wormhole; });
    }
    if ((preferences & kGovernmentPrefersGates) != 0 && gates > 0) {
        return PickEntry(game, entries, [](const StellarEntry& e) { return e.usable && !e.hostile && e.gate; });
    }
    if (landable <= 0) {
        return -1;
    }
    if (!prefer_gates || avoids_gates) {
        // Landable can be above 0 through wormholes alone. Two friendly wormholes and nothing else
        // give landable 2 but plain 0 and gates 0, so a government that does not seek them gets
        // -1.
        if (plain <= 0 && !(gates > 0 && !avoids_gates)) {
            return -1;
        }
        return PickEntry(game, entries, [&](const StellarEntry& e) {
            return e.usable && !e.empty && !e.hostile && (!e.wormhole || takes_wormholes) && !(e.gate && avoids_gates);
        });
    }
    // Wormholes are not picked on this path, so a system that offers nothing else gives -1 here
    // too.
    if (plain <= 0 && gates <= 0) {
        return -1;
    }
    return PickEntry(game, entries,
                     [](const StellarEntry& e) { return e.usable && !e.empty && !e.hostile && !e.wormhole; });
}

void Ship_StepTrader(GameState& game, Ship& ship) {
    if (!RunsFor(game, ship)) {
        return;
    }
    // The grudge test below comes after this choice and overrides it: a provoked trader with a
    // live target does not go on to land.
    if (IsState(ship, AiState::Idle)) {
        Ship_ChooseLandOrDepart(game, ship);
    }
    if (ship.grudge > 0 && TargetOf(game, ship) != nullptr) {
        // An escort of the player returns to its leader, whose slot 0 becomes the secondary
        // target; other traders run.
        if (ship.squad_leader_ship_slot == 0) {
            SetState(ship, AiState::EscortLeader);
            ship.ai_secondary_target_slot = 0;
        } else {
            SetState(ship, AiState::Flee);
        }
    }
    // Tested apart from the grudge, so a trader whose flight began in an earlier step or elsewhere
    // speaks as well.
    if (IsState(ship, AiState::Flee)) {
        Ship_SayCombatLine(game, ship);
    }
}

void Ship_StepArmedTrader(GameState& game, Ship& ship) {
    if (!RunsFor(game, ship)) {
        return;
    }
    // An idle ship with a live target picks no destination, so that the fight decides its goal.
    if (IsState(ship, AiState::Idle) && TargetOf(game, ship) == nullptr) {
        Ship_ChooseLandOrDepart(game, ship);
    }
    const Ship* target = TargetOf(game, ship);
    if (ship.grudge > 0) {
        // A grudge without a live target changes nothing; the ship keeps the goal it has.
        if (target == nullptr) {
            return;
        }
        // Tested before the escort rule, so a player's escort also fights a target within reach. A
        // target 1250 away on both axes is inside the box although it is about 1768 away in a
        // straight line.
        if (std::abs(target->pos_x - ship.pos_x) < kArmedTraderReach &&
            std::abs(target->pos_y - ship.pos_y) < kArmedTraderReach && JumpTimerDone(ship)) {
            SetState(ship, AiState::Attack);
            return;
        }
        if (ship.squad_leader_ship_slot == 0) {
            SetState(ship, AiState::EscortLeader);
            ship.ai_secondary_target_slot = 0;
            return;
        }
        SetState(ship, AiState::Flee);
        Ship_SayCombatLine(game, ship);
        System_CanCallReinforcements(game, ship, false);
        return;
    }
    // Without a grudge the state is left alone; a ship already fleeing still speaks and calls for
    // help.
    if (IsState(ship, AiState::Flee)) {
        Ship_SayCombatLine(game, ship);
        System_CanCallReinforcements(game, ship, false);
    } else if (IsState(ship, AiState::Attack) && target != nullptr && target->ship_instance_id >= 1 &&
               target->ai_behavior_code > AiCode(AiBehavior::ArmedTrader)) {
        Ship_SayCombatLine(game, ship);
    }
}

// The order matters: the reaction to the player may set a target and grudge, the middle part turns
// them into an attack, and the retreat checks come after it so that fleeing wins. The
// empty-weapons check runs last, on whatever attack is left.
void Ship_StepWarship(GameState& game, Ship& ship) {
    if (!RunsFor(game, ship)) {
        return;
    }
    ReactToPlayerByGovernment(game, ship);
    // A ship whose controls are already jumping gets the matching state, so the tests below do not
    // treat it as landing or idle. Following a leader's jump is kept as it is.
    if (IsMode(ship, AiControlMode::Jump) && !HasState(ship, {AiState::Depart, AiState::FollowLeaderJump})) {
        SetState(ship, AiState::Depart);
    }
    if (IsState(ship, AiState::Idle)) {
        if (TargetOf(game, ship) == nullptr) {
            if (JumpTimerDone(ship)) {
                Ship_ChooseTarget(game, ship);
                if (TargetOf(game, ship) != nullptr) {
                    SetState(ship, AiState::Attack);
                } else {
                    Ship_ChooseLandOrDepart(game, ship);
                }
            }
        } else if (JumpTimerDone(ship)) {
            SetState(ship, AiState::Attack);
        }
    }
    if (ship.grudge > 0 && TargetOf(game, ship) != nullptr) {
        if (!HasState(ship, {AiState::Flee, AiState::Inspect}) && JumpTimerDone(ship)) {
            SetState(ship, AiState::Attack);
        }
    } else if (HasState(ship, {AiState::Land, AiState::EnterStellar, AiState::Depart}) && JumpTimerDone(ship)) {
        if (TargetOf(game, ship) == nullptr) {
            Ship_ChooseTarget(game, ship);
        }
        if (TargetOf(game, ship) != nullptr) {
            SetState(ship, AiState::Attack);
        }
    }
    if (IsState(ship, AiState::Hold)) {
        // Cleared so that the choice starts afresh. A target found here leaves the state at Hold;
        // the test further down turns it into Attack once the jump timer is done.
        ship.primary_target_ship_slot = -1;
        Ship_ChooseTarget(game, ship);
        // With fighters still out the ship keeps holding instead of going idle and choosing a way
        // out without them.
        if (TargetOf(game, ship) == nullptr && !HasFightersOut(game, ship)) {
            SetState(ship, AiState::Idle);
        }
    }
    if (IsState(ship, AiState::Attack)) {
        // A disabled target is kept only while the ship has a direct-fire weapon.
        const Ship* target = TargetOf(game, ship);
        if (target == nullptr || Ship_IsDestroyed(*target) ||
            (Ship_IsDisabled(game, *target) && !Ship_HasDirectFireWeapon(game, ship))) {
            SetState(ship, AiState::Idle);
            ship.primary_target_ship_slot = -1;
        }
    }
    // Must follow the attack checks, because it acts only on the Attack state with a live target.
    RetreatByOdds(game, ship, kGovernmentWarshipsRetreat);
    if (TargetOf(game, ship) != nullptr && !HasState(ship, {AiState::Inspect, AiState::Flee})) {
        if (JumpTimerDone(ship)) {
            // Set before the courage and ammunition checks, which may replace it with Flee in the
            // same step.
            SetState(ship, AiState::Attack);
        }
        const long courage = CourageThreshold(game, ship);
        // The negative value means no threshold. With a threshold of 50 the ship runs at 49 and
        // fights on at 50.
        if (courage >= 0 && ship.shield < static_cast<float>(courage) && MayFlee(game, ship)) {
            SetState(ship, AiState::Flee);
        }
        FleeWhenAmmunitionIsOut(game, ship);
    }
    // A ship that cannot jump out turns to a stellar instead and holds only when none suits it.
    if (IsState(ship, AiState::Depart) && !Ship_CanJumpOut(game, ship)) {
        const std::int16_t stellar = Ship_PickStellarToVisit(game, ship, false, false);
        ship.ai_secondary_target_slot = stellar;
        if (stellar == -1) {
            SetState(ship, AiState::Hold);
        } else {
            LandAt(ship, stellar);
        }
    }
    // Ships that flee for lack of ammunition are already in Flee by now, so this ends the attack
    // of the others.
    if (IsState(ship, AiState::Attack) && Ship_WeaponAmmoReadiness(game, ship) == kNothingLeftToFire) {
        ClearGoal(ship);
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
    }
}

void Ship_FindBoardingTarget(GameState& game, Ship& ship) {
    // A ship with a direct-fire weapon accepts any kind of disabled ship; without one it is
    // limited to the kinds listed below.
    const bool takes_anything = Ship_HasDirectFireWeapon(game, ship);
    int best = -1;
    std::int64_t best_distance = 0;
    for (std::size_t i = 0; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        const auto slot = static_cast<std::int16_t>(i);
        // Also left out are the ship's own followers, ships already boarded and ships of a
        // mission. Slot 0 is not skipped, so a disabled player can be chosen.
        if (slot == ship.ship_instance_id || other.squad_leader_ship_slot == ship.ship_instance_id ||
            !other.in_use || other.boarded_target_latch || other.mission_fleet_slot != -1 ||
            !Ship_IsDisabled(game, other)) {
            continue;
        }
        const ShipClass* other_class = ClassOf(game, other);
        if (other_class == nullptr || other_class->crew <= 0) {
            continue;
        }
        const bool takeable = slot == 0 || other.fleet_recovery_hint >= 0 ||
                              other.ai_behavior_code < AiCode(AiBehavior::Warship) ||
                              other_class->default_ai_behavior < AiCode(AiBehavior::Warship) || takes_anything;
        // Allied ships are spared, but not when they are escorts of the player.
        if (!takeable || (other.squad_leader_ship_slot != 0 &&
                          Government_AreAllied(game.scenario, other.government_id, ship.government_id))) {
            continue;
        }
        // Squares keep the order of distances, so no root is needed. The strict comparison leaves
        // the lower slot in place when two are equally near.
        const std::int64_t distance = SquaredDistance(ship, other);
        if (best == -1 || distance < best_distance) {
            best = slot;
            best_distance = distance;
        }
    }
    // When nothing was found the ship is not changed at all, so the caller has to clear an old
    // target before the call.
    if (best != -1) {
        ship.primary_target_ship_slot = static_cast<std::int16_t>(best);
        ship.ai_state_code = AiCode(AiState::Board);
        ship.ai_control_mode = AiCode(AiControlMode::None);
    }
}

void Ship_StepBoardingWarship(GameState& game, Ship& ship) {
    if (!RunsFor(game, ship)) {
        return;
    }
    // A target that is gone or destroyed sends the ship to idle, and the block below then searches
    // anew in the same step.
    if (ship.primary_target_ship_slot != -1) {
        const Ship* target = TargetOf(game, ship);
        if (target == nullptr || Ship_IsDestroyed(*target)) {
            ship.primary_target_ship_slot = -1;
            SetState(ship, AiState::Idle);
        }
    }
    // LeaveAfterBoarding is exempt because boarding itself clears the target; without this the
    // ship would at once look for another victim.
    if (IsState(ship, AiState::Idle) ||
        (TargetOf(game, ship) == nullptr && !IsState(ship, AiState::LeaveAfterBoarding))) {
        ship.primary_target_ship_slot = -1;
        Ship_FindBoardingTarget(game, ship);
        // Disabled ships to board come first; an ordinary target is chosen only when there are
        // none.
        if (TargetOf(game, ship) == nullptr) {
            Ship_ChooseTarget(game, ship);
        }
        if (const Ship* target = TargetOf(game, ship); target != nullptr) {
            SetState(ship, IsBoardableKind(game, *target) ? AiState::Board : AiState::Attack);
        } else if (HasVisitedSystem(game, ship) || ship.ai_secondary_target_slot != -1) {
            LeaveOrHold(game, ship);
        } else {
            const std::int16_t stellar = Ship_PickStellarToVisit(game, ship, false, false);
            if (stellar != -1) {
                LandAt(ship, stellar);
            } else {
                LeaveOrHold(game, ship);
            }
        }
    }
    if (const Ship* target = TargetOf(game, ship);
        target != nullptr && HasState(ship, {AiState::Board, AiState::Attack})) {
        // Decides again in each step, since a target boarded in the meantime has to be attacked or
        // left to another boarder.
        ChooseBoardOrAttack(game, ship, *target);
    }
    // Boarding happens once the ship is in MatchPosition and its manoeuvre timer has run out.
    if (IsState(ship, AiState::Attack) && IsMode(ship, AiControlMode::MatchPosition) &&
        ship.ai_maneuver_timer <= 0.0f) {
        // The field may hold a stellar id from a landing goal, so it is checked as a ship slot
        // before it indexes the table.
        const int slot = ship.ai_secondary_target_slot;
        if (slot >= 0 && slot < static_cast<int>(kShipSlotCount)) {
            ship.ai_maneuver_timer = kLeaveAfterBoardingTicks;
            ship.ai_state_code = AiCode(AiState::LeaveAfterBoarding);
            ship.ai_control_mode = AiCode(AiControlMode::None);
            ship.origin_stellar_id = -1;
            Ship_BoardTarget(game, ship, game.ships[static_cast<std::size_t>(slot)]);
            // The target slots are cleared only after the boarding call, so they still name the
            // target while it runs.
            ship.primary_target_ship_slot = -1;
            ship.ai_secondary_target_slot = -1;
        }
    }
    if (IsState(ship, AiState::Attack)) {
        const Ship* target = TargetOf(game, ship);
        // A disabled warship that cannot be recovered is dropped when the ship has no direct-fire
        // weapon or nothing left to fire, as it could not finish it off.
        if (target != nullptr && target->ship_instance_id != 0 && Ship_IsDisabled(game, *target) &&
            target->fleet_recovery_hint < 0) {
            const ShipClass* target_class = ClassOf(game, *target);
            if (target_class != nullptr && target_class->default_ai_behavior > AiCode(AiBehavior::ArmedTrader) &&
                (!Ship_HasDirectFireWeapon(game, ship) ||
                 Ship_WeaponAmmoReadiness(game, ship) == kNothingLeftToFire)) {
                SetState(ship, AiState::Idle);
                ship.primary_target_ship_slot = -1;
            }
        }
    }
    if (HasState(ship, {AiState::Attack, AiState::Board}) &&
        Ship_WeaponAmmoReadiness(game, ship) == kNothingLeftToFire) {
        ClearGoal(ship);
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
    }
}

void Ship_StepPatrol(GameState& game, Ship& ship) {
    if (!RunsFor(game, ship)) {
        return;
    }
    ReactToPlayerByGovernment(game, ship);
    if (ship.grudge > 0 && TargetOf(game, ship) != nullptr && JumpTimerDone(ship) &&
        !HasState(ship, {AiState::Flee, AiState::Inspect, AiState::Refuel, AiState::Assist})) {
        SetState(ship, AiState::Attack);
    }
    // Forgetting a slot that is no longer in use lets a later ship in the same slot be inspected.
    if (ship.ai_last_inspected_slot != -1 && LiveSlot(game, ship.ai_last_inspected_slot) == nullptr) {
        ship.ai_last_inspected_slot = -1;
    }
    // The manoeuvre timer spaces these choices out; while it runs the patrol keeps its current
    // goal.
    if (HasState(ship, {AiState::Idle, AiState::Land, AiState::EnterStellar}) && ship.ai_maneuver_timer <= 0.0f) {
        if (TargetOf(game, ship) == nullptr) {
            Ship_ChooseTarget(game, ship);
            if (TargetOf(game, ship) != nullptr) {
                if (JumpTimerDone(ship)) {
                    SetState(ship, AiState::Attack);
                }
            } else {
                // Inspections are only for a patrol that found nothing to fight.
                StartRandomInspection(game, ship);
            }
        } else if (ship.grudge > 0 && JumpTimerDone(ship)) {
            SetState(ship, AiState::Attack);
        }
        // Reached when neither a fight nor an inspection came about. A patrol that is landing
        // keeps its destination, since only the idle state passes.
        if (TargetOf(game, ship) == nullptr && IsState(ship, AiState::Idle)) {
            ship.jump_destination_stellar_id = -2;
            // Asks for plain stellars only, so a patrol is not sent to a gate or wormhole.
            const std::int16_t stellar_id = Ship_PickStellarToVisit(game, ship, false, true);
            const Stellar* stellar = stellar_id != -1 ? Scenario_FindStellar(game.scenario, stellar_id) : nullptr;
            // Three outcomes: a stellar that is not destroyed is approached, no stellar at all
            // lets the ship leave if it can, and everything else, such as a destroyed stellar,
            // makes it hold.
            if (stellar_id != -1 && (stellar == nullptr || !Stellar_IsDestroyed(*stellar))) {
                ship.ai_secondary_target_slot = stellar_id;
                SetState(ship, AiState::Land);
            } else if (stellar_id == -1 && Ship_CanJumpOut(game, ship)) {
                Ship_SetRoamGoal(game, ship);
            } else {
                SetState(ship, AiState::Hold);
            }
        }
    }
    RetreatByOdds(game, ship, kGovernmentPatrolsRetreat);
    if (IsState(ship, AiState::Attack)) {
        const Ship* target = TargetOf(game, ship);
        if (target != nullptr && Ship_IsDisabled(game, *target) && !Ship_HasDirectFireWeapon(game, ship)) {
            ship.primary_target_ship_slot = -1;
            SetState(ship, AiState::Idle);
        }
    }
    FleeWhenAmmunitionIsOut(game, ship);
    if (IsState(ship, AiState::Inspect)) {
        const Ship* target = TargetOf(game, ship);
        // The inspection also ends when the inspected ship is no longer visible to the patrol.
        if (target == nullptr || !Ship_CanEngageUnderCloakRules(game, *target, ship)) {
            ship.primary_target_ship_slot = -1;
            ship.ai_secondary_target_slot = -1;
            ClearGoal(ship);
        } else if (ship.government_id != -1) {
            // Inspecting does not keep the patrol from noticing a fight; with nothing to fight it goes
            // on inspecting the same ship.
            const std::int16_t inspected = ship.primary_target_ship_slot;
            // Choosing a target may write the primary slot, so the inspected ship is saved before
            // the call and put back when the answer is -1.
            if (Ship_ChooseTarget(game, ship) == -1) {
                ship.primary_target_ship_slot = inspected;
                SetState(ship, AiState::Inspect);
            }
        }
    }
}

}  // namespace game
