// The goal state machine: the common rules of every step, then one handler per goal.
#include "ai/goal_machine.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/carried_fighters.hpp"
#include "ai/escort_commands.hpp"
#include "ai/ship_queries.hpp"
#include "ai/ship_slots.hpp"
#include "ai/spawn_support.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "flight/hyperspace_jump.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "flight/weapon_fire.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/law_queries.hpp"
#include "scenario/police_scan.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr int kSlots = static_cast<int>(kShipSlotCount);
// Compared with each velocity axis separately, in IsSlow and again on the relative velocity in
// Ship_TargetIsEscaping.
constexpr float kSlowSpeed = 0.35f;
constexpr double kDepartureRadiusSquared = 1000000.0;  // 1000 px from the system centre
constexpr float kFleeNear = 251.0f;
constexpr float kCloseRange = 165.0f;
constexpr float kInspectReach = 100.0f;
constexpr float kEscortFar = 600.0f;
constexpr float kEscortNear = 300.0f;
constexpr float kStandOffShare = 0.85f;
// The same marker Npc_ProcessSystemArrival writes. It must stay negative, since RunPreamble reads
// a positive timer as a jump out.
constexpr float kArrivingJumpTimer = -999.0f;
constexpr float kCoastShare = 0.7f;
constexpr float kLandingBrake = 0.98f;
constexpr float kRefuelDoneFuel = 100.0f;
constexpr std::uint64_t kRefuelMessageSteps = 240;
constexpr std::int16_t kRefuelSound = 1;
constexpr std::int16_t kGameMessages = 2002;
constexpr std::uint16_t kRefuelDoneEntry = 3;
constexpr float kEnterStellarSteps = 16.0f;
constexpr int kDefaultStellarSize = 150;
constexpr int kStellarIdCount = 2048;
constexpr int kStellarGraphics = 256;
constexpr std::int16_t kSpinBase = 1000;
constexpr float kLostTimerBase = 100.0f;
constexpr int kLostTimerSpread = 99;

constexpr std::uint16_t kClassStandOff = 0x0002;    // class flags2
constexpr std::uint16_t kClassLongReach = 0x0040;   // class flags2: boards and assists from 4x as far
constexpr std::uint16_t kClassCollector = 0x0002;   // class flags3
constexpr std::int16_t kSpriteFlagSets = 0x0002;    // class sprite flags: the ship shows frame sets
constexpr std::uint16_t kStellarGateKinds = kStellarFlag2Hypergate | kStellarFlag2Wormhole;
constexpr std::int16_t kMissionAttacksPlayer = 0;

// Landing: the window (px) by maneuver value, and the time landed (steps).
constexpr float kLandingWindowBase = 32.0f;
constexpr float kLandingWindowUnit = 8.0f;
constexpr float kLandingManeuverCap = 8.0f;
constexpr int kCollectorLandedMin = 100;
constexpr int kCollectorLandedMax = 174;
constexpr int kLandedMin = 300;
constexpr int kLandedMax = 499;

// The process-wide stellar sizes by graphic; 0 not yet looked up.
std::array<std::int16_t, kStellarGraphics> stellar_sprite_size_cache{};
// Counts the cache misses; no decision in the goal machine depends on it.
int stellar_sprite_lookups = 0;

bool IsState(const Ship& ship, AiState state) {
    return ship.ai_state_code == AiCode(state);
}

bool IsMode(const Ship& ship, AiControlMode mode) {
    return ship.ai_control_mode == AiCode(mode);
}

void SetState(Ship& ship, AiState state) {
    ship.ai_state_code = AiCode(state);
}

void SetMode(Ship& ship, AiControlMode mode) {
    ship.ai_control_mode = AiCode(mode);
}

// Leaves both target slots as they are; callers that also want to drop the targets call
// ClearTargets or reset the slot themselves.
void ClearGoal(Ship& ship) {
    SetState(ship, AiState::Idle);
    SetMode(ship, AiControlMode::None);
}

void ClearTargets(Ship& ship) {
    ship.primary_target_ship_slot = -1;
    ship.ai_secondary_target_slot = -1;
}

bool IsSlot(int slot) {
    return slot >= 0 && slot < kSlots;
}

