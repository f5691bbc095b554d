// The steering modes: each mode's commands by situation, the hyperspace departure timing, docking
// into a carrier's bay, the repair alongside a wreck, and the random draws of the dogfight, the
// attack run and coming alongside, replayed on a reference engine.
#include "ai/steering.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/formation.hpp"
#include "ai/ship_queries.hpp"
#include "ai/target_choice.hpp"
#include "flight/world_step.hpp"
#include "goal_world.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"

namespace {

using game::AiCode;
using game::AiControlMode;
using game::AiState;
using game::GameState;
using game::Ship;
using goalworld::MakeGoalGame;
using testkit::PlaceAiShip;

// The ship's mode field holds a plain 16-bit code, so the rows set and compare it through this
// conversion and not as the enum.
constexpr std::int16_t M(AiControlMode mode) {
    return AiCode(mode);
}
constexpr std::int16_t S(AiState state) {
    return AiCode(state);
}

// The parity and order of these slots matter in the dogfight tests: an even slot evades to the
// other side from an odd one, and a lower-numbered opponent is treated differently from a higher
// one.
constexpr std::int16_t kSelf = 6;
constexpr std::int16_t kOther = 9;
// Ships keep their heading in radians while the desired heading is in whole degrees, so each
// heading set here is multiplied by this factor.
constexpr float kRad = 0.017453292f;

// One situation and the commands expected after a single step. The setup receives the game as well
// as the ship, so that it can add targets, leaders or rocks before the step runs.
struct SteerRow {
    std::string name;
    std::function<void(GameState&, Ship&)> set_up;
    int heading;          // desired heading, whole degrees
    float thrust;         // thrust command
    float desired_speed;  // desired speed
    std::int16_t mode;    // mode afterwards
    // Left empty where the four commands above say it all; an empty std::function tests as false,
    // so the loop skips it.
    std::function<void(const GameState&, const Ship&)> check = nullptr;
};

// Sets the mode together with a heading that may be fractional. The rows choose the fraction so
// that the angle left to turn falls just inside or just outside a mode's alignment limit.
void Steer(Ship& s, AiControlMode mode, float heading_degrees) {
    s.ai_control_mode = M(mode);
    s.heading = heading_degrees * kRad;
}

// Fills only the primary target. Rows that steer by the secondary target set that slot themselves.
// The returned reference is the ship in slot kOther, for rows that want to change it further.
Ship& Target(GameState& g, Ship& s, float x, float y, std::int16_t government = testkit::kAiPirates) {
    Ship& other = PlaceAiShip(g, kOther, testkit::kAiWarship, government, x, y);
    s.primary_target_ship_slot = kOther;
    return other;
}

// Each row is one step from a fresh world, so no row depends on what another left behind. Expected
// thrusts and speeds are written as multiples of the measured a and s, while headings rely on the
// turn rate of 3.
TEST(ShipStepSteeringTest, EachModeBySituation) {
    // The warship: acceleration A, top speed S = 3 px/step and turn rate T = 3 degrees/step.
    const auto probe = MakeGoalGame();
    // Measured in a game of its own, so the placed warship does not linger in the worlds the rows
    // build.
    const game::ShipPerformance perf =
        goalworld::PerformanceOf(*probe, PlaceAiShip(*probe, kSelf, testkit::kAiWarship, testkit::kAiNavy, 0, 0));
    const float a = perf.acceleration;
    const float s = perf.top_speed;
    // These two stop the test early because the rows have the values worked into them: the wing
    // point at 15 * 3 = 45 px, and alignment limits such as T + 1 = 4, 3 T = 9 and 4 T = 12
    // degrees.
    ASSERT_FLOAT_EQ(s, 3.0f);
    ASSERT_FLOAT_EQ(perf.turn_rate, 3.0f);
    // The ship at (300, 0); headings in degrees (0 up, clockwise).
    const std::vector<SteerRow> rows = {
        {"none keeps the heading and no thrust", [](GameState&, Ship& x) { Steer(x, AiControlMode::None, 47.6f); },
         47, 0.0f, s, M(AiControlMode::None)},
        {"a coasting speed is kept",
         [](GameState&, Ship& x) {
             // The thrust of 3 and the raised trigger below stand for commands of an earlier step.
             // Both must come out as zero, which shows that the step clears them before the mode
             // acts, while the negative speed survives.
             Steer(x, AiControlMode::None, 0.0f);
             x.ai_desired_speed = -20.0f;
             x.ai_forward_thrust_cmd = 3.0f;
             x.ai_fire_trigger_latch = 1;
         },
         0, 0.0f, -20.0f, M(AiControlMode::None),
         [](const GameState&, const Ship& x) { EXPECT_EQ(x.ai_fire_trigger_latch, 0); }},
        {"brake when slow stops and lets go",
         [](GameState&, Ship& x) {
             Steer(x, AiControlMode::Brake, 10.0f);
             // Both components are small enough to count as stopped, so they shrink by 0.95, to
             // 0.323 and -0.19, and the mode falls back to None instead of asking for a turn.
             x.vel_x = 0.34f;
             x.vel_y = -0.2f;
         },
         10, 0.0f, s, M(AiControlMode::None),
         [](const GameState&, const Ship& x) {
             EXPECT_FLOAT_EQ(x.vel_x, 0.34f * 0.95f);
             EXPECT_FLOAT_EQ(x.vel_y, -0.2f * 0.95f);
         }},
        {"brake turns against the velocity and thrusts once aligned",
         [](GameState&, Ship& x) {
             Steer(x, AiControlMode::Brake, 3.5f);  // error 3.5 < T + 1
             x.vel_y = 5.0f;                       // moving down: brake by pointing up
         },
         0, a, s, M(AiControlMode::Brake)},
        {"brake at low speed thrusts half and bleeds the velocity",
         [](GameState&, Ship& x) {
             // At 1.5 px/step the ship is past the stopping case above but still slow: it gets
             // half thrust and its velocity drops to 1.5 * 0.94 = 1.41 in the same step.
             Steer(x, AiControlMode::Brake, 0.0f);
             x.vel_y = 1.5f;
         },
         0, 0.5f * a, s, M(AiControlMode::Brake),
         [](const GameState&, const Ship& x) { EXPECT_FLOAT_EQ(x.vel_y, 1.5f * 0.94f); }},
        {"brake not yet aligned turns only",
         [](GameState&, Ship& x) {
             // An error of 4.5 degrees lies beyond T + 1 = 4, so there is no thrust yet. The
             // velocity is compared exactly, since nothing may bleed it at 5 px/step.
             Steer(x, AiControlMode::Brake, 4.5f);
             x.vel_y = 5.0f;
         },
         0, 0.0f, s, M(AiControlMode::Brake), [](const GameState&, const Ship& x) { EXPECT_EQ(x.vel_y, 5.0f); }},
        {"brake while refuelling also bleeds the velocity",
         [](GameState&, Ship& x) {
             // At 90 degrees off there is no thrust, yet the refuelling state still bleeds to 5 *
             // 0.94 = 4.7. The scalar speed is a field apart from the velocity, so both are set
             // and both must shrink.
             Steer(x, AiControlMode::Brake, 90.0f);
             x.ai_state_code = S(AiState::Refuel);
             x.vel_y = 5.0f;
             x.speed = 5.0f;
         },
         0, 0.0f, s, M(AiControlMode::Brake), [](const GameState&, const Ship& x) {
             EXPECT_FLOAT_EQ(x.vel_y, 5.0f * 0.94f);
             EXPECT_FLOAT_EQ(x.speed, 5.0f * 0.94f);
         }},
        {"a barge brakes by reverse thrust",
         [](GameState&, Ship& x) {
             // The class has to change before the step. The barge keeps its heading of 90 instead
             // of turning to 0 against the motion, and the expected value uses the warship's a, so
             // the two classes must share one acceleration.
             x.ship_class_id = goalworld::kBargeClass;
             Steer(x, AiControlMode::Brake, 90.0f);
             x.vel_y = 5.0f;
         },
         90, -0.5f * a, s, M(AiControlMode::Brake)},
        {"to a stellar near by: a quarter of the top speed",
         [](GameState&, Ship& x) {
             // The planet lies to the left, hence 270. From 300 px the speed is held to 0.25 * 3 =
             // 0.75 px/step; the next row moves the ship out to 500 px, where the desired speed
             // becomes 0, meaning no limit.
             Steer(x, AiControlMode::GoToTarget, 270.0f);
             x.ai_secondary_target_slot = goalworld::kPlanet;
         },
         270, a, 0.25f * s, M(AiControlMode::GoToTarget)},
        {"to a stellar far off: no limit",
         [](GameState&, Ship& x) {
             // Three degrees off still counts as aligned here, so the ship thrusts in the same
             // step in which it corrects to 270.
             Steer(x, AiControlMode::GoToTarget, 273.0f);
             x.ai_secondary_target_slot = goalworld::kPlanet;
             x.pos_x = 500.0f;
         },
         270, a, 0.0f, M(AiControlMode::GoToTarget)},
        {"to the player, not yet aligned",
         [](GameState&, Ship& x) {
             Steer(x, AiControlMode::GoToTarget, 90.0f);
             // The secondary slot can name a stellar, a ship or, as 0, the player. The ship points
             // straight away from the player, so it is only told to turn and the top speed stays
             // as the desired speed.
             x.ai_secondary_target_slot = 0;
         },
         270, 0.0f, s, M(AiControlMode::GoToTarget)},
        {"to a ship",
         [](GameState& g, Ship& x) {
             Steer(x, AiControlMode::GoToTarget, 180.0f);
             PlaceAiShip(g, kOther, testkit::kAiTrader, -1, 300.0f, 900.0f);
             x.ai_secondary_target_slot = kOther;
         },
         180, a, 0.0f, M(AiControlMode::GoToTarget)},
        {"fly outward from the centre",
         [](GameState&, Ship& x) { Steer(x, AiControlMode::FlyOutward, 92.9f); }, 90, a, 0.0f,
         M(AiControlMode::FlyOutward)},
        {"flee away from the target, turrets in the fight",
         [](GameState& g, Ship& x) {
             // With the target on the left, away from it is 90, which the ship already faces, so
             // it thrusts at once. The trigger is raised although the nose points away from the
             // target.
             Steer(x, AiControlMode::FleeTarget, 90.0f);
             x.ai_state_code = S(AiState::Flee);
             Target(g, x, 200.0f, 0.0f);
         },
         90, a, 0.0f, M(AiControlMode::FleeTarget),
         [](const GameState&, const Ship& x) { EXPECT_EQ(x.ai_fire_trigger_latch, 1); }},
        {"a ship hostile to the player turns on a near pursuer",
         [](GameState& g, Ship& x) {
             // The target is 0 px off sideways and 500 px off below, and closeness on the one axis
             // is enough to switch the mode. This step's heading and thrust are still those of the
             // flight: straight up, away from the target.
             Steer(x, AiControlMode::FleeTarget, 0.0f);
             x.hostile_to_player = true;
             Target(g, x, 300.0f, 500.0f);  // near on one axis
         },
         0, a, 0.0f, M(AiControlMode::AttackRun)},
        {"fire from range aligned within 3 T: guns and thrust",
         [](GameState& g, Ship& x) {
             // The target is straight up, so the error is 8.5 degrees, just under 3 T = 9. The
             // next row's 11.5 lies between 9 and 4 T = 12, where the ship still thrusts but holds
             // its guns.
             Steer(x, AiControlMode::AttackFromRange, 8.5f);
             Target(g, x, 300.0f, -500.0f);
         },
         0, a, 0.0f, M(AiControlMode::AttackFromRange),
         [](const GameState&, const Ship& x) { EXPECT_EQ(x.ai_fire_trigger_latch, 1); }},
        {"fire from range aligned within 4 T: thrust only",
         [](GameState& g, Ship& x) {
             Steer(x, AiControlMode::AttackFromRange, 11.5f);
             Target(g, x, 300.0f, -500.0f);
             x.weapon_banks[testkit::kAiMissile] = {};  // nothing guided to launch
         },
         0, a, 0.0f, M(AiControlMode::AttackFromRange),
         [](const GameState&, const Ship& x) { EXPECT_EQ(x.ai_fire_trigger_latch, 0); }},
        {"fire from range: a hostile ship on a far target ahead makes an attack run",
         [](GameState& g, Ship& x) {
             // The ship already points at the target, so heading and thrust are the same as for
             // firing from range; only the mode for the next step changes.
             Steer(x, AiControlMode::AttackFromRange, 135.0f);
             x.hostile_to_player = true;
             Target(g, x, 400.0f, 100.0f);  // 100 px out on both axes, bearing 135
         },
         135, a, 0.0f, M(AiControlMode::AttackRun)},
        {"arrival brake sets the coast speed",
         [](GameState&, Ship& x) { Steer(x, AiControlMode::ArrivalBrake, 0.0f); }, 0, -1.165f, -50.0f,
         M(AiControlMode::ArrivalBrake)},
        {"arrival brake keeps a negative coast speed, even disabled",
         [](GameState&, Ship& x) {
             Steer(x, AiControlMode::ArrivalBrake, 0.0f);
             // A coast speed that is already negative stays at -30 and is not replaced by the -50
             // of the row above. The thrust is a fixed -1.165, not a multiple of a, and the low
             // armour that disables the ship does not cancel it.
             x.ai_desired_speed = -30.0f;
             x.armor = 100.0f;
         },
         0, -1.165f, -30.0f, M(AiControlMode::ArrivalBrake)},
        {"a disabled ship does not dogfight",
         [](GameState& g, Ship& x) {
             // The target is only 100 px off and would be fought by a sound ship. Disabled, this
             // one keeps its heading of 20, gives no thrust and leaves the trigger down.
             Steer(x, AiControlMode::Dogfight, 20.0f);
             Target(g, x, 300.0f, -100.0f);
             x.armor = 100.0f;
         },
         20, 0.0f, s, M(AiControlMode::Dogfight),
         [](const GameState&, const Ship& x) { EXPECT_EQ(x.ai_fire_trigger_latch, 0); }},
        {"intercept far off heads straight for the target",
         [](GameState& g, Ship& x) {
             Steer(x, AiControlMode::Intercept, 0.0f);
             // At 201 px the target counts as far and the ship steers straight at it; the two rows
             // below use 50 px, where the velocity decides instead.
             Target(g, x, 300.0f, -201.0f);
         },
         0, a, 0.0f, M(AiControlMode::Intercept)},
        {"intercept near with the drift steered out",
         [](GameState& g, Ship& x) {
             // The wanted velocity less the drift is (-3, -3), which bears 315. That is 45 degrees
             // from the present heading, so the ship turns without thrusting.
             Steer(x, AiControlMode::Intercept, 0.0f);
             Target(g, x, 300.0f, -50.0f);
             x.vel_x = 3.0f;  // drifting right: E = (0, -3) - (3, 0) points up-left
         },
         315, 0.0f, s, M(AiControlMode::Intercept)},
        {"intercept near, on course, keeps the heading",
         [](GameState& g, Ship& x) {
             Steer(x, AiControlMode::Intercept, 40.0f);
             Target(g, x, 300.0f, -50.0f);
             // The velocity already points at the target, so there is no sideways drift to remove.
             // The heading stays at 40 instead of turning to 0, and the ship still thrusts.
             x.vel_y = -1.0f;
         },
         40, a, 0.0f, M(AiControlMode::Intercept)},
        {"approach within 100 px slows to half speed; the secondary when no primary",
         [](GameState& g, Ship& x) {
             Steer(x, AiControlMode::Approach, 0.0f);
             // Placed without going through Target, so the primary slot stays unset and the
             // secondary one must be used. At 60 px the speed is held to 0.5 * 3 = 1.5 px/step.
             PlaceAiShip(g, kOther, testkit::kAiTrader, -1, 300.0f, -60.0f);
             x.ai_secondary_target_slot = kOther;
         },
         0, a, 0.5f * s, M(AiControlMode::Approach)},
        {"stop and fire while slow aims and shoots",
         [](GameState& g, Ship& x) {
             Steer(x, AiControlMode::StopAndFire, 0.0f);
             Target(g, x, 300.0f, -300.0f);
             // Slow enough to aim: the drift shrinks to 0.3 * 0.95 = 0.285 while the ship points
             // at the target and fires. At 2 px/step, in the next row, braking comes before
             // aiming.
             x.vel_x = 0.3f;
         },
         0, 0.0f, s, M(AiControlMode::StopAndFire),
         [](const GameState&, const Ship& x) {
             EXPECT_FLOAT_EQ(x.vel_x, 0.3f * 0.95f);
             EXPECT_EQ(x.ai_fire_trigger_latch, 1);
         }},
        {"stop and fire while moving brakes against the velocity",
         [](GameState& g, Ship& x) {
             // The motion is to the right, so braking asks for 270 although the target is straight
             // up. The ship already faces that way, so it thrusts in this step.
             Steer(x, AiControlMode::StopAndFire, 270.0f);
             Target(g, x, 300.0f, -300.0f);
             x.vel_x = 2.0f;
         },
         270, a, s, M(AiControlMode::StopAndFire)},
        {"a barge stopping while moving reverses",
         [](GameState& g, Ship& x) {
             // Unlike the plain brake, which gives a barge half reverse thrust, stopping to fire
             // uses the full -a. The heading stays at 0 instead of swinging round to 270.
             x.ship_class_id = goalworld::kBargeClass;
             Steer(x, AiControlMode::StopAndFire, 0.0f);
             Target(g, x, 300.0f, -300.0f);
             x.vel_x = 2.0f;
         },
         0, -a, s, M(AiControlMode::StopAndFire)},
        {"evade: full thrust on the evade heading, back to the dogfight once aligned",
         [](GameState& g, Ship& x) {
             Steer(x, AiControlMode::Evade, 130.0f);
             // The held heading is in whole degrees. Being 8 degrees off counts as aligned and
             // ends the evasion, while the 10 degrees of the next row keep it going.
             x.held_heading = 138;
             Target(g, x, 300.0f, -300.0f);
         },
         138, 1.5f * a, 0.0f, M(AiControlMode::Dogfight)},
        {"evade not yet aligned goes on",
         [](GameState& g, Ship& x) {
             Steer(x, AiControlMode::Evade, 120.0f);
             x.held_heading = 130;
             Target(g, x, 300.0f, -300.0f);
         },
         130, 1.5f * a, 0.0f, M(AiControlMode::Evade)},
        {"a barge evades until the target is 165 px away",
         [](GameState& g, Ship& x) {
             x.ship_class_id = goalworld::kBargeClass;
             Steer(x, AiControlMode::Evade, 130.0f);
             // The barge is already exactly on its evade heading, which would end the evasion for
             // the warship above. Only the distance of 160 px keeps it evading, firing as it goes.
             x.held_heading = 130;
             Target(g, x, 300.0f, -160.0f);
         },
         130, 1.5f * a, 0.0f, M(AiControlMode::Evade),
         [](const GameState&, const Ship& x) { EXPECT_EQ(x.ai_fire_trigger_latch, 1); }},
        {"a barge evading a target 166 px away dogfights again",
         [](GameState& g, Ship& x) {
             x.ship_class_id = goalworld::kBargeClass;
             Steer(x, AiControlMode::Evade, 130.0f);
             x.held_heading = 130;
             // Six pixels farther than in the row above and otherwise the same, so the return to
             // the dogfight can only come from the distance.
             Target(g, x, 300.0f, -166.0f);
         },
         130, 1.5f * a, 0.0f, M(AiControlMode::Dogfight)},
        {"attack run near the target fires and dogfights",
         [](GameState& g, Ship& x) {
             // At 100 px the run is over: this step still commands 2.75 a and 1.8 * 3 = 5.4
             // px/step with the trigger raised, and the mode then changes for the next step.
             Steer(x, AiControlMode::AttackRun, 0.0f);
             Target(g, x, 300.0f, -100.0f);
         },
         0, 2.75f * a, 1.8f * s, M(AiControlMode::Dogfight),
         [](const GameState&, const Ship& x) { EXPECT_EQ(x.ai_fire_trigger_latch, 1); }},
        {"the wing point lies 15 S ahead of the wing leader",
         [](GameState& g, Ship& x) {
             // The ship is at 300 and the point at 245, so the wanted heading is 270. Being 20
             // degrees off does not hold back the thrust, a much wider limit than the brake's 4
             // degrees.
             Steer(x, AiControlMode::WingPoint, 250.0f);
             Ship& leader = PlaceAiShip(g, 2, testkit::kAiWarship, testkit::kAiNavy, 200.0f, 0.0f);
             leader.heading = 90.0f * kRad;  // its point: 45 px to its right, (245, 0)
             x.trail_target_slot = 2;
         },
         270, a, s, M(AiControlMode::WingPoint)},
        {"no wing leader: no wing point",
         [](GameState&, Ship& x) {
             Steer(x, AiControlMode::WingPoint, 0.0f);
             // The slot is named but no leader is placed in it. The mode must then drop to None,
             // or the ship would go on steering by an empty slot.
             x.trail_target_slot = 2;
         },
         0, 0.0f, s, M(AiControlMode::None)},
        {"to the rock", [](GameState& g, Ship& x) {
             // As with the wing point, 15 degrees off the wanted 180 still allows full thrust.
             Steer(x, AiControlMode::GoToAsteroid, 195.0f);
             g.asteroids[0].in_use = true;
             g.asteroids[0].x = 300.0f;
             g.asteroids[0].y = 500.0f;
         },
         180, a, s, M(AiControlMode::GoToAsteroid)},
        {"scoop done", [](GameState&, Ship& x) { Steer(x, AiControlMode::ScoopDone, 0.0f); }, 0, 0.0f, s,
         M(AiControlMode::None)},
        {"bombarding aims at the stellar and drops a bomb",
         [](GameState&, Ship& x) {
             Steer(x, AiControlMode::BombardStellar, 280.0f);
             x.ai_secondary_target_slot = goalworld::kPlanet;
             // The bomb has to be mounted for the step to select its bank. The ship is 10 degrees
             // off the stellar and drops the bomb all the same, since it does not need to point at
             // the target.
             testkit::MountAiWeapon(x, testkit::kAiBomb);
         },
         270, 0.0f, 0.0f, M(AiControlMode::BombardStellar),
         [](const GameState&, const Ship& x) {
             EXPECT_EQ(x.ai_fire_trigger_latch, 1);
             EXPECT_EQ(x.active_weapon_bank_slot, testkit::kAiBomb);
         }},
        {"a disabled bomber only stops",
         [](GameState&, Ship& x) {
             Steer(x, AiControlMode::BombardStellar, 280.0f);
             x.ai_secondary_target_slot = goalworld::kPlanet;
             testkit::MountAiWeapon(x, testkit::kAiBomb);
             // The bomb is mounted as in the row above, so the low armour alone explains why the
             // heading stays at 280 and the trigger stays down. The desired speed of 0 is still
             // set.
             x.armor = 100.0f;
         },
         280, 0.0f, 0.0f, M(AiControlMode::BombardStellar),
         [](const GameState&, const Ship& x) { EXPECT_EQ(x.ai_fire_trigger_latch, 0); }},
        {"entering a stellar is held by the goal",
         [](GameState&, Ship& x) {
             Steer(x, AiControlMode::EnterStellar, 33.0f);
             // The velocity is there to show that this mode commands neither a brake nor a turn,
             // and the mode itself stays for the goal code to end.
             x.vel_x = 1.0f;
         },
         33, 0.0f, s, M(AiControlMode::EnterStellar)},
    };
    for (const SteerRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new game for every row keeps added ships, rocks and changed classes from leaking into
        // the next one.
        const auto game = MakeGoalGame();
        Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 0.0f);
        // Runs after the ship is placed, so a setup can override what PlaceAiShip gave it, such as
        // class, position or armour.
        row.set_up(*game, ship);
        game::Ship_StepSteering(*game, ship, 0.63f);
        // The desired heading is cut down to whole degrees, not rounded: a kept heading of 47.6 is
        // expected as 47.
        EXPECT_EQ(ship.ai_desired_heading, row.heading);
        EXPECT_FLOAT_EQ(ship.ai_forward_thrust_cmd, row.thrust);
        EXPECT_FLOAT_EQ(ship.ai_desired_speed, row.desired_speed);
        EXPECT_EQ(ship.ai_control_mode, row.mode);
        if (row.check) {
            row.check(*game, ship);
        }
    }
}

