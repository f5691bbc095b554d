// The behaviour of escorts and carried fighters: their leader's or the player's orders, following the
// leader's jump, and the enemies of the leader they engage.
#include <array>
#include <cstddef>
#include <cstdint>

#include "ai/ai_codes.hpp"
#include "ai/behavior_support.hpp"
#include "ai/behaviors.hpp"
#include "ai/escort_commands.hpp"
#include "ai/ship_queries.hpp"
#include "ai/weapon_choice.hpp"
#include "flight/flight_sounds.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

using behavior_support::ClassOf;
using behavior_support::IsMode;
using behavior_support::IsState;
using behavior_support::LiveSlot;
using behavior_support::RunsFor;
using behavior_support::SquaredDistance;
using behavior_support::TargetOf;

constexpr std::uint16_t kClassLeavesWithLeaderJump = 0x0040;  // class flags2
constexpr std::uint16_t kClassFleesWhenAmmoOut = 0x0080;
constexpr std::uint16_t kClassSilent = 0x0010;
// Engaging escorts pick targets within 550 px of the leader but keep them out to the wider leash
// below, so an enemy hovering around 550 px is not dropped and picked again each step.
constexpr int kEngageRadius = 550;
// Engaging escorts choose again once their target is farther from the leader than this squared
// distance (about 639 px).
constexpr std::int64_t kEngageLeashSquared = 408375;
constexpr int kNothingLeftToFire = 2;
constexpr int kSlotShift = 26;  // the top 6 bits of a draw pick one of 64 slots
// The random leader threat is drawn until one fits; the bound only guards against a candidate that
// the draws cannot reach, and is far beyond what any real draw sequence needs.
constexpr int kThreatDraws = 4096;
constexpr std::int16_t kChatterKindAi = 1;
constexpr int kChatterChances = 3;

constexpr std::int16_t Command(EscortCommand command) {
    return static_cast<std::int16_t>(command);
}

void ClearGoal(Ship& ship) {
    ship.ai_state_code = AiCode(AiState::Idle);
    ship.ai_control_mode = AiCode(AiControlMode::None);
}

// A ship without a class record gets behaviour 0.
std::int16_t ClassBehavior(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr ? ship_class->default_ai_behavior : std::int16_t{0};
}

// Without a leader the ship flies on as an ordinary ship of its class.
void BecomeIndependent(const GameState& game, Ship& ship) {
    ship.squad_leader_ship_slot = -1;
    ship.ai_behavior_code = ClassBehavior(game, ship);
    // LeaderIsJumping takes a timer above 0 for a jump, so -1 keeps ships that follow this one
    // from thinking it is leaving.
    ship.hyperspace_jump_timer = -1.0f;
    ClearGoal(ship);
}

// A class that leaves with its leader's jump on its own: unless it flies matched to the leader, it
// leaves the squad and jumps out itself. True when it left.
bool LeavesSquadForJump(const GameState& game, Ship& ship, bool npc_leader) {
    const ShipClass* ship_class = ClassOf(game, ship);
    // Only escorts of a leader other than the player may leave this way; the player's own stay in
    // the squad whatever their class flags say.
    if (!npc_leader || ship_class == nullptr || (ship_class->flags2 & kClassLeavesWithLeaderJump) == 0 ||
        IsMode(ship, AiControlMode::MatchVelocity)) {
        return false;
    }
    ship.squad_leader_ship_slot = -1;
    ship.ai_behavior_code = ship_class->default_ai_behavior;
    // Goal and control mode are set together, so the ship goes straight into its own jump without
    // first choosing where to land or leave.
    ship.ai_state_code = AiCode(AiState::Depart);
    ship.ai_control_mode = AiCode(AiControlMode::Jump);
    ship.hyperspace_jump_timer = 0.0f;
    return true;
}