// Returns null for an index out of range as well as for a free slot, so callers may pass -1 or a
// stale target slot directly.
Ship* LiveSlot(GameState& game, int slot) {
    if (!IsSlot(slot)) {
        return nullptr;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    return ship.in_use ? &ship : nullptr;
}

const Ship* LiveSlot(const GameState& game, int slot) {
    if (!IsSlot(slot)) {
        return nullptr;
    }
    const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    return ship.in_use ? &ship : nullptr;
}

const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

// The class's maneuver value as the distances use it (0 without a class).
float ManeuverOf(const ShipClass* ship_class) {
    // A turn rate of 30 gives 3.0. Most reaches below have the form (10 - m) times a factor, so a
    // ship that turns badly starts to slow down farther out.
    return ship_class != nullptr ? ship_class->turn_rate * 0.1f : 0.0f;
}

bool Within(const Ship& ship, float x, float y, float d) {
    // The test is a square box and not a circle: with d = 100 an offset of (100, 100) is still
    // inside, though it is 141 px away. The edge itself counts as inside.
    return std::fabs(ship.pos_x - x) <= d && std::fabs(ship.pos_y - y) <= d;
}

bool Within(const Ship& ship, const Ship& other, float d) {
    return Within(ship, other.pos_x, other.pos_y, d);
}

bool IsSlow(const Ship& ship) {
    return std::fabs(ship.vel_x) < kSlowSpeed && std::fabs(ship.vel_y) < kSlowSpeed;
}

bool FarFromCentre(const Ship& ship) {
    // Double precision keeps the squares exact enough near the limit. A ship at (800, 600) is
    // exactly 1000 px out and does not yet count as far.
    const double x = ship.pos_x;
    const double y = ship.pos_y;
    return x * x + y * y > kDepartureRadiusSquared;
}

bool IsPlayerEscort(const Ship& ship) {
    return ship.squad_leader_ship_slot == 0;
}

// Both have governments, neither escorts the player, and the governments are allied.
bool AreAlliedNonEscorts(const GameState& game, const Ship& a, const Ship& b) {
    return a.government_id != -1 && b.government_id != -1 && !IsPlayerEscort(a) && !IsPlayerEscort(b) &&
           Government_AreAllied(game.scenario, a.government_id, b.government_id);
}

bool CanSee(const GameState& game, const Ship& observer, const Ship& target) {
    // The called function takes the target first and the observer second, the reverse of this
    // helper's order.
    return Ship_CanEngageUnderCloakRules(game, target, observer);
}

std::int16_t SquadLeaderOf(const GameState& game, int slot) {
    // The slot's in_use flag is not looked at, so the answer for a freed slot is whatever its
    // field still holds.
    return IsSlot(slot) ? game.ships[static_cast<std::size_t>(slot)].squad_leader_ship_slot : std::int16_t{-1};
}

// The behaviour of the ship's mission slot when the ship is a special ship of an active mission.
std::optional<std::int16_t> ActiveMissionBehaviour(const GameState& game, const Ship& ship) {
    const int mission = ship.mission_fleet_slot;
    if (mission < 0 || mission >= static_cast<int>(kMissionSlotCount) ||
        !game.mission_status[static_cast<std::size_t>(mission)].active) {
        return std::nullopt;
    }
    return game.mission_slots[static_cast<std::size_t>(mission)].ship_behavior;
}

// The approach distance of an escort or helper by maneuver value, with the long reach of classes
// that board and assist from afar.
float ReachScaled(const ShipClass* ship_class, const Ship& ship, float reach) {
    // The longer reach is not used while the ship matches velocity, where it has to stay close.
    if (ship_class != nullptr && (ship_class->flags2 & kClassLongReach) != 0 &&
        !IsMode(ship, AiControlMode::MatchVelocity)) {
        return reach * 4.0f;
    }
    return reach;
}

// Frees the ship's slot; nobody may keep aiming at a slot a later spawn can reuse.
void FreeSlot(GameState& game, Ship& ship) {
    ship.in_use = false;
    ship.squad_leader_ship_slot = -1;
    Ship_ForgetAsTarget(game, ship.ship_instance_id);
}

// Preamble, step 8: whether the step ends because the target is out of sight.
bool HandleLostTarget(GameState& game, Ship& ship, float dt) {
    if (!IsState(ship, AiState::Attack) && !IsState(ship, AiState::Board)) {
        return false;
    }
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    if (target == nullptr) {
        return false;
    }
    if (CanSee(game, ship, *target)) {
        // A timer of -1 means that no countdown is running, so a target seen again for one step
        // starts the whole wait afresh the next time it hides.
        ship.ai_timer = -1.0f;
        return false;
    }
    // Behaviours from Warship up brake and wait for the target to show itself again; lower ones
    // leave at once, or hold when they can't jump.
    if (ship.ai_behavior_code >= AiCode(AiBehavior::Warship)) {
        SetMode(ship, AiControlMode::Brake);
        ship.hyperspace_jump_timer = 0.0f;
        ship.ai_secondary_target_slot = -1;
        // Written as a negated comparison so that a NaN also starts a new countdown. The wait is
        // 100 steps plus a random part of up to 99.
        if (!(ship.ai_timer > 0.0f) || !std::isfinite(ship.ai_timer)) {
            ship.ai_timer = kLostTimerBase + static_cast<float>(Random_UniformInRange(game, 0, kLostTimerSpread));
        } else {
            ship.ai_timer -= dt;
            // Target and goal are dropped together when the wait runs out, and the next step
            // starts from Idle.
            if (ship.ai_timer <= 0.0f) {
                ship.primary_target_ship_slot = -1;
                ClearGoal(ship);
                ship.ai_timer = -1.0f;
            }
        }
    } else if (Ship_CanJumpOut(game, ship)) {
        Ship_SetRoamGoal(game, ship);
    } else {
        SetState(ship, AiState::Hold);
    }
    // Ends the step, because the Attack or Board handler would otherwise overwrite the brake or
    // the new goal chosen here.
    return true;
}

// Preamble, step 9: the approach to the stellar the ship lands on.
void StepLandingApproach(GameState& game, Ship& ship, const ShipClass* ship_class, float m) {
    const std::int16_t id = ship.ai_secondary_target_slot;
    const Stellar* stellar = id >= 0 ? Scenario_FindStellar(game.scenario, id) : nullptr;
    // Gates and wormholes are entered and not landed on. Ship_StepGoal reads the state after the
    // preamble, so StepEnterStellar already runs in this same step.
    if (stellar == nullptr || !stellar->loaded || (stellar->flags2 & kStellarGateKinds) != 0) {
        SetState(ship, AiState::EnterStellar);
        return;
    }
    ship.hyperspace_jump_timer = 0.0f;
    // With m = 3 the window is 6 * 8 + 32 = 80 px. It shrinks to 40 px from m = 8 up and is 104 px
    // at m = 0.
    const float window = (9.0f - std::min(m, kLandingManeuverCap)) * kLandingWindowUnit + kLandingWindowBase;
    const auto x = static_cast<float>(stellar->x);
    const auto y = static_cast<float>(stellar->y);
    if (!Within(ship, x, y, window)) {
        SetMode(ship, AiControlMode::GoToTarget);
        return;
    }
    // Steps the shown frame set back while it is above the first one, during the final approach.
    if (ship_class != nullptr && (ship_class->sprite_flags & kSpriteFlagSets) != 0 && ship.set_index > 0) {
        ship.set_step_direction = -1;
    }
    // The damping of 2 % a step comes on top of the brake mode, and touchdown waits until both
    // velocity axes are slow.
    if (!IsSlow(ship)) {
        SetMode(ship, AiControlMode::Brake);
        ship.vel_x *= kLandingBrake;
        ship.vel_y *= kLandingBrake;
        ship.speed *= kLandingBrake;
        return;
    }
    ship.vel_x = 0.0f;
    ship.vel_y = 0.0f;
    ship.speed = 0.0f;
    // The ship is down. It goes Idle with a positive maneuver timer, and RunPreamble ends every
    // step early while that timer is above zero, which keeps the ship on the ground. Collectors
    // stay 100 to 174 steps, others 300 to 499.
    ship.jump_destination_stellar_id = id;
    ClearGoal(ship);
    const bool collector = ship_class != nullptr && (ship_class->flags3 & kClassCollector) != 0;
    ship.ai_maneuver_timer = static_cast<float>(collector
                                                    ? Random_UniformInRange(game, kCollectorLandedMin, kCollectorLandedMax)
                                                    : Random_UniformInRange(game, kLandedMin, kLandedMax));
}

// Leaves by hyperspace when far enough out, else flies outward; a ship that must stop first brakes.
void ChooseDepartureMode(const GameState& game, Ship& ship) {
    // A ship that is already slow has nothing left to brake, so it may jump like one that needs no
    // stop.
    if (Ship_CanJumpWithoutStopping(game, ship) || IsSlow(ship)) {
        SetMode(ship, AiControlMode::Jump);
    } else {
        SetMode(ship, AiControlMode::Brake);
    }
}

void StepDepart(GameState& game, Ship& ship) {
    if (FarFromCentre(ship)) {
        ChooseDepartureMode(game, ship);
    } else {
        SetMode(ship, AiControlMode::FlyOutward);
    }
    // A disabled ship still gets its control mode but can't call for help.
    if (!Ship_IsDisabled(game, ship)) {
        System_CanCallReinforcements(game, ship, false);
    }
}

void StepFlee(GameState& game, Ship& ship) {
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    // With nobody left to flee from, the ship also gives up its grudge.
    if (target == nullptr) {
        ClearGoal(ship);
        ship.grudge = 0;
        return;
    }
    // A positive timer means the jump is already under way. It continues outside the departure
    // radius; inside it is cancelled and the ship flies out first.
    if (ship.hyperspace_jump_timer > 0.0f) {
        if (FarFromCentre(ship)) {
            SetMode(ship, AiControlMode::Jump);
        } else {
            ship.hyperspace_jump_timer = 0.0f;
            SetMode(ship, AiControlMode::FlyOutward);
        }
        return;
    }
    // A pursuer within 251 px on both axes is dodged directly, but a ship already in Jump mode is
    // not pulled out of it. When the pursuer proves to be an ally, the flight ends and the target
    // is dropped.
    if (std::fabs(target->pos_x - ship.pos_x) < kFleeNear && std::fabs(target->pos_y - ship.pos_y) < kFleeNear &&
        !IsMode(ship, AiControlMode::Jump)) {
        SetMode(ship, AiControlMode::FleeTarget);
        if (AreAlliedNonEscorts(game, ship, *target)) {
            ClearGoal(ship);
            ship.primary_target_ship_slot = -1;
        } else {
            System_CanCallReinforcements(game, ship, false);
        }
        return;
    }
    // Out of the pursuer's reach the ship jumps only if it is far enough out and able to;
    // otherwise it keeps flying outward.
    if (!FarFromCentre(ship) || !Ship_CanJumpOut(game, ship)) {
        SetMode(ship, AiControlMode::FlyOutward);
    } else {
        ChooseDepartureMode(game, ship);
    }
}

// The target is the ship's squad leader, one of its squad, or of a squad under the same command.
bool TargetIsOwnSide(const GameState& game, const Ship& ship, const Ship& target) {
    const int leader = ship.squad_leader_ship_slot;
    if (leader == -1) {
        return false;
    }
    const int target_leader = target.squad_leader_ship_slot;
    if (target.ship_instance_id == leader || target_leader == leader) {
        return true;
    }
    // Compares one level higher: if the ship follows slot 4, the target follows slot 9, and both 4
    // and 9 follow slot 0, then they are on the same side. A result of -1 is ruled out first, so
    // two independent squads don't match.
    const int higher = SquadLeaderOf(game, target_leader);
    return higher != -1 && (higher == target_leader || higher == SquadLeaderOf(game, leader));
}

void StepAttack(GameState& game, Ship& ship, const ShipClass* ship_class) {
    Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    if (target == nullptr) {
        ClearGoal(ship);
        return;
    }
    // The checks that end an attack run before any mode is chosen. A target of the ship's own side
    // or a destroyed one is also dropped as primary target, while an allied one is kept in the
    // slot; a destroyed target settles the grudge too.
    if (AreAlliedNonEscorts(game, ship, *target)) {
        ClearGoal(ship);
        return;
    }
    if (TargetIsOwnSide(game, ship, *target)) {
        ClearGoal(ship);
        ship.primary_target_ship_slot = -1;
        return;
    }
    if (Ship_IsDestroyed(*target)) {
        ship.primary_target_ship_slot = -1;
        ClearGoal(ship);
        ship.grudge = 0;
        return;
    }
    const bool close = Within(ship, *target, kCloseRange);
    // Stand-off classes keep their distance: they back away inside 165 px, stop and fire within 85
    // % of their longest weapon range, and close in from beyond it. A range of 600 gives 510 px,
    // or 255 px against a disabled target.
    if (ship_class != nullptr && (ship_class->flags2 & kClassStandOff) != 0) {
        if (!close) {
            int reach = static_cast<int>(kStandOffShare * static_cast<float>(Ship_MaxWeaponRange(game, ship)));
            if (Ship_IsDisabled(game, *target)) {
                reach = static_cast<int>(static_cast<float>(reach) / 2.0f);
            }
            SetMode(ship, Within(ship, *target, static_cast<float>(reach)) ? AiControlMode::StopAndFire
                                                                            : AiControlMode::AttackFromRange);
        } else {
            SetMode(ship, AiControlMode::FleeTarget);
        }
    } else if (!close) {
        // Against a target getting away, ships below Warship give up and flee from the next step
        // on, while the others stop and fire after it.
        if (Ship_TargetIsEscaping(game, ship)) {
            if (ship.ai_behavior_code < AiCode(AiBehavior::Warship)) {
                SetState(ship, AiState::Flee);
                SetMode(ship, AiControlMode::FleeTarget);
            } else {
                SetMode(ship, AiControlMode::StopAndFire);
            }
        } else if (!Ship_TryFollowWingLeader(game, ship) && !IsMode(ship, AiControlMode::AttackRun)) {
            SetMode(ship, AiControlMode::AttackFromRange);
        }
    } else if (!IsMode(ship, AiControlMode::Evade)) {
        SetMode(ship, AiControlMode::Dogfight);
    }
    if (!Ship_IsDisabled(game, ship)) {
        Carrier_LaunchFighter(game, ship);
        System_CanCallReinforcements(game, ship, false);
    }
}

void StepReturnToCarrier(GameState& game, Ship& ship, float m) {
    // Without a leader, or with an origin stellar set, the handler changes nothing and the ship
    // keeps its present mode.
    if (ship.squad_leader_ship_slot == -1 || ship.origin_stellar_id != -1) {
        return;
    }
    // The secondary target names the carrier for the steering of the modes chosen below.
    ship.ai_secondary_target_slot = ship.squad_leader_ship_slot;
    const Ship* leader = LiveSlot(game, ship.squad_leader_ship_slot);
    if (leader == nullptr) {
        // The docking steering lets a fighter whose carrier is gone go its own way.
        SetMode(ship, AiControlMode::DockWithCarrier);
        return;
    }
    // The reach is 350 px at m = 3 and never falls below 100 px, which m = 9 would otherwise do
    // with 50.
    const auto reach = static_cast<float>(std::max(100, static_cast<int>((10.0f - m) * 50.0f)));
    SetMode(ship, Within(ship, *leader, reach) ? AiControlMode::DockWithCarrier : AiControlMode::Approach);
    // Runs last because it overrides the choice above: a fighter that can't see its carrier brakes
    // and waits.
    if (!CanSee(game, ship, *leader)) {
        SetMode(ship, AiControlMode::Brake);
    }
}

void StepInspect(GameState& game, Ship& ship, std::uint64_t clock_ms) {
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    if (target == nullptr) {
        ship.primary_target_ship_slot = -1;
        ClearGoal(ship);
        return;
    }
    if (!Within(ship, *target, kInspectReach)) {
        SetMode(ship, AiControlMode::Intercept);
        return;
    }
    // Only the player, slot 0, is scanned; with another ship the inspection simply ends on
    // arrival.
    if (target->ship_instance_id != 0) {
        SetState(ship, AiState::Idle);
        ship.primary_target_ship_slot = -1;
        SetMode(ship, AiControlMode::None);
        return;
    }
    // This personality records the player as inspected and roams on without a scan.
    if (ship.pers_def_slot == kAllSeeingPersonality) {
        ship.ai_last_inspected_slot = 0;
        Ship_SetRoamGoal(game, ship);
        return;
    }
    // Goal and targets are cleared before the scan, so a goal the scan may give the ship is not
    // wiped afterwards.
    ClearTargets(ship);
    ClearGoal(ship);
    Player_ScanForIllegalGoods(game, ship, clock_ms);
}

void StepRefuel(GameState& game, Ship& ship, const ShipClass* ship_class, float m) {
    Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    if (target == nullptr) {
        return;
    }
    SetMode(ship, AiControlMode::Approach);
    // At m = 2 the reach is 120 px.
    const auto reach = static_cast<float>(static_cast<int>((10.0f - m) * 15.0f));
    if (!Within(ship, *target, reach)) {
        return;
    }
    if (!IsSlow(ship)) {
        SetMode(ship, AiControlMode::Brake);
        return;
    }
    ship.vel_x = 0.0f;
    ship.vel_y = 0.0f;
    // One unit is passed over per step, and the transfer ends only above 100: a target at 40
    // receives 61 units and holds 101, and the step after that finishes the job.
    if (target->fuel_points <= kRefuelDoneFuel) {
        target->fuel_points += 1.0f;
        return;
    }
    // Sound and message are for the player alone; another ship is refuelled silently.
    if (target->ship_instance_id == 0) {
        UiSound_Queue(game, kRefuelSound);
        const std::string done =
            Str_GetListEntry(kGameMessages, kRefuelDoneEntry).value_or("Energy transfer complete");
        const std::string name = ship_class != nullptr ? ship_class->name : std::string{};
        Hud_SetStatusMessage(game, name + ":  " + done + ", " + game.player->ship_name + ".", kRefuelMessageSteps);
    }
    ClearGoal(ship);
    ClearTargets(ship);
}

void StepEscortLeader(GameState& game, Ship& ship) {
    if (ship.squad_leader_ship_slot == -1 || ship.origin_stellar_id != -1) {
        return;
    }
    ship.ai_secondary_target_slot = ship.squad_leader_ship_slot;
    const Ship* leader = LiveSlot(game, ship.squad_leader_ship_slot);
    if (leader == nullptr) {
        return;
    }
    // A visible leader is chased beyond 600 px, approached down to 300 px, and matched in velocity
    // inside that.
    if (CanSee(game, ship, *leader)) {
        if (!Within(ship, *leader, kEscortFar)) {
            SetMode(ship, AiControlMode::Intercept);
        } else if (!Within(ship, *leader, kEscortNear)) {
            SetMode(ship, AiControlMode::Approach);
        } else {
            SetMode(ship, AiControlMode::MatchVelocity);
        }
    } else {
        // With the leader hidden from view, the escort brakes when near and otherwise heads for it
        // at full pursuit.
        SetMode(ship, Within(ship, *leader, kEscortNear) ? AiControlMode::Brake : AiControlMode::Intercept);
    }
}

void StepFollowLeaderJump(GameState& game, Ship& ship) {
    ship.primary_target_ship_slot = -1;
    Ship* leader = LiveSlot(game, ship.squad_leader_ship_slot);
    // With the leader gone from its slot there is nothing to follow, so the ship jumps on its own.
    if (leader == nullptr) {
        SetState(ship, AiState::Depart);
        SetMode(ship, AiControlMode::Jump);
        ship.ai_secondary_target_slot = -1;
        return;
    }
    bool follow = false;
    // The player's jump is recognised by the running timer. Any other leader is switched to Depart
    // by its follower, and counts as leaving once its own mode is Brake or Jump; until then the
    // follower falls back to Idle.
    if (leader->ship_instance_id == 0) {
        follow = leader->hyperspace_jump_timer > 0.0f;
    } else {
        SetState(*leader, AiState::Depart);
        follow = IsMode(*leader, AiControlMode::Brake) || IsMode(*leader, AiControlMode::Jump);
    }
    if (follow) {
        // Taking over the leader's secondary target keeps both ships on the same destination.
        ship.ai_secondary_target_slot = leader->ai_secondary_target_slot;
        SetMode(ship, AiControlMode::FollowIntoJump);
    } else {
        SetState(ship, AiState::Idle);
        ship.ai_secondary_target_slot = -1;
        SetMode(ship, AiControlMode::None);
    }
}

void StepEscortPlayer(GameState& game, Ship& ship, float m) {
    ship.hyperspace_jump_timer = 0.0f;
    ship.primary_target_ship_slot = -1;
    ship.ai_secondary_target_slot = 0;
    const Ship& player = *game.player;
    // Only the state changes here. The rest of this step still picks an escort mode, and
    // StepFollowLeaderJump takes over in the next one.
    if (player.hyperspace_jump_timer > 0.0f) {
        SetState(ship, AiState::FollowLeaderJump);
    }
    if (!CanSee(game, ship, player)) {
        SetMode(ship, AiControlMode::Brake);
    } else if (Within(ship, player, (10.0f - m) * 30.0f)) {
        SetMode(ship, AiControlMode::MatchVelocity);
    } else if (!Within(ship, player, (10.0f - m) * 60.0f)) {
        SetMode(ship, AiControlMode::Intercept);
    } else {
        SetMode(ship, AiControlMode::Approach);
    }
}

void StepBoard(GameState& game, Ship& ship, const ShipClass* ship_class, float m) {
    ship.hyperspace_jump_timer = 0.0f;
    const int slot = ship.primary_target_ship_slot;
    if (!IsSlot(slot) || ship.ai_maneuver_timer > 0.0f) {
        ClearGoal(ship);
        return;
    }
    const int leader = ship.squad_leader_ship_slot;
    Ship& target = game.ships[static_cast<std::size_t>(slot)];
    // A ship never boards its own leader or a member of its own squad; the target is dropped so
    // that it isn't picked up again.
    if (leader != -1 && (slot == leader || target.squad_leader_ship_slot == leader)) {
        ClearGoal(ship);
        ship.primary_target_ship_slot = -1;
        return;
    }
    if (!target.in_use || Ship_IsDestroyed(target)) {
        ClearTargets(ship);
        ClearGoal(ship);
        ship.grudge = 0;
        return;
    }
    ship.ai_secondary_target_slot = -1;
    // A target that can still fight must be disabled first, so the ship engages it much as
    // StepAttack does but stays in the Board state, even when the target is escaping.
    if (!Ship_IsDisabled(game, target)) {
        if (!Within(ship, target, kCloseRange)) {
            if (Ship_TargetIsEscaping(game, ship)) {
                SetMode(ship, ship.ai_behavior_code < AiCode(AiBehavior::Warship) ? AiControlMode::FleeTarget
                                                                                  : AiControlMode::StopAndFire);
            } else if (!IsMode(ship, AiControlMode::AttackRun)) {
                SetMode(ship, AiControlMode::AttackFromRange);
            }
        } else if (!IsMode(ship, AiControlMode::Evade) && !IsMode(ship, AiControlMode::AttackRun)) {
            SetMode(ship, AiControlMode::Dogfight);
        }
        return;
    }
    // The target has already been boarded, so there is nothing left to do there.
    if (target.boarded_target_latch && ship.ai_maneuver_timer <= 0.0f) {
        ClearGoal(ship);
        ClearTargets(ship);
        return;
    }
    ship.ai_secondary_target_slot = static_cast<std::int16_t>(slot);
    // At m = 4 the reach is 180 px, so the ship intercepts from beyond 360 px, approaches to 180
    // and then matches position. A long-reach class works with four times these distances.
    const float reach = ReachScaled(ship_class, ship, ship_class != nullptr ? (10.0f - m) * 30.0f : 300.0f);
    if (!Within(ship, target, 2.0f * reach)) {
        SetMode(ship, AiControlMode::Intercept);
    } else if (!Within(ship, target, reach)) {
        SetMode(ship, AiControlMode::Approach);
    } else {
        SetMode(ship, AiControlMode::MatchPosition);
    }
}

void StepLeaveAfterBoarding(Ship& ship, float dt) {
    ClearTargets(ship);
    SetMode(ship, AiControlMode::None);
    // Drifts forward along the heading until the maneuver timer runs out. RunPreamble lets this
    // state through despite the positive timer; without that exception the ship would not move
    // away.
    ship.pos_x += std::sin(ship.heading) * dt * kCoastShare;
    ship.pos_y -= std::cos(ship.heading) * dt * kCoastShare;
    if (ship.ai_maneuver_timer <= 0.0f) {
        SetState(ship, AiState::Idle);
    }
}

void StepAssist(GameState& game, Ship& ship, const ShipClass* ship_class, float m) {
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    // Help ends as soon as the target is gone or no longer disabled.
    if (target == nullptr || !Ship_IsDisabled(game, *target)) {
        ClearGoal(ship);
        ClearTargets(ship);
        return;
    }
    ship.ai_secondary_target_slot = ship.primary_target_ship_slot;
    // At m = 4 this is 180 + 50 = 230 px, a little more than for boarding.
    const float base = ship_class != nullptr ? static_cast<float>(static_cast<int>((10.0f - m) * 30.0f) + 50) : 350.0f;
    const float reach = ReachScaled(ship_class, ship, base);
    SetMode(ship, Within(ship, *target, reach) ? AiControlMode::MatchPosition : AiControlMode::Approach);
}

void StepMine(GameState& game, Ship& ship, float m) {
    // Mining looks at the first asteroid slot alone and brakes while that slot is empty.
    const Asteroid& rock = game.asteroids[0];
    if (!rock.in_use) {
        SetMode(ship, AiControlMode::Brake);
        return;
    }
    const auto reach = static_cast<float>(static_cast<int>((10.0f - m) * 15.0f));
    SetMode(ship, Within(ship, rock.x, rock.y, reach) ? AiControlMode::MineAsteroid : AiControlMode::GoToAsteroid);
}

void StepBombard(Ship& ship) {
    SetMode(ship, IsSlow(ship) ? AiControlMode::BombardStellar : AiControlMode::Brake);
    // The damping applies in both modes, so the ship keeps losing speed while it bombards.
    ship.vel_x *= kLandingBrake;
    ship.vel_y *= kLandingBrake;
    ship.speed *= kLandingBrake;
}

// The approach distance of a stellar: a quarter of its sprite's width when it is in the player's
// system and has a graphic, else of the default size.
int StellarApproachSize(const GameState& game, std::int16_t id) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    if (stellar == nullptr || !stellar->loaded || stellar->graphic < 0 || stellar->graphic >= kStellarGraphics) {
        return kDefaultStellarSize;
    }
    const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    // A stellar outside the player's system gets the default size without a sprite lookup. The
    // value returned is the full width; StepEnterStellar takes the quarter, so the default 150
    // gives a reach of 37 px.
    if (system == nullptr || std::find(system->stellars.begin(), system->stellars.end(), id) == system->stellars.end()) {
        return kDefaultStellarSize;
    }
    return Stellar_SpriteSize(stellar->graphic);
}