// The blocks share one pair of ships and build on each other. The matching rows leave the ship at
// exactly the partner's velocity, which the inspection and position blocks need in order to start
// out matched.
TEST(ShipStepSteeringTest, VelocityAndPositionMatching) {
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 0.0f);
    Ship& partner = PlaceAiShip(*game, kOther, testkit::kAiTrader, -1, 300.0f, -100.0f);
    const float a = goalworld::PerformanceOf(*game, ship).acceleration;
    partner.vel_x = 1.0f;
    partner.heading = 100.3f * kRad;
    ship.ai_secondary_target_slot = kOther;

    // Matching velocity, still 3 px/step too fast to the right: turn against it and blend in.
    ship.ai_control_mode = M(AiControlMode::MatchVelocity);
    // Against the partner's 1 px/step this leaves 3 too many. Only that difference shrinks, to
    // 0.94 * 3 = 2.82, and the partner's 1 is added back, giving 3.82.
    ship.vel_x = 4.0f;
    ship.heading = 270.0f * kRad;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(ship.ai_desired_heading, 270);
    EXPECT_FLOAT_EQ(ship.ai_forward_thrust_cmd, 0.66f * a);
    EXPECT_FLOAT_EQ(ship.ai_desired_speed, 0.0f);
    EXPECT_FLOAT_EQ(ship.vel_x, 0.94f * 3.0f + 1.0f);  // |Dy| = 0 <= 1.75
    EXPECT_FLOAT_EQ(ship.vel_y, 0.0f);

    // Matched: the partner's velocity; the heading follows by one degree, or at once beyond
    // 25 / skill degrees.
    struct Row {
        float own;
        float skill;
        int heading;
    };
    // The partner faces 100. From 90.3 or 110.3 the gap of 10 is below 25, so the heading moves by
    // one, to 91 or 109. From 70.3 the gap of 30 jumps to 100. At skill 2 the limit is 12.5, so
    // 80.3 jumps too, while skill 0 must not break the division and gives 81.
    for (const Row& row : {Row{90.3f, 1.0f, 91}, Row{110.3f, 1.0f, 109}, Row{100.6f, 1.0f, 100},
                           Row{70.3f, 1.0f, 100}, Row{80.3f, 2.0f, 100}, Row{80.3f, 0.0f, 81}}) {
        SCOPED_TRACE(row.own);
        // Set again for every row because the step replaces the velocity. A mismatch of 0.2 and
        // 0.3 is small enough to count as matched, after which the partner's values are taken over
        // exactly.
        ship.vel_x = 1.2f;
        ship.vel_y = 0.3f;
        ship.heading = row.own * kRad;
        ship.variation_factor = row.skill;
        game::Ship_StepSteering(*game, ship, 0.63f);
        EXPECT_EQ(ship.ai_desired_heading, row.heading);
        EXPECT_EQ(ship.vel_x, 1.0f);
        EXPECT_EQ(ship.vel_y, 0.0f);
    }
    // Back to 1, since the last row left the skill at 0 and the blocks below go on with the same
    // ship.
    ship.variation_factor = 1.0f;

    // Inspecting: the ship also closes on the point 48 px off the partner's quarter.
    ship.ai_state_code = S(AiState::Inspect);
    ship.heading = 100.3f * kRad;
    // From the origin the partner's quarter is to the right and above. Each axis moves by the full
    // step on its own, so the path is diagonal however different the two distances are.
    ship.pos_x = 0.0f;
    ship.pos_y = 0.0f;
    const float step = a * 10.0f * 0.63f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_FLOAT_EQ(ship.pos_x, step);
    EXPECT_FLOAT_EQ(ship.pos_y, -step);

    // Matching position, matched and farther than 3 px: one step's pixel toward the partner.
    ship.ai_state_code = S(AiState::Board);
    ship.ai_control_mode = M(AiControlMode::MatchPosition);
    // The partner is 100 px straight above, so only y moves: one pixel times the 0.63 step. The x
    // difference is zero and must not cause any jitter.
    ship.pos_x = 300.0f;
    ship.pos_y = 0.0f;
    ship.speed = 2.0f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(ship.ai_desired_heading, 100);
    EXPECT_EQ(ship.speed, 0.0f);
    EXPECT_FLOAT_EQ(ship.pos_x, 300.0f);
    EXPECT_FLOAT_EQ(ship.pos_y, -0.63f);

    // A barge not yet matched only slows down.
    ship.ship_class_id = goalworld::kBargeClass;
    // Two px/step faster than the partner, so not matched. The velocity must stay at 3, as the
    // barge neither blends it nor turns, and only the scalar speed falls.
    ship.vel_x = 3.0f;
    // So small that one step's slowing would take it below zero; the expected 0 shows that it
    // stops there.
    ship.speed = 0.01f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(ship.ai_forward_thrust_cmd, 0.0f);
    EXPECT_EQ(ship.ai_desired_speed, 0.0f);
    EXPECT_EQ(ship.speed, 0.0f);
    EXPECT_EQ(ship.vel_x, 3.0f);
}

