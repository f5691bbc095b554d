// The automation goals: target resolution, the Begin operations, step sequences on synthetic states
// (the controls each step presses), the steering helpers and the status text.
#include "probe/automation_goal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "flight/flight_controls.hpp"
#include "probe/automation_goal_command.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::AutomationGoal;
using game::AutomationGoalPhase;
using game::FlightPollResult;

// Drives AutomationGoal one step at a time against a hand-built game state and compares the
// controls each step sets, written as a short text. A Begin call fixes the goal, its target text
// and its deadline; Step then hands Tick empty controls and the time, and Pressed names what was
// set. No flight is simulated: the tests move ships, turn headings and flip game flags between
// steps, so the order of those edits is part of each sequence. The steering helpers are checked on
// their own with tables of numbers.
constexpr const char* kNoSystem = "missing, ambiguous, current, or non-adjacent system";
constexpr const char* kNoStellar = "missing or ambiguous current-system stellar";
constexpr float kDegree = 0.017453292f;

// The player in "Home" (index 0), whose links are "Far" (index 1, linked twice), two systems both
// called "Twin" (2 and 3), itself, and one id of no record. Its stellars: "Port" (130), "Moon"
// (150), a stellar named "150" (140), two called "Dock" (131, 132) and one named "999" (141).
// Ships: a "Lancer" in slot 2 named "Ghost", a "Courier" in slot 4 named "123456", a Lancer in slot 6
// in another system.
std::unique_ptr<game::GameState> MakeGoalGame() {
    // The builder takes ids that start at 128, while current_system_id, ship_class_id and the
    // links' results count from 0: System(129) is system 1 and Ship(129) is class 1. Stellars keep
    // their id in the goals, with the record of 150 at index 150 - 128 = 22.
    testkit::TablesBuilder tables;
    game::ShipClass& courier = tables.Ship(128, "Courier");
    courier.turn_rate = 35.0f;  // 3.5 degrees a step, rounded away from zero: 4
    courier.acceleration = 300.0f;
    tables.Ship(129, "Lancer");
    game::StarSystem& home = tables.System(128, "Home");
    home.links = {129, 130, 131, 129, 128, 3000, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    home.stellars = {130, 150, 140, 131, 132, 141, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    tables.System(129, "Far");
    tables.System(130, "Twin");
    // The different case is deliberate: since names match without regard to case, this still makes
    // "Twin" ambiguous. "dock" below does the same for stellars.
    tables.System(131, "twin");
    tables.Stellar(130, "Port");
    game::Stellar& moon = tables.Stellar(150, "Moon");
    // Straight to the right of the origin, which the landing test relies on for its turn.
    moon.x = 400;
    moon.y = 0;
    tables.Stellar(140, "150");
    tables.Stellar(131, "Dock");
    tables.Stellar(132, "dock");
    tables.Stellar(141, "999");

    auto game = std::make_unique<game::GameState>();
    game->scenario = tables.Take();
    game::Ship& player = *game->player;
    player.in_use = true;
    player.current_system_id = 0;
    player.ship_class_id = 0;
    player.armor = 100.0f;

    // Puts a living ship into a slot. Armor above zero matters, as a ship with none counts as
    // destroyed.
    const auto place = [&](std::size_t slot, std::int16_t ship_class, const char* name, std::int16_t system) {
        game::Ship& ship = game->ships[slot];
        ship.in_use = true;
        ship.ship_class_id = ship_class;
        ship.ship_name = name;
        ship.current_system_id = system;
        ship.armor = 50.0f;
        // Kept apart from the slot number, so a lookup by instance (1004) cannot be mistaken for
        // one by slot (4).
        ship.ship_instance_id = static_cast<std::int16_t>(1000 + slot);
        ship.pos_x = 0.0f;
        // Negative y is up, so the ship stands straight above the origin, at heading 0.
        ship.pos_y = -300.0f;
    };
    place(2, 1, "Ghost", 0);
    place(4, 0, "123456", 0);
    place(6, 1, "", 1);
    return game;
}

// The entries a goal presses, as a list of their names, for comparing whole step sequences.
std::string Pressed(const FlightPollResult& c) {
    std::string names;
    // Names join with a plus sign in the order of the calls below, whatever order the goal set
    // them in: turn_right with thrust gives "right+thrust". A control that is not listed here
    // would go unnoticed by the tests that compare these texts.
    const auto add = [&names](bool on, const char* name) {
        if (on) {
            names += names.empty() ? name : std::string("+") + name;
        }
    };
    add(c.turn_left, "left");
    add(c.turn_right, "right");
    add(c.thrust, "thrust");
    add(c.fire_primary, "fire");
    add(c.jump, "jump");
    add(c.land, "land");
    add(c.tab_without_shift, "tab");
    add(c.next_destination, "next_destination");
    add(c.route_hop, "route_hop");
    add(c.next_target, "next_target");
    add(c.control_held, "ctrl");
    return names;
}

// The controls start empty on each call, so a name in the result was pressed by this very step and
// not left over from the one before. That is what lets the tests tell a released control from a
// held one.
std::string Step(AutomationGoal& goal, game::GameState& game, std::uint64_t now, float scale = 1.0f) {
    FlightPollResult controls;
    goal.Tick(game, now, controls, scale);
    return Pressed(controls);
}

TEST(AutomationGoalTest, AFreshGoalIsIdleAndItsStepPressesNothing) {
    AutomationGoal goal;
    EXPECT_EQ(goal.goal_kind, 0);
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Idle);
    EXPECT_EQ(goal.goal_target_id, -1);
    EXPECT_EQ(goal.requested_slot, -1);
    EXPECT_EQ(goal.landing_radius, -1.0f);
    EXPECT_EQ(goal.StatusJson(), R"({"goal":"none","phase":"idle","target":"","detail":""})");

    const auto game = MakeGoalGame();
    FlightPollResult controls;
    // A control already set on entry shows that an idle goal leaves the player's own input alone
    // rather than clearing it.
    controls.thrust = true;
    const FlightPollResult before = controls;
    const AutomationGoal idle = goal;
    goal.Tick(*game, 5000, controls, 0.63f);
    EXPECT_EQ(controls, before);
    EXPECT_EQ(goal, idle);
}

TEST(AutomationGoalTest, AdjacentSystemsAreFoundByNameOnly) {
    const auto game = MakeGoalGame();
    const std::vector<std::pair<std::string, std::optional<std::int16_t>>> rows = {
        {"Far", 1},            // linked twice: one match
        {"fAR", 1},            // any case
        {"Twin", std::nullopt},  // two systems of one name
        {"Home", std::nullopt},  // the current system
        {"Nowhere", std::nullopt},
        {"1", std::nullopt},  // numbers are names here
        {"", std::nullopt},
        {"Far ", std::nullopt},
    };
    for (const auto& [text, expected] : rows) {
        EXPECT_EQ(game::Automation_FindAdjacentSystem(*game, text), expected) << text;
    }
    // Without a record for the current system there are no links to search, so even a good name
    // finds nothing.
    game->player->current_system_id = 3000;  // no record
    EXPECT_EQ(game::Automation_FindAdjacentSystem(*game, "Far"), std::nullopt);
}

TEST(AutomationGoalTest, CurrentSystemStellarsByNumberOrName) {
    const auto game = MakeGoalGame();
    // A listed number wins over a name: "150" gives Moon's id, not stellar 140 that bears that
    // name. "65666" is 65536 + 130, so cutting it to 16 bits would find Port by mistake.
    const std::vector<std::pair<std::string, std::optional<std::int16_t>>> rows = {
        {"150", 150},            // a number is an id, never the stellar named "150"
        {"130", 130},
        {"moon", 150},
        {"PORT", 130},
        {"999", std::nullopt},   // a number not listed: names are not tried
        {"-5", std::nullopt},
        {"-0", std::nullopt},
        {"127", std::nullopt},
        {"65666", std::nullopt},
        {"99999999999", std::nullopt},  // beyond 32 bits: a name, and none has it
        {"Dock", std::nullopt},  // two stellars of one name
        {"", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& [text, expected] : rows) {
        EXPECT_EQ(game::Automation_FindCurrentSystemStellar(*game, text), expected) << text;
    }
    // With no current system there is no list of stellars, and an id that was valid before is
    // refused.
    game->player->current_system_id = -1;
    EXPECT_EQ(game::Automation_FindCurrentSystemStellar(*game, "150"), std::nullopt);
}

TEST(AutomationGoalTest, ShipsMatchBySlotInstanceClassOrName) {
    const auto game = MakeGoalGame();
    // The columns are text, slot and expected slot, with -1 for no slot given. The number is tried
    // as a slot and as an instance id, and 1004 leads back to slot 4. "lancer" has one match
    // because the other Lancer, in slot 6, is in system 1.
    const std::vector<std::tuple<std::string, std::int16_t, std::optional<std::int16_t>>> rows = {
        {"ghost", -1, 2},   {"lancer", -1, 2},  {"courier", -1, 4}, {"123456", -1, 4},
        {"", 4, 4},         {"", 1004, 4},      {"", 6, std::nullopt},  // slot 6 is in another system
        {"nobody", -1, std::nullopt},           {"", -1, std::nullopt},
    };
    for (const auto& [text, slot, expected] : rows) {
        EXPECT_EQ(game::Automation_FindTargetShip(*game, text, slot), expected) << text << " " << slot;
    }
    game->ships[2].armor = 0.0f;  // destroyed
    EXPECT_EQ(game::Automation_FindTargetShip(*game, "ghost", -1), std::nullopt);
    // Only ASCII letters change: the byte 0xC4 passes through, while the Z after it is lowered.
    EXPECT_EQ(game::Automation_ToLower("MiXeD \xC4Z"), "mixed \xC4z");
}

TEST(AutomationGoalTest, BeginOperationsSetTheGoalOrFail) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    // Home is the current system, so it is refused. On a fresh goal the failure shows in phase and
    // detail while the kind stays none.
    EXPECT_FALSE(goal.BeginJumpTo(*game, "Home", 1000, 5000));
    EXPECT_EQ(goal.StatusJson(), std::string(R"({"goal":"none","phase":"failed","target":"","detail":")") +
                                     kNoSystem + "\"}");

    EXPECT_TRUE(goal.BeginJumpTo(*game, "far", 1000, 5000));
    EXPECT_EQ(goal.goal_kind, game::kAutomationGoalJumpTo);
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Select);
    EXPECT_EQ(goal.goal_target_id, 1);
    // The deadline is the start time plus the allowed time, 1000 + 5000.
    EXPECT_EQ(goal.deadline_ms, 6000u);

    // A failed land_at keeps the jump's kind and text.
    EXPECT_FALSE(goal.BeginLandAt(*game, "-5", 2000, 100, 80.0f));
    EXPECT_EQ(goal.goal_kind, game::kAutomationGoalJumpTo);
    EXPECT_EQ(goal.goal_target, "far");
    EXPECT_EQ(goal.goal_detail, kNoStellar);
    // The kept text does not mean a kept target: the resolved id is cleared.
    EXPECT_EQ(goal.goal_target_id, -1);

    EXPECT_TRUE(goal.BeginLandAt(*game, "150", 2000, 100, 80.0f));
    EXPECT_EQ(goal.goal_kind, game::kAutomationGoalLandAt);
    EXPECT_EQ(goal.goal_target_id, 150);
    EXPECT_EQ(goal.landing_radius, 80.0f);
    EXPECT_EQ(goal.deadline_ms, 2100u);
    // A successful Begin also wipes the detail left by the failure before it.
    EXPECT_EQ(goal.goal_detail, "");

    struct DestroyRow {
        std::string text;
        std::int16_t slot;
        bool allow_gone;
        bool result;
        std::int16_t requested;
        AutomationGoalPhase phase;
        std::string detail;
    };
    // A short number in the text becomes the requested slot even if no ship is there, as with
    // "12". "40000" does not fit a signed 16-bit slot, so it stays a name and matches nothing. In
    // the "ghost" row the slot given separately, 4, is kept although Ghost sits in slot 2.
    const std::vector<DestroyRow> rows = {
        {"2", -1, false, true, 2, AutomationGoalPhase::Select, ""},
        {"12", -1, false, false, 12, AutomationGoalPhase::Failed, "no ship matching target in system"},
        {"12", -1, true, true, 12, AutomationGoalPhase::Complete, "target already gone"},
        {"123456", -1, false, true, -1, AutomationGoalPhase::Select, ""},  // six digits: a name
        {"40000", -1, false, false, -1, AutomationGoalPhase::Failed, "no ship matching target in system"},
        {"ghost", 4, false, true, 4, AutomationGoalPhase::Select, ""},
        {"GHOST", -1, false, true, -1, AutomationGoalPhase::Select, ""},
    };
    for (const DestroyRow& row : rows) {
        AutomationGoal destroy;
        EXPECT_EQ(destroy.BeginDestroy(*game, row.text, 100, 50, row.slot, row.allow_gone), row.result) << row.text;
        EXPECT_EQ(destroy.goal_kind, game::kAutomationGoalDestroy);
        EXPECT_EQ(destroy.goal_target, row.text);
        EXPECT_EQ(destroy.requested_slot, row.requested) << row.text;
        EXPECT_EQ(destroy.goal_phase, row.phase) << row.text;
        EXPECT_EQ(destroy.goal_detail, row.detail) << row.text;
        // Begin checks that some ship matches but does not fix on it; the id is set once the
        // wanted ship is the player's selected target.
        EXPECT_EQ(destroy.goal_target_id, -1);
        // The allowance for one pass of target cycling, set on every outcome, failed and complete
        // ones included.
        EXPECT_EQ(destroy.presses_left, 66);
        EXPECT_EQ(destroy.deadline_ms, 150u);
    }

    // Cancelling keeps the kind and the text for the status but clears the target id.
    goal.Cancel();
    EXPECT_EQ(goal.StatusJson(), R"({"goal":"land_at","phase":"cancelled","target":"150","detail":"cancelled"})");
    EXPECT_EQ(goal.goal_target_id, -1);
}