// The player as leader is judged by the jump timer alone. Other leaders also count while their
// goal or control mode shows a jump under way, including the braking before it, so that escorts
// react before the timer runs.
bool LeaderIsJumping(const Ship& leader, bool npc_leader) {
    const bool npc_jumping =
        npc_leader && (IsMode(leader, AiControlMode::Jump) || IsMode(leader, AiControlMode::FollowIntoJump) ||
                       (IsState(leader, AiState::Depart) && IsMode(leader, AiControlMode::Brake)));
    return npc_jumping || leader.hyperspace_jump_timer > 0.0f;
}

// The order the escort obeys this step.
std::int16_t EscortCommandFor(GameState& game, const Ship& ship, const Ship& leader) {
    const ShipClass* ship_class = ClassOf(game, ship);
    const bool fighter = ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter);
    std::int16_t command = 0;
    if (ship.squad_leader_ship_slot == 0) {
        int group = ship_class != nullptr ? ship_class->escort_group : 0;
        // The player has four group commands, so a group outside 0 to 3 is treated as group 0 to
        // keep the index within the array.
        if (group < 0 || group > 3) {
            group = 0;
        }
        command = game.escort_group_commands[static_cast<std::size_t>(group)];
        // A stored -1 means that no order was given and becomes 0, the fallback order here.
        if (command == -1) {
            command = 0;
        }
        // A standing recall only concerns fighters that have been told it.
        if (command == Command(EscortCommand::RecallFighters) && !(fighter && ship.escort_command_pending != 0)) {
            command = 0;
        }
    } else if (leader.squad_leader_ship_slot == 0) {
        // This leader is itself an escort of the player. Its followers copy its order to engage or
        // attack only while it is busy with it; once it has no target and is back to escorting, or
        // has some other order, they are recalled.
        const std::int16_t leader_command = leader.escort_command_code;
        if (leader_command == Command(EscortCommand::EngageNearby) ||
            leader_command == Command(EscortCommand::AttackTarget)) {
            command = IsState(leader, AiState::EscortLeader) ? Command(EscortCommand::RecallFighters) : leader_command;
        } else {
            command = Command(EscortCommand::RecallFighters);
        }
    } else {
        // Squads that have nothing to do with the player go by the escort's own stored code, such
        // as one inherited at launch.
        command = ship.escort_command_code == -1 ? std::int16_t{0} : ship.escort_command_code;
    }
    if ((command == Command(EscortCommand::EngageNearby) || command == Command(EscortCommand::AttackTarget)) &&
        ship_class != nullptr && (ship_class->flags2 & kClassFleesWhenAmmoOut) != 0) {
        // For classes with this flag, a fighter goes home at any readiness other than 0, while
        // other escorts break off only at 2. At readiness 1 the fighter is recalled and the larger
        // escort fights on.
        const int readiness = Ship_WeaponAmmoReadiness(game, ship);
        if (readiness != 0 && fighter) {
            command = Command(EscortCommand::RecallFighters);
        } else if (readiness == kNothingLeftToFire) {
            command = 0;
        }
    }
    return command;
}

void EscortTheLeader(Ship& ship) {
    // The leader goes into the secondary slot, which leaves the primary target free for an enemy
    // to shoot at on the way.
    ship.ai_secondary_target_slot = ship.squad_leader_ship_slot;
    ship.ai_state_code = AiCode(AiState::EscortLeader);
}

void AttackOrEscort(const GameState& game, Ship& ship) {
    // The choice before this call may have stored -1. The ship then falls back to its leader
    // instead of attacking nobody.
    if (TargetOf(game, ship) != nullptr) {
        ship.ai_state_code = AiCode(AiState::Attack);
    } else {
        EscortTheLeader(ship);
    }
}

void StopTimers(Ship& ship) {
    ship.hyperspace_jump_timer = -1.0f;
    ship.ai_maneuver_timer = -1.0f;
}