TEST(ShipStepSteeringTest, AlongsideTheLatchAndTheWaitAreDrawn) {
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiPirates, 300.0f, 0.0f);
    // Only 2 and 3 px off, which is close enough to count as alongside, and with armour low enough
    // to be a wreck.
    Ship& wreck = PlaceAiShip(*game, kOther, testkit::kAiTrader, -1, 302.0f, -3.0f);
    wreck.armor = 10.0f;
    ship.ai_state_code = S(AiState::Board);
    ship.ai_control_mode = M(AiControlMode::MatchPosition);
    ship.ai_secondary_target_slot = kOther;
    // A copy of the engine taken before the step. Replaying the expected draw on it and comparing
    // the two engines shows that the step drew this and nothing else, in kind and number.
    std::mt19937 reference = game->random;
    const int wait = game::Random_UniformInRange(reference, 0, 79);
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(game->random, reference);
    EXPECT_TRUE(wreck.boarded_target_latch);
    // The wait is 100 plus the draw from 0 to 79, so it lies between 100 and 179.
    EXPECT_EQ(ship.ai_maneuver_timer, 100.0f + static_cast<float>(wait));

    // While the wait runs nothing is drawn again; leaving after boarding never latches.
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(game->random, reference);
    // With the wait over and the latch cleared, a boarding ship could latch again. The state is
    // now the only thing that prevents both the latch and the draw.
    ship.ai_maneuver_timer = 0.0f;
    wreck.boarded_target_latch = false;
    ship.ai_state_code = S(AiState::LeaveAfterBoarding);
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(game->random, reference);
    EXPECT_FALSE(wreck.boarded_target_latch);
}