void StepEnterStellar(GameState& game, Ship& ship) {
    const std::int16_t id = ship.ai_secondary_target_slot;
    if (id < kFirstScenarioId || id >= kFirstScenarioId + kStellarIdCount) {
        return;
    }
    ship.hyperspace_jump_timer = 0.0f;
    const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    // An id within range but without a table entry is treated as lying at the system's centre.
    const float x = stellar != nullptr ? static_cast<float>(stellar->x) : 0.0f;
    const float y = stellar != nullptr ? static_cast<float>(stellar->y) : 0.0f;
    const int reach = StellarApproachSize(game, id) / 4;
    if (!Within(ship, x, y, static_cast<float>(reach))) {
        SetMode(ship, AiControlMode::GoToTarget);
        ship.ai_maneuver_timer = -1.0f;
        return;
    }
    ship.vel_x = 0.0f;
    ship.vel_y = 0.0f;
    // Must be read before the mode is set on the next line, or the first step of entering could
    // not be told from the later ones.
    const bool entering = !IsMode(ship, AiControlMode::EnterStellar);
    SetMode(ship, AiControlMode::EnterStellar);
    if (entering) {
        // From here on RunPreamble ends each step while the timer is above zero, so this handler
        // runs again only after the countdown.
        ship.ai_maneuver_timer = kEnterStellarSteps;
        // The ship's squad goes in with it, each on its own.
        for (std::size_t i = 1; i < kShipSlotCount; ++i) {
            Ship& follower = game.ships[i];
            if (!follower.in_use || &follower == &ship ||
                follower.squad_leader_ship_slot != ship.ship_instance_id) {
                continue;
            }
            // Each follower is cut loose from the squad and sent to the same stellar with its own
            // goal, because its leader may leave this system before it arrives. Its behaviour is
            // the leader's, capped at Warship.
            follower.squad_leader_ship_slot = -1;
            follower.ai_behavior_code = std::min(ship.ai_behavior_code, AiCode(AiBehavior::Warship));
            follower.origin_stellar_id = -1;
            follower.grudge = -1;
            follower.primary_target_ship_slot = -1;
            follower.ai_secondary_target_slot = id;
            SetState(follower, AiState::EnterStellar);
            SetMode(follower, AiControlMode::None);
        }
        return;
    }
    // A timer outside 0 to 16 starts the countdown again instead of counting as finished, so the
    // transit below is reached at exactly zero.
    if (ship.ai_maneuver_timer < 0.0f || ship.ai_maneuver_timer > kEnterStellarSteps) {
        ship.ai_maneuver_timer = kEnterStellarSteps;
        return;
    }
    if (ship.ai_maneuver_timer > 0.0f) {
        return;
    }
    // A ship that can't come out anywhere else has left the game, and its slot is freed.
    if (!Ship_TryGateTransit(game, ship)) {
        FreeSlot(game, ship);
    }
}