void ChooseTargetForLeader(GameState& game, Ship& ship, int radius) {
    ship.primary_target_ship_slot = static_cast<std::int16_t>(Escort_FindTargetForLeader(game, ship, radius));
    // The chatter check needs a live target, so it has to follow the assignment.
    Escort_MaybeQueueChatter(game, ship);
}

// The leader's threats for the random pick: ships that threaten the leader (for the player as
// leader: ships hostile to the player), and the player when the leader is a ship hostile to it.
bool IsLeaderThreat(const GameState& game, const Ship& escort, const Ship* leader, int slot) {
    const Ship& other = game.ships[static_cast<std::size_t>(slot)];
    const int leader_slot = escort.squad_leader_ship_slot;
    if (slot == escort.ship_instance_id || slot == leader_slot || !other.in_use ||
        other.current_system_id != escort.current_system_id || Ship_IsDisabled(game, other)) {
        return false;
    }
    // The player threatens only a leader other than itself, and only one that is hostile to it.
    if (slot == 0) {
        return leader != nullptr && leader_slot != 0 && Ship_IsHostileToPlayer(game, *leader);
    }
    if (leader == nullptr) {
        return false;
    }
    return leader_slot == 0 ? Ship_IsHostileToPlayer(game, other) : Ship_IsThreatToShip(game, *leader, other);
}

}  // namespace

