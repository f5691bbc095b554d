// Squad leaders, formations and arrival placement. The leader flags and resolved leaders live for
// one step: they are rebuilt from a snapshot before the AI pass reads them, so an election made
// for one member is seen by its squad mates in the same pass.
#include "ai/formation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Headings are stored in radians. Ship_WholeHeadingDegrees divides by this factor, and the
// placement code multiplies by it to get back to radians for sin and cos.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr std::int16_t kDefaultSpacing = 75;
constexpr std::int16_t kLeaderSpacing = 64;
constexpr int kLastClassIndex = 767;
constexpr float kDeadZone = 8.0f;
constexpr float kPerformanceIonCap = 0.7f;  // the slowdown the performance figure applies, at most
constexpr float kStationIonCap = 0.8f;
constexpr float kArrivalSpeed = 50.0f;
// Negative on purpose: Formation_NudgeToStation and the goal machine take a timer above zero as a
// jump out, so an arriving ship must never hold a positive value.
constexpr float kArrivingTimer = -999.0f;
// One more than the largest std::int16_t. The sum is formed in int, so 32767 + 1 wraps to 0 before
// the cast back to 16 bits.
constexpr std::int16_t kSquadOrderFrameWrap = 32768;

bool IsSlot(int slot) {
    return slot >= 0 && slot < static_cast<int>(kShipSlotCount);
}

// The distance a ship arriving from hyperspace still travels while it brakes: the positive terms
// of 45 - 1.165 k, summed in single precision as the arrival brake runs them.
float ArrivalSetBack() {
    // The last term, k = 38, is 45 - 44.27 = 0.73, and k = 39 would already be negative, which is
    // why the loop stops at 39 terms. The sum is about 891.7 px.
    float sum = 0.0f;
    for (int k = 0; k < 39; ++k) {
        sum += 45.0f - 1.165f * static_cast<float>(k);
    }
    return sum;
}

// A ship without a known class weighs 0. It can still win an election when no fit squad mate has a
// mass above 0.
float ClassMass(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    return ship_class == nullptr ? 0.0f : static_cast<float>(ship_class->mass);
}

void ApplyClassAiType(const GameState& game, Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class != nullptr) {
        ship.ai_behavior_code = ship_class->default_ai_behavior;
    }
}

void SetGoal(Ship& ship, AiState state, AiControlMode mode) {
    ship.ai_state_code = AiCode(state);
    ship.ai_control_mode = AiCode(mode);
}

// A ship that won its own squad's election goes its own way, keeping what it was doing where it can.
void TakeOverAsLeader(GameState& game, Ship& ship, const Ship& old_leader) {
    // The class's own behaviour replaces the squad role first, on every path. With the same
    // government (-1 never counts as shared) the new leader inherits the old one's targets and
    // goal, so the squad carries on. Otherwise goals that need a leader end: escorting becomes
    // Idle, and following a jump becomes a jump of its own. A ship with a target attacks it,
    // unless it was inspecting or refuelling, which end in Idle.
    ApplyClassAiType(game, ship);
    ship.hyperspace_jump_timer = -1.0f;
    ship.squad_leader_ship_slot = -1;
    if (ship.government_id != -1 && ship.government_id == old_leader.government_id) {
        ship.primary_target_ship_slot = old_leader.primary_target_ship_slot;
        ship.ai_secondary_target_slot = old_leader.ai_secondary_target_slot;
        ship.ai_state_code = old_leader.ai_state_code;
        ship.ai_control_mode = old_leader.ai_control_mode;
        return;
    }
    const std::int16_t state = ship.ai_state_code;
    if (state == AiCode(AiState::ReturnToCarrier) || state == AiCode(AiState::EscortLeader) ||
        state == AiCode(AiState::EscortPlayer)) {
        SetGoal(ship, AiState::Idle, AiControlMode::None);
    } else if (state == AiCode(AiState::FollowLeaderJump)) {
        SetGoal(ship, AiState::Depart, AiControlMode::Jump);
    } else if (ship.primary_target_ship_slot != -1 && state != AiCode(AiState::Inspect) &&
               state != AiCode(AiState::Refuel)) {
        SetGoal(ship, AiState::Attack, AiControlMode::None);
    } else {
        SetGoal(ship, AiState::Idle, AiControlMode::None);
    }
}

// The leader's axes as unit vectors in world coordinates, used to turn a station offset into a
// position.
struct Frame {
    float forward_x;
    float forward_y;
    float right_x;
    float right_y;
};