void StepLaunch(Ship& ship) {
    SetMode(ship, AiControlMode::None);
    ship.primary_target_ship_slot = -1;
    // The launch is over when the timer has run out. The ship then goes on like one arriving from
    // hyperspace, with the same timer marker, and brakes to normal flight.
    if (ship.ai_maneuver_timer <= 0.0f) {
        ship.ai_maneuver_timer = -1.0f;
        SetState(ship, AiState::Arrive);
        ship.ai_secondary_target_slot = -1;
        ship.hyperspace_jump_timer = kArrivingJumpTimer;
        SetMode(ship, AiControlMode::ArrivalBrake);
    }
}

// Everything before the goal's own handler; false when the step ends here.
bool RunPreamble(GameState& game, Ship& ship, const ShipClass* ship_class, float m, float dt) {
    // A stand-off holds the ship braked, with its trigger released and no targets, as long as the
    // maneuver timer runs. Once it has run out, the ship continues from Idle in this same step.
    if (IsState(ship, AiState::StandOff)) {
        if (ship.ai_maneuver_timer > 0.0f) {
            ship.ai_fire_trigger_latch = 0;
            ClearTargets(ship);
            SetMode(ship, AiControlMode::Brake);
            return false;
        }
        ClearGoal(ship);
    }
    // A positive maneuver timer suspends goals altogether, for example on the ground or while
    // entering a stellar. Only the two states named here work on during it.
    if (ship.ai_maneuver_timer > 0.0f && !IsState(ship, AiState::EscortLeader) &&
        !IsState(ship, AiState::LeaveAfterBoarding)) {
        return false;
    }
    // The target's slot may have been freed since the last step, so it is checked before any rule
    // below relies on it.
    if (LiveSlot(game, ship.primary_target_ship_slot) == nullptr) {
        ship.primary_target_ship_slot = -1;
    }
    // Only the three states that can lead to a jump keep a running timer. The next test depends on
    // this order, as it turns every timer still positive into one of these states.
    if (!IsState(ship, AiState::Depart) && !IsState(ship, AiState::Flee) &&
        !IsState(ship, AiState::FollowLeaderJump)) {
        ship.hyperspace_jump_timer = 0.0f;
    }
    if (ship.hyperspace_jump_timer > 0.0f) {
        // The player's escorts follow, ships without a target depart, and ships with one flee.
        if (ship.squad_leader_ship_slot == 0) {
            SetState(ship, AiState::FollowLeaderJump);
        } else if (ship.primary_target_ship_slot == -1) {
            SetState(ship, AiState::Depart);
        } else {
            SetState(ship, AiState::Flee);
        }
    }
    // A carried fighter that can't jump by itself goes back to its carrier instead of being left
    // behind.
    if (ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter) && IsState(ship, AiState::FollowLeaderJump) &&
        !Ship_CanJumpOut(game, ship)) {
        SetState(ship, AiState::ReturnToCarrier);
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = ship.squad_leader_ship_slot;
    }
    // Repeated every step, so a mission ship told to attack the player returns to it from other
    // goals. Following a jump, arriving and launching are left to finish first.
    if (const auto behaviour = ActiveMissionBehaviour(game, ship);
        behaviour && *behaviour == kMissionAttacksPlayer && !IsState(ship, AiState::FollowLeaderJump) &&
        !IsState(ship, AiState::Arrive) && !IsState(ship, AiState::Launch)) {
        // Without a direct-fire weapon the ship moves on once the player is disabled.
        if (Ship_IsDisabled(game, *game.player) && !Ship_HasDirectFireWeapon(game, ship)) {
            Ship_SetRoamGoal(game, ship);
        } else if (CanSee(game, ship, *game.player)) {
            Ship_BeginAttackOnPlayer(game, ship);
        }
    }
    if (HandleLostTarget(game, ship, dt)) {
        return false;
    }
    // The landing goal has no handler in the switch; its work is done here, and the state it
    // leaves, for example Idle or EnterStellar, is what the switch then handles.
    if (IsState(ship, AiState::Land)) {
        StepLandingApproach(game, ship, ship_class, m);
    }
    return true;
}

}  // namespace

