// The goal state machine: every goal's handler by situation, the common rules before it, the
// landing, launch and gate sequences, the escape test, the lost-target and landing draws, and the
// stellar sprite-size cache.
#include "ai/goal_machine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ai_step.hpp"
#include "ai/ship_slots.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "flight/weapon_banks.hpp"
#include "goal_world.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::AiCode;
using game::AiControlMode;
using game::AiState;
using game::GameState;
using game::Ship;
using goalworld::MakeGoalGame;
using testkit::PlaceAiShip;

// The ships store goals and control modes as 16-bit codes, so S and M turn the enum values into
// the type that the fields and table rows use.
constexpr std::int16_t S(AiState state) {
    return AiCode(state);
}
constexpr std::int16_t M(AiControlMode mode) {
    return AiCode(mode);
}

// The ship under test sits in this slot and its usual opponent in kOther. Slot 0 is the player,
// and many rows use slot 3 for a leader, wing leader or carrier.
constexpr std::int16_t kSelf = 5;
constexpr std::int16_t kOther = 9;

// One situation and what a single goal step must make of it. set_up runs after the ship has been
// placed, so it may override anything, including class and behaviour. The four codes are compared
// in every row; check is for whatever else matters and may be left out.
struct GoalRow {
    std::string name;
    std::function<void(GameState&, Ship&)> set_up;
    // In the rows a plain 0 means the idle goal here and no control mode in the next field, and -1
    // means no target.
    std::int16_t state;
    std::int16_t mode;
    std::int16_t primary;
    std::int16_t secondary;
    std::function<void(const GameState&, const Ship&)> check = nullptr;
};

// Returns the ship so that a row can go on to change one field in the same statement, such as its
// armor or cloak level.
Ship& Other(GameState& g, std::int16_t ship_class, std::int16_t government, float x, float y) {
    return PlaceAiShip(g, kOther, ship_class, government, x, y);
}

// Leaves the secondary target and the control mode as they are, so a row can set a mode before or
// after it.
void Attack(Ship& s, std::int16_t target) {
    s.ai_state_code = S(AiState::Attack);
    s.primary_target_ship_slot = target;
}

// The stand-off distance of the ship's longest weapon (px).
float StandOffReach(const GameState& g, const Ship& s) {
    // The result is cut to whole pixels, as the rows test positions exactly on the limit and one
    // pixel beyond it.
    return static_cast<float>(static_cast<int>(0.85f * static_cast<float>(game::Ship_MaxWeaponRange(g, s))));
}

// Writes both target slots as well as the goal. A target given before this call is overwritten,
// with -1 unless it is passed in.
void Goal(Ship& s, AiState state, std::int16_t primary = -1, std::int16_t secondary = -1) {
    s.ai_state_code = S(state);
    s.primary_target_ship_slot = primary;
    s.ai_secondary_target_slot = secondary;
}