TEST(AutomationGoalTest, JumpToSelectsTheRouteFliesClearAndJumpsWithSeparatePresses) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    ASSERT_TRUE(goal.BeginJumpTo(*game, "Far", 0, 100000));
    game::Ship& player = *game->player;

    // Hyperspace mode is still off, so the goal presses route_hop rather than next_destination.
    EXPECT_EQ(Step(goal, *game, 10), "route_hop");
    EXPECT_EQ(Step(goal, *game, 20), "");  // released before the next press
    game->hyperspace_mode = true;
    // The selected destination is a Twin, not Far (1), so the goal has to cycle on.
    game->destination_system_id = 3;
    EXPECT_EQ(Step(goal, *game, 30), "next_destination");
    EXPECT_EQ(Step(goal, *game, 40), "");
    game->destination_system_id = 1;

    // Not clear to jump (the player's system has no record): fly straight out from the centre.
    game->player->current_system_id = 3000;
    // The centre is the origin, so outward from here is toward positive x, heading pi / 2. From
    // heading 0 that is 90 degrees off, too far for thrust.
    player.pos_x = 500.0f;
    player.heading = 0.0f;
    EXPECT_EQ(Step(goal, *game, 50), "right");  // outward is a quarter turn to the right
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Move);
    // 1.5 is about 4.06 degrees short of pi / 2: just over the ship's 4 degrees a step, so it
    // still turns, but under 4 + 5 = 9, so it also thrusts.
    player.heading = 1.5f;
    EXPECT_EQ(Step(goal, *game, 60), "right+thrust");  // within the turn and its 5 degrees of slack
    player.heading = 3.1415927f / 2.0f;
    EXPECT_EQ(Step(goal, *game, 70), "thrust");

    // Far out in its own system the player is clear: jump, released the next step.
    game->player->current_system_id = 0;
    player.pos_x = 1.0e6f;
    EXPECT_EQ(Step(goal, *game, 80), "jump");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Engage);
    EXPECT_EQ(Step(goal, *game, 90), "");
    // Engaging shows that the jump press took effect, and moves the goal from Engage to Waiting.
    game->engaging = true;
    EXPECT_EQ(Step(goal, *game, 100), "");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Waiting);
    // Arrival alone is not enough: the goal waits until the player is in the target system and the
    // engaging flag has dropped.
    player.current_system_id = 1;
    EXPECT_EQ(Step(goal, *game, 110), "");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Waiting);
    game->engaging = false;
    EXPECT_EQ(Step(goal, *game, 120), "");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Complete);
    // Comparing the whole goal shows that a finished one does not change any field on later steps.
    const AutomationGoal done = goal;
    EXPECT_EQ(Step(goal, *game, 130), "");  // final: nothing more
    EXPECT_EQ(goal, done);
}