TEST(ShipStepSteeringTest, ARepairStopsAtTheDisablingThresholdAndSparesDerelicts) {
    struct Row {
        const char* name;
        float armor;
        bool derelict;
        bool mission_rescue;
        float after;
    };
    // 600 armour: disabled below a third, so 200 is the least sound whole amount from 100.
    const std::vector<Row> rows = {
        {"a wreck is raised to the threshold", 100.0f, false, false, 200.0f},
        {"whole points from a fraction", 100.5f, false, false, 200.5f},
        {"a sound ship is left as it is", 250.0f, false, false, 250.0f},
        {"a derelict is never repaired", 100.0f, true, false, 100.0f},
        {"a ship a mission keeps disabled is not repaired", 100.0f, false, true, 100.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto game = MakeGoalGame();
        // The derelict case hangs on the partner's government, so the flag is set there and the
        // partner below is placed under that same government.
        if (row.derelict) {
            game->scenario.governments[testkit::kAiHunters].flags_primary |= 0x0800;
        }
        Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 0.0f);
        Ship& partner = PlaceAiShip(*game, kOther, testkit::kAiTrader, row.derelict ? testkit::kAiHunters : -1,
                                    300.0f, 1.0f);
        partner.armor = row.armor;
        // Latched beforehand in every row, because the step has to release the latch even where it
        // leaves the armour alone.
        partner.boarded_target_latch = true;
        if (row.mission_rescue) {
            // Three things must agree on slot 3 for the mission to hold the ship disabled: an
            // active status, the slot's goal and the partner's own link to it.
            game->mission_status[3].active = true;
            game->mission_slots[3].ship_goal = 5;
            partner.mission_fleet_slot = 3;
        }
        ship.ai_state_code = S(AiState::Assist);
        ship.ai_control_mode = M(AiControlMode::MatchPosition);
        ship.ai_secondary_target_slot = kOther;
        // Below 100, so the repair is due in this step. The last block uses 101 to show the other
        // side of that limit.
        ship.ai_maneuver_timer = 60.0f;
        game::Ship_StepSteering(*game, ship, 0.63f);
        EXPECT_FALSE(partner.boarded_target_latch);
        EXPECT_FLOAT_EQ(partner.armor, row.after);
        if (!row.derelict && !row.mission_rescue) {
            EXPECT_FALSE(game::Ship_IsDisabled(*game, partner));
            // Taking one point away shows that the repair stopped at the least amount. A repaired
            // partner falls from 200 to 199, or from 200.5 to 199.5, and is disabled again, while
            // the sound one at 249 is not.
            partner.armor -= 1.0f;
            EXPECT_EQ(game::Ship_IsDisabled(*game, partner), row.armor < 200.0f);
        }
    }

    // Above 100 steps of waiting the partner is only latched, not yet repaired.
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 0.0f);
    Ship& partner = PlaceAiShip(*game, kOther, testkit::kAiTrader, -1, 300.0f, 1.0f);
    partner.armor = 100.0f;
    partner.boarded_target_latch = true;
    ship.ai_state_code = S(AiState::Assist);
    ship.ai_control_mode = M(AiControlMode::MatchPosition);
    ship.ai_secondary_target_slot = kOther;
    // Just above 100, so the partner keeps both its latch and its damage.
    ship.ai_maneuver_timer = 101.0f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_TRUE(partner.boarded_target_latch);
    EXPECT_EQ(partner.armor, 100.0f);
}