// Each row stands for one branch. The ship starts at (300, 0) with the player at the centre, so an
// opponent at (300, 101) is 101 px away on y alone. Limits are tried on both sides, and a distance
// equal to the limit counts as within it.
TEST(ShipStepGoalTest, EachGoalBySituation) {
    // The warship's maneuver value 30 gives m = 3: refuel reach 105, board reach 210, assist reach
    // 260, mining reach 105, the escort-the-player bands 210 and 420, the carrier's 350.
    const std::vector<GoalRow> rows = {
        {"stand-off holds while the timer runs, dropping its targets and trigger",
         [](GameState&, Ship& s) {
             Goal(s, AiState::StandOff, 3, 4);
             s.ai_maneuver_timer = 10.0f;
             s.ai_fire_trigger_latch = 1;
         },
         S(AiState::StandOff), M(AiControlMode::Brake), -1, -1,
         [](const GameState&, const Ship& s) { EXPECT_EQ(s.ai_fire_trigger_latch, 0); }},
        {"stand-off over: idle", [](GameState&, Ship& s) { Goal(s, AiState::StandOff); }, 0, 0, -1, -1},
        {"a running manoeuvre wait holds the goal",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 350.0f, 0.0f);
             Attack(s, kOther);
             s.ai_control_mode = M(AiControlMode::Evade);
             s.ai_maneuver_timer = 3.0f;
         },
         S(AiState::Attack), M(AiControlMode::Evade), kOther, -1},
        {"a free slot as target is dropped; idle steers nothing",
         [](GameState&, Ship& s) {
             // No ship is placed in slot 40. Such a target has to go before the goal is handled,
             // or the handler would work on an empty slot.
             s.primary_target_ship_slot = 40;
             s.ai_control_mode = M(AiControlMode::Dogfight);
         },
         0, 0, -1, -1},
        {"hold brakes and ends a jump", [](GameState&, Ship& s) {
             Goal(s, AiState::Hold);
             s.hyperspace_jump_timer = 5.0f;
         },
         S(AiState::Hold), M(AiControlMode::Brake), -1, -1,
         [](const GameState&, const Ship& s) { EXPECT_EQ(s.hyperspace_jump_timer, 0.0f); }},
        {"a jump under way with the player as leader follows the player's jump",
         [](GameState& g, Ship& s) {
             Goal(s, AiState::Flee);
             s.hyperspace_jump_timer = 3.0f;
             // Slot 0 as leader makes the ship copy the player's jump: it takes the destination
             // 140 from the player's secondary target and gives up its own flight.
             s.squad_leader_ship_slot = 0;
             g.player->hyperspace_jump_timer = 2.0f;
             g.player->ai_secondary_target_slot = 140;
         },
         S(AiState::FollowLeaderJump), M(AiControlMode::FollowIntoJump), -1, 140},
        {"... and waits when the player is not jumping",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Flee);
             s.hyperspace_jump_timer = 3.0f;
             s.squad_leader_ship_slot = 0;
             // The destination 7 has to be dropped too. With the player's jump timer not running
             // there is no jump to follow, and the ship's own must not go on without the leader.
             s.ai_secondary_target_slot = 7;
         },
         0, 0, -1, -1},
        {"a jump under way with a target flees",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 2000.0f, 0.0f);
             // The ship was departing, but a target during a jump turns the goal into a flight.
             // The jump itself goes on.
             Goal(s, AiState::Depart, kOther);
             s.hyperspace_jump_timer = 3.0f;
             s.pos_x = 1500.0f;
         },
         S(AiState::Flee), M(AiControlMode::Jump), kOther, -1},
        {"depart near the centre flies outward", [](GameState&, Ship& s) { Goal(s, AiState::Depart); },
         S(AiState::Depart), M(AiControlMode::FlyOutward), -1, -1},
        {"depart far out and slow jumps",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Depart);
             s.pos_x = 800.0f;
             // 800 and 601 give a distance of about 1000.6 px, while neither axis reaches 1000 by
             // itself, so the row would notice a test made axis by axis.
             s.pos_y = 601.0f;  // just beyond 1000 px from the centre
         },
         S(AiState::Depart), M(AiControlMode::Jump), -1, -1},
        {"depart far out and moving brakes first",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Depart);
             s.pos_x = 1200.0f;
             // 0.35 is the limit itself and still counts as moving. A ship slower than that on
             // both axes is taken to be at rest.
             s.vel_x = 0.35f;
         },
         S(AiState::Depart), M(AiControlMode::Brake), -1, -1},
        {"flee without a target gives up and forgives",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Flee);
             // The grudge is set so that its clearing can be seen. Left in place it would outlive
             // the fight it belongs to.
             s.grudge = 2;
         },
         0, 0, -1, -1, [](const GameState&, const Ship& s) { EXPECT_EQ(s.grudge, 0); }},
        {"flee from a near enemy turns tail",
         [](GameState& g, Ship& s) {
             // The pirate is 200 px away on x and 250 px on y, near enough that running from it
             // comes before a jump.
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 500.0f, 250.0f);
             Goal(s, AiState::Flee, kOther);
         },
         S(AiState::Flee), M(AiControlMode::FleeTarget), kOther, -1},
        {"flee from a near ally ends the flight",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiMilitia, 500.0f, 0.0f);
             Goal(s, AiState::Flee, kOther);
         },
         0, 0, -1, -1},
        {"flee from a far enemy far out jumps",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f);
             Goal(s, AiState::Flee, kOther);
             // Moves the ship rather than the enemy: it is now more than 1000 px from the centre
             // as well as far from the pirate, and only then does a flight become a jump.
             s.pos_x = 1100.0f;
         },
         S(AiState::Flee), M(AiControlMode::Jump), kOther, -1},
        {"attack on an ally is dropped",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiMilitia, 500.0f, 0.0f);
             // The goal goes back to idle but the target slot is kept, unlike in the next two
             // rows, where the target belongs to the ship's own squad and is cleared.
             Attack(s, kOther);
         },
         0, 0, kOther, -1},
        {"attack on the own squad leader is dropped",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 500.0f, 0.0f);
             Attack(s, kOther);
             // The other ship is a pirate, so the attack is not dropped for its government:
             // leading this ship's squad is enough to protect it.
             s.squad_leader_ship_slot = kOther;
         },
         0, 0, -1, -1},
        {"attack on a squad mate is dropped",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 500.0f, 0.0f).squad_leader_ship_slot = 12;
             Attack(s, kOther);
             // Both ships name slot 12 as their leader though no ship is placed there. Equal
             // leader numbers are what makes them squad mates.
             s.squad_leader_ship_slot = 12;
         },
         0, 0, -1, -1},
        {"attack on a wreck ends and forgives",
         [](GameState& g, Ship& s) {
             // Armor 0 is a wreck and ends the attack. The armor of 100 used further down is a
             // ship that is disabled but still worth shooting at.
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 500.0f, 0.0f).armor = 0.0f;
             Attack(s, kOther);
             s.grudge = 1;
         },
         0, 0, -1, -1, [](const GameState&, const Ship& s) { EXPECT_EQ(s.grudge, 0); }},
        {"attack beyond 165 px fires from range",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 500.0f, 0.0f);
             Attack(s, kOther);
         },
         S(AiState::Attack), M(AiControlMode::AttackFromRange), kOther, -1},
        {"an attack run goes on beyond 165 px",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 500.0f, 0.0f);
             Attack(s, kOther);
             // Beyond 165 px a run in progress is kept. Without this mode the same distance gives
             // AttackFromRange, as the row above shows.
             s.ai_control_mode = M(AiControlMode::AttackRun);
         },
         S(AiState::Attack), M(AiControlMode::AttackRun), kOther, -1},
        {"attack within 165 px dogfights",
         [](GameState& g, Ship& s) {
             // 165 px away on both axes, or about 233 px in a straight line. It still counts as
             // within 165 px, so the limit is a square around the ship and not a circle.
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 465.0f, 165.0f);
             Attack(s, kOther);
         },
         S(AiState::Attack), M(AiControlMode::Dogfight), kOther, -1},
        {"an evasion goes on within 165 px",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 400.0f, 0.0f);
             Attack(s, kOther);
             // Within the limit an evasion under way is kept instead of being turned back into a
             // dogfight.
             s.ai_control_mode = M(AiControlMode::Evade);
         },
         S(AiState::Attack), M(AiControlMode::Evade), kOther, -1},
        {"a wingman flies on its wing leader's point",
         [](GameState& g, Ship& s) {
             s.ship_class_id = testkit::kAiFighter;
             // The wing leader, 50 px away, takes precedence over the enemy 600 px away when the
             // control mode is chosen; the attack goal and its target stay.
             s.trail_target_slot = 3;
             PlaceAiShip(g, 3, testkit::kAiFighter, testkit::kAiNavy, 250.0f, 0.0f);
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 900.0f, 0.0f);
             Attack(s, kOther);
         },
         S(AiState::Attack), M(AiControlMode::WingPoint), kOther, -1},
        // Stand-off class: R = 0.85 x its longest weapon's reach, half that (truncated) at a wreck.
        {"stand-off beyond its reach closes in",
         [](GameState& g, Ship& s) {
             // One pixel past the reach on y, with nothing on x. The row below puts the same
             // opponent exactly on the limit.
             s.ship_class_id = goalworld::kStandOffClass;
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, StandOffReach(g, s) + 1.0f);
             Attack(s, kOther);
         },
         S(AiState::Attack), M(AiControlMode::AttackFromRange), kOther, -1},
        {"stand-off within its reach stops and fires",
         [](GameState& g, Ship& s) {
             s.ship_class_id = goalworld::kStandOffClass;
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, StandOffReach(g, s));
             Attack(s, kOther);
         },
         S(AiState::Attack), M(AiControlMode::StopAndFire), kOther, -1},
        {"stand-off halves its reach at a disabled target",
         [](GameState& g, Ship& s) {
             s.ship_class_id = goalworld::kStandOffClass;
             // Whole-number division, so an odd reach loses its half pixel. The expected limit has
             // to be cut in the same way, or the two rows about a disabled target could miss it by
             // one.
             const float half = static_cast<float>(static_cast<int>(StandOffReach(g, s)) / 2);
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, half + 1.0f).armor = 100.0f;
             Attack(s, kOther);
         },
         S(AiState::Attack), M(AiControlMode::AttackFromRange), kOther, -1},
        {"... and stops within the half",
         [](GameState& g, Ship& s) {
             s.ship_class_id = goalworld::kStandOffClass;
             const float half = static_cast<float>(static_cast<int>(StandOffReach(g, s)) / 2);
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, half).armor = 100.0f;
             Attack(s, kOther);
         },
         S(AiState::Attack), M(AiControlMode::StopAndFire), kOther, -1},
        {"stand-off backs off within 165 px",
         [](GameState& g, Ship& s) {
             s.ship_class_id = goalworld::kStandOffClass;
             // 100 px away on both axes is inside the 165 px in which other ships dogfight. A
             // stand-off class turns away there to open the distance again.
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 400.0f, 100.0f);
             Attack(s, kOther);
         },
         S(AiState::Attack), M(AiControlMode::FleeTarget), kOther, -1},
        {"a trader whose target escapes flees instead",
         [](GameState& g, Ship& s) {
             s.ship_class_id = testkit::kAiTrader;
             // Without weapons no missile can count as reaching the target, so speed and course
             // alone decide that the player escapes.
             s.weapon_banks = {};
             // Behaviour 1 makes the trader give up the chase. The next row uses the same hull and
             // the same escaping player but keeps behaviour 3, so it is the behaviour that decides
             // and not the class.
             s.ai_behavior_code = 1;
             g.player->vel_x = -5.0f;  // away from the ship, as fast as it
             Attack(s, 0);
         },
         S(AiState::Flee), M(AiControlMode::FleeTarget), 0, -1},
        {"a warship whose target escapes stops and fires",
         [](GameState& g, Ship& s) {
             s.ship_class_id = testkit::kAiTrader;
             s.weapon_banks = {};
             // The player sits at the centre, to the left of the ship, so a velocity of -5 on x
             // leads straight away from it.
             g.player->vel_x = -5.0f;
             Attack(s, 0);
         },
         S(AiState::Attack), M(AiControlMode::StopAndFire), 0, -1},
        {"a fighter returns: beyond 350 px it approaches",
         [](GameState& g, Ship& s) {
             s.ship_class_id = testkit::kAiFighter;
             // The carrier becomes the secondary target in the result, which is what the approach
             // steers by. 351 px is one beyond the docking distance for this ship.
             PlaceAiShip(g, 3, testkit::kAiCarrier, testkit::kAiNavy, 300.0f, 351.0f);
             Goal(s, AiState::ReturnToCarrier);
             s.squad_leader_ship_slot = 3;
         },
         S(AiState::ReturnToCarrier), M(AiControlMode::Approach), -1, 3},
        {"a fighter returns: within 350 px it docks",
         [](GameState& g, Ship& s) {
             s.ship_class_id = testkit::kAiFighter;
             PlaceAiShip(g, 3, testkit::kAiCarrier, testkit::kAiNavy, 300.0f, 350.0f);
             Goal(s, AiState::ReturnToCarrier);
             s.squad_leader_ship_slot = 3;
         },
         S(AiState::ReturnToCarrier), M(AiControlMode::DockWithCarrier), -1, 3},
        {"a fighter returns: a cloaked carrier it cannot see, it waits",
         [](GameState& g, Ship& s) {
             s.ship_class_id = testkit::kAiFighter;
             // A cloak level of 32 hides the carrier even at 100 px. The ship keeps its goal and
             // its carrier and brakes until it can see it again, instead of docking or giving up.
             PlaceAiShip(g, 3, testkit::kAiCarrier, testkit::kAiNavy, 300.0f, 100.0f).cloak_level = 32.0f;
             Goal(s, AiState::ReturnToCarrier);
             s.squad_leader_ship_slot = 3;
         },
         S(AiState::ReturnToCarrier), M(AiControlMode::Brake), -1, 3},
        {"inspecting a ship beyond 100 px intercepts",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiTrader, -1, 300.0f, 101.0f);
             Goal(s, AiState::Inspect, kOther);
         },
         S(AiState::Inspect), M(AiControlMode::Intercept), kOther, -1},
        {"inspecting a ship within 100 px is over",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiTrader, -1, 300.0f, 100.0f);
             // The secondary target 4 survives here. Inspecting the player, in the next row,
             // clears both targets.
             Goal(s, AiState::Inspect, kOther, 4);
         },
         0, 0, -1, 4},
        {"inspecting the player within 100 px scans and ends",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Inspect, 0, 4);
             // Moving the ship to x = 90 brings it within 100 px of the player at the centre on
             // both axes.
             s.pos_x = 90.0f;
         },
         0, 0, -1, -1},
        {"the all-seeing ship inspects the player once and leaves",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Inspect, 0);
             s.pos_x = 90.0f;
             // This definition slot marks a ship that leaves for good after one look at the
             // player. The slot it inspected is remembered, and the new Depart goal has no control
             // mode yet after this step.
             s.pers_def_slot = 1023;
         },
         S(AiState::Depart), 0, -1, -1,
         [](const GameState&, const Ship& s) { EXPECT_EQ(s.ai_last_inspected_slot, 0); }},
        {"inspecting nobody ends", [](GameState&, Ship& s) { Goal(s, AiState::Inspect, 33); }, 0, 0, -1, -1},
        {"arriving brakes in", [](GameState&, Ship& s) { Goal(s, AiState::Arrive); }, S(AiState::Arrive),
         M(AiControlMode::ArrivalBrake), -1, -1,
         [](const GameState&, const Ship& s) { EXPECT_EQ(s.hyperspace_jump_timer, -999.0f); }},
        {"refuel beyond 105 px approaches",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Refuel, 0);
             s.pos_x = 106.0f;
         },
         S(AiState::Refuel), M(AiControlMode::Approach), 0, -1},
        {"refuel within 105 px but moving brakes",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Refuel, 0);
             s.pos_x = 105.0f;
             // Either direction counts as moving: -0.4 is beyond the limit of 0.35 by its size.
             // The ship is exactly at the refuel reach, so it is the speed alone that holds up the
             // transfer.
             s.vel_y = -0.4f;
         },
         S(AiState::Refuel), M(AiControlMode::Brake), 0, -1},
        {"refuel alongside and still pumps a unit of fuel",
         [](GameState& g, Ship& s) {
             Goal(s, AiState::Refuel, 0);
             s.pos_x = 50.0f;
             // 0.3 is under the limit for being at rest. The transfer then sets the velocity to
             // zero, so the remaining drift cannot carry the ship out of reach.
             s.vel_x = 0.3f;
             g.player->fuel_points = 100.0f;
         },
         S(AiState::Refuel), M(AiControlMode::Approach), 0, -1,
         [](const GameState& g, const Ship& s) {
             // One whole unit for each call, although the step scale is 0.63. The fuel does not
             // count as complete yet, so there is no sound.
             EXPECT_EQ(g.player->fuel_points, 101.0f);
             EXPECT_EQ(s.vel_x, 0.0f);
             EXPECT_TRUE(g.ui_sound_requests.empty());
         }},
        {"an escort beyond 600 px of its leader intercepts",
         [](GameState& g, Ship& s) {
             PlaceAiShip(g, 3, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 601.0f);
             Goal(s, AiState::EscortLeader);
             s.squad_leader_ship_slot = 3;
         },
         S(AiState::EscortLeader), M(AiControlMode::Intercept), -1, 3},
        {"an escort beyond 300 px approaches, even during a wait",
         [](GameState& g, Ship& s) {
             PlaceAiShip(g, 3, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 600.0f);
             Goal(s, AiState::EscortLeader);
             s.squad_leader_ship_slot = 3;
             // The wait would hold most other goals in this step. An escort goes on following its
             // leader, or it would be left behind.
             s.ai_maneuver_timer = 20.0f;
         },
         S(AiState::EscortLeader), M(AiControlMode::Approach), -1, 3},
        {"an escort near its leader matches its velocity",
         [](GameState& g, Ship& s) {
             PlaceAiShip(g, 3, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 300.0f);
             Goal(s, AiState::EscortLeader);
             s.squad_leader_ship_slot = 3;
         },
         S(AiState::EscortLeader), M(AiControlMode::MatchVelocity), -1, 3},
        {"an escort of a cloaked leader brakes near it",
         [](GameState& g, Ship& s) {
             // The same distance as in the row above, but the ship cannot match the velocity of a
             // leader it cannot see, so it stops.
             PlaceAiShip(g, 3, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 300.0f).cloak_level = 32.0f;
             Goal(s, AiState::EscortLeader);
             s.squad_leader_ship_slot = 3;
         },
         S(AiState::EscortLeader), M(AiControlMode::Brake), -1, 3},
        {"following a jump without a leader jumps alone",
         [](GameState&, Ship& s) { Goal(s, AiState::FollowLeaderJump, 3, 7); }, S(AiState::Depart),
         M(AiControlMode::Jump), -1, -1},
        {"following the player's jump takes its destination",
         [](GameState& g, Ship& s) {
             // The old primary target 3 is dropped, and the destination comes from the player's
             // secondary target.
             Goal(s, AiState::FollowLeaderJump, 3, -1);
             s.squad_leader_ship_slot = 0;
             g.player->hyperspace_jump_timer = 2.0f;
             g.player->ai_secondary_target_slot = 140;
         },
         S(AiState::FollowLeaderJump), M(AiControlMode::FollowIntoJump), -1, 140},
        {"a leader that is not jumping is made to depart; the follower waits",
         [](GameState& g, Ship& s) {
             // A leader in a dogfight is not about to jump. The follower changes another ship's
             // goal here: it sets the leader to depart, and gives up its own jump goal until there
             // is something to follow.
             PlaceAiShip(g, 3, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f).ai_control_mode =
                 M(AiControlMode::Dogfight);
             Goal(s, AiState::FollowLeaderJump, -1, 7);
             s.squad_leader_ship_slot = 3;
         },
         0, 0, -1, -1, [](const GameState& g, const Ship&) { EXPECT_EQ(g.ships[3].ai_state_code, S(AiState::Depart)); }},
        {"a braking leader is followed into its jump",
         [](GameState& g, Ship& s) {
             Ship& leader = PlaceAiShip(g, 3, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
             // Braking is taken as the start of a jump, since a departing ship far out brakes
             // before it jumps. So the follower may take over the destination 133 already.
             leader.ai_control_mode = M(AiControlMode::Brake);
             leader.ai_secondary_target_slot = 133;
             Goal(s, AiState::FollowLeaderJump);
             s.squad_leader_ship_slot = 3;
         },
         S(AiState::FollowLeaderJump), M(AiControlMode::FollowIntoJump), -1, 133},
        {"escorting the player within 210 px matches velocity",
         [](GameState&, Ship& s) {
             // The target 4 is dropped while escorting, and slot 0, the player, becomes the
             // secondary target. The distance of 210 px is the inner band exactly.
             Goal(s, AiState::EscortPlayer, 4);
             s.pos_x = 210.0f;
         },
         S(AiState::EscortPlayer), M(AiControlMode::MatchVelocity), -1, 0},
        {"escorting the player beyond 420 px intercepts",
         [](GameState&, Ship& s) {
             Goal(s, AiState::EscortPlayer);
             s.pos_x = 421.0f;
         },
         S(AiState::EscortPlayer), M(AiControlMode::Intercept), -1, 0},
        {"escorting the player between approaches; its jump is followed",
         [](GameState& g, Ship& s) {
             Goal(s, AiState::EscortPlayer);
             // The ship stays at 300 px, between 210 and 420. The mode is still that of the escort
             // goal, while the goal itself has changed, so following the jump starts with the next
             // step.
             g.player->hyperspace_jump_timer = 1.0f;
         },
         S(AiState::FollowLeaderJump), M(AiControlMode::Approach), -1, 0},
        {"boarding a sound ship beyond 165 px fires from range",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 200.0f);
             // A ship that still fights has to be disabled first, so boarding works like an attack
             // here. The old secondary target 4 is cleared and not replaced by the victim, as it
             // is for a wreck.
             Goal(s, AiState::Board, kOther, 4);
         },
         S(AiState::Board), M(AiControlMode::AttackFromRange), kOther, -1},
        {"boarding a sound ship within 165 px dogfights",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 100.0f);
             Goal(s, AiState::Board, kOther);
         },
         S(AiState::Board), M(AiControlMode::Dogfight), kOther, -1},
        {"boarding a wreck beyond 420 px intercepts",
         [](GameState& g, Ship& s) {
             // Armor 100 disables the victim. From then on it is both the primary and the
             // secondary target, and the distance decides how the ship closes in.
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 421.0f).armor = 100.0f;
             Goal(s, AiState::Board, kOther);
         },
         S(AiState::Board), M(AiControlMode::Intercept), kOther, kOther},
        {"boarding a wreck beyond 210 px approaches",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 420.0f).armor = 100.0f;
             Goal(s, AiState::Board, kOther);
         },
         S(AiState::Board), M(AiControlMode::Approach), kOther, kOther},
        {"boarding a wreck within 210 px comes alongside",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 210.0f).armor = 100.0f;
             Goal(s, AiState::Board, kOther);
         },
         S(AiState::Board), M(AiControlMode::MatchPosition), kOther, kOther},
        {"a barge boards from four times as far",
         [](GameState& g, Ship& s) {
             // 840 px is four times the board reach of 210 px, exactly on the barge's wider limit.
             s.ship_class_id = goalworld::kBargeClass;
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 840.0f).armor = 100.0f;
             Goal(s, AiState::Board, kOther);
         },
         S(AiState::Board), M(AiControlMode::MatchPosition), kOther, kOther},
        {"a barge matching velocity keeps the plain reach",
         [](GameState& g, Ship& s) {
             s.ship_class_id = goalworld::kBargeClass;
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 840.0f).armor = 100.0f;
             Goal(s, AiState::Board, kOther);
             // The wider reach is not used in this mode, so 840 px is measured against 210 and 420
             // and calls for an intercept.
             s.ai_control_mode = M(AiControlMode::MatchVelocity);
         },
         S(AiState::Board), M(AiControlMode::Intercept), kOther, kOther},
        {"a boarded wreck ends the goal",
         [](GameState& g, Ship& s) {
             Ship& wreck = Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 10.0f);
             wreck.armor = 100.0f;
             // The latch is on the victim, not on the boarder. It tells any later ship that there
             // is nothing left to do here.
             wreck.boarded_target_latch = true;
             Goal(s, AiState::Board, kOther);
         },
         0, 0, -1, -1},
        {"boarding a ship of the own squad is dropped",
         [](GameState& g, Ship& s) {
             // The distance of 10 px would be close enough for a fight, so it is the shared leader
             // that ends the goal.
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 10.0f).squad_leader_ship_slot = 12;
             Goal(s, AiState::Board, kOther);
             s.squad_leader_ship_slot = 12;
         },
         0, 0, -1, -1},
        {"boarding a destroyed ship ends and forgives",
         [](GameState& g, Ship& s) {
             // A running death countdown counts as destroyed, although the slot is still in use.
             // Waiting for the slot to be freed would keep the ship next to an exploding hull.
             Other(g, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 10.0f).death_countdown = 5.0f;
             Goal(s, AiState::Board, kOther, 4);
             s.grudge = 1;
         },
         0, 0, -1, -1, [](const GameState&, const Ship& s) { EXPECT_EQ(s.grudge, 0); }},
        {"leaving after boarding coasts along the heading and ends with the wait",
         [](GameState&, Ship& s) {
             // The manoeuvre wait is not running, so this is the last step of the goal: it still
             // coasts once and then turns idle. Both targets are cleared.
             Goal(s, AiState::LeaveAfterBoarding, 3, 4);
             s.heading = 1.5707963f;  // pointing right
         },
         S(AiState::Idle), 0, -1, -1,
         [](const GameState&, const Ship& s) {
             // The position moves by 0.7 px times the step scale of 0.63, so 0.441 px along the
             // heading, here to the right.
             EXPECT_NEAR(s.pos_x, 300.0f + 0.63f * 0.7f, 1e-4f);
             EXPECT_NEAR(s.pos_y, 0.0f, 1e-4f);
         }},
        {"leaving after boarding runs during the wait",
         [](GameState&, Ship& s) {
             Goal(s, AiState::LeaveAfterBoarding);
             // With time left on the wait the goal stays; only the end of the wait ends it.
             s.ai_maneuver_timer = 30.0f;
         },
         S(AiState::LeaveAfterBoarding), 0, -1, -1},
        {"assisting a wreck beyond 260 px approaches",
         [](GameState& g, Ship& s) {
             // 261 px on y is one beyond the assist reach. The ship to be helped is disabled, and
             // it becomes the secondary target as well, as with boarding.
             Other(g, testkit::kAiTrader, -1, 300.0f, 261.0f).armor = 100.0f;
             Goal(s, AiState::Assist, kOther);
         },
         S(AiState::Assist), M(AiControlMode::Approach), kOther, kOther},
        {"assisting a wreck within 260 px comes alongside",
         [](GameState& g, Ship& s) {
             Other(g, testkit::kAiTrader, -1, 300.0f, 260.0f).armor = 100.0f;
             Goal(s, AiState::Assist, kOther);
         },
         S(AiState::Assist), M(AiControlMode::MatchPosition), kOther, kOther},
        {"assisting a sound ship ends",
         [](GameState& g, Ship& s) {
             // Sound again, so there is nothing to help with. Both target slots are cleared, since
             // both pointed at it.
             Other(g, testkit::kAiTrader, -1, 300.0f, 20.0f);
             Goal(s, AiState::Assist, kOther, kOther);
         },
         0, 0, -1, -1},
        {"mining without a rock brakes", [](GameState&, Ship& s) { Goal(s, AiState::Mine); }, S(AiState::Mine),
         M(AiControlMode::Brake), -1, -1},
        {"mining beyond 105 px flies to the rock",
         [](GameState& g, Ship& s) {
             g.asteroids[0].in_use = true;
             g.asteroids[0].x = 300.0f;
             // 106 px away on y, one beyond the mining reach. The next row puts the rock 105 px
             // away on x, at 300 + 105 = 405.
             g.asteroids[0].y = 106.0f;
             Goal(s, AiState::Mine);
         },
         S(AiState::Mine), M(AiControlMode::GoToAsteroid), -1, -1},
        {"mining within 105 px works the rock",
         [](GameState& g, Ship& s) {
             g.asteroids[0].in_use = true;
             g.asteroids[0].x = 405.0f;
             Goal(s, AiState::Mine);
         },
         S(AiState::Mine), M(AiControlMode::MineAsteroid), -1, -1},
        {"collecting cargo", [](GameState&, Ship& s) { Goal(s, AiState::CollectCargo); }, S(AiState::CollectCargo),
         M(AiControlMode::ScoopDone), -1, -1},
        {"bombarding while moving brakes",
         [](GameState&, Ship& s) {
             Goal(s, AiState::BombardStellar, -1, goalworld::kPlanet);
             // Both the velocity and the stored speed are set, because braking takes 2 percent off
             // each of them. If one were left out they would drift apart.
             s.vel_x = 1.0f;
             s.speed = 1.0f;
         },
         S(AiState::BombardStellar), M(AiControlMode::Brake), -1, goalworld::kPlanet,
         [](const GameState&, const Ship& s) {
             EXPECT_FLOAT_EQ(s.vel_x, 0.98f);
             EXPECT_FLOAT_EQ(s.speed, 0.98f);
         }},
        {"bombarding at rest",
         [](GameState&, Ship& s) { Goal(s, AiState::BombardStellar, -1, goalworld::kPlanet); },
         S(AiState::BombardStellar), M(AiControlMode::BombardStellar), -1, goalworld::kPlanet},
        {"a launch over arrives",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Launch, 3, goalworld::kPlanet);
             // No manoeuvre wait is running, so the launch is over. The step changes the goal and
             // already handles the new one, which is why the arrival's brake mode and jump timer
             // of -999 are expected at once.
             s.hyperspace_jump_timer = -1.0f;
         },
         S(AiState::Arrive), M(AiControlMode::ArrivalBrake), -1, -1,
         [](const GameState&, const Ship& s) {
             EXPECT_EQ(s.hyperspace_jump_timer, -999.0f);
             EXPECT_EQ(s.ai_maneuver_timer, -1.0f);
         }},
        {"a leaderless ship waits for its behaviour",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Leaderless);
             // The mode is set to something recognisable to show that nothing touches it: choosing
             // what to do next is left to the behaviour.
             s.ai_control_mode = M(AiControlMode::Dogfight);
         },
         S(AiState::Leaderless), M(AiControlMode::Dogfight), -1, -1},
        {"an unknown goal does nothing",
         [](GameState&, Ship& s) {
             // A code outside the known goals falls through without changing the goal or the mode,
             // so a bad value from elsewhere does no more harm here.
             s.ai_state_code = 77;
             s.ai_control_mode = M(AiControlMode::Dogfight);
         },
         77, M(AiControlMode::Dogfight), -1, -1},
        {"a mission ship attacks the player it sees",
         [](GameState& g, Ship& s) {
             // The ship's mission number must name an active mission. Both use 2, and the ship
             // then picks the player, 300 px away, as its target and starts the attack in the same
             // step.
             g.mission_status[2].active = true;
             s.mission_fleet_slot = 2;
         },
         S(AiState::Attack), M(AiControlMode::AttackFromRange), 0, -1},
        {"a mission ship without guns leaves a disabled player",
         [](GameState& g, Ship& s) {
             g.mission_status[2].active = true;
             s.mission_fleet_slot = 2;
             // Without guns it could do nothing to a disabled player, so it leaves instead of
             // attacking. It is 300 px from the centre, so departing begins with flying outward.
             s.weapon_banks = {};
             g.player->armor = 10.0f;
         },
         S(AiState::Depart), M(AiControlMode::FlyOutward), -1, -1},
        {"a landing on a gate goes in instead",
         [](GameState&, Ship& s) { Goal(s, AiState::Land, -1, goalworld::kGate); }, S(AiState::EnterStellar),
         M(AiControlMode::GoToTarget), -1, goalworld::kGate},
        {"a landing far out flies to the stellar",
         [](GameState&, Ship& s) { Goal(s, AiState::Land, -1, goalworld::kPlanet); }, S(AiState::Land),
         M(AiControlMode::GoToTarget), -1, goalworld::kPlanet},
        {"a landing within 80 px brakes",
         [](GameState&, Ship& s) {
             Goal(s, AiState::Land, -1, goalworld::kPlanet);
             // 80 px on both axes is the corner of the landing area: each axis is tested by
             // itself, though the straight distance is about 113 px.
             s.pos_x = 80.0f;
             s.pos_y = -80.0f;
             // Too fast to land, so the step takes 2 percent off: 2.0 becomes 1.96.
             s.vel_y = 2.0f;
         },
         S(AiState::Land), M(AiControlMode::Brake), -1, goalworld::kPlanet,
         [](const GameState&, const Ship& s) { EXPECT_FLOAT_EQ(s.vel_y, 1.96f); }},
    };
    for (const GoalRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own world, since the set-ups change classes, the player and other
        // ships as well as the ship itself.
        const auto game = MakeGoalGame();
        Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 0.0f);
        // The default for the rows, a warship's behaviour. It is set before set_up runs, so a row
        // may choose another.
        ship.ai_behavior_code = 3;
        row.set_up(*game, ship);
        // Exactly one step, so the expected codes are what one pass through the common rules and
        // the goal's handler gives. 0.63 is the step scale by which timers and movement are
        // multiplied.
        game::Ship_StepGoal(*game, ship, 1000, 0.63f);
        EXPECT_EQ(ship.ai_state_code, row.state);
        EXPECT_EQ(ship.ai_control_mode, row.mode);
        EXPECT_EQ(ship.primary_target_ship_slot, row.primary);
        EXPECT_EQ(ship.ai_secondary_target_slot, row.secondary);
        // An empty std::function tests as false; calling it would throw.
        if (row.check) {
            row.check(*game, ship);
        }
    }
}