TEST(AutomationGoalTest, LandAtSelectsApproachesAndLandsOnceCleared) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    ASSERT_TRUE(goal.BeginLandAt(*game, "Moon", 0, 100000, 40.0f));
    game::Ship& player = *game->player;

    // Moon is not the selected stellar yet, so the goal presses tab, lets go, and stays in Select
    // until the game state shows id 150.
    EXPECT_EQ(Step(goal, *game, 10), "tab");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Select);
    EXPECT_EQ(Step(goal, *game, 20), "");
    game->selected_stellar_id = 150;

    // Heading up with the stellar to the right: turn toward it, no thrust yet.
    EXPECT_EQ(Step(goal, *game, 30), "right");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Move);
    player.heading = 3.1415927f / 2.0f;
    EXPECT_EQ(Step(goal, *game, 40), "thrust");

    // In the square, slow, but no clearance: the goal keeps steering (and brakes its drift).
    player.pos_x = 370.0f;
    player.pos_y = 30.0f;
    player.vel_x = 0.5f;
    EXPECT_EQ(Step(goal, *game, 50), "left");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Move);
    // Position and speed are unchanged from the step before; clearance alone turns steering into
    // the land press.
    game->landing_clearance = 750;
    EXPECT_EQ(Step(goal, *game, 60), "land");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Engage);
    EXPECT_EQ(Step(goal, *game, 70), "");
    // vel_x is still 0.5, so the total speed is about 0.751. The goal falls back from Engage to
    // Move instead of pressing land again.
    player.vel_y = -0.56f;  // too fast to land
    // Which steering control is pressed here is left open; what counts is that it is not land.
    EXPECT_NE(Step(goal, *game, 80), "land");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Move);

    goal.NoteSpaceportObserved();  // only an engaged land_at completes
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Move);
    // Back to a speed of 0.5, so the goal lands again and is engaged when the spaceport is
    // reported.
    player.vel_y = 0.0f;
    EXPECT_EQ(Step(goal, *game, 90), "land");
    goal.NoteSpaceportObserved();
    EXPECT_EQ(goal.StatusJson(),
              R"({"goal":"land_at","phase":"complete","target":"Moon","detail":"Spaceport observed"})");
}

