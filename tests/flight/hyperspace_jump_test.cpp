// The player's hyperspace sequence on a small galaxy: engaging and its refusals, the braking and
// departing phases with their timing at both step scales, the collapse of a disabled ship, the jump
// itself (fuel, placement, days, arrival text, route) and the chime of a cleared jump distance.
#include "flight/hyperspace_jump.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/travel_routes.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// These three figures need no galaxy, so the test builds its own small state. Record 130 is found
// at class index 2, and an index without a class, too high or negative, falls back to a factor of
// 1.
TEST(HyperspaceFiguresTest, SpeedFactorSoundTicksAndInverseMultiplier) {
    auto game = std::make_unique<game::GameState>();
    testkit::TablesBuilder tables;
    tables.Ship(130, "Fast").size_factor = 1.5f;
    game->scenario = tables.Take();

    game->player->ship_class_id = 2;
    EXPECT_FLOAT_EQ(game::Player_HyperspaceSpeedFactor(*game), 1.5f);
    game->player->ship_class_id = 900;
    EXPECT_FLOAT_EQ(game::Player_HyperspaceSpeedFactor(*game), 1.0f) << "no class: 1";
    game->player->ship_class_id = -1;
    EXPECT_FLOAT_EQ(game::Player_HyperspaceSpeedFactor(*game), 1.0f);

    // The first entry is the length at normal speed, the second the one used while x2 mode is
    // active.
    game->hyperspace_sound_ticks = {120, 60};
    EXPECT_FLOAT_EQ(game::Hyperspace_SoundTicks(*game), 120.0f);
    game->x2_mode_active = true;
    EXPECT_FLOAT_EQ(game::Hyperspace_SoundTicks(*game), 60.0f);

    // A multiplier of 0 gives 1 like a multiplier of 1, so no division by zero can come out of an
    // unset value. Above that the result is the plain inverse, for example 1 / 4 = 0.25.
    for (const auto& [multiplier, inverse] : {std::pair{0u, 1.0f}, {1u, 1.0f}, {2u, 0.5f}, {4u, 0.25f}}) {
        game->gameplay_speed_multiplier = multiplier;
        EXPECT_FLOAT_EQ(game::Gameplay_InverseSpeedMultiplier(*game), inverse) << multiplier;
    }
}

// Systems (index): Home 0 at the map origin, a hidden twin 1 and its visible member Far 2 at
// (100, 0), so the jump heads east; Empty 3 holds only a hypergate. Home links to the hidden twin.
constexpr std::int16_t kHome = 0;
// System constants are table indices, while the stellar and class constants are resource ids. A
// system's links also hold ids, so Home's link to the twin reads 129, not 1.
constexpr std::int16_t kHiddenTwin = 1;
constexpr std::int16_t kFar = 2;
constexpr std::int16_t kGatesOnly = 3;
constexpr std::int16_t kPlanet = 128;
constexpr std::int16_t kFarPort = 129;
constexpr std::int16_t kGate = 130;
constexpr std::int16_t kFighterClass = 129;  // index 1: too little fuel to jump
constexpr std::int16_t kHeavyClass = 130;    // index 2: mass 200

// East on the map and on the screen: headings start at the top and run clockwise.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
// The sequence measures time in units of the full step, so a short step counts as 21 / 33.333 =
// 0.63 of one. The timer and the damping checks below rely on this ratio.
constexpr float kShortStep = 21.0f;
constexpr float kFullStep = 33.333332f;