// Launching belongs to the attack goal: each step sends out one fighter at most here, and the
// bay's ammo counts the fighters still aboard.
TEST(ShipStepGoalTest, AnAttackingCarrierLaunchesItsFightersUnlessDisabled) {
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "sound");
        const auto game = MakeGoalGame();
        Ship& carrier = PlaceAiShip(*game, kSelf, testkit::kAiCarrier, testkit::kAiNavy, 300.0f, 0.0f);
        carrier.ai_behavior_code = 3;
        const std::int16_t aboard = carrier.weapon_banks[testkit::kAiBay].ammo;
        // With an empty bay the count of fighters would prove nothing, so the test stops here.
        ASSERT_GT(aboard, 0);
        if (disabled) {
            carrier.armor = 100.0f;
        }
        Other(*game, testkit::kAiWarship, testkit::kAiPirates, 900.0f, 0.0f);
        Attack(carrier, kOther);
        game::Ship_StepGoal(*game, carrier, 0, 0.63f);
        int fighters = 0;
        // A launched fighter is recognised by its squad leader being the carrier's slot. Slots
        // that are not in use are skipped, as they may hold old values.
        for (const Ship& ship : game->ships) {
            fighters += ship.in_use && ship.squad_leader_ship_slot == kSelf ? 1 : 0;
        }
        EXPECT_EQ(fighters, disabled ? 0 : 1);
        EXPECT_EQ(carrier.weapon_banks[testkit::kAiBay].ammo, disabled ? aboard : aboard - 1);
    }
}