TEST(AutomationGoalTest, LandAtFailsWhenItsStellarChangesOrGoes) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    ASSERT_TRUE(goal.BeginLandAt(*game, "Moon", 0, 100000, 40.0f));
    // The goal was given by name, so once the record is renamed "Moon" no longer resolves and the
    // step fails before pressing tab.
    game->scenario.stellars[150 - 128].name = "Sun";
    EXPECT_EQ(Step(goal, *game, 10), "");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Failed);
    EXPECT_EQ(goal.goal_detail, "landing destination was invalidated");
    EXPECT_EQ(goal.goal_target_id, -1);

    // By number the system still lists it after its record has gone.
    ASSERT_TRUE(goal.BeginLandAt(*game, "150", 0, 100000, 40.0f));
    game->selected_stellar_id = 150;
    // Ten records cover ids 128 to 137, so index 22 for id 150 is gone. The system's list still
    // holds the number, which is why the detail differs from the one above.
    game->scenario.stellars.resize(10);
    EXPECT_EQ(Step(goal, *game, 10), "");
    EXPECT_EQ(goal.goal_detail, "landing destination disappeared");
}

TEST(AutomationGoalTest, DeadlinesAndThePlayersDeathEndTheGoal) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    // No time allowed at all: the deadline is 1000 itself, and the comparison is strict, so step
    // 1000 still acts and step 1001 fails.
    ASSERT_TRUE(goal.BeginJumpTo(*game, "Far", 1000, 0));
    EXPECT_EQ(Step(goal, *game, 1000), "route_hop");  // not yet later than the deadline
    EXPECT_EQ(Step(goal, *game, 1001), "");
    EXPECT_EQ(goal.StatusJson(),
              R"({"goal":"jump_to","phase":"failed","target":"Far","detail":"simulation-time deadline exceeded"})");

    // 1000 - 2000 taken as an unsigned number would be huge and the goal would not expire; it has
    // to fail at once instead.
    ASSERT_TRUE(goal.BeginJumpTo(*game, "Far", 1000, -2000));  // already behind: no wrapping round
    EXPECT_EQ(Step(goal, *game, 1000), "");
    EXPECT_EQ(goal.goal_detail, "simulation-time deadline exceeded");

    ASSERT_TRUE(goal.BeginJumpTo(*game, "Far", 1000, 5000));
    // The deadline is 6000 here, so the failure at 1010 comes from the player's death.
    game->player_death_complete = true;
    EXPECT_EQ(Step(goal, *game, 1010), "");
    EXPECT_EQ(goal.goal_detail, "player died or left flight");
}