Frame LeaderFrame(const Ship& leader) {
    // Heading 0 points toward negative y, so it gives forward (0, -1) and right (1, 0). Whole
    // degrees are used, so the formation turns in steps of one degree.
    const int a = Ship_WholeHeadingDegrees(leader);
    const float forward = static_cast<float>(a) * kDegreesToRadians;
    const float right = static_cast<float>(a + 90) * kDegreesToRadians;
    return {std::sin(forward), -std::cos(forward), std::sin(right), -std::cos(right)};
}

}  // namespace

int Ship_WholeHeadingDegrees(const Ship& ship) {
    const float degrees = ship.heading / kDegreesToRadians;
    // Converting a NaN or a value too large for int is undefined behaviour, so such headings count
    // as 0.
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1.0e9f) {
        return 0;
    }
    // The cast truncates toward zero and % keeps the sign, so -10.5 degrees becomes -10 and then
    // 350.
    int whole = static_cast<int>(degrees) % 360;
    if (whole < 0) {
        whole += 360;
    }
    return whole;
}

void Npc_UpdateFleetLeaders(GameState& game) {
    // The snapshot must be complete before the second loop, because Ship_CheckSquadLeader
    // overwrites squad_leader_ship_slot while it reads slot_squad_ids. Say leader 5 is lost and
    // members 7 and 9 remain, 7 being heavier: 7 wins and drops its own leader, yet 9 still finds
    // it under squad 5 and picks the same winner.
    for (std::size_t i = 0; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        game.slot_squad_ids[i] = ship.squad_leader_ship_slot;
        ship.is_any_ships_squad_leader = false;
        ship.ai_followed_as_leader = false;
        ship.ai_selected_as_resolved_target = false;
    }
    const std::int16_t system = game.player->current_system_id;
    // Slot 0 is the player, who takes no part as a member. Ships skipped here keep the resolved
    // leader they had before.
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        if (!ship.in_use || ship.ai_behavior_code <= AiCode(AiBehavior::Patrol) || ship.current_system_id != system) {
            continue;
        }
        if (ship.squad_leader_ship_slot >= 1) {
            Ship_CheckSquadLeader(game, ship);
            // The election may have put another slot or -1 here, so the field is read again after
            // the call and checked before it is used as an index.
            if (IsSlot(ship.squad_leader_ship_slot)) {
                game.ships[static_cast<std::size_t>(ship.squad_leader_ship_slot)].is_any_ships_squad_leader = true;
            }
        } else if (ship.squad_leader_ship_slot == 0) {
            // The player as leader is only flagged and never replaced by an election.
            game.player->is_any_ships_squad_leader = true;
        }
        const std::int16_t wing = ship.trail_target_slot;
        // The wing ship is flagged only when its slot is higher than that of the ship following
        // it.
        if (static_cast<int>(i) < wing && IsSlot(wing)) {
            game.ships[static_cast<std::size_t>(wing)].ai_followed_as_leader = true;
        }
        std::int16_t resolved = ship.squad_leader_ship_slot;
        // The loop skipped such behaviours on entry, but the election above can have replaced the
        // code with the class default, so it is tested again.
        if (ship.ai_behavior_code <= AiCode(AiBehavior::Patrol)) {
            resolved = wing;
        } else if (ship.primary_target_ship_slot != -1 && ship.ai_state_code == AiCode(AiState::Attack)) {
            // An attacking ship forms on the ship it trails, if it has one, and falls back to its
            // squad leader.
            resolved = wing != -1 ? wing : ship.squad_leader_ship_slot;
        }
        ship.resolved_squad_leader_ship_slot = resolved;
        if (IsSlot(resolved)) {
            game.ships[static_cast<std::size_t>(resolved)].ai_selected_as_resolved_target = true;
        }
    }
    // The rota of squad orders runs in eighths; 32768 is a multiple of 8, so the wrap keeps it even.
    game.squad_order_frame = static_cast<std::int16_t>((game.squad_order_frame + 1) % kSquadOrderFrameWrap);
    // The remainder of a negative count stays negative, for example -5 gives -4, so such a count
    // restarts at 0.
    if (game.squad_order_frame < 0) {
        game.squad_order_frame = 0;
    }
}