TEST(ShipStepSteeringTest, AJumpLeavesAfterTheHyperspaceSoundScaledBySpeedAndClass) {
    struct Row {
        std::uint32_t multiplier;
        float size_factor;
        std::int64_t ticks;
    };
    // The sound lasts 350 ticks: the ship leaves once the ticks since the stamp, times 1 / the
    // multiplier, reach 350 / F.
    for (const Row& row : {Row{1, 1.0f, 350}, Row{2, 1.0f, 700}, Row{1, 1.3f, 270}, Row{2, 1.3f, 539}}) {
        // The four waits follow from rounding up to a whole tick: 350 / 1, then 350 * 2 = 700, 350
        // / 1.3 = 269.2 giving 270, and twice that quotient, 538.5, giving 539.
        SCOPED_TRACE(testing::Message() << "multiplier " << row.multiplier << ", F " << row.size_factor);
        const auto game = MakeGoalGame();
        game->gameplay_speed_multiplier = row.multiplier;
        // Both entries are equal, so the result does not depend on which of the two sounds the
        // step reads.
        game->hyperspace_sound_ticks = {350, 350};
        game->scenario.ship_classes[testkit::kAiWarship].size_factor = row.size_factor;
        game->tick_60hz = 5000;
        // The bearing of (1200, -900) from the centre is 53.13 degrees, which is where the 53
        // below comes from.
        Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 1200.0f, -900.0f);
        ship.ai_state_code = S(AiState::Depart);
        ship.ai_control_mode = M(AiControlMode::Jump);
        // Already above zero, so the jump counts as under way and the step only adds its 0.63,
        // where a fresh start would stamp the tick anew.
        ship.hyperspace_jump_timer = 4.0f;
        ship.jump_run_start_tick = 9000;  // a stamp in the future is lowered to now
        Ship& hunter = PlaceAiShip(*game, kOther, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f);
        hunter.ai_state_code = S(AiState::Attack);
        // Aims at the departing ship, to check that leaving also clears the targets other ships
        // have on that slot; otherwise the hunter would chase an empty one.
        hunter.primary_target_ship_slot = kSelf;

        game::Ship_StepSteering(*game, ship, 0.63f);
        EXPECT_EQ(ship.jump_run_start_tick, 5000);
        EXPECT_FLOAT_EQ(ship.hyperspace_jump_timer, 4.63f);
        EXPECT_EQ(ship.ai_desired_heading, 53);  // straight out from the centre
        // The bound ends the loop if the ship fails to leave; the tick count below then fails
        // instead of the test hanging.
        while (ship.in_use && game->tick_60hz < 10000) {
            // The clock moves before the step, so the difference counted below is exactly the
            // number of ticks that had passed when the ship left.
            ++game->tick_60hz;
            game::Ship_StepSteering(*game, ship, 0.63f);
        }
        EXPECT_EQ(static_cast<std::int64_t>(game->tick_60hz) - 5000, row.ticks);
        EXPECT_FALSE(ship.in_use);
        EXPECT_EQ(ship.current_system_id, -1);
        EXPECT_EQ(ship.hyperspace_jump_timer, 0.0f);
        EXPECT_EQ(ship.ai_forward_thrust_cmd, 0.0f);
        EXPECT_EQ(ship.ai_desired_speed, 0.0f);
        EXPECT_EQ(hunter.primary_target_ship_slot, -1);
    }

    // A jump that starts stamps the tick; the stamp keeps its meaning past 2^31 ticks.
    const auto game = MakeGoalGame();
    // This is 2^31 + 16, which turns negative in a signed stamp. Compared as a signed number it
    // would look nothing like the current tick, so the elapsed time must be taken in unsigned
    // arithmetic.
    game->tick_60hz = 0x80000010u;
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 1200.0f, -900.0f);
    ship.ai_control_mode = M(AiControlMode::Jump);
    game::Ship_StepSteering(*game, ship, 0.63f);
    // Starting gives 1 and the same step adds 0.63, so the start does not use up a step of its
    // own.
    EXPECT_FLOAT_EQ(ship.hyperspace_jump_timer, 1.63f);
    // One tick short of the 350 that the game's own defaults give here, so the ship has to be
    // still present; the single tick added further down lets it go.
    game->tick_60hz += 349;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_TRUE(ship.in_use);
    EXPECT_EQ(static_cast<std::uint32_t>(ship.jump_run_start_tick), 0x80000010u);
    ++game->tick_60hz;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_FALSE(ship.in_use);
}