TEST(AutomationGoalTest, DestroyCyclesTwiceThenFails) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    ASSERT_TRUE(goal.BeginDestroy(*game, "Ghost", 0, 1000000, -1, false));
    int plain_presses = 0;
    int ctrl_presses = 0;
    std::string previous;
    std::uint64_t now = 0;
    // The selected target is left untouched throughout, so Ghost is not found by cycling. The
    // limit of 1000 steps ends the loop if the goal does not fail; two passes of 66 presses, each
    // with a release, need about 264.
    while (goal.goal_phase != AutomationGoalPhase::Failed && now < 1000) {
        const std::string pressed = Step(goal, *game, ++now);
        if (pressed == "next_target") {
            ++plain_presses;
            EXPECT_EQ(ctrl_presses, 0) << "a plain press after the Ctrl pass began";
        } else if (pressed == "next_target+ctrl") {
            ++ctrl_presses;
        } else {
            // Between presses the controls are empty or hold Ctrl alone, which may stay down
            // during the second pass.
            EXPECT_TRUE(pressed.empty() || pressed == "ctrl") << pressed;
        }
        // The same press in two steps running would be one long press to the game, not two. Ctrl
        // alone is exempt as it is meant to be held.
        EXPECT_FALSE(!pressed.empty() && pressed == previous && pressed != "ctrl") << "a held press at step " << now;
        previous = pressed;
    }
    EXPECT_EQ(plain_presses, 66);
    EXPECT_EQ(ctrl_presses, 66);
    EXPECT_EQ(goal.goal_detail, "cycled every eligible ship without finding the target");
    // No ship was selected as the target in either pass, so no id was recorded.
    EXPECT_EQ(goal.goal_target_id, -1);
}