void Ship_StepGoal(GameState& game, Ship& ship, std::uint64_t clock_ms, float step_scale) {
    const float dt = step_scale;
    const ShipClass* ship_class = ClassOf(game, ship);
    const float m = ManeuverOf(ship_class);
    // The state is read only after the preamble, which may have replaced it, so the switch acts on
    // the new goal without losing a step.
    if (!RunPreamble(game, ship, ship_class, m, dt)) {
        return;
    }
    switch (static_cast<AiState>(ship.ai_state_code)) {
        case AiState::Idle:
            SetMode(ship, AiControlMode::None);
            return;
        case AiState::Depart:
            StepDepart(game, ship);
            return;
        case AiState::Flee:
            StepFlee(game, ship);
            return;
        case AiState::Attack:
            StepAttack(game, ship, ship_class);
            return;
        case AiState::ReturnToCarrier:
            StepReturnToCarrier(game, ship, m);
            return;
        case AiState::Hold:
            ship.hyperspace_jump_timer = 0.0f;
            SetMode(ship, AiControlMode::Brake);
            return;
        case AiState::Inspect:
            StepInspect(game, ship, clock_ms);
            return;
        case AiState::Arrive:
            // The preamble zeroes the timer in this state, so the arrival marker is written again
            // every step.
            ship.hyperspace_jump_timer = kArrivingJumpTimer;
            SetMode(ship, AiControlMode::ArrivalBrake);
            return;
        case AiState::Refuel:
            StepRefuel(game, ship, ship_class, m);
            return;
        case AiState::EscortLeader:
            StepEscortLeader(game, ship);
            return;
        case AiState::FollowLeaderJump:
            StepFollowLeaderJump(game, ship);
            return;
        case AiState::EscortPlayer:
            StepEscortPlayer(game, ship, m);
            return;
        case AiState::Board:
            StepBoard(game, ship, ship_class, m);
            return;
        case AiState::LeaveAfterBoarding:
            StepLeaveAfterBoarding(ship, dt);
            return;
        case AiState::Assist:
            StepAssist(game, ship, ship_class, m);
            return;
        case AiState::Mine:
            StepMine(game, ship, m);
            return;
        case AiState::CollectCargo:
            SetMode(ship, AiControlMode::ScoopDone);
            return;
        case AiState::BombardStellar:
            StepBombard(ship);
            return;
        case AiState::EnterStellar:
            StepEnterStellar(game, ship);
            return;
        case AiState::Launch:
            StepLaunch(ship);
            return;
        // Land was already dealt with in the preamble; the other two, like unknown codes, leave
        // the mode unchanged.
        case AiState::Land:
        case AiState::Leaderless:
        case AiState::StandOff:
        default:
            return;
    }
}