// One follower is led through the phases of its leader's jump in order. Timers and headings carry
// over between the blocks, so each block resets only what the one before it would spoil.
TEST(ShipStepSteeringTest, FollowingALeaderIntoItsJump) {
    const auto game = MakeGoalGame();
    Ship& leader = PlaceAiShip(*game, 2, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiFighter, testkit::kAiNavy, 40.0f, 40.0f);
    ship.ai_behavior_code = 6;
    ship.squad_leader_ship_slot = 2;
    ship.ai_state_code = S(AiState::FollowLeaderJump);
    ship.ai_control_mode = M(AiControlMode::FollowIntoJump);
    leader.heading = 50.3f * kRad;
    // Velocity and engine glow are given values the follower would not have by itself, so finding
    // them there shows that they were copied.
    leader.vel_x = 1.5f;
    leader.engine_glow_steps = 17;
    // Checked only in the lined-up block, where the follower takes over the destination.
    leader.ai_secondary_target_slot = 133;

    // The leader not yet jumping: fly with it.
    leader.hyperspace_jump_timer = 1.0f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(ship.ai_desired_heading, 50);
    EXPECT_EQ(ship.vel_x, 1.5f);
    EXPECT_EQ(ship.engine_glow_steps, 17);

    // Jumping but still turning by more than the fighter turns in a step: take its course and wait.
    const float t = goalworld::PerformanceOf(*game, ship).turn_rate;
    leader.hyperspace_jump_timer = 3.0f;
    // The difference from the leader's heading is the fighter's whole turn plus about 12 degrees,
    // so it exceeds both one step's turn and the limit of 11, whatever the class's turn rate is.
    leader.ai_desired_heading = static_cast<std::int16_t>(50 + static_cast<int>(t) + 12);
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(ship.ai_desired_heading, leader.ai_desired_heading);
    EXPECT_EQ(ship.hyperspace_jump_timer, -4.0f);
    // Turning by 11 or more but within a step's turn: a long wait instead.
    game->scenario.ship_classes[testkit::kAiFighter].turn_rate = 150.0f;  // 15 degrees a step
    // Now 64 - 50.3 = 13.7 degrees remain: more than 11, but less than the 15 the fighter can turn
    // in one step.
    leader.ai_desired_heading = 64;
    // The block above left -4 here. It is cleared so that the 0 expected below shows that this
    // case does not touch the timer.
    ship.hyperspace_jump_timer = 0.0f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(ship.ai_maneuver_timer, 180.0f);
    EXPECT_EQ(ship.hyperspace_jump_timer, 0.0f);
    // Back to 3 degrees a step, since the scenario's class is shared by the blocks that follow.
    game->scenario.ship_classes[testkit::kAiFighter].turn_rate = 30.0f;

    // Lined up: coast into the jump, the timer counting in ticks.
    leader.ai_desired_heading = 55;
    // Emptied first, so that the 133 expected below can only have come from the leader in this
    // step.
    ship.ai_secondary_target_slot = -1;
    ship.hyperspace_jump_timer = 0.0f;
    ship.vel_x = 2.0f;
    game->tick_60hz = 700;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(ship.ai_secondary_target_slot, 133);
    EXPECT_EQ(ship.jump_run_start_tick, 700);
    // The first step reaches 2, not the 1.63 of a ship that starts its own jump.
    EXPECT_FLOAT_EQ(ship.hyperspace_jump_timer, 2.0f);
    EXPECT_EQ(ship.ai_desired_speed, -4.0f);
    EXPECT_EQ(ship.ai_forward_thrust_cmd, 0.0f);
    EXPECT_FLOAT_EQ(ship.vel_x, 1.9f);

    // Past 30 the follower leaves on its own.
    ship.hyperspace_jump_timer = 30.5f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    // The leader's wanted heading of 55 is kept for the departure. Leader, behaviour, state and
    // mode change together, so the next step already runs as an ordinary jump of its own.
    EXPECT_EQ(ship.ai_desired_heading, 55);
    EXPECT_EQ(ship.squad_leader_ship_slot, -1);
    EXPECT_EQ(ship.ai_behavior_code, game->scenario.ship_classes[testkit::kAiFighter].default_ai_behavior);
    EXPECT_EQ(ship.ai_state_code, S(AiState::Depart));
    EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::Jump));
}