TEST(AutomationGoalTest, DestroyAttacksTheSelectedTargetUntilItDies) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    ASSERT_TRUE(goal.BeginDestroy(*game, "ghost", 0, 1000000, -1, false));
    game->player->primary_target_ship_slot = 4;  // selected, but not the target
    EXPECT_EQ(Step(goal, *game, 1), "next_target");
    EXPECT_EQ(goal.goal_target_id, -1);

    // Slot 2 is Ghost, so the goal stops cycling, records the slot and engages.
    game->player->primary_target_ship_slot = 2;
    // No weapon: the aim is the bearing to the target straight above; no range, so thrust.
    EXPECT_EQ(Step(goal, *game, 2), "thrust");
    EXPECT_EQ(goal.goal_target_id, 2);
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Engage);
    // Ghost now stands to the left of a player facing up: a quarter turn, so the goal turns
    // without thrusting.
    game->ships[2].pos_x = -300.0f;
    game->ships[2].pos_y = 0.0f;
    EXPECT_EQ(Step(goal, *game, 3), "left");

    game->ships[2].current_system_id = 1;
    // A copy takes the step that fails, so the original stays engaged for the destroyed case
    // below.
    AutomationGoal left = goal;
    EXPECT_EQ(Step(left, *game, 4), "");
    EXPECT_EQ(left.goal_detail, "target left the system");
    game->ships[2].current_system_id = 0;

    // The same ship without armor ends the goal as complete, whereas leaving the system ended the
    // copy with another detail.
    game->ships[2].armor = 0.0f;
    EXPECT_EQ(Step(goal, *game, 5), "");
    EXPECT_EQ(goal.StatusJson(),
              R"({"goal":"destroy","phase":"complete","target":"ghost","detail":"target destroyed"})");
}

TEST(AutomationGoalTest, DestroyWithGoneAllowedCompletesWhenTheTargetLeaves) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    ASSERT_TRUE(goal.BeginDestroy(*game, "ghost", 0, 1000000, -1, true));
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Select);
    // The ship vanishes while the goal is still in Select, before any id was recorded. With
    // allow_gone set, that counts as success.
    game->ships[2].in_use = false;
    EXPECT_EQ(Step(goal, *game, 1), "");
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Complete);
    EXPECT_EQ(goal.goal_detail, "target gone");
}