TEST(ShipStepGoalTest, RefuelDoneTellsThePlayer) {
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiTrader, testkit::kAiNavy, 40.0f, 0.0f);
    Goal(ship, AiState::Refuel, 0, 0);
    // Just above 100 counts as full: the refuel row of the table still pumps at exactly 100. The
    // fuel must therefore stay at 100.5, with no part of a unit added.
    game->player->fuel_points = 100.5f;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_state_code, 0);
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
    EXPECT_EQ(ship.ai_secondary_target_slot, -1);
    EXPECT_EQ(game->player->fuel_points, 100.5f);
    // The sound and the message belong together and are given once, at the step that ends the
    // goal.
    ASSERT_EQ(game->ui_sound_requests.size(), 1u);
    EXPECT_EQ(game->ui_sound_requests[0].index, 1);
    EXPECT_EQ(game->ui_sound_requests[0].priority, 1);
    // No message list is installed: the built-in text stands in for entry 3.
    EXPECT_EQ(game->status_message_text, "Hauler:  Energy transfer complete, Wanderer.");

    // Another ship is refuelled without a word.
    const auto quiet = MakeGoalGame();
    Ship& tanker = PlaceAiShip(*quiet, kSelf, testkit::kAiTrader, testkit::kAiNavy, 40.0f, 0.0f);
    // The receiver sits where the player would be and has plenty of fuel, so this ends in the same
    // way. The only difference is that the player is not the one being served.
    PlaceAiShip(*quiet, kOther, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f).fuel_points = 200.0f;
    Goal(tanker, AiState::Refuel, kOther);
    game::Ship_StepGoal(*quiet, tanker, 0, 0.63f);
    EXPECT_EQ(tanker.ai_state_code, 0);
    EXPECT_TRUE(quiet->ui_sound_requests.empty());
    EXPECT_TRUE(quiet->status_message_text.empty());
}