bool Ship_TryGateTransit(GameState& game, Ship& ship) {
    // Every return of false lies before the first change to the ship, so a refused transit leaves
    // it as it was for the caller to deal with.
    if (!IsState(ship, AiState::EnterStellar) || ship.ai_secondary_target_slot < 0) {
        return false;
    }
    const std::int16_t old_system = ship.current_system_id;
    const StarSystem* here = Table_AtIndex(game.scenario.systems, old_system);
    if (here == nullptr) {
        return false;
    }
    const auto entry = std::find(here->stellars.begin(), here->stellars.end(), ship.ai_secondary_target_slot);
    if (entry == here->stellars.end()) {
        return false;
    }
    // Stellars and links run in parallel: the stellar at position 2 leads to the system in
    // links[2]. The id found there becomes a table index once kFirstScenarioId is subtracted.
    const std::int16_t destination_id = here->links[static_cast<std::size_t>(entry - here->stellars.begin())];
    if (destination_id < kFirstScenarioId) {
        return false;
    }
    const auto destination = static_cast<std::int16_t>(destination_id - kFirstScenarioId);
    const StarSystem* there = Table_AtIndex(game.scenario.systems, destination);
    if (destination == old_system || there == nullptr || !there->present || !Ship_CanJumpOut(game, ship)) {
        return false;
    }

    // From here the transit is certain. Leader, origin, grudge and target belong to the old system
    // and are cleared before the ship is placed in the new one.
    ship.squad_leader_ship_slot = -1;
    ship.origin_stellar_id = -1;
    ship.current_system_id = destination;
    ship.grudge = 0;
    ship.vel_x = 0.0f;
    ship.vel_y = 0.0f;
    ship.speed = 0.0f;
    ship.primary_target_ship_slot = -1;
    // The ship has left this system: nobody here may keep aiming at it.
    Ship_ForgetAsTarget(game, ship.ship_instance_id);

    const auto old_id = static_cast<std::int16_t>(old_system + kFirstScenarioId);
    std::int16_t arrival = -1;
    // Looks for the first loaded stellar whose own link leads back to the old system; the ship
    // comes out at that one.
    for (std::size_t j = 0; j < there->stellars.size() && arrival == -1; ++j) {
        const std::int16_t id = there->stellars[j];
        const Stellar* stellar = id >= kFirstScenarioId ? Scenario_FindStellar(game.scenario, id) : nullptr;
        if (there->links[j] == old_id && stellar != nullptr && stellar->loaded) {
            arrival = id;
            ship.pos_x = static_cast<float>(stellar->x);
            ship.pos_y = static_cast<float>(stellar->y);
        }
    }
    if (arrival != -1) {
        Ship_BeginLaunchFromStellar(game, ship, arrival);
        return true;
    }
    // No gate there leads back: the ship comes out of hyperspace as an arriving fleet does.
    ship.ai_secondary_target_slot = -1;
    const float angle = Spawn_RandomAngle(game);
    const float radius = Npc_ArrivalRadius();
    ship.pos_x = std::sin(angle) * radius;
    ship.pos_y = -std::cos(angle) * radius;
    // A heading h points along (sin h, -cos h), so this angle turns the ship from the arrival
    // circle toward the system's centre.
    ship.heading = std::atan2(-ship.pos_x, ship.pos_y);
    Spawn_SetArrivalVelocity(ship);
    Ship_BeginArrival(game, ship);
    return true;
}