// The steps depend on their order: first a lost leader, then the leader's jump, which overrides
// any order, then dropping a stale target, and only then the order itself. Orders to engage,
// attack, hold or, for fighters, return end the step in their case; whatever remains keeps with
// the leader.
void Ship_StepEscort(GameState& game, Ship& ship, std::uint64_t /*clock_ms*/) {
    if (!RunsFor(game, ship)) {
        return;
    }
    const int leader_slot = ship.squad_leader_ship_slot;
    const Ship* leader = LiveSlot(game, leader_slot);
    // A leader that is breaking up still occupies its slot, so its death countdown and armor are
    // checked as well.
    if (leader == nullptr || leader->death_countdown > 0.0f || leader->armor <= 0.0f) {
        BecomeIndependent(game, ship);
        return;
    }
    const bool npc_leader = leader_slot != 0;
    if (!npc_leader) {
        // Ships that join the player give up their government, except those of a mission fleet,
        // which keep theirs.
        if (ship.mission_fleet_slot == -1) {
            ship.government_id = -1;
        }
        if (ship.government_variant != 0 && ship.government_variant != 1) {
            // The top bit of a 32-bit draw gives 0 or 1 with equal chance.
            // Escort_MaybeQueueChatter passes this variant on, and a value already 0 or 1 is kept
            // so that it does not change between steps.
            ship.government_variant = static_cast<std::int16_t>(game.random() >> 31);
        }
    }
    if (LeaderIsJumping(*leader, npc_leader)) {
        ship.ai_secondary_target_slot = leader->ai_secondary_target_slot;
        ship.primary_target_ship_slot = -1;
        if (LeavesSquadForJump(game, ship, npc_leader)) {
            return;
        }
        ship.ai_state_code = AiCode(AiState::FollowLeaderJump);
    }
    if (ship.primary_target_ship_slot != -1) {
        const Ship* target = TargetOf(game, ship);
        // A disabled target is normally given up, but an escort whose own code is AttackTarget
        // keeps firing at it.
        if (target == nullptr || (Ship_IsDisabled(game, *target) &&
                                  ship.escort_command_code != Command(EscortCommand::AttackTarget))) {
            ship.primary_target_ship_slot = -1;
        }
    }
    const std::int16_t command = EscortCommandFor(game, ship, *leader);
    // The goal itself is tested, not the leader's jump, so the escort keeps following in later
    // steps even when the leader no longer looks like it is jumping.
    if (IsState(ship, AiState::FollowLeaderJump)) {
        ship.primary_target_ship_slot = -1;
        // Tried again here because a ship that was flying matched to its leader could not leave
        // earlier. The result does not matter, since the step ends either way.
        LeavesSquadForJump(game, ship, npc_leader);
        return;
    }
    const bool fighter = ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter);
    switch (static_cast<EscortCommand>(command)) {
        case EscortCommand::EngageNearby:
            StopTimers(ship);
            // A target 600 px from the leader (360000 squared) is kept; one at 650 px (422500) is
            // past the leash and a new choice is made.
            if (const Ship* target = TargetOf(game, ship);
                target == nullptr || SquaredDistance(*target, *leader) > kEngageLeashSquared) {
                ChooseTargetForLeader(game, ship, kEngageRadius);
            }
            AttackOrEscort(game, ship);
            return;
        case EscortCommand::AttackTarget:
            StopTimers(ship);
            // Under this order a live target is kept at any distance. Only when there is none is a
            // new one sought, and the radius of 0 lifts the limit around the leader.
            if (TargetOf(game, ship) == nullptr) {
                ship.ai_secondary_target_slot = -1;
                ChooseTargetForLeader(game, ship, 0);
            }
            AttackOrEscort(game, ship);
            return;
        // Only carried fighters can go back into a bay. Other escorts given this order fall
        // through to keeping with the leader.
        case EscortCommand::RecallFighters:
            if (fighter) {
                ship.ai_secondary_target_slot = static_cast<std::int16_t>(leader_slot);
                ship.ai_state_code = AiCode(AiState::ReturnToCarrier);
                ship.primary_target_ship_slot = -1;
                return;
            }
            break;
        case EscortCommand::Hold:
            ship.primary_target_ship_slot = -1;
            ship.ai_secondary_target_slot = -1;
            ship.ai_state_code = AiCode(AiState::Hold);
            Ship_FireTurretsAtTarget(game, ship);
            return;
        default:
            break;
    }
    // Keep with the leader, firing at what comes within reach.
    StopTimers(ship);
    // A target out of reach is dropped so that the ship does not chase it away from its leader. A
    // replacement picked just below has its range checked in the next step.
    if (const Ship* target = TargetOf(game, ship);
        target != nullptr && !Ship_IsTargetInWeaponRange(game, ship, *target, kAnyDefaultWeapon)) {
        ship.primary_target_ship_slot = -1;
    }
    if (TargetOf(game, ship) == nullptr) {
        Ship_TargetRandomLeaderThreat(game, ship);
    }
    // This must come after the random pick, which sets the goal to Attack and clears the secondary
    // target. Here the goal goes back to escorting while the chosen primary target stays.
    EscortTheLeader(ship);
    if (ship.primary_target_ship_slot == leader_slot) {
        ship.primary_target_ship_slot = -1;
    }
    // On this path only escorts of other leaders shoot; the player's escorts keep their target but
    // do not fire from here.
    if (TargetOf(game, ship) != nullptr && npc_leader) {
        Ship_FireAtTarget(game, ship, false);
        Ship_FireTurretsAtTarget(game, ship);
    }
}

int Ship_TargetRandomLeaderThreat(GameState& game, Ship& escort) {
    const Ship* leader = LiveSlot(game, escort.squad_leader_ship_slot);
    int first = -1;
    // This scan shows whether there is any threat at all, so the draws below are not wasted on an
    // empty system, and it supplies the fallback if they all miss.
    for (int slot = 0; slot < static_cast<int>(kShipSlotCount) && first == -1; ++slot) {
        if (IsLeaderThreat(game, escort, leader, slot)) {
            first = slot;
        }
    }
    if (first == -1) {
        escort.primary_target_ship_slot = -1;
        return -1;
    }
    int chosen = first;
    // Drawing slots until one fits gives each threat the same chance. With 2 threats among 64
    // slots a draw hits 1 time in 32. The shift yields 0 to 63, so the ship table must have at
    // least that many slots.
    for (int draw = 0; draw < kThreatDraws; ++draw) {
        const auto slot = static_cast<int>(game.random() >> kSlotShift);
        if (IsLeaderThreat(game, escort, leader, slot)) {
            chosen = slot;
            break;
        }
    }
    escort.ai_secondary_target_slot = -1;
    escort.ai_state_code = AiCode(AiState::Attack);
    escort.primary_target_ship_slot = static_cast<std::int16_t>(chosen);
    return chosen;
}