// A ship that loses sight of its target waits where it is for 100 to 199 units of time, drawn
// once, and then forgets it.
TEST(ShipStepGoalTest, LostTargetIsGivenUpAfterItsDrawnTime) {
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 0.0f);
    ship.ai_behavior_code = 3;
    Ship& target = Other(*game, testkit::kAiWarship, testkit::kAiPirates, 900.0f, 0.0f);
    target.cloak_level = 32.0f;
    Attack(ship, kOther);
    ship.ai_secondary_target_slot = 4;
    ship.hyperspace_jump_timer = 3.0f;
    // Comparisons with NaN are false, so a test such as "greater than zero" must treat it as no
    // timer and draw a new one. Counting down from it would stay NaN forever.
    ship.ai_timer = std::nanf("");  // not a running timer

    // A copy of the generator, advanced by the one draw expected. If the game's generator equals
    // it afterwards, the step made this draw and no other, which keeps the order of random numbers
    // the same.
    std::mt19937 reference = game->random;
    const int drawn = game::Random_UniformInRange(reference, 0, 99);
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(game->random, reference);
    // The step that draws the time does not count it down yet.
    EXPECT_EQ(ship.ai_timer, 100.0f + static_cast<float>(drawn));
    EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::Brake));
    EXPECT_EQ(ship.ai_secondary_target_slot, -1);
    // The jump under way is stopped too: a ship waiting for its target to show up must not leave
    // the system.
    EXPECT_EQ(ship.hyperspace_jump_timer, 0.0f);

    // It counts down by the step scale without drawing again, then gives up.
    int steps = 1;
    // The bound stops a timer that fails to run down. The longest real wait is 199 / 0.63, or 316
    // steps after the first.
    while (ship.ai_state_code == S(AiState::Attack) && steps < 1000) {
        game::Ship_StepGoal(*game, ship, 0, 0.63f);
        ++steps;
    }
    EXPECT_EQ(game->random, reference);
    // One step for the draw, then as many as the time needs. For a draw of 0 that is 100 / 0.63 =
    // 158.7, so 159, and 160 in all. The small amount taken off keeps rounding from adding a step
    // where the quotient is whole, as in 126 / 0.63 = 200.
    EXPECT_EQ(steps, 1 + static_cast<int>(std::ceil((100.0 + drawn) / 0.63 - 1e-4)));
    EXPECT_EQ(ship.ai_state_code, 0);
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
    EXPECT_EQ(ship.ai_timer, -1.0f);

    // Seen again, the timer is off.
    Attack(ship, kOther);
    // A timer still running from the time out of sight. If it were kept, the next loss of the
    // target would start with too little time left.
    ship.ai_timer = 40.0f;
    target.cloak_level = 0.0f;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_timer, -1.0f);
    EXPECT_EQ(ship.ai_state_code, S(AiState::Attack));

    // A trader leaves at once.
    target.cloak_level = 32.0f;
    // Behaviour 1 does not wait for a target it cannot see: the first step drops it and departs,
    // with no draw needed.
    ship.ai_behavior_code = 1;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_state_code, S(AiState::Depart));
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
}