TEST(AutomationGoalTest, TurnTowardPressesOutsideItsWindow) {
    struct Row {
        float current;
        float wanted;
        float rate;
        float scale;
        float error;
        const char* pressed;
    };
    // Headings are in radians and the rate in degrees a step. The window is rate times scale: 10 *
    // 0.63 = 6.3 degrees, so 0.1 (5.7 degrees) presses nothing and 0.12 (6.9 degrees) turns right.
    // From 3 to -3 the difference of -6 gains a full circle and becomes 0.283, a right turn.
    const std::vector<Row> rows = {
        {0.0f, 0.5f, 3.0f, 1.0f, 0.5f, "right"},
        {0.0f, -0.5f, 3.0f, 1.0f, -0.5f, "left"},
        {3.0f, -3.0f, 3.0f, 1.0f, 0.2831853f, "right"},  // the short way round
        {0.0f, 0.01f, 0.5f, 1.0f, 0.01f, ""},             // the window is at least one degree
        {0.0f, 0.1f, 10.0f, 0.63f, 0.1f, ""},             // 6.3 degrees
        {0.0f, 0.12f, 10.0f, 0.63f, 0.12f, "right"},
        {6.0f, 0.0f, 3.0f, 1.0f, 0.2831853f, "right"},
    };
    for (const Row& row : rows) {
        FlightPollResult controls;
        const float error = game::Automation_TurnToward(row.current, row.wanted, row.rate, row.scale, controls);
        EXPECT_NEAR(error, row.error, 1e-5f) << row.current << " -> " << row.wanted;
        EXPECT_EQ(Pressed(controls), row.pressed) << row.current << " -> " << row.wanted;
    }
}

TEST(AutomationGoalTest, SteerToPointBrakesInsideAndApproachesOutside) {
    // The expected result has two meanings: the relative speed when the ship is inside the radius
    // and slow enough, otherwise the signed heading error in radians.
    struct Row {
        const char* name;
        float x, y, vx, vy, heading;
        float tx, ty, radius, accel, tvx, tvy;
        float result;
        const char* pressed;
    };
    const float up = 0.0f;
    // The turn rate is 3 degrees for all rows, so turning about takes 180 / 3 = 60 steps. In the
    // last row the speed of 10 toward (60, -600) is about (1, -9.95); adding the point's (1, 0)
    // gives (2, -9.95), an angle of about 0.198.
    const std::vector<Row> rows = {
        // Inside: slow enough, nothing pressed, the relative speed returned.
        {"inside slow", 0, 0, 0.2f, 0.0f, up, 10, 0, 50, 0.06f, 0, 0, 0.2f, ""},
        // Inside, drifting right while facing left: retro-thrust.
        {"inside braking", 0, 0, 1.0f, 0.0f, -3.1415927f / 2, 10, 0, 50, 0.06f, 0, 0, 0.0f, "thrust"},
        // Inside, drifting right while facing up: turn about first.
        {"inside turning", 0, 0, 1.0f, 0.0f, up, 10, 0, 50, 0.06f, 0, 0, -3.1415927f / 2, "left"},
        // Outside, the point straight ahead.
        {"ahead", 0, 0, 0, 0, up, 0, -1000, 50, 0.06f, 0, 0, 0.0f, "thrust"},
        // Outside, the point to the right.
        {"to the right", 0, 0, 0, 0, up, 1000, 0, 50, 0.06f, 0, 0, 3.1415927f / 2, "right"},
        // No acceleration: the approach speed is d / (pi / 3 degrees) = 600 / 60 = 10, already flown.
        {"at speed", 0, 0, 0, -10, up, 0, -600, 50, 0.0f, 0, 0, 0.0f, ""},
        // A moving point is led by min(120, d / r) = 60 steps: aim at (60, -600), wanted speed 10
        // toward it plus the point's own velocity, so the error points 11.3 degrees right.
        {"leading", 0, 0, 0, 0, up, 0, -600, 50, 0.0f, 1, 0, 0.19797f, "right"},
    };
    for (const Row& row : rows) {
        game::Ship ship;
        ship.pos_x = row.x;
        ship.pos_y = row.y;
        ship.vel_x = row.vx;
        ship.vel_y = row.vy;
        ship.heading = row.heading;
        FlightPollResult controls;
        const float result = game::Automation_SteerToPoint(ship, row.tx, row.ty, row.radius, 3.0f, row.accel, controls,
                                                           1.0f, row.tvx, row.tvy);
        EXPECT_NEAR(result, row.result, 1e-4f) << row.name;
        EXPECT_EQ(Pressed(controls), row.pressed) << row.name;
    }
}