// The fixture leaves the player ready to jump: outside the jump distance, with fuel for two jumps,
// a link slot and a matching destination. A test then breaks or changes just what it is about.
class HyperspaceJumpTest : public ::testing::Test {
protected:
    // Builds a whole new GameState each time, so the tests that loop over rows call it again to
    // start each row clean. References taken into the old state are invalid afterwards. The string
    // archive is a separate member and stays as it was.
    void SetUp() override {
        game_ = std::make_unique<GameState>();
        testkit::TablesBuilder tables;
        game::ShipClass& runner = tables.Ship(128, "Runner");
        // The capacity decides whether a class can jump at all, apart from what is in the tank: it
        // has to hold the 100 units that one jump burns.
        runner.max_fuel = 300;
        runner.max_armor = 100;
        runner.acceleration = 500.0f;
        runner.speed = 300.0f;
        runner.turn_rate = 30.0f;
        tables.Ship(kFighterClass, "Dart").max_fuel = 0;
        game::ShipClass& heavy = tables.Ship(kHeavyClass, "Hauler");
        heavy.max_fuel = 300;
        // The mass is what makes this class slow to travel: as an escort it stretches a jump from
        // one day to three.
        heavy.mass = 200;

        game::StarSystem& home = tables.System(128, "Home");
        // The link points at the hidden twin, while the star map selection set further down names
        // the visible member. Engaging has to accept the two as the same place.
        home.links[0] = 129;
        home.stellars[0] = kPlanet;
        game::StarSystem& hidden = tables.System(129, "Far");
        // Twin and visible member share their name, their position and their link home. They
        // differ in visibility and in that only the visible one lists a stellar.
        hidden.x = 100;
        hidden.visible = false;
        hidden.links[0] = 128;
        game::StarSystem& far = tables.System(130, "Far");
        far.x = 100;
        far.links[0] = 128;
        far.stellars[0] = kFarPort;
        tables.System(131, "Empty").stellars[0] = kGate;
        tables.Stellar(kPlanet, "Planet").flags = game::kStellarFlagCanLand;
        tables.Stellar(kFarPort, "Port").flags = game::kStellarFlagCanLand;
        tables.Stellar(kGate, "Gate").flags2 = game::kStellarFlag2Hypergate;
        // The galaxy is completed in the builder before the tables are taken from it, and the
        // links are rebuilt once the game holds them.
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        game::Stellar_RebuildSystemLinks(*game_);

        game::Ship& player = *game_->player;
        player.in_use = true;
        player.ship_class_id = 0;
        player.ship_instance_id = 0;
        player.current_system_id = kHome;
        player.armor = 100.0f;
        player.fuel_points = 200.0f;
        player.pos_x = 1200.0f;  // beyond the jump distance of 1000
        player.heading = kHalfPi;
        // A value of -1 means that no jump is running. The sequence holds it at 1 while braking,
        // then counts up from 2.
        player.hyperspace_jump_timer = -1.0f;
        player.nav_mode = game::kNavModeHyperlink;
        // Slot 0 refers to Home's first link. Both this and the destination below are needed, as
        // the refusal rows show by removing one at a time.
        game::Travel_SetLinkSlot(*game_, 0);
        game_->starmap_destination_system_id = kFar;
    }

    // Opens the string lists the messages are built from: list 137 has the month, the ordinal
    // endings and the word for one, list 2002 the status lines. Entries 43 to 45 are the three
    // possible openings of the arrival text. Tests that check no wording can leave this call out.
    void OpenTexts() {
        strings_
            .List(137, {{1, "Frostmonth"}, {25, "st"}, {26, "nd"}, {27, "rd"}, {28, "th"}, {29, "one"}})
            .List(2002, {{10, "Not enough fuel."},
                         {29, "No destination."},
                         {35, "Field collapsed."},
                         {42, "Too close."},
                         {43, "Arriving at"},
                         {44, "Coming into"},
                         {45, "Dropping into"},
                         {48, "on"},
                         {49, "Empty space."},
                         {164, "fighter left behind"},
                         {165, "fighters left behind"}})
            .Open();
    }

    // One step of the sequence at the step length, the jump held.
    void Step(float step_ms, bool sound_playing = false, bool pressed = true) {
        // The order of the arguments changes here: the helper takes the sound state before the
        // pressed state, while the sequence wants the pressed state first and the sound state
        // last.
        game::Hyperspace_StepSequence(*game_, pressed, step_ms, sound_playing);
    }