// Flies a whole landing with the real steering. A collector and a warship differ in how long they
// stay on the ground: 100 to 174 against 300 to 499.
TEST(ShipStepGoalTest, LandingFromApproachToLandedTimeToIdle) {
    for (const bool collector : {false, true}) {
        SCOPED_TRACE(collector ? "collector" : "warship");
        const auto game = MakeGoalGame();
        Ship& ship = PlaceAiShip(*game, kSelf, collector ? testkit::kAiCollector : testkit::kAiWarship,
                                 testkit::kAiNavy, 420.0f, -310.0f);
        Goal(ship, AiState::Land, -1, goalworld::kPlanet);
        int steps = 0;
        // The limit on steps makes an approach that circles or overshoots fail at the check below
        // instead of running forever.
        while (ship.ai_state_code == S(AiState::Land) && steps < 3000) {
            goalworld::FlyOneStep(*game, ship, 0.63f);
            ++steps;
            // These are the landing conditions: within 80 px on each axis and slower than 0.35 on
            // each axis. Waiting for them here lets the test catch the one goal step that draws
            // the time on the ground.
            if (ship.ai_state_code == S(AiState::Land) && std::fabs(ship.pos_x) <= 80.0f &&
                std::fabs(ship.pos_y) <= 80.0f && std::fabs(ship.vel_x) < 0.35f && std::fabs(ship.vel_y) < 0.35f) {
                // The next goal step lands: replay its draw.
                std::mt19937 reference = game->random;
                // Each kind of ship has its own range, so the same generator state gives different
                // times. Replaying the wrong range would show in the timer.
                const int landed = collector ? game::Random_UniformInRange(reference, 100, 174)
                                             : game::Random_UniformInRange(reference, 300, 499);
                // This extra goal step does the landing itself, without movement after it, so the
                // timer can be compared before any of it has run down.
                game::Ship_StepGoal(*game, ship, 0, 0.63f);
                EXPECT_EQ(game->random, reference);
                EXPECT_EQ(ship.ai_maneuver_timer, static_cast<float>(landed));
            }
        }
        ASSERT_EQ(ship.ai_state_code, S(AiState::Idle)) << "not landed after " << steps << " steps";
        EXPECT_EQ(ship.vel_x, 0.0f);
        EXPECT_EQ(ship.vel_y, 0.0f);
        // The stellar it landed on is kept here, since the landing clears the goal that held it.
        EXPECT_EQ(ship.jump_destination_stellar_id, goalworld::kPlanet);
        const float landed = ship.ai_maneuver_timer;
        EXPECT_GE(landed, collector ? 100.0f : 300.0f);
        EXPECT_LE(landed, collector ? 174.0f : 499.0f);

        // Landed: nothing moves it and the goal machine holds until the time is over.
        ship.ai_state_code = S(AiState::Attack);  // a choice the behaviour might make meanwhile
        // The player as target gives an attack that would move the ship if it were handled. Only
        // the time on the ground keeps the goal machine from steering.
        ship.primary_target_ship_slot = 0;
        const float x = ship.pos_x;
        int waited = 0;
        // The longest time, 499, takes 793 steps, so the bound is not reached by a correct run.
        while (ship.ai_maneuver_timer > 0.0f && waited < 1000) {
            goalworld::FlyOneStep(*game, ship, 0.63f);
            EXPECT_EQ(ship.pos_x, x);
            EXPECT_EQ(ship.ai_state_code, S(AiState::Attack));
            ++waited;
        }
        // The time is divided by the step scale and rounded up: 300 / 0.63 is 476.2, so 477 steps.
        // The small amount taken off absorbs rounding where the quotient is nearly whole.
        EXPECT_EQ(waited, static_cast<int>(std::ceil(landed / 0.63f - 1e-4f)));
    }
}

TEST(ShipStepGoalTest, LandingWithFrameSetsRunsThemBackward) {
    const auto game = MakeGoalGame();
    // The class flag for frame sets. With it a landing plays the sets back toward the first one by
    // turning the step direction.
    game->scenario.ship_classes[testkit::kAiWarship].sprite_flags = 0x0002;
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 10.0f, 0.0f);
    Goal(ship, AiState::Land, -1, goalworld::kPlanet);
    // Moving too fast to land, so the ship stays in its landing goal for both steps and the second
    // one can change the direction.
    ship.vel_x = 1.0f;
    ship.set_index = 0;
    ship.set_step_direction = 1;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.set_step_direction, 1);  // the first set shows already
    // Away from the first set, the direction has to turn to -1 for the sets to run back to it.
    ship.set_index = 2;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.set_step_direction, -1);
}

TEST(ShipStepGoalTest, LaunchThenArriveThenIdle) {
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
    // With behaviour 0 the changes of goal seen below come from the goal machine alone.
    ship.ai_behavior_code = 0;  // no behaviour chooses a goal in between
    game::Ship_BeginLaunchFromStellar(*game, ship, goalworld::kPlanet);
    ASSERT_EQ(ship.ai_state_code, S(AiState::Launch));
    std::vector<std::int16_t> states = {ship.ai_state_code};
    // Stops at the first idle state, or after 400 steps if the ship gets stuck. The comparison of
    // the recorded goals then shows where.
    for (int step = 0; step < 400 && ship.ai_state_code != S(AiState::Idle); ++step) {
        game::Ship_StepAi(*game, ship, 0, 0.63f);
        game::Ship_UpdateMovement(*game, ship, game->scenario.ship_classes[testkit::kAiWarship], 0.63f);
        // Notes a goal only when it changes, so the list holds the order of the goals and not the
        // number of steps spent in each.
        if (states.back() != ship.ai_state_code) {
            states.push_back(ship.ai_state_code);
        }
    }
    EXPECT_EQ(states, (std::vector<std::int16_t>{S(AiState::Launch), S(AiState::Arrive), S(AiState::Idle)}));
    // It left the stellar along its heading.
    EXPECT_GT(std::hypot(ship.pos_x, ship.pos_y), 30.0f);
}

TEST(ShipTryGateTransitTest, ThroughAGateWithAWayBackTheShipLaunchesFromIt) {
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 800.0f, -400.0f);
    // The primary target 3, the leader, origin and grudge set here belong to the old system. They
    // hold real-looking values so that each one's clearing can be seen.
    Goal(ship, AiState::EnterStellar, 3, goalworld::kGate);
    ship.squad_leader_ship_slot = 7;
    ship.origin_stellar_id = 150;
    ship.grudge = 2;
    ship.vel_x = 3.0f;
    Ship& hunter = Other(*game, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f);
    // The hunter stays in the old system with the ship as its target. After the transit that slot
    // number would lead it to a ship it can no longer reach.
    Attack(hunter, kSelf);

    ASSERT_TRUE(game::Ship_TryGateTransit(*game, ship));
    EXPECT_EQ(ship.current_system_id, goalworld::kGateSystem);
    EXPECT_EQ(ship.squad_leader_ship_slot, -1);
    EXPECT_EQ(ship.origin_stellar_id, -1);
    EXPECT_EQ(ship.grudge, 0);
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
    // The second entry links back, not the first.
    EXPECT_EQ(ship.pos_x, -300.0f);
    EXPECT_EQ(ship.pos_y, 700.0f);
    EXPECT_EQ(ship.ai_state_code, S(AiState::Launch));
    // The gate it came out of becomes its secondary target, as the launch goal expects the stellar
    // there.
    EXPECT_EQ(ship.ai_secondary_target_slot, goalworld::kBackGate);
    EXPECT_EQ(ship.ai_desired_speed, -30.0f);
    EXPECT_EQ(ship.ai_maneuver_timer, 60.0f);
    EXPECT_EQ(ship.hyperspace_jump_timer, -1.0f);
    EXPECT_EQ(ship.vel_x, 0.0f);
    // Those it left behind forget it.
    EXPECT_EQ(hunter.primary_target_ship_slot, -1);
}

// With no gate linking back there is no place to launch from, so the ship comes in at the edge of
// the system like one that jumped.
TEST(ShipTryGateTransitTest, ThroughAGateWithoutAWayBackTheShipArrivesByHyperspace) {
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, -900.0f, 500.0f);
    Goal(ship, AiState::EnterStellar, -1, goalworld::kOneWayGate);
    ASSERT_TRUE(game::Ship_TryGateTransit(*game, ship));
    EXPECT_EQ(ship.current_system_id, goalworld::kDeadEndSystem);
    // The direction is not fixed, so the test checks the distance from the centre and derives the
    // rest from the position it finds.
    EXPECT_NEAR(std::hypot(ship.pos_x, ship.pos_y), game::Npc_ArrivalRadius(), 0.01f);
    // Heading 0 points to negative y, so the heading toward a point at offset (dx, dy) is
    // atan2(dx, -dy). For the centre the offset is (-x, -y), which gives atan2(-x, y).
    EXPECT_NEAR(ship.heading, std::atan2(-ship.pos_x, ship.pos_y), 1e-6f);
    EXPECT_NEAR(std::hypot(ship.vel_x, ship.vel_y), 50.0f, 1e-3f);
    // Heading for the centre.
    EXPECT_LT(ship.vel_x * ship.pos_x + ship.vel_y * ship.pos_y, 0.0f);
    EXPECT_EQ(ship.ai_state_code, S(AiState::Arrive));
    EXPECT_EQ(ship.hyperspace_jump_timer, -999.0f);
    EXPECT_EQ(ship.ai_secondary_target_slot, -1);
}