int Escort_FindTargetForLeader(GameState& game, const Ship& escort, int radius) {
    const int leader_slot = escort.squad_leader_ship_slot;
    const Ship* leader = LiveSlot(game, leader_slot);
    if (leader == nullptr) {
        return -1;
    }
    const ShipClass* escort_class = ClassOf(game, escort);
    // One factor is widened first so that the product is computed in 64 bits, like the distances
    // it is compared with.
    const std::int64_t radius_squared = static_cast<std::int64_t>(radius) * radius;
    int best = -1;
    std::int64_t best_score = 0;
    for (std::size_t i = 0; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        const auto slot = static_cast<std::int16_t>(i);
        // Leaves out the escort itself, its leader and all other ships of the same leader, so that
        // a squad never turns on its own.
        if (slot == escort.ship_instance_id || other.squad_leader_ship_slot == slot || slot == leader_slot ||
            other.squad_leader_ship_slot == leader_slot || !other.in_use ||
            !Ship_CanEngageUnderCloakRules(game, other, escort) ||
            (Ship_IsDisabled(game, other) && other.escort_command_code != Command(EscortCommand::AttackTarget))) {
            continue;
        }
        const bool enemy =
            leader_slot == 0 ? Ship_IsHostileToPlayer(game, other) : Ship_IsThreatToShip(game, *leader, other);
        if (!enemy) {
            continue;
        }
        std::int64_t leader_distance = 0;
        if (radius > 0) {
            leader_distance = SquaredDistance(*leader, other);
            if (leader_distance > radius_squared) {
                continue;
            }
        }
        // With a radius, an enemy 300 px from the escort and 400 from the leader scores 90000 +
        // 160000 = 250000, and loses to one at 350 and 200 px with 122500 + 40000 = 162500.
        // Without a radius the first would win as the nearer.
        std::int64_t score = SquaredDistance(escort, other) + leader_distance;
        const ShipClass* other_class = ClassOf(game, other);
        if (escort_class != nullptr && other_class != nullptr && escort_class->escort_group != other_class->escort_group) {
            score = (score + 1) / 2;
            // Group 2 escorts facing a group 0 ship halve the score twice: 250000 becomes 125000,
            // then 62500. As scores are squared distances, that is like being half as far away.
            if (other_class->escort_group == 0 && escort_class->escort_group == 2) {
                score = (score + 1) / 2;
            }
        }
        if (score < 1) {
            score = 1;
        }
        // The strict comparison is what lets the lower slot win a tie.
        if (best == -1 || score < best_score) {
            best = slot;
            best_score = score;
        }
    }
    return best;
}

void Escort_MaybeQueueChatter(GameState& game, const Ship& escort) {
    // A waiting request or a line still playing blocks a new one, so escorts do not talk over each
    // other.
    if (escort.squad_leader_ship_slot != 0 || TargetOf(game, escort) == nullptr || game.chatter_request[0] != -1 ||
        game.chatter_sound.has_value()) {
        return;
    }
    const ShipClass* escort_class = ClassOf(game, escort);
    if (escort_class == nullptr || escort_class->escort_group < 0 || escort_class->escort_group > 1 ||
        (escort_class->flags2 & kClassSilent) != 0) {
        return;
    }
    // The roll comes last, so the shared random sequence moves on only when a line could really be
    // spoken.
    if (Random_UniformBelow(game, kChatterChances) == 0) {
        // The voice comes from the class's government because Ship_StepEscort sets the government
        // of the player's ordinary escorts to -1.
        CombatChatter_Queue(game, kChatterKindAi, escort_class->government, escort.government_variant);
    }
}

}  // namespace game