    game::StarSystem& System(int index) { return game_->scenario.systems[static_cast<std::size_t>(index)]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    testkit::StringArchive strings_;
};

// The destination was selected as Far, index 2, but engaging stores index 1, the system the link
// really names, and moves the star map selection to it as well.
TEST_F(HyperspaceJumpTest, EngagingFollowsTheHiddenTwinToTheLinkedSystemItself) {
    ASSERT_EQ(System(kHome).links[0], 129) << "the link names the hidden twin";
    testkit::LogCapture log;
    Step(kShortStep);
    GameState& game = *game_;
    EXPECT_TRUE(game.engaging);
    // Phase 1 is the braking phase. Engaging only enters it; even a ship at rest needs one more
    // step to reach phase 2.
    EXPECT_EQ(game.jump_phase, 1);
    EXPECT_EQ(game.destination_system_id, kHiddenTwin);
    EXPECT_EQ(game.starmap_destination_system_id, kHiddenTwin);
    // The stellar is looked up by the link's number: link 0 goes with the first entry of Home's
    // stellar list.
    EXPECT_EQ(game.engaged_stellar_id, kPlanet) << "the stellar entry at the link's index";
    // From Home at (0, 0) to the twin at (100, 0).
    EXPECT_NEAR(game.jump_heading, kHalfPi, 1e-6f) << "east on the map";
    EXPECT_TRUE(log.Contains("[DEBUG] hyperspace jump engaged: from stellar 128 (slot 0) to system 1"));
}

TEST_F(HyperspaceJumpTest, RefusalsLeaveTheStateAsItWas) {
    OpenTexts();
    struct Row {
        const char* name;
        // A plain function pointer, so the lambdas in the rows must not capture anything.
        void (*setup)(GameState&);
        const char* text;  // nullptr: silent
    };
    // Each row breaks one condition of a state that could otherwise jump, with values right at the
    // edge where there is one: 99.9 fuel against the 100 needed, a capacity of 99, and a position
    // of exactly 1000. The first two rows are refused without a message.
    const Row rows[] = {
        {"disabled", [](GameState& g) { g.player->armor = 0.0f; }, nullptr},
        {"no system record", [](GameState& g) { g.player->current_system_id = 900; }, nullptr},
        {"no destination", [](GameState& g) { g.starmap_destination_system_id = -1; }, "No destination."},
        {"no link slot", [](GameState& g) { game::Travel_SetLinkSlot(g, -1); }, "No destination."},
        {"fuel 99.9", [](GameState& g) { g.player->fuel_points = 99.9f; }, "Not enough fuel."},
        {"class cannot jump", [](GameState& g) { g.scenario.ship_classes[0].max_fuel = 99; }, "Not enough fuel."},
        {"link leads elsewhere", [](GameState& g) { g.starmap_destination_system_id = kGatesOnly; },
         "No destination."},
        {"link to no system", [](GameState& g) { g.scenario.systems[0].links[0] = 100; }, "No destination."},
        {"inside the jump distance", [](GameState& g) { g.player->pos_x = 1000.0f; }, "Too close."},
    };
    for (const Row& row : rows) {
        SetUp();
        row.setup(*game_);
        const float fuel = game_->player->fuel_points;
        // Read after the row's setup, because some rows change the destination themselves. The
        // refusal has to keep what it found, not what SetUp chose.
        const std::int16_t destination = game_->starmap_destination_system_id;
        Step(kShortStep);
        const GameState& game = *game_;
        EXPECT_FALSE(game.engaging) << row.name;
        EXPECT_EQ(game.jump_phase, 0) << row.name;
        EXPECT_EQ(game.destination_system_id, -1) << row.name;
        EXPECT_EQ(game.starmap_destination_system_id, destination) << row.name;
        EXPECT_EQ(game.player->fuel_points, fuel) << row.name;
        EXPECT_EQ(game.player->hyperspace_jump_timer, -1.0f) << row.name;
        // The text is passed along with the failure so that an unexpected message can be read in
        // the output.
        if (row.text == nullptr) {
            EXPECT_FALSE(game.status_message_active) << row.name << ": " << game.status_message_text;
        } else {
            EXPECT_EQ(game.status_message_text, row.text) << row.name;
            EXPECT_EQ(game.status_message_color.red, 250) << row.name;
        }
    }
}

TEST_F(HyperspaceJumpTest, AGatesOnlySystemHasNoJumpDistance) {
    GameState& game = *game_;
    // The gates-only system gets a link straight to the visible Far. The slot and the destination
    // from SetUp still fit, so the system the player is in is the only thing that differs.
    System(kGatesOnly).links[0] = 130;
    game.player->current_system_id = kGatesOnly;
    // The very centre would be refused in a system with an ordinary stellar, where the player must
    // be more than 1000 out.
    game.player->pos_x = 0.0f;
    EXPECT_TRUE(game::Player_IsClearForJump(game));
    Step(kShortStep);
    EXPECT_TRUE(game.engaging) << "at the centre, with only a gate about";
    EXPECT_EQ(game.destination_system_id, kFar);
}

TEST_F(HyperspaceJumpTest, ClearForJump) {
    GameState& game = *game_;
    game.player->pos_x = 1000.0f;
    EXPECT_FALSE(game::Player_IsClearForJump(game)) << "exactly at the distance is not beyond it";
    game.player->pos_x = 1000.1f;
    EXPECT_TRUE(game::Player_IsClearForJump(game));
    // Without a valid current system the answer is false, even though the position is still beyond
    // the distance.
    game.player->current_system_id = -1;
    EXPECT_FALSE(game::Player_IsClearForJump(game));
}

struct TimingRow {
    float step_ms;
    float factor;
    std::int16_t sound_ticks;
    // Voice state is faked per step: the sound counts as playing on every step before this one.
    // With 1 it is never heard, with 120 it plays through step 119.
    int silent_from;  // the first phase-2 step on which no voice plays the sound
    bool x2;
    int fire_step;  // the phase-2 step on which the jump fires
    // The timer value at the moment of firing, counted from the 2.0 at which phase 2 begins.
    float fire_timer;
    int push_step;  // the first phase-2 step that pushes (0: none before the jump)
};

// Counts phase-2 steps from the one after the step that began the phase.
TEST_F(HyperspaceJumpTest, TimingOfTheDepartureAndTheJump) {
    // The jump needs the timer past 30 and the sound finished. At short steps, step 44 reaches 2 +
    // 44 * 0.63 = 29.72 and step 45 reaches 30.35, so it fires there. At full steps, step 28
    // reaches exactly 30, which is not enough, and step 29 gives 31. In the later rows the sound
    // is still playing at that point, so the first silent step fires.
    const TimingRow rows[] = {
        {kShortStep, 1.0f, 350, 1, false, 45, 30.35f, 0},
        {kFullStep, 1.0f, 350, 1, false, 29, 31.0f, 0},
        {kShortStep, 1.0f, 350, 120, false, 120, 2.0f + 120 * 0.63f, 98},
        {kShortStep, 2.0f, 350, 60, false, 60, 2.0f + 60 * 0.63f, 25},
        {kFullStep, 1.0f, 190, 150, true, 150, 152.0f, 100},
    };
    for (const TimingRow& row : rows) {
        SetUp();
        GameState& game = *game_;
        game.scenario.ship_classes[0].size_factor = row.factor;
        // Both entries get the same length, so the row that uses x2 mode tests the mode itself and
        // not a different sound.
        game.hyperspace_sound_ticks = {row.sound_ticks, row.sound_ticks};
        game.x2_mode_active = row.x2;
        game.gameplay_speed_multiplier = row.x2 ? 2 : 1;
        const std::string name = std::to_string(row.step_ms) + " F" + std::to_string(row.factor) + " L" +
                                 std::to_string(row.sound_ticks) + (row.x2 ? " x2" : "");

        Step(row.step_ms);  // engages
        Step(row.step_ms);  // stopped already: phase 2 begins
        ASSERT_EQ(game.jump_phase, 2) << name;
        EXPECT_EQ(game.player->hyperspace_jump_timer, 2.0f) << name;
        EXPECT_EQ(game.screen_fade_mode, 1) << name;
        EXPECT_EQ(game.fade_level, 0.0f) << name;
        EXPECT_TRUE(game.hyperspace_sound_requested) << name;
        EXPECT_EQ(game.player->pos_x, 1200.0f) << name << ": the step that begins the phase does not move the ship";
        EXPECT_EQ(game.jump_x2_mode, row.x2) << name;
        // The request is acknowledged by hand, as nothing here plays sounds. Left set, it would
        // make the check for a second request in the loop fail at once.
        game.hyperspace_sound_requested = false;

        int pushed_on = 0;
        int fired_on = 0;
        // The limit of 400 steps ends the loop if the jump never fires; fired_on then stays 0 and
        // the comparison after the loop reports it.
        for (int n = 1; n <= 400 && fired_on == 0; ++n) {
            // Position and timer are read before the step, because the step that fires moves the
            // ship to the new system and sets the timer back to -1.
            const float x = game.player->pos_x;
            const float timer = game.player->hyperspace_jump_timer;
            Step(row.step_ms, n < row.silent_from);
            EXPECT_FALSE(game.hyperspace_sound_requested) << name << ": requested once";
            // The sequence is no longer engaged once the jump has fired. The timer's last value is
            // rebuilt from the reading before the step plus one increment: in the full-step row of
            // 150 steps, 151 + 1 = 152.
            if (!game.engaging) {
                fired_on = n;
                EXPECT_NEAR(timer + row.step_ms / kFullStep, row.fire_timer, 1e-2f) << name;
            } else if (pushed_on == 0 && game.player->pos_x > x) {
                // The ship faces east and has no speed of its own, so the first growth of pos_x
                // marks the first push. Where the jump fires before any push, this stays 0.
                pushed_on = n;
                EXPECT_GT(game::Hyperspace_DepartureSpeed(game), 0.0f) << name;
            }
        }
        EXPECT_EQ(fired_on, row.fire_step) << name;
        EXPECT_EQ(pushed_on, row.push_step) << name;
    }
}

TEST_F(HyperspaceJumpTest, BrakingTurnsToTheRetroHeadingThenStops) {
    GameState& game = *game_;
    game::Ship& player = *game.player;
    // With a speed of 6 the ship is not yet stopped, so phase 1 lasts longer than the single step
    // the other tests see.
    player.vel_x = 6.0f;  // moving east, heading east: the retro heading is west
    player.speed = 6.0f;
    Step(kShortStep);
    int steps = 0;
    while (game.jump_phase == 1 && steps < 400) {
        Step(kShortStep);
        ++steps;
        // The step that ends the braking already sets the timer to 2, so the check is skipped for
        // it.
        if (game.jump_phase == 1) {
            EXPECT_EQ(player.hyperspace_jump_timer, 1.0f);
        }
    }
    ASSERT_EQ(game.jump_phase, 2) << "stopped within 400 steps";
    // The whole part of the speed is what counts: 1.9 passes as 1, while 2.0 does not.
    EXPECT_LT(std::fabs(std::trunc(player.vel_x)), 2.0f);
    // West is 270 degrees, or 3 * pi / 2. The tolerance allows for a ship that has slowed enough
    // before the turn is complete.
    EXPECT_NEAR(player.heading, 3.0f * kHalfPi, 0.3f) << "turned toward the retro heading";
    EXPECT_GT(steps, 10) << "it had to turn half round first";
}

TEST_F(HyperspaceJumpTest, AShipThatJumpsWithoutStoppingIsNotDamped) {
    GameState& game = *game_;
    // This flag lets the class jump while moving. At a speed of 10, an ordinary ship would still
    // have to brake in phase 1.
    game.scenario.ship_classes[0].flags2 = 0x0020;
    game.player->vel_x = 10.0f;
    game.player->vel_y = 0.0f;
    Step(kShortStep);
    Step(kShortStep);
    ASSERT_EQ(game.jump_phase, 2) << "the next step after engaging";
    Step(kShortStep);
    EXPECT_EQ(game.player->vel_x, 10.0f);
    // Dropping the flag in the middle of the sequence shows that it is read on every step: the
    // next one already damps the ship.
    game.scenario.ship_classes[0].flags2 = 0;
    Step(kShortStep);
    // The factor applies to a full step, so a short step raises it to the power 0.63: about
    // 0.9874, which takes the speed from 10 to roughly 9.87.
    EXPECT_FLOAT_EQ(game.player->vel_x, 10.0f * std::pow(0.9800687f, 0.63f)) << "an ordinary ship is";
}

TEST_F(HyperspaceJumpTest, ADisabledShipCollapsesTheFieldAndKeepsItsSelection) {
    OpenTexts();
    GameState& game = *game_;
    Step(kShortStep);  // engaged at once, before any chime
    Step(kShortStep);
    ASSERT_EQ(game.jump_phase, 2);
    // The capture starts after the two steps that engage and enter phase 2, so it holds only what
    // the collapse writes.
    testkit::LogCapture log;
    // No armor left makes the ship disabled. Before engaging this is a silent refusal; once the
    // sequence runs, it collapses the field with a message, a sound and a flash.
    game.player->armor = 0.0f;
    Step(kShortStep);
    EXPECT_FALSE(game.engaging);
    EXPECT_EQ(game.jump_phase, 0);
    EXPECT_EQ(game.player->hyperspace_jump_timer, -1.0f);
    EXPECT_EQ(game.fade_level, 1.0f);
    EXPECT_EQ(game.screen_fade_mode, 4);
    EXPECT_TRUE(game.jump_out_sound_requested);
    EXPECT_TRUE(game.hyperspace_sound_stop_requested);
    EXPECT_EQ(game.status_message_text, "Field collapsed.");
    EXPECT_EQ(game.status_message_color.red, 250);
    EXPECT_EQ(game.status_message_color.green, 0);
    EXPECT_EQ(game.status_message_color.blue, 12);
    // 240 ticks of 21 ms, so 5040 ms.
    EXPECT_EQ(game.status_message_expiry_ms, game.sim_time_ms + 240 * 21);
    EXPECT_TRUE(log.Contains("[INFO] hyperspace field collapsed: jump disabled mid-sequence"));
    EXPECT_TRUE(game.ui_sound_requests.empty()) << "no jump-clear chime over the collapse";
    EXPECT_EQ(game.travel_slot, 0) << "the selection stays";
    // Not the index 2 chosen in SetUp: engaging had already replaced it with the hidden twin, and
    // the collapse does not undo that.
    EXPECT_EQ(game.destination_system_id, kHiddenTwin);
}

TEST_F(HyperspaceJumpTest, AnEjectEndsTheSequenceAndItsWhiteScreen) {
    GameState& game = *game_;
    Step(kShortStep);
    Step(kShortStep);
    // Stands for a screen caught halfway to white. Ending the sequence has to switch to mode 4,
    // which takes the white away again.
    game.fade_level = 0.7f;
    game.screen_fade_mode = 2;
    game::Hyperspace_EndSequence(game);
    EXPECT_FALSE(game.engaging);
    EXPECT_EQ(game.jump_phase, 0);
    EXPECT_EQ(game.player->hyperspace_jump_timer, -1.0f);
    EXPECT_TRUE(game.hyperspace_sound_stop_requested);
    EXPECT_EQ(game.screen_fade_mode, 4);
    EXPECT_EQ(game.travel_slot, 0) << "the selection stays";
    // Clearing the request first makes the second call's effect visible: with no sequence running
    // it must not ask for the sound to stop again.
    game.hyperspace_sound_stop_requested = false;
    game::Hyperspace_EndSequence(game);
    EXPECT_FALSE(game.hyperspace_sound_stop_requested) << "nothing when idle";
}

TEST_F(HyperspaceJumpTest, TheStepClearsThePendingArrivalFirst) {
    GameState& game = *game_;
    game.arrival_pending = true;
    // The jump key is not held, so the cleared flag comes from the step itself and not from
    // engaging.
    Step(kShortStep, false, false);
    EXPECT_FALSE(game.arrival_pending);
    EXPECT_FALSE(game.engaging) << "not pressed";
}

// These tests call Hyperspace_FireJump directly and skip the braking and the departure, so no step
// length or sound matters here.
class FireJumpTest : public HyperspaceJumpTest {
protected:
    // Engaged toward Far (index 2) along the map heading `heading`.
    void Engaged(float heading) {
        // Sets by hand what the sequence would have left behind at the moment of firing: phase 2
        // with the timer just past 30. The destination is the visible Far itself, not the twin the
        // link names.
        GameState& game = *game_;
        game.destination_system_id = kFar;
        game.jump_heading = heading;
        game.engaging = true;
        game.jump_phase = 2;
        game.player->hyperspace_jump_timer = 31.0f;
    }