bool Ship_TargetIsEscaping(const GameState& game, const Ship& ship) {
    const Ship* target = LiveSlot(game, ship.primary_target_ship_slot);
    // The player counts as possibly escaping in any state, another ship only while it is fleeing,
    // and both only in the same system.
    if (target == nullptr || target->current_system_id != ship.current_system_id ||
        (target->ship_instance_id != 0 && !IsState(*target, AiState::Flee))) {
        return false;
    }
    const ShipClass* own_class = ClassOf(game, ship);
    const ShipClass* target_class = ClassOf(game, *target);
    // Ships with a mass below 100 keep chasing, whatever the target does.
    if (own_class == nullptr || target_class == nullptr || own_class->mass < 100) {
        return false;
    }
    const float rel_x = target->vel_x - ship.vel_x;
    const float rel_y = target->vel_y - ship.vel_y;
    // With hardly any relative motion the target is not pulling away.
    if (std::fabs(rel_x) <= kSlowSpeed && std::fabs(rel_y) <= kSlowSpeed) {
        return false;
    }
    const int toward_ship =
        Angle_WrapWholeDegrees(Angle_BearingDegrees(target->pos_x, target->pos_y, ship.pos_x, ship.pos_y));
    const int moving = Angle_WrapWholeDegrees(Angle_BearingDegrees(0.0f, 0.0f, rel_x, rel_y));
    if (std::abs(moving - toward_ship) < 90) {
        return false;
    }
    const double dx = static_cast<double>(target->pos_x) - ship.pos_x;
    const double dy = static_cast<double>(target->pos_y) - ship.pos_y;
    const double distance_squared = dx * dx + dy * dy;
    // The turn rate is cut to a whole number first, so a target counts as agile from 4 up.
    const bool agile = static_cast<int>(Ship_ComputePerformance(game, *target, *target_class).turn_rate) > 3;
    for (std::size_t i = 0; i < kWeaponBankCount; ++i) {
        const WeaponBank& bank = ship.weapon_banks[i];
        // Ammunition of -1 counts as loaded although it is not positive; an empty bank or one
        // without mounts is passed over.
        if (bank.mounted <= 0 || (bank.ammo <= 0 && bank.ammo != -1)) {
            continue;
        }
        const Weapon* weapon = Table_AtIndex(game.scenario.weapons, static_cast<int>(i));
        if (weapon == nullptr || weapon->guidance != 1 || !Ship_CanFireWeapon(game, ship, static_cast<int>(i))) {
            continue;
        }
        // Against an agile target, weapons with this flag or with a value of 2.0 or less are not
        // counted. The negated comparison also leaves out a NaN.
        if (agile && ((weapon->flags & 0x0008) != 0 || !(weapon->value_106 > 2.0f))) {
            continue;
        }
        const double range = weapon->range;
        // The range must cover about 89 % of the distance, for example at least 448 px for a
        // target 500 px away. With such a weapon the target escapes only if its class is strictly
        // faster; without one, equal speed is enough.
        if (range * range >= 0.8 * distance_squared) {
            return target_class->speed > own_class->speed;
        }
    }
    return target_class->speed >= own_class->speed;
}