TEST(ShipTryGateTransitTest, GatesThatLeadNowhereRefuse) {
    // set_up breaks one condition of a transit that would otherwise succeed, so each case shows
    // that this condition alone is enough for a refusal.
    struct Case {
        const char* name;
        std::function<void(GameState&, Ship&)> set_up;
    };
    // Links and stellars are given by numbers that start at 128, while the tables start at 0. The
    // link to the own system is therefore written as 128 plus its index.
    const std::vector<Case> cases = {
        {"not going in", [](GameState&, Ship& s) { s.ai_state_code = S(AiState::Land); }},
        {"no stellar", [](GameState&, Ship& s) { s.ai_secondary_target_slot = -1; }},
        {"a stellar of another system", [](GameState&, Ship& s) { s.ai_secondary_target_slot = goalworld::kBackGate; }},
        {"an entry without a link", [](GameState&, Ship& s) { s.ai_secondary_target_slot = goalworld::kPlanet; }},
        {"a link to the own system",
         [](GameState& g, Ship&) { g.scenario.systems[testkit::kAiSystem].links[1] = 128 + testkit::kAiSystem; }},
        {"a link to a missing system",
         [](GameState& g, Ship&) { g.scenario.systems[goalworld::kGateSystem].present = false; }},
        {"a ship that cannot jump", [](GameState& g, Ship&) {
             // One below the 100 units of fuel that a jump takes. It is the class's tank that
             // counts here, so no amount in the ship's own tank would help.
             g.scenario.ship_classes[testkit::kAiWarship].max_fuel = 99;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGoalGame();
        Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 800.0f, -400.0f);
        Goal(ship, AiState::EnterStellar, -1, goalworld::kGate);
        c.set_up(*game, ship);
        // A copy of the whole ship, since a refusal must come before the first change. A half-done
        // transit would leave it without its leader or targets in the old system.
        const Ship before = ship;
        EXPECT_FALSE(game::Ship_TryGateTransit(*game, ship));
        EXPECT_EQ(ship, before);
    }
}

TEST(ShipStepGoalTest, EnteringAGateTakesTheSquadAlongThenTransits) {
    const auto game = MakeGoalGame();
    // The gate lies at (800, -400), so the ship is 40 px away, just outside the approach distance
    // of 37 px.
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 760.0f, -400.0f);
    ship.ai_behavior_code = 4;
    // The ship means to land. The first step finds that the stellar is a gate and changes the
    // goal, and it goes on flying toward it.
    Goal(ship, AiState::Land, -1, goalworld::kGate);
    Ship& escort = PlaceAiShip(*game, 6, testkit::kAiFighter, testkit::kAiNavy, 700.0f, -400.0f);
    // The escort follows the ship and holds values of its own that entering the gate must replace;
    // the stranger at the same place follows slot 3 and must be left alone.
    escort.squad_leader_ship_slot = kSelf;
    escort.ai_behavior_code = 6;
    escort.origin_stellar_id = 150;
    escort.primary_target_ship_slot = 0;
    Ship& stranger = PlaceAiShip(*game, 7, testkit::kAiFighter, testkit::kAiNavy, 700.0f, -400.0f);
    stranger.squad_leader_ship_slot = 3;

    // No sprite description is installed: the approach distance is 150 / 4 = 37 px.
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_state_code, S(AiState::EnterStellar));
    EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::GoToTarget));
    EXPECT_EQ(ship.ai_maneuver_timer, -1.0f);
    // 763 is exactly 37 px from the gate. From here on the ship stops and waits 16 units of time
    // before it goes through.
    ship.pos_x = 763.0f;
    ship.vel_x = 2.0f;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::EnterStellar));
    EXPECT_EQ(ship.ai_maneuver_timer, 16.0f);
    EXPECT_EQ(ship.vel_x, 0.0f);
    // The squad breaks up as its leader goes in: the escort becomes a ship of its own with
    // behaviour 3 and gets the same gate as its goal, so it follows through by itself.
    EXPECT_EQ(escort.squad_leader_ship_slot, -1);
    EXPECT_EQ(escort.ai_behavior_code, 3);
    EXPECT_EQ(escort.origin_stellar_id, -1);
    EXPECT_EQ(escort.grudge, -1);
    EXPECT_EQ(escort.primary_target_ship_slot, -1);
    EXPECT_EQ(escort.ai_secondary_target_slot, goalworld::kGate);
    EXPECT_EQ(escort.ai_state_code, S(AiState::EnterStellar));
    EXPECT_EQ(stranger.squad_leader_ship_slot, 3);

    int steps = 0;
    while (ship.current_system_id == testkit::kAiSystem && steps < 100) {
        goalworld::FlyOneStep(*game, ship, 0.63f);
        ++steps;
    }
    // 16 / 0.63 is 25.4, so the wait takes 26 steps, and the transit comes in the step after it
    // has run out.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(16.0f / 0.63f)) + 1);
    EXPECT_TRUE(ship.in_use);
    EXPECT_EQ(ship.current_system_id, goalworld::kGateSystem);
    EXPECT_EQ(ship.ai_state_code, S(AiState::Launch));
}

TEST(ShipStepGoalTest, AGateLeadingNowhereFreesTheSlot) {
    const auto game = MakeGoalGame();
    // Takes away the gate's link, so the transit is refused. A ship that has already gone in
    // cannot stay, and its slot is freed.
    game->scenario.systems[testkit::kAiSystem].links[1] = -1;
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 800.0f, -400.0f);
    Goal(ship, AiState::EnterStellar, -1, goalworld::kGate);
    ship.squad_leader_ship_slot = 12;
    Ship& hunter = Other(*game, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f);
    Attack(hunter, kSelf);
    // Starts the wait at the gate, which is then cut short by hand so that the next step tries the
    // transit.
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    ship.ai_maneuver_timer = 0.0f;  // the wait is over
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_FALSE(ship.in_use);
    // The leader is cleared along with the slot, or the next ship placed there could be taken for
    // a member of squad 12.
    EXPECT_EQ(ship.squad_leader_ship_slot, -1);
    EXPECT_EQ(hunter.primary_target_ship_slot, -1);
    // Losing the target this way ends the attack too, so the hunter does not go on fighting an
    // empty slot.
    EXPECT_EQ(hunter.ai_state_code, 0);
}