void Ship_CheckSquadLeader(GameState& game, Ship& member) {
    const std::int16_t leader_slot = member.squad_leader_ship_slot;
    if (!IsSlot(leader_slot)) {
        return;
    }
    const Ship& old_leader = game.ships[static_cast<std::size_t>(leader_slot)];
    // A leader that is in use and not disabled stays, which makes the call cheap and harmless for
    // a healthy squad.
    if (old_leader.in_use && !Ship_IsDisabled(game, old_leader)) {
        return;
    }
    int winner = -1;
    float winner_mass = 0.0f;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        // Membership is tested against the snapshot and not the live field, so the members already
        // moved to a new leader in this pass still count. The calling member is a candidate too.
        if (!other.in_use || game.slot_squad_ids[i] != leader_slot || Ship_IsDisabled(game, other)) {
            continue;
        }
        const float mass = ClassMass(game, other);
        if (winner == -1 || mass > winner_mass) {
            winner = static_cast<int>(i);
            winner_mass = mass;
        }
    }
    // Nobody in the old squad is fit, the member itself included, so it loses its leader and takes
    // its class's behaviour. Leaderless has no handler of its own in Ship_StepGoal.
    if (winner == -1) {
        member.squad_leader_ship_slot = -1;
        ApplyClassAiType(game, member);
        SetGoal(member, AiState::Leaderless, AiControlMode::None);
        member.hyperspace_jump_timer = -1.0f;
        return;
    }
    if (&game.ships[static_cast<std::size_t>(winner)] == &member) {
        TakeOverAsLeader(game, member, old_leader);
        return;
    }
    // The member joins the winner's squad. A carried fighter becomes an escort, so the goal
    // machine's rule that sends carried fighters back to a carrier before a jump no longer applies
    // to it. Its goal changes only when the jump timer is negative; at zero or above it keeps what
    // it was doing.
    member.squad_leader_ship_slot = static_cast<std::int16_t>(winner);
    if (member.ai_behavior_code == AiCode(AiBehavior::CarriedFighter)) {
        member.ai_behavior_code = AiCode(AiBehavior::Escort);
    }
    if (member.hyperspace_jump_timer < 0.0f) {
        member.ai_state_code = AiCode(AiState::Leaderless);
    }
}

std::int16_t ShipClass_FormationSpacing(const ScenarioTables& scenario, int class_index) {
    if (class_index > kLastClassIndex) {
        return kDefaultSpacing;
    }
    const ShipClass* ship_class = Table_AtIndex(scenario.ship_classes, class_index);
    // The spacing is read from the family class and not from the class itself, so both indices
    // must be in range and both entries present. A spacing of 0 in the family entry also means the
    // default.
    if (ship_class == nullptr || ship_class->family_class < 0 || ship_class->family_class > kLastClassIndex) {
        return kDefaultSpacing;
    }
    const ShipClass* family = Table_AtIndex(scenario.ship_classes, ship_class->family_class);
    if (family == nullptr || family->formation_spacing == 0) {
        return kDefaultSpacing;
    }
    return family->formation_spacing;
}

std::pair<float, float> Formation_SlotOffset(int n, float unit, bool odd) {
    // Members 2..21; the two columns differ only where the middle place comes in.
    static constexpr std::array<std::array<std::int8_t, 2>, 20> kEven = {{
        {-1, -1}, {1, -1}, {-2, -2}, {2, -2}, {-1, -3}, {1, -3}, {0, -2}, {-3, -3}, {3, -3}, {0, -4},
        {-2, -4}, {2, -4}, {-4, -4}, {4, -4}, {-1, -5}, {1, -5}, {-3, -5}, {3, -5}, {-5, -5}, {5, -5},
    }};
    static constexpr std::array<std::array<std::int8_t, 2>, 20> kOdd = {{
        {-1, -1}, {1, -1}, {0, -2}, {-2, -2}, {2, -2}, {-1, -3}, {1, -3}, {-3, -3}, {3, -3}, {0, -4},
        {-2, -4}, {2, -4}, {-4, -4}, {4, -4}, {-1, -5}, {1, -5}, {-3, -5}, {3, -5}, {-5, -5}, {5, -5},
    }};
    // Members beyond 21 get no offset, so their station is the leader's own position.
    if (n < 2 || n > 21) {
        return {0.0f, 0.0f};
    }
    // Row 0 belongs to member 2. With unit 52, member 4 stands at (-104, -104) in an even squad
    // but at (0, -104) in an odd one.
    const auto& cell = (odd ? kOdd : kEven)[static_cast<std::size_t>(n - 2)];
    return {static_cast<float>(cell[0]) * unit, static_cast<float>(cell[1]) * unit};
}