std::int16_t Stellar_SpriteSize(std::int16_t graphic) {
    if (graphic < 0 || graphic >= kStellarGraphics) {
        return kDefaultStellarSize;
    }
    // A reference into the cache, so the assignments below store the result for later calls.
    std::int16_t& size = stellar_sprite_size_cache[static_cast<std::size_t>(graphic)];
    if (size != 0) {
        return size;
    }
    ++stellar_sprite_lookups;
    // The default is stored before the resource is read, so a graphic that can't be loaded or
    // parsed is cached as 150 and not looked up again.
    size = kDefaultStellarSize;
    if (const auto bytes = Resource_GetBytes(kSpinResourceType, static_cast<std::int16_t>(kSpinBase + graphic))) {
        // A width of 0 is refused because the cache uses 0 for sizes not yet looked up.
        if (const auto spin = Resource_ParseSpin(*bytes); spin && spin->frame_width != 0) {
            size = static_cast<std::int16_t>(spin->frame_width);
        }
    }
    return size;
}

void StellarSpriteSizeCache_ResetForTesting() {
    // Cache and counter are reset together, so the count again equals the lookups made since the
    // cache was empty.
    stellar_sprite_size_cache.fill(0);
    stellar_sprite_lookups = 0;
}

int StellarSpriteSizeCache_LookupCount() {
    return stellar_sprite_lookups;
}

}  // namespace game