TEST(AutomationGoalTest, StatusTextEscapesOnlyQuotesAndBackslashes) {
    AutomationGoal goal;
    goal.goal_kind = game::kAutomationGoalDestroy;
    // A value outside the phases is reported as "failed", and the unknown kind 7 further down as
    // "none".
    goal.goal_phase = static_cast<AutomationGoalPhase>(9);
    goal.goal_target = "a\"b\\c";
    // Carriage return and newline become spaces. The byte 0x8A on its own is not valid UTF-8, so
    // it is converted from Mac Roman and comes out as the two bytes C3 A4.
    goal.goal_detail = "one\rtwo\nthree\x8A";
    EXPECT_EQ(goal.StatusJson(),
              "{\"goal\":\"destroy\",\"phase\":\"failed\",\"target\":\"a\\\"b\\\\c\","
              "\"detail\":\"one two three\xC3\xA4\"}");
    goal.goal_kind = 7;
    goal.goal_phase = AutomationGoalPhase::Waiting;
    goal.goal_target = "\xC3\xA9t\xC3\xA9";  // valid UTF-8 stays as it is
    goal.goal_detail = "";
    EXPECT_EQ(goal.StatusJson(), "{\"goal\":\"none\",\"phase\":\"waiting\",\"target\":\"\xC3\xA9t\xC3\xA9\",\"detail\":\"\"}");
}

TEST(AutomationGoalTest, CommandsMapToTheirGoals) {
    const auto game = MakeGoalGame();
    AutomationGoal goal;
    std::vector<std::int16_t> asked;
    // Stands in for the game's radius lookup and records which stellar it was asked about, so the
    // test can also count the calls.
    const auto radius = [&asked](std::int16_t stellar) {
        asked.push_back(stellar);
        return 87.5f;
    };
    // The fields are command, text, time allowed, slot and allow_gone. Commands 0 to 3 are
    // land_at, jump_to, destroy and cancel; the deadline is 1000 + 500.
    game::Automation_DispatchCommand(goal, *game, {0, "moon", 500, -1, 0}, 1000, radius);
    EXPECT_EQ(goal.goal_kind, game::kAutomationGoalLandAt);
    EXPECT_EQ(goal.landing_radius, 87.5f);
    EXPECT_EQ(goal.deadline_ms, 1500u);
    EXPECT_EQ(asked, std::vector<std::int16_t>{150});

    game::Automation_DispatchCommand(goal, *game, {1, "Far", 10, -1, 0}, 2000, radius);
    EXPECT_EQ(goal.goal_kind, game::kAutomationGoalJumpTo);
    EXPECT_EQ(goal.goal_target_id, 1);
    // The 87.5 of the earlier land_at must not survive into another goal.
    EXPECT_EQ(goal.landing_radius, -1.0f);

    // The text matches no ship, but slot 4 is occupied, and that is enough to begin.
    game::Automation_DispatchCommand(goal, *game, {2, "anything", 10, 4, 1}, 3000, radius);
    EXPECT_EQ(goal.goal_kind, game::kAutomationGoalDestroy);
    EXPECT_EQ(goal.requested_slot, 4);
    EXPECT_EQ(goal.allow_gone, 1);
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Select);

    const AutomationGoal before = goal;
    game::Automation_DispatchCommand(goal, *game, {4, "", 0, -1, 0}, 3500, radius);
    EXPECT_EQ(goal, before);  // no such command
    game::Automation_DispatchCommand(goal, *game, {3, "", 0, -1, 0}, 4000, radius);
    EXPECT_EQ(goal.goal_phase, AutomationGoalPhase::Cancelled);

    // A land_at whose stellar is not found asks no radius and fails.
    game::Automation_DispatchCommand(goal, *game, {0, "Dock", 500, -1, 0}, 5000, radius);
    // Still the single call from the first command: "Dock" names two stellars, so there was no id
    // to ask about.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(goal.goal_detail, kNoStellar);
}

}  // namespace