void Ship_PlaceEscortsInFormation(GameState& game, Ship& leader, bool snap) {
    // Two passes are needed: the first finds the widest spacing and the number of members, which
    // set the unit and the table column for every station handed out in the second. Members are
    // found by their resolved leader, so that field must be up to date before this call.
    std::int16_t spacing = kLeaderSpacing;
    const ShipClass* leader_class = Table_AtIndex(game.scenario.ship_classes, leader.ship_class_id);
    if (leader_class != nullptr && leader_class->family_class >= 0 && leader_class->family_class <= kLastClassIndex) {
        spacing = ShipClass_FormationSpacing(game.scenario, leader.ship_class_id);
    }
    const std::int16_t leader_slot = leader.ship_instance_id;
    int members = 0;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& ship = game.ships[i];
        if (ship.in_use && &ship != &leader && ship.resolved_squad_leader_ship_slot == leader_slot) {
            spacing = std::max(spacing, ShipClass_FormationSpacing(game.scenario, ship.ship_class_id));
            ++members;
        }
    }
    if (members == 0) {
        return;
    }
    // The default spacing 75 gives 52.5, cut to 52. Spacings from 86 up reach the limit of 60, and
    // very small ones are raised to 24.
    const float unit = static_cast<float>(std::clamp(static_cast<int>(0.7f * static_cast<float>(spacing)), 24, 60));
    const bool odd = members % 2 == 1;
    const Frame frame = LeaderFrame(leader);
    int k = 0;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        if (!ship.in_use || &ship == &leader || ship.resolved_squad_leader_ship_slot != leader_slot) {
            continue;
        }
        // Stations are given in slot order without gaps, so when a member drops out the ones
        // behind it move up.
        const auto [ox, oy] = Formation_SlotOffset(k + 2, unit, odd);
        ++k;
        // For a leader with heading 0 and the offset (52, -52), the station is 52 px to the right
        // (x + 52) and 52 px behind (y + 52).
        ship.formation_x = leader.pos_x + oy * frame.forward_x + ox * frame.right_x;
        ship.formation_y = leader.pos_y + oy * frame.forward_y + ox * frame.right_y;
        // A launching ship gets its station but is not moved there, because it is still coming out
        // of its stellar.
        if (snap && ship.ai_state_code != AiCode(AiState::Launch) && IsSlot(ship.resolved_squad_leader_ship_slot)) {
            ship.pos_x = ship.formation_x;
            ship.pos_y = ship.formation_y;
        }
    }
}

void Formation_NudgeToStation(GameState& game, Ship& ship, bool snap, float dt) {
    // A ship whose jump timer is running is left to its jump, unless the caller asks for a snap.
    if ((!snap && ship.hyperspace_jump_timer > 0.0f) || !IsSlot(ship.resolved_squad_leader_ship_slot)) {
        return;
    }
    if (snap) {
        ship.pos_x = ship.formation_x;
        ship.pos_y = ship.formation_y;
        return;
    }
    float v = 0.0f;
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class != nullptr) {
        v = Ship_ComputePerformance(game, ship, *ship_class).acceleration * 10.0f;
        if (ship.ionization_points > 0.0f && ship_class->ion_capacity > 0) {
            const float ratio = ship.ionization_points / static_cast<float>(ship_class->ion_capacity);
            // The performance figure is already slowed by the charge (at most 70 %); station keeping
            // has its own, steeper slowdown, so the first is taken out before the second applies.
            v /= 1.0f - std::min(ratio, kPerformanceIonCap);
            // At ratio 0.5 the two factors cancel out. At 0.9 the speed is divided by 0.3 and
            // multiplied by 0.2, so two thirds remain. The cap of 0.7 also keeps the divisor above
            // from reaching zero.
            v *= 1.0f - std::min(kStationIonCap, ratio);
        }
    }
    v *= dt;
    // The axes move independently at the same rate, so a ship off in both directions closes in
    // diagonally. The dead zone stops it from swinging back and forth across its station.
    const auto nudge = [v](float& coordinate, float station) {
        if (coordinate <= station - kDeadZone) {
            coordinate += v;
        } else if (coordinate >= station + kDeadZone) {
            coordinate -= v;
        }
    };
    nudge(ship.pos_x, ship.formation_x);
    nudge(ship.pos_y, ship.formation_y);
}