    // Puts a ship into the given slot as a follower of the player, who is slot 0. The class is
    // passed as a resource id and stored as an index, so 130 becomes 2. The returned reference
    // lets a test change the leader or the behaviour afterwards.
    game::Ship& Escort(std::size_t slot, std::int16_t ship_class) {
        game::Ship& ship = game_->ships[slot];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = static_cast<std::int16_t>(ship_class - 128);
        ship.squad_leader_ship_slot = 0;
        ship.current_system_id = kHome;
        return ship;
    }
};

TEST_F(FireJumpTest, FuelPlacementAndTravelState) {
    // A jump costs 100 units and the tank never goes below zero: 150 leaves 50, 100 leaves 0, and
    // so does 40. Firing does not check the fuel again; that belongs to engaging.
    for (const auto& [fuel, left] : {std::pair{150.0f, 50.0f}, {100.0f, 0.0f}, {40.0f, 0.0f}}) {
        SetUp();
        GameState& game = *game_;
        game.player->fuel_points = fuel;
        // The ship's own heading differs from the jump heading on purpose: the first sets the
        // direction of flight after arrival, the second the side on which the ship appears.
        game.player->heading = 0.5f;
        Engaged(kHalfPi);
        testkit::LogCapture log;
        game::Hyperspace_FireJump(game);
        EXPECT_EQ(game.player->fuel_points, left) << fuel;
        EXPECT_TRUE(log.Contains("[INFO] hyperspace jump fired: system id 2 (resource 130) after burning 100 fuel"));
    }
    // The checks from here on look at the last row's state, since each pass of the loop built a
    // new one.
    GameState& game = *game_;
    const game::Ship& player = *game.player;
    EXPECT_EQ(player.current_system_id, kFar);
    EXPECT_EQ(player.jump_origin_system_id, kHome);
    // The jump heads east, so the ship comes out 1350 west of the centre, beyond the jump distance
    // of 1000.
    EXPECT_NEAR(player.pos_x, -1350.0f, 1e-3f) << "on the side the ship came from";
    EXPECT_NEAR(player.pos_y, 0.0f, 1e-3f);
    // The full top speed of 300 / 100, where a gate transit gives half of it.
    EXPECT_FLOAT_EQ(player.speed, 3.0f) << "V / 100";
    EXPECT_FLOAT_EQ(player.vel_x, std::sin(0.5f) * 3.0f) << "along the unchanged heading";
    EXPECT_FLOAT_EQ(player.vel_y, -std::cos(0.5f) * 3.0f);
    EXPECT_EQ(player.hyperspace_jump_timer, -1.0f);
    EXPECT_FALSE(game.engaging);
    EXPECT_EQ(game.jump_phase, 0);
    EXPECT_TRUE(game.arrival_pending);
    EXPECT_TRUE(game.asteroid_field_cleared);
    EXPECT_TRUE(game.jump_out_sound_requested);
    EXPECT_EQ(game.fade_level, 1.0f);
    EXPECT_EQ(game.screen_fade_mode, 3);
    EXPECT_EQ(game.travel_slot, -1);
    EXPECT_EQ(player.ai_secondary_target_slot, -1);
    EXPECT_EQ(game.destination_system_id, -1);
    EXPECT_EQ(game.starmap_destination_system_id, -1);
    EXPECT_EQ(player.nav_mode, -1);
    EXPECT_EQ(game.launch_greeting_counter, 32767);
    EXPECT_EQ(game.mission_info_block_frames, 15);
    EXPECT_EQ(game.starmap_center_x, 100.0f) << "centred on the new system";
    EXPECT_EQ(game.last_jump_days, 1);
    EXPECT_GE(System(kFar).explored_level, 1) << "visited";
}

TEST_F(FireJumpTest, TheSlowestFollowerSetsTheDaysAndStrandedFightersAreCounted) {
    OpenTexts();
    GameState& game = *game_;
    Escort(5, kHeavyClass);
    // Twelve followers in slots 10 to 21. Their class holds no fuel and so cannot make the jump;
    // they are taken out of play and counted in the message.
    for (std::size_t slot = 10; slot < 22; ++slot) {
        Escort(slot, kFighterClass).ai_behavior_code = 5;
    }
    game::Ship& stranger = Escort(30, kHeavyClass);
    stranger.squad_leader_ship_slot = 7;  // not the player's: neither days nor wages
    Engaged(kHalfPi);
    // A copy, because firing advances the date in the state.
    const game::GameDate before = game.date;
    game::Hyperspace_FireJump(game);
    EXPECT_EQ(game.last_jump_days, 3) << "the mass-200 escort takes three days";
    EXPECT_EQ(game.date.day, before.day + 3);
    for (std::size_t slot = 10; slot < 22; ++slot) {
        EXPECT_FALSE(game.ships[slot].in_use) << slot;
    }
    EXPECT_TRUE(game.ships[5].in_use);
    const std::string& text = game.status_message_text;
    const std::string tail = "  (12 fighters left behind)";
    ASSERT_GE(text.size(), tail.size());
    // Only the end of the text is compared, as its opening is drawn at random. Two spaces come
    // before the bracket.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

TEST_F(FireJumpTest, ArrivalTextRows) {
    OpenTexts();
    struct Row {
        const char* name;
        std::int16_t message;
        bool stellars;
        int fighters;
        const char* ending;
    };
    const Row rows[] = {
        {"stellars", -1, true, 0, " Far on Frostmonth 1st, 1900."},
        {"no stellars", -1, false, 0, " Far on Frostmonth 1st, 1900. Empty space."},
        {"one fighter", -1, true, 1, " Far on Frostmonth 1st, 1900.  (One fighter left behind)"},
    };
    for (const Row& row : rows) {
        SetUp();
        GameState& game = *game_;
        // A light ship keeps the journey at one day, which the date set below depends on.
        game.scenario.ship_classes[0].mass = 0;
        if (!row.stellars) {
            // This is Far's only stellar. Without it the arrival text gains the sentence for empty
            // space.
            System(kFar).stellars[0] = -1;
        }
        for (int k = 0; k < row.fighters; ++k) {
            Escort(static_cast<std::size_t>(10 + k), kFighterClass).ai_behavior_code = 5;
        }
        // The text shows the date after the journey: the last day of 1899 plus one day gives the
        // first of the first month of 1900, which checks the change of month and year too.
        game.date = {1899, 12, 31};  // one day passes
        Engaged(kHalfPi);
        game::Hyperspace_FireJump(game);
        // The lead is one of three (one draw, after the day's own draws).
        const std::string& text = game.status_message_text;
        // Any of the three openings is accepted, but what follows has to match exactly. A single
        // fighter is written as a word with a capital letter, though the list has it in lower
        // case.
        EXPECT_TRUE(text == std::string("Arriving at") + row.ending || text == std::string("Coming into") + row.ending ||
                    text == std::string("Dropping into") + row.ending)
            << row.name << ": " << text;
        EXPECT_EQ(game.status_message_expiry_ms, game.sim_time_ms + 240 * 21) << row.name;
    }
}

TEST_F(FireJumpTest, ASystemMessageReplacesTheBuiltText) {
    OpenTexts();
    GameState& game = *game_;
    // A system with a message of its own shows that text instead of the built one, and for 480
    // ticks, 10080 ms, instead of 240.
    System(kFar).value_104 = 2;
    Engaged(kHalfPi);
    game::Hyperspace_FireJump(game);
    EXPECT_EQ(game.status_message_expiry_ms, game.sim_time_ms + 480 * 21) << "the message's own duration";
    EXPECT_EQ(game.status_message_text.find("Far on"), std::string::npos);
}

TEST_F(FireJumpTest, TheRouteAdvancesOrIsDropped) {
    struct Row {
        const char* name;
        std::vector<std::int16_t> route;
        std::vector<std::int16_t> after;
    };
    // The jump arrives in Far (2); hop entries name systems by index.
    const Row rows[] = {
        {"advance", {kHome, kFar, kHome, kFar}, {kFar, kHome, kFar}},
        {"advance through the hidden twin", {kHome, kHiddenTwin, kHome}, {kHiddenTwin, kHome}},
        {"mismatch", {kHome, kGatesOnly, kFar}, {}},
        {"last hop", {kHome, kFar}, {}},
        {"no route", {kHome}, {}},
    };
    for (const Row& row : rows) {
        SetUp();
        GameState& game = *game_;
        game.route.fill(-1);
        std::copy(row.route.begin(), row.route.end(), game.route.begin());
        Engaged(kHalfPi);
        game::Hyperspace_FireJump(game);
        std::vector<std::int16_t> expected = row.after;
        // The rows list only the meaningful entries. Padding with -1 up to the route's full size
        // also checks that nothing stale is left behind the end.
        expected.resize(game.route.size(), -1);
        EXPECT_EQ(std::vector<std::int16_t>(game.route.begin(), game.route.end()), expected) << row.name;
        if (row.after.size() > 1) {
            // A plain arrival leaves the slot at -1. With a hop still to go it is set at once,
            // here to Far's first link, which leads back to Home.
            EXPECT_EQ(game.travel_slot, 0) << row.name << ": the next hop re-armed";
        }
    }
}

TEST_F(HyperspaceJumpTest, TheChimeSoundsOnceOutsideTheJumpDistance) {
    GameState& game = *game_;
    // The jump key is never held in this test, so the chime is seen without engaging.
    game.player->pos_x = 500.0f;
    Step(kShortStep, false, false);
    EXPECT_TRUE(game.ui_sound_requests.empty()) << "inside";
    game.player->pos_x = 1100.0f;
    game.status_message_active = true;
    game.status_message_text = "old";
    Step(kShortStep, false, false);
    EXPECT_EQ(game.ui_sound_requests, (std::vector<game::UiSoundEvent>{{4, 1}}));
    EXPECT_EQ(game.status_message_text, "") << "the line cleared for one step";
    Step(kShortStep, false, false);
    // Nothing empties the list of requests between steps, so its size counts all the chimes so
    // far.
    EXPECT_EQ(game.ui_sound_requests.size(), 1u) << "once";
    game.player->pos_x = 500.0f;
    Step(kShortStep, false, false);
    game.player->pos_x = 1100.0f;
    Step(kShortStep, false, false);
    EXPECT_EQ(game.ui_sound_requests.size(), 2u) << "again after going back inside";
    // Less than one jump needs. The player crosses the distance outward once more, and the count
    // has to stay at 2.
    game.player->fuel_points = 50.0f;
    game.player->pos_x = 500.0f;
    Step(kShortStep, false, false);
    game.player->pos_x = 1100.0f;
    Step(kShortStep, false, false);
    EXPECT_EQ(game.ui_sound_requests.size(), 2u) << "not without the fuel to jump";
}

}  // namespace