// Each row docks one fighter at a carrier at the centre. What is inside the bay is counted in the
// bay bank's ammunition, so a successful docking shows up there as one more.
TEST(ShipStepSteeringTest, DockingIntoACarrier) {
    struct Row {
        const char* name;
        std::int16_t carrier;  // 0 the player, else the carrier's slot
        // For the player, 3 aboard plus this fighter make four and fill the bay, while 2 plus 1
        // leave room. The fighter counts itself before it has docked.
        std::int16_t aboard;
        float distance;
        bool docked;
        std::int16_t state;
    };
    // The player's bay holds four; the docking fighter itself counts as one in space.
    const std::vector<Row> rows = {
        {"into the player's bay with room", 0, 2, 70.0f, true, S(AiState::ReturnToCarrier)},
        {"the player's bay is full: escort instead", 0, 3, 70.0f, false, S(AiState::EscortPlayer)},
        {"into a ship's bay", 3, 1, 70.0f, true, S(AiState::ReturnToCarrier)},
        {"still 76 px out", 3, 1, 76.0f, false, S(AiState::ReturnToCarrier)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto game = MakeGoalGame();
        // The player is the default carrier. For the other rows the pointer moves to a ship placed
        // in the row's slot, so the bay is set up in the same way for both kinds.
        Ship* carrier = game->player;
        if (row.carrier != 0) {
            carrier = &PlaceAiShip(*game, row.carrier, testkit::kAiCarrier, testkit::kAiNavy, 0.0f, 0.0f);
        }
        carrier->weapon_banks[testkit::kAiBay].mounted = 1;
        carrier->weapon_banks[testkit::kAiBay].ammo = row.aboard;
        Ship& fighter = PlaceAiShip(*game, kSelf, testkit::kAiFighter, testkit::kAiNavy, row.distance, 0.0f);
        fighter.ai_behavior_code = 5;
        fighter.squad_leader_ship_slot = row.carrier;
        fighter.ai_state_code = S(AiState::ReturnToCarrier);
        fighter.ai_control_mode = M(AiControlMode::DockWithCarrier);
        fighter.ai_secondary_target_slot = row.carrier;
        Ship& hunter = PlaceAiShip(*game, kOther, testkit::kAiWarship, testkit::kAiPirates, 900.0f, 0.0f);
        // As with a departing ship, docking empties the slot, so the hunter's target must be
        // cleared, but only when the docking really happened.
        hunter.primary_target_ship_slot = kSelf;
        game::Ship_StepSteering(*game, fighter, 0.63f);
        // A docked fighter leaves space by giving up its slot; it remains only as the count in the
        // bay.
        EXPECT_EQ(!fighter.in_use, row.docked);
        EXPECT_EQ(carrier->weapon_banks[testkit::kAiBay].ammo, row.aboard + (row.docked ? 1 : 0));
        EXPECT_EQ(hunter.primary_target_ship_slot, row.docked ? -1 : kSelf);
        if (!row.docked) {
            EXPECT_EQ(fighter.ai_state_code, row.state);
        }
    }

    // Far from a ship carrier the fighter is also pulled toward it.
    const auto game = MakeGoalGame();
    PlaceAiShip(*game, 3, testkit::kAiCarrier, testkit::kAiNavy, 0.0f, 0.0f);
    // Left and slightly down to the carrier bears 270 - 0.57 = 269.43, cut to 269. One degree off
    // the present heading is near enough to thrust.
    Ship& fighter = PlaceAiShip(*game, kSelf, testkit::kAiFighter, testkit::kAiNavy, 200.0f, -2.0f);
    fighter.squad_leader_ship_slot = 3;
    fighter.ai_secondary_target_slot = 3;
    fighter.ai_control_mode = M(AiControlMode::DockWithCarrier);
    fighter.heading = 270.0f * kRad;
    const game::ShipPerformance perf = goalworld::PerformanceOf(*game, fighter);
    const float pull = perf.acceleration * 10.0f * 0.63f;
    game::Ship_StepSteering(*game, fighter, 0.63f);
    EXPECT_EQ(fighter.ai_desired_heading, 269);  // 2 px above the carrier's level
    EXPECT_FLOAT_EQ(fighter.ai_forward_thrust_cmd, perf.acceleration);
    EXPECT_FLOAT_EQ(fighter.ai_desired_speed, -pull);
    EXPECT_FLOAT_EQ(fighter.pos_x, 200.0f - pull);
    // The y axis is moved only if the 2 px gap is larger than the pull, so the fighter does not
    // overshoot the carrier's level. Both outcomes are written out because the pull depends on the
    // class's acceleration.
    EXPECT_FLOAT_EQ(fighter.pos_y, pull < 2.0f ? -2.0f + pull : -2.0f);

    // The carrier gone: the fighter goes its own way; a disabled fighter gives up.
    game->ships[3].in_use = false;
    // Set again so that falling back to the class's default behaviour is visible as a change.
    fighter.ai_behavior_code = 5;
    game::Ship_StepSteering(*game, fighter, 0.63f);
    EXPECT_EQ(fighter.ai_behavior_code, game->scenario.ship_classes[testkit::kAiFighter].default_ai_behavior);
    EXPECT_EQ(fighter.ai_state_code, S(AiState::Idle));
    // The mode is still the docking one after this step; only behaviour and state changed. The
    // disabled case below relies on that to enter the docking code again.
    EXPECT_EQ(fighter.ai_control_mode, M(AiControlMode::DockWithCarrier));
    fighter.armor = 10.0f;
    fighter.ai_state_code = S(AiState::ReturnToCarrier);
    game::Ship_StepSteering(*game, fighter, 0.63f);
    EXPECT_EQ(fighter.ai_state_code, 0);
    EXPECT_EQ(fighter.ai_control_mode, 0);
}

TEST(ShipStepSteeringTest, MiningHoldsTheShipNearTheRockAndMatchesItsDrift) {
    const auto game = MakeGoalGame();
    game::Asteroid& rock = game->asteroids[0];
    rock.in_use = true;
    rock.x = 100.0f;
    rock.y = 100.0f;
    rock.vx = 0.5f;
    rock.vy = -0.5f;
    // The ship starts 200 px to the right of the rock and 30 px below it, so it is too far on one
    // axis and too close on the other, and the two corrections can be checked apart.
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiMiner, testkit::kAiNavy, 300.0f, 130.0f);
    ship.ai_control_mode = M(AiControlMode::MineAsteroid);
    // In this mode the primary slot holds the index of the rock, not of a ship.
    ship.primary_target_ship_slot = 0;
    ship.vel_x = 2.0f;
    ship.vel_y = -0.5f;
    // The same amount limits both the change in velocity and the change in position per step.
    const float step = goalworld::PerformanceOf(*game, ship).acceleration * 1.5f * 0.63f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    // The velocity moves toward the rock's by at most one step and stops at 0.5, so it does not
    // swing past. The y velocity already agrees and must stay.
    EXPECT_FLOAT_EQ(ship.vel_x, std::max(2.0f - step, 0.5f));
    EXPECT_FLOAT_EQ(ship.vel_y, -0.5f);
    EXPECT_FLOAT_EQ(ship.pos_x, 300.0f - step);  // 200 px out: pulled in
    EXPECT_FLOAT_EQ(ship.pos_y, 130.0f + step);  // 30 px below: pushed clear
    // The beam hits at once: aimed straight at the rock from where the ship now is.
    const double bearing =
        std::atan2(100.0 - ship.pos_x, -(100.0 - ship.pos_y)) * 57.29577951308232 + 360.0;
    // The bearing is taken from the position after the correction, and a whole degree is allowed
    // because the command is cut to whole degrees. Adding 360 lifts the negative angle of a target
    // on the left into range.
    EXPECT_NEAR(ship.ai_desired_heading, bearing, 1.0);
    EXPECT_EQ(ship.primary_target_ship_slot, 0);  // not aimed yet: nothing fired

    // Aimed at it from 100 px to its left: the ship stays there, drops its target and fires.
    ship.heading = 90.0f * kRad;
    ship.pos_x = 0.0f;
    ship.pos_y = 100.0f;
    // Already equal to the rock's drift, so this step tests only position and aim.
    ship.vel_x = 0.5f;
    ship.vel_y = -0.5f;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(ship.pos_x, 0.0f);
    EXPECT_FLOAT_EQ(ship.pos_y, 100.0f + step);  // level with it counts as below: pushed clear
    // Firing releases the rock as the target, while the trigger stays raised for the shot.
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
    EXPECT_EQ(ship.ai_fire_trigger_latch, 1);
}

// The dogfight against the player: the skill roll is drawn first, then the head-on geometry.
TEST(ShipStepSteeringTest, DogfightEvadesHeadOnByTheSkillRoll) {
    struct Row {
        const char* name;
        std::int32_t rating;
        std::int16_t slot;
        bool evades;
        int evade_heading;
    };
    // The ship flies at 180. The even slot turns by 135 to 315 and the odd one by 135 the other
    // way to 45, so neighbouring slots do not pick the same side.
    const std::vector<Row> rows = {
        {"a skilled player: an even slot turns right", 1600, 6, true, 315},
        {"a skilled player: an odd slot turns left", 1600, 7, true, 45},
        {"an unskilled player is met head on", 255, 6, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto game = MakeGoalGame();
        game->scenario.ship_classes[testkit::kAiFighter].default_ai_behavior = 3;
        game->combat_rating = row.rating;
        Ship& ship = PlaceAiShip(*game, row.slot, testkit::kAiFighter, testkit::kAiNavy, 0.0f, -100.0f);
        ship.heading = 180.3f * kRad;  // pointing at the player, who points back
        ship.ai_control_mode = M(AiControlMode::Dogfight);
        ship.primary_target_ship_slot = 0;
        std::mt19937 reference = game->random;
        const int r = game::Random_UniformInRange(reference, 0, 1343);
        // Guards the table itself. The largest draw gives 1343 + 256 = 1599, which 1600 meets with
        // any draw, and the smallest gives 256, which 255 cannot meet, so no row depends on the
        // seed.
        ASSERT_EQ(row.rating >= r + 256, row.evades);
        game::Ship_StepSteering(*game, ship, 0.63f);
        EXPECT_EQ(game->random, reference);
        EXPECT_EQ(ship.ai_control_mode, M(row.evades ? AiControlMode::Evade : AiControlMode::Dogfight));
        // The evasion is only prepared in this step: the ship still points at the player, and the
        // held heading takes effect once the Evade mode runs.
        EXPECT_EQ(ship.ai_desired_heading, 180);
        if (row.evades) {
            EXPECT_EQ(ship.held_heading, row.evade_heading);
        }
    }
}

TEST(ShipStepSteeringTest, DogfightAgainstAShipTossesACoinBeforeTheRoll) {
    // A lower slot head on; an unskilled player, so only the coin's 0 lets the ship evade.
    std::set<int> coins;
    // Seeds are tried until both sides of the coin have been seen; the limit of 40 keeps a broken
    // draw from looping on, and the count at the end then fails.
    for (std::uint32_t seed = 1; seed < 40 && coins.size() < 2; ++seed) {
        const auto game = MakeGoalGame();
        game->scenario.ship_classes[testkit::kAiFighter].default_ai_behavior = 3;
        game->random.seed(seed);
        PlaceAiShip(*game, 2, testkit::kAiFighter, testkit::kAiPirates, 0.0f, 0.0f);
        Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiFighter, testkit::kAiNavy, 0.0f, -100.0f);
        ship.heading = 180.3f * kRad;
        ship.ai_control_mode = M(AiControlMode::Dogfight);
        ship.primary_target_ship_slot = 2;
        std::mt19937 reference = game->random;
        const int coin = game::Random_UniformInRange(reference, 0, 1);
        // On a 0 the ship evades without a roll, so the reference draws once. On a 1 it draws
        // twice, and a difference in the order or number of draws would show in the engine
        // comparison.
        if (coin == 1) {
            game::Random_UniformInRange(reference, 0, 1343);
        }
        coins.insert(coin);
        game::Ship_StepSteering(*game, ship, 0.63f);
        EXPECT_EQ(game->random, reference) << "seed " << seed;
        EXPECT_EQ(ship.ai_control_mode, M(coin == 0 ? AiControlMode::Evade : AiControlMode::Dogfight));

        // A higher slot gives way only when it is heavier.
        ship.ai_control_mode = M(AiControlMode::Dogfight);
        // With this rating the skill roll succeeds for any draw, so a refusal to evade slot 8 can
        // only come from the comparison of mass.
        game->combat_rating = 1600;
        Ship& heavier = PlaceAiShip(*game, 8, testkit::kAiFighter, testkit::kAiPirates, 0.0f, 0.0f);
        ship.primary_target_ship_slot = 8;
        game::Ship_StepSteering(*game, ship, 0.63f);
        EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::Dogfight));
        // Changing the class of the same opponent leaves position and slot as they were, so the
        // mass is what turns the result.
        heavier.ship_class_id = testkit::kAiWarship;  // mass 300 against 20
        game::Ship_StepSteering(*game, ship, 0.63f);
        EXPECT_EQ(ship.ai_control_mode, M(AiControlMode::Evade));
    }
    EXPECT_EQ(coins.size(), 2u);
}