// Each case changes one thing from a start in which the player gets away: same speed, moving
// straight off, and no missile to catch it.
TEST(ShipTargetIsEscapingTest, ByMassCourseWeaponAndTurn) {
    struct Case {
        const char* name;
        std::function<void(GameState&, Ship&, Ship&)> set_up;
        bool escaping;
    };
    // The ship (a trader of mass 200 with a gun) at (300, 0); its target at the centre.
    const auto none = [](GameState&, Ship&, Ship&) {};
    const auto missile = [](GameState&, Ship& s, Ship&) { testkit::MountAiWeapon(s, testkit::kAiMissile); };
    const std::vector<Case> cases = {
        {"the player moving straight away, as fast", none, true},
        {"mass 99 does not chase", [](GameState& g, Ship&, Ship&) { g.scenario.ship_classes[testkit::kAiTrader].mass = 99; },
         false},
        {"mass 100 does", [](GameState& g, Ship&, Ship&) { g.scenario.ship_classes[testkit::kAiTrader].mass = 100; },
         true},
        {"a slower target is caught",
         [](GameState& g, Ship&, Ship&) { g.scenario.ship_classes[testkit::kAiPlayerHull].speed = 299.0f; }, false},
        {"moving 90 degrees off the line counts as away",
         [](GameState&, Ship&, Ship& t) {
             t.vel_x = 0.0f;
             // Straight up the screen, across the line between the ships. The difference of
             // exactly 90 degrees is the smallest that counts as moving away.
             t.vel_y = -5.0f;  // bearing 0 against 90 toward the ship
         },
         true},
        {"moving 89 degrees off the line does not",
         [](GameState&, Ship&, Ship& t) {
             // 1.5 degrees is cut to 1, which leaves 89 against the bearing of 90. Half a degree
             // of room keeps rounding from turning it into 0 or 2.
             const float r = 1.5f * 0.017453292f;  // bearing 1 (whole degrees) against 90
             t.vel_x = 5.0f * std::sin(r);
             t.vel_y = -5.0f * std::cos(r);
         },
         false},
        {"barely moving relative to the ship",
         [](GameState&, Ship& s, Ship&) { s.vel_x = -4.7f; }, false},
        {"a missile in reach: only a faster target escapes", missile, false},
        {"a missile in reach of a faster target",
         [&](GameState& g, Ship& s, Ship& t) {
             missile(g, s, t);
             // One above the speed of the ship. A missile in reach takes away the escape of a
             // target that is only as fast, but not of a faster one.
             g.scenario.ship_classes[testkit::kAiPlayerHull].speed = 301.0f;
         },
         true},
        {"a missile just reaching 0.8 D counts",
         [&](GameState& g, Ship& s, Ship& t) {
             missile(g, s, t);
             // 0.8 of 800000 is 640000, or 800 squared, so the missile's range of 800 just
             // suffices. Note that the factor is applied to the squared distance, not to the
             // distance.
             t.pos_x = -500.0f;  // D = 800^2 + 400^2 = 800000: the range squared is 0.8 D
             t.pos_y = 400.0f;
         },
         false},
        {"a missile short of 0.8 D does not",
         [&](GameState& g, Ship& s, Ship& t) {
             missile(g, s, t);
             t.pos_x = -500.0f;
             // One pixel more on y gives 800801, and 0.8 of that is 640640.8, just over the
             // squared range of 640000.
             t.pos_y = 401.0f;
         },
         true},
        {"a missile without rounds does not count",
         [&](GameState& g, Ship& s, Ship& t) {
             missile(g, s, t);
             // The launcher is still mounted, but without rounds it is passed over, and the case
             // falls back to speed and course.
             s.weapon_banks[testkit::kAiMissile].ammo = 0;
         },
         true},
        {"a target turning 3 degrees: the missile's turn does not matter",
         [&](GameState& g, Ship& s, Ship& t) {
             missile(g, s, t);
             // The hull's turn rate is ten times the degrees used here, so 30 means 3. At that
             // rate even a missile of turn 1 still counts.
             g.scenario.ship_classes[testkit::kAiPlayerHull].turn_rate = 30.0f;
             g.scenario.weapons[testkit::kAiMissile].value_106 = 1.0f;
         },
         false},
        {"a target turning 4 degrees outturns a missile of turn 2",
         [&](GameState& g, Ship& s, Ship& t) {
             missile(g, s, t);
             // A rate of 40 means 4 degrees, and from there the missile's own turn is compared. A
             // value of exactly 2 is not enough, while 2.1 in the next case is.
             g.scenario.ship_classes[testkit::kAiPlayerHull].turn_rate = 40.0f;
             g.scenario.weapons[testkit::kAiMissile].value_106 = 2.0f;
         },
         true},
        {"... but not one of turn 2.1",
         [&](GameState& g, Ship& s, Ship& t) {
             missile(g, s, t);
             g.scenario.ship_classes[testkit::kAiPlayerHull].turn_rate = 40.0f;
             g.scenario.weapons[testkit::kAiMissile].value_106 = 2.1f;
         },
         false},
        {"... nor one marked 0x0008",
         [&](GameState& g, Ship& s, Ship& t) {
             missile(g, s, t);
             g.scenario.ship_classes[testkit::kAiPlayerHull].turn_rate = 40.0f;
             g.scenario.weapons[testkit::kAiMissile].flags = 0x0008;
         },
         true},
        {"a ship that is not fleeing",
         [](GameState& g, Ship& s, Ship&) {
             Ship& other = Other(g, testkit::kAiTrader, testkit::kAiPirates, 0.0f, 0.0f);
             other.vel_x = -5.0f;
             // Another ship on the same course and as fast as the player in the first case. It
             // does not count as escaping unless fleeing is its goal; the player has no goal to
             // look at and is judged by movement alone.
             s.primary_target_ship_slot = kOther;
         },
         false},
        {"a fleeing ship",
         [](GameState& g, Ship& s, Ship&) {
             Ship& other = Other(g, testkit::kAiTrader, testkit::kAiPirates, 0.0f, 0.0f);
             other.vel_x = -5.0f;
             other.ai_state_code = S(AiState::Flee);
             s.primary_target_ship_slot = kOther;
         },
         true},
        {"a fleeing ship of another system",
         [](GameState& g, Ship& s, Ship&) {
             Ship& other = Other(g, testkit::kAiTrader, testkit::kAiPirates, 0.0f, 0.0f);
             other.vel_x = -5.0f;
             other.ai_state_code = S(AiState::Flee);
             // All else is as in the case before, so it is the other system that makes the answer
             // false.
             other.current_system_id = 4;
             s.primary_target_ship_slot = kOther;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGoalGame();
        // A rate of 20 means 2 degrees, below the point at which a missile's turn is compared, so
        // that rule stays out of the way unless a case raises the rate.
        game->scenario.ship_classes[testkit::kAiPlayerHull].turn_rate = 20.0f;
        Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiTrader, testkit::kAiNavy, 300.0f, 0.0f);
        ship.primary_target_ship_slot = 0;
        Ship& player = *game->player;
        player.vel_x = -5.0f;
        // Runs last, so a case may replace the target, its velocity or the class values set above.
        c.set_up(*game, ship, player);
        EXPECT_EQ(game::Ship_TargetIsEscaping(*game, ship), c.escaping);
    }
}

// Installs a small resource file with three sprite descriptions. The size cache outlives a single
// test, so it is emptied before and after each one; otherwise sizes and counts would carry over.
class StellarSpriteSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::QarnWriter core;
        // Graphic n is described by resource 1000 + n. 1007 is good, 1008 has a width of 0 and
        // 1009 is too short to be read, while 1010 is left out on purpose.
        core.Add(game::kSpinResourceType, 1007, kit::SpinWriter::Build(game::SpinSpec{9000, 0, 240, 240, 6, 6}))
            .Add(game::kSpinResourceType, 1008, kit::SpinWriter::Build(game::SpinSpec{9000, 0, 0, 240, 6, 6}))
            .Add(game::kSpinResourceType, 1009, std::vector<std::uint8_t>{1, 2, 3});
        install_.WriteCore(core.Build());
        // The root has to be set before the database is opened, so that it opens the file just
        // written.
        install_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        game::StellarSpriteSizeCache_ResetForTesting();
    }
    void TearDown() override { game::StellarSpriteSizeCache_ResetForTesting(); }

    testkit::TempInstallRoot install_;
};

TEST_F(StellarSpriteSizeTest, EachGraphicIsLookedUpOnceMissingOnesToo) {
    // The good description gives its own size. Each kind of unusable one gives 150, so callers
    // always have a size to divide.
    EXPECT_EQ(game::Stellar_SpriteSize(7), 240);
    EXPECT_EQ(game::Stellar_SpriteSize(8), 150);   // 0 wide
    EXPECT_EQ(game::Stellar_SpriteSize(9), 150);   // malformed
    EXPECT_EQ(game::Stellar_SpriteSize(10), 150);  // missing
    // Four graphics asked for and four lookups: a failed one is counted and remembered like any
    // other.
    EXPECT_EQ(game::StellarSpriteSizeCache_LookupCount(), 4);

    // A plug-in that now supplies or changes them is not seen: each was looked up once.
    kit::QarnWriter late;
    // Offers 64 for graphic 7, which was found before, and for graphic 10, which was not. Neither
    // answer may change.
    late.Add(game::kSpinResourceType, 1007, kit::SpinWriter::Build(game::SpinSpec{9000, 0, 64, 64, 6, 6}))
        .Add(game::kSpinResourceType, 1010, kit::SpinWriter::Build(game::SpinSpec{9000, 0, 64, 64, 6, 6}));
    game::ResourceDb::Instance().AddArchiveFile(install_.WritePlugin("late.rez", late.Build()));
    // Shows that the database does serve the new description. The old sizes below then come from
    // the cache and not from a plug-in that failed to load.
    ASSERT_TRUE(game::Resource_GetBytes(game::kSpinResourceType, 1010).has_value());
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(game::Stellar_SpriteSize(7), 240);
        EXPECT_EQ(game::Stellar_SpriteSize(10), 150);
    }
    EXPECT_EQ(game::StellarSpriteSizeCache_LookupCount(), 4);
    // Graphics outside the table have the default size and are never looked up.
    EXPECT_EQ(game::Stellar_SpriteSize(-1), 150);
    // 256 is the first number past the end of the table and -1 lies before its start. Both must be
    // caught before the table is read.
    EXPECT_EQ(game::Stellar_SpriteSize(256), 150);
    EXPECT_EQ(game::StellarSpriteSizeCache_LookupCount(), 4);
}

TEST_F(StellarSpriteSizeTest, TheApproachToAGateInThePlayersSystemIsAQuarterOfItsSprite) {
    const auto game = MakeGoalGame();
    // Stellar numbers start at 128 and the table at 0, hence the subtraction.
    game->scenario.stellars[goalworld::kGate - 128].graphic = 7;  // 240 px: 60 px
    // The gate is at x = 800, so 860 is exactly the 60 px at which the ship may go in. 861, tried
    // next, is one too far.
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 860.0f, -400.0f);
    Goal(ship, AiState::EnterStellar, -1, goalworld::kGate);
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::EnterStellar));
    ship.pos_x = 861.0f;
    // The first step has started the wait at the gate. Without clearing the mode and the timer the
    // second step would go on with that wait and not measure the distance again.
    ship.ai_control_mode = 0;
    ship.ai_maneuver_timer = 0.0f;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::GoToTarget));

    // Out of the player's system the sprite is not consulted.
    game->player->current_system_id = goalworld::kGateSystem;
    // The default size of 150 gives 150 / 4 = 37 whole pixels, so 837 is within the distance and
    // 838 is not, although the sprite of this gate would allow 60.
    ship.pos_x = 837.0f;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::EnterStellar));
    ship.ai_control_mode = 0;
    ship.ai_maneuver_timer = 0.0f;
    ship.pos_x = 838.0f;
    game::Ship_StepGoal(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::GoToTarget));
}

}  // namespace