void Escort_ResetForNewSystem(GameState& game, Ship& ship, bool restore) {
    // Works for the player's direct escorts alone; members of other squads are left untouched.
    if (ship.squad_leader_ship_slot != 0) {
        return;
    }
    Ship& player = *game.player;
    ship.jump_destination_stellar_id = -2;
    ship.jump_origin_system_id = -2;
    ship.pers_def_slot = -1;
    ship.mission_fleet_slot = -1;
    ship.combat_odds = -1.0f;
    ship.ai_forward_thrust_cmd = 0.0f;
    ship.ai_desired_speed = 0.0f;
    ship.ai_fire_trigger_latch = 0;
    ship.engine_glow_steps = 0;
    ship.engine_glow = 0.0f;
    ship.escort_command_pending = 0;
    ship.ionization_points = 0.0f;
    ship.aim_weapon_slot = -1;
    ship.dude_index = -1;
    ship.last_fire_tick = 0;
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (restore && ship_class != nullptr) {
        ship.shield = static_cast<float>(ship_class->max_shield);
        ship.armor = static_cast<float>(ship_class->max_armor);
    }
    ship.current_system_id = player.current_system_id;
    ship.heading = player.heading;
    ship.trail_target_slot = -1;
    // Ship_PlaceEscortsInFormation selects by the resolved leader and may run before the next
    // Npc_UpdateFleetLeaders, so the link to the player is set here by hand, together with the
    // player's flag below.
    ship.resolved_squad_leader_ship_slot = 0;
    ship.formation_x = 0.0f;
    ship.formation_y = 0.0f;
    player.ai_selected_as_resolved_target = true;
    ship.vel_x = 0.0f;
    ship.vel_y = 0.0f;
    ship.speed = 0.0f;
    if (restore && ship_class != nullptr) {
        Ship_ResetWeaponBanksToClassDefaults(game, ship);
        ship.armed_class_id = ship.ship_class_id;
    }
    ship.cargo_share.fill(0);
    Ship_SetEscortGoal(game, ship);
}

void Npc_ProcessSystemArrival(GameState& game, bool restore) {
    Ship& player = *game.player;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        if (!ship.in_use || ship.squad_leader_ship_slot != 0) {
            continue;
        }
        if (Ship_IsDisabled(game, ship)) {
            const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
            // An escort whose class by default behaves below Warship may carry part of the cargo.
            // Its share is detached while the slot is still in use, before the ship is released.
            const bool trader_escort = ship.ai_behavior_code == AiCode(AiBehavior::Escort) &&
                                       ship.mission_fleet_slot == -1 && ship_class != nullptr &&
                                       ship_class->default_ai_behavior < AiCode(AiBehavior::Warship);
            if (trader_escort) {
                Fleet_DetachCargoShare(game, static_cast<std::int16_t>(i));
            }
            ship.in_use = false;
            // Nobody may keep aiming at a slot a later spawn can reuse.
            Ship_ForgetAsTarget(game, static_cast<int>(i));
        } else if (ship.mission_fleet_slot == -1) {
            // Mission escorts are passed over, because the reset would clear mission_fleet_slot
            // and cut them off from their mission.
            Escort_ResetForNewSystem(game, ship, restore);
        }
    }
    Ship_PlaceEscortsInFormation(game, player, true);
    // The set-back runs after the placement, since it moves each ship backward from its station.
    // The escorts just reset share the player's heading, so they shift as one block and keep their
    // shape while braking.
    if (player.hyperspace_jump_timer != 0.0f) {
        const float set_back = ArrivalSetBack();
        for (std::size_t i = 1; i < kShipSlotCount; ++i) {
            Ship& ship = game.ships[i];
            if (!ship.in_use || ship.squad_leader_ship_slot != 0) {
                continue;
            }
            const float h = static_cast<float>(Ship_WholeHeadingDegrees(ship)) * kDegreesToRadians;
            const float dx = std::sin(h);
            const float dy = -std::cos(h);
            ship.pos_x -= set_back * dx;
            ship.pos_y -= set_back * dy;
            ship.hyperspace_jump_timer = kArrivingTimer;
            ship.jump_run_start_tick = 0;
            ship.vel_x += kArrivalSpeed * dx;
            ship.vel_y += kArrivalSpeed * dy;
            SetGoal(ship, AiState::Arrive, AiControlMode::None);
            // A positive maneuver timer would make the goal machine end its step before the Arrive
            // handler runs.
            ship.ai_maneuver_timer = -1.0f;
        }
    }
    // On a take-off the escorts belong at their stations, so placing them again undoes a set-back
    // made above.
    if (restore) {
        Ship_PlaceEscortsInFormation(game, player, true);
    }
}

}  // namespace game