TEST(ShipStepSteeringTest, ABargeFarOnBothAxesDrawsNothingInTheDogfight) {
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, goalworld::kBargeClass, testkit::kAiNavy, 0.0f, -200.0f);
    ship.heading = 180.3f * kRad;
    ship.ai_control_mode = M(AiControlMode::Dogfight);
    ship.primary_target_ship_slot = 0;
    // The gaps are now 170 px across and 200 px down, far on both axes. The engine must then be
    // untouched, because a stray draw would shift every later random decision.
    game->player->pos_x = -170.0f;
    const std::mt19937 before = game->random;
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_EQ(game->random, before);
    // Near on one axis it draws.
    game->player->pos_x = -160.0f;
    // Only the sideways gap shrank, to 160 px; the vertical one is still 200, so one near axis is
    // enough to bring the draw back.
    game::Ship_StepSteering(*game, ship, 0.63f);
    EXPECT_NE(game->random, before);
}

TEST(ShipStepSteeringTest, AnAttackRunFarOutBreaksOffOnOneDrawInAHundred) {
    std::set<bool> outcomes;
    const auto game = MakeGoalGame();
    Ship& ship = PlaceAiShip(*game, kSelf, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 0.0f);
    Target(*game, ship, 300.0f, -400.0f);
    // One game serves all seeds. The limit leaves ample room to meet an event that comes up once
    // in a hundred draws.
    for (std::uint32_t seed = 1; seed < 1000 && outcomes.size() < 2; ++seed) {
        game->random.seed(seed);
        // Restored each time, since a run that broke off has left the ship in the dogfight mode.
        ship.ai_control_mode = M(AiControlMode::AttackRun);
        std::mt19937 reference = game->random;
        const bool breaks = game::Random_UniformInRange(reference, 0, 99) == 0;
        outcomes.insert(breaks);
        game::Ship_StepSteering(*game, ship, 0.63f);
        EXPECT_EQ(game->random, reference);
        EXPECT_EQ(ship.ai_control_mode, M(breaks ? AiControlMode::Dogfight : AiControlMode::AttackRun));
    }
    EXPECT_EQ(outcomes.size(), 2u);
}

// A full system fighting for 300 steps with the goals and steering live and the ships moving:
// every ship stays in a state and mode the machines know, at a finite place and speed, aiming at
// nothing but a live slot.
TEST(ShipStepSteeringTest, AnEngagedBattleKeepsEveryShipSound) {
    const auto game = testkit::MakeAiBattle();
    // Starts at 1 because slot 0 is the player, who is not steered by these machines.
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
        Ship& ship = game->ships[i];
        // The slot is tested first, so no target is chosen for an empty one; a negative result
        // means no target was found and the ship keeps its state.
        if (ship.in_use && game::Ship_ChooseTarget(*game, ship) >= 0) {
            ship.ai_state_code = S(AiState::Attack);
        }
    }
    int fighting = 0;
    for (int step = 0; step < 300; ++step) {
        game::Npc_UpdateFleetLeaders(*game);
        game::Npc_StepAllAi(*game, 0.63f);
        // The ships move after the leaders and the commands have been settled for this step, and
        // the clocks advance last, so all ships decide on the same tick.
        game::Npc_UpdateShipsStep(*game, 0.63f);
        ++game->tick_60hz;
        game->sim_time_ms += 21;
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            const Ship& ship = game->ships[i];
            if (!ship.in_use) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "step " << step << ", slot " << i);
            // Assertions rather than expectations, so the test stops at the first step and slot
            // that go wrong, before a bad number spreads to other ships.
            ASSERT_TRUE(std::isfinite(ship.pos_x) && std::isfinite(ship.pos_y));
            ASSERT_TRUE(std::isfinite(ship.vel_x) && std::isfinite(ship.vel_y));
            ASSERT_GE(ship.ai_state_code, 0);
            ASSERT_LE(ship.ai_state_code, S(AiState::StandOff));
            ASSERT_GE(ship.ai_control_mode, 0);
            ASSERT_LE(ship.ai_control_mode, M(AiControlMode::EnterStellar));
            ASSERT_GE(ship.ai_desired_heading, 0);
            ASSERT_LT(ship.ai_desired_heading, 360);
            const int target = ship.primary_target_ship_slot;
            // The range is checked before the slot is used as an index, so a wild target fails the
            // test instead of reading outside the ships.
            ASSERT_TRUE(target == -1 || (target >= 0 && target < 64 && game->ships[static_cast<std::size_t>(target)].in_use))
                << target;
            // Counts ship steps spent dogfighting. Without the check at the end, a battle in which
            // nobody ever fought would pass all the other assertions.
            fighting += ship.ai_control_mode == M(AiControlMode::Dogfight) ? 1 : 0;
        }
    }
    EXPECT_GT(fighting, 0);
}

TEST(ShipRollPlayerSkillTest, ARatingAgainstOneDrawOf256To1599) {
    const auto game = MakeGoalGame();
    // Both edges are covered: 255 fails with any draw, 256 passes only on a draw of 0, and 1599
    // already meets the largest threshold, 1343 + 256.
    for (const std::int32_t rating : {0, 255, 256, 900, 1599, 1600}) {
        SCOPED_TRACE(rating);
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            game->combat_rating = rating;
            game->random.seed(seed);
            std::mt19937 reference = game->random;
            const int r = game::Random_UniformInRange(reference, 0, 1343);
            EXPECT_EQ(game::Ship_RollPlayerSkill(*game), rating >= r + 256);
            EXPECT_EQ(game->random, reference);
            // These further rolls draw again and so move the engine on. They come after the
            // comparison with the reference for that reason, and the next seed resets it.
            if (rating < 256) {
                EXPECT_FALSE(game::Ship_RollPlayerSkill(*game));
            }
            if (rating >= 1600) {
                EXPECT_TRUE(game::Ship_RollPlayerSkill(*game));
            }
        }
    }
}

}  // namespace
