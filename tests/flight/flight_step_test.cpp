// The flight loop's clock and its frames and steps driven through a recording host: how many steps a
// frame runs, the windows with their re-arm, held keys, the land key's results, the controls that
// death suppresses, the target keys, clicks, the hail and mission-info keys and their texts.
#include "flight/flight_step.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/string_lookup.hpp"
#include "platform/preferences.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::FlightControls;
using game::FlightStepClock;
using game::GameState;
using game::Ship;

// Drives the clock as the flight loop does: one BeginFrame to pay in the elapsed time, then steps
// while one is due. BeginStep has to take its length off the accumulator, or the loop would not
// end.
int RunFrame(FlightStepClock& clock, std::uint64_t now, bool x2) {
    clock.BeginFrame(now, x2);
    int steps = 0;
    while (clock.StepDue()) {
        clock.BeginStep();
        ++steps;
    }
    return steps;
}

TEST(FlightStepClockTest, FramesPayForWholeStepsFromTheAccumulator) {
    struct Case {
        const char* name;
        bool x2;
        std::vector<std::uint64_t> frame_ms;
        std::vector<int> steps;
        float scale;
        float accumulator;  // after the last frame
    };
    // A step costs 21 ms at 1x and 33.333332 ms at x2, and the rest carries over. At 1x the first
    // frame leaves 33.33 - 21 = 12.33; 42 ms more make 54.33, two steps and 12.33 again. At x2, 33
    // ms is just short of a step, and 1 ms more completes it. The stall owes 5012.33 / 21, so 238
    // steps, with 14.33 left over.
    const std::vector<Case> cases = {
        {"first frame at 1x", false, {0}, {1}, 0.63f, 12.333332f},
        {"first frame at x2", true, {0}, {1}, 1.0f, 0.0f},
        {"42 ms frames at 1x", false, {0, 42, 42, 42}, {1, 2, 2, 2}, 0.63f, 12.333332f},
        {"x2 frames of 33 ms, 1 ms and 40 ms", true, {0, 33, 1, 40}, {1, 0, 1, 1}, 1.0f, 7.333336f},
        {"a 5000 ms stall runs every owed step", false, {0, 5000}, {1, 238}, 0.63f, 14.333332f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightStepClock clock;
        clock.Start(1000);
        // Start puts one full x2 step into the accumulator, so a first frame with no elapsed time
        // still runs a step. The simulation clock starts the same amount behind to make up for it.
        EXPECT_EQ(clock.accumulator, 33.333332f);
        EXPECT_EQ(clock.simulation_ms, 1000.0 - static_cast<double>(33.333332f));
        std::uint64_t now = 1000;
        for (std::size_t i = 0; i < c.frame_ms.size(); ++i) {
            now += c.frame_ms[i];
            EXPECT_EQ(RunFrame(clock, now, c.x2), c.steps[i]) << "frame " << i;
        }
        // The scale is the step length relative to an x2 step: 21 / 33.33 = 0.63. The accumulator
        // is compared with a tolerance because repeated float subtraction rounds, above all over
        // 238 steps.
        EXPECT_EQ(clock.Scale(), c.scale);
        EXPECT_NEAR(clock.accumulator, c.accumulator, 0.001f);
    }
}

TEST(FlightStepClockTest, EachStepAddsItsLengthToTheSimulationClockFlooredAtZero) {
    FlightStepClock clock;
    clock.Start(10);
    clock.BeginFrame(10, false);
    EXPECT_EQ(clock.BeginStep(), 0u) << "10 - 33.3 + 21 is below 0";
    EXPECT_EQ(clock.BeginFrame(52, false), 42.0f);
    // Only the returned value is floored, not the stored sum: -23.33 + 21 = -2.33 is reported as
    // 0, and the next step gives -2.33 + 21 = 18.67, truncated to 18. Had the floor been stored,
    // this would be 21.
    EXPECT_EQ(clock.BeginStep(), 18u);
    EXPECT_EQ(clock.BeginStep(), 39u);
    // The reading goes back from 52 to 40. Unsigned subtraction would wrap to a huge time and owe
    // an enormous number of steps, so the clock has to catch this case.
    EXPECT_EQ(clock.BeginFrame(40, false), 0.0f) << "a clock behind the last reading pays nothing";
}

// A recording host around a player in system 2 whose ship is in use and healthy.
class FlightStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        tables.Ship(128, "Ship").max_armor = 300;
        // Resource ids count from 128, so personalities 130 and 131 are slots 2 and 3, the values
        // the hail test puts into pers_def_slot. They share index_48 and differ in value_50, which
        // isolates the effect of flag 0x200. System 130 is likewise slot 2, where the player is
        // placed.
        auto& linked = tables.Personality(130, "Linked");
        linked.index_48 = 3;
        auto& boarder = tables.Personality(131, "Boarder");
        boarder.index_48 = 3;
        boarder.value_50 = 0x0200;
        tables.System(130, "Home").stellars[0] = 200;
        tables.Stellar(200, "Port").flags = 0x01;
        game_->scenario = tables.Take();
        Ship& player = *game_->player;
        player.in_use = true;
        player.armor = 100.0f;
        player.current_system_id = 2;

        // Answers with the live member rather than a copy, so the step sees the time that Record
        // adds while a window is open.
        host_.game_ticks = [this] { return ticks_; };
        host_.audio.play = [this](const game::DecodedSound&, float, float, std::int32_t id, std::int32_t) {
            plays_.push_back(id);
        };
        host_.audio.count_playing = [](std::int32_t) { return 0u; };
        host_.audio.stop = [](std::int32_t) {};
        // Fills every interface slot with a one-sample sound, so a queued interface request has
        // something to play and shows up in plays_ under its id, 150 plus the slot.
        host_.audio.load_interface_sounds = [](GameState& game) {
            for (auto& sound : game.ui_sounds) {
                sound = game::DecodedSound{22050, 1, {1}};
            }
        };
        host_.mission_text = [](const game::MissionDialogText&) {};
        host_.automation = [](std::uint64_t, game::FlightPollResult&, float) {};
        host_.minimap_click = [this](float, float) { return minimap_answer_; };
        host_.world_pick = [this](float, float) { return pick_; };
        // Recorded without Record, because it is no window: it must not move the clock. It leaves
        // one entry for a step in which the player is alive.
        host_.jump_arrival_block = [this](std::uint64_t) { calls_.push_back("arrival"); };
        host_.run_starmap = [this] {
            Record("starmap");
            return map_choice_;
        };
        host_.run_mission_info = [this] { Record("mission info"); };
        host_.use_stellar_or_gate = [this] {
            Record("land");
            return land_result_;
        };
        // The texts of this callback and the next include the offer state at the moment of the
        // call. The step resets that state afterwards, so a check made after the frame could not
        // see it.
        host_.run_mission_offer = [this](std::int16_t mission) {
            Record("offer " + std::to_string(mission) + " from " + std::to_string(game_->offering_ship_slot) +
                   (game_->hail_offer_active ? " active" : ""));
            return game::MissionOfferResult::Declined;
        };
        host_.run_ship_comm = [this](std::int16_t slot) {
            Record("comm " + std::to_string(slot) + " offer slot " + std::to_string(game_->offering_ship_slot));
        };
        host_.run_stellar_hail = [this](std::int16_t id) {
            Record("hail " + std::to_string(id));
            return hail_quits_;
        };
        host_.board_target = [this] {
            Record("board");
            return false;
        };
        host_.run_player_info = [this] {
            Record("player info");
            return false;
        };
        // Serves as the step counter behind Frame. A step that ends before the world moves does
        // not reach it and is not counted.
        host_.update_visuals = [this](float, float, float) { ++visual_updates_; };
        // Comes last, when the scenario, player and host are ready. It sets the key latches, which
        // is why most tests run an empty Frame(0, {}) first to release them.
        game::FlightLoop_Start(*game_, state_, ticks_);
    }

    // A window, which takes half a second, so that its re-arm re-reads a later clock.
    void Record(const std::string& call) {
        calls_.push_back(call);
        ticks_ += 500;
    }

    // One frame `ms` after the last one, with the given controls; returns the steps it ran.
    int Frame(std::uint64_t ms, const FlightControls& controls) {
        // Runs the calls in the loop's order: begin, steps, end. The frames are at 1x, so 21 ms
        // pays for one step and 42 ms for two. Time spent in a window moves ticks_ but not `ms`,
        // so the fading timers in FlightFrame_End do not see it.
        ticks_ += ms;
        game::FlightFrame_Begin(*game_, state_, ticks_, false, 1);
        const int before = visual_updates_;
        game::FlightFrame_RunSteps(*game_, state_, controls, host_, prefs_);
        game::FlightFrame_End(*game_, static_cast<float>(ms));
        return visual_updates_ - before;
    }

    // Places a healthy ship in the player's system. The instance id equals the slot, and armor 300
    // matches the class maximum from SetUp; tests lower the armor or set the jump timer from
    // there.
    Ship& Put(int slot) {
        Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.current_system_id = 2;
        ship.armor = 300.0f;
        ship.shield = 100.0f;
        return ship;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    game::FlightLoopState state_;
    game::FlightStepHost host_;
    game::TeskPreferences prefs_;
    std::uint64_t ticks_ = 10000;
    std::vector<std::string> calls_;
    std::vector<std::int32_t> plays_;
    int visual_updates_ = 0;
    // The host's answers, which tests change between frames. For the mini-map, 0 lets a click
    // through to the world and 2 takes it. For landing, 1 quits the flight and 2 ends the frame's
    // steps.
    int minimap_answer_ = 0;
    game::FlightWorldPick pick_;
    game::FlightMapChoice map_choice_;
    int land_result_ = 0;
    bool hail_quits_ = false;
};

using Strings = std::vector<std::string>;

// With every latch set at the start, a key already held when flight begins does nothing until it
// has been released once.
TEST_F(FlightStepTest, StartLatchesEveryKeyAndAFirstFrameRunsOneStep) {
    EXPECT_EQ(game_->sim_time_ms, 10000u);
    EXPECT_TRUE(game_->flight_latches[game::kFlightLatchQuit]);
    EXPECT_TRUE(game_->player_info_latch);
    EXPECT_EQ(Frame(0, {}), 1);
    EXPECT_EQ(calls_, Strings{"arrival"});
    EXPECT_EQ(Frame(42, {}), 2);
    // Integer arithmetic truncates: 10042 * 60 / 1000 = 602.
    EXPECT_EQ(game_->tick_60hz, 10042u * 60 / 1000);
    EXPECT_EQ(game_->sim_time_ms, 10042u);
}

TEST_F(FlightStepTest, FrameClocksTimersAndTheMissionInfoBlock) {
    game_->mission_info_block_frames = 2;
    game_->target_highlight_timer = 100.0f;
    game_->nav_highlight_timer = 10.0f;
    ticks_ += 50;
    // The arguments after the time are the x2 mode and the speed multiplier. Begin returns the
    // elapsed milliseconds and takes one off the mission-info block, so the block counts frames,
    // not steps.
    EXPECT_EQ(game::FlightFrame_Begin(*game_, state_, ticks_, true, 2), 50.0f);
    EXPECT_EQ(game_->mission_info_block_frames, 1);
    EXPECT_EQ(game_->gameplay_speed_multiplier, 2u);
    EXPECT_TRUE(game_->x2_mode_active);
    EXPECT_EQ(state_.clock.step_ms, 33.333332f);
    game::FlightFrame_End(*game_, 50.0f);
    // Both timers fade by 1.8 per millisecond, 90 over 50 ms: 100 falls to 10, while 10 stops at 0
    // instead of going negative.
    EXPECT_FLOAT_EQ(game_->target_highlight_timer, 10.0f);
    EXPECT_EQ(game_->nav_highlight_timer, 0.0f);
}

TEST_F(FlightStepTest, AWindowReArmsTheKeysAndForgivesItsTime) {
    FlightControls map;
    map.poll.map = true;
    map.keys.cloak = true;  // held through the window, so the cloak step sees its latch set
    map_choice_.system = -1;
    Frame(0, {});  // releases the latches set at the start
    EXPECT_EQ(Frame(21, map), 1);
    // The window adds 500 ms to ticks_. Re-reading the clock afterwards forgives that time;
    // otherwise the next frame would owe about 23 more steps.
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "starmap"), 1);
    EXPECT_EQ(game_->sim_time_ms, ticks_) << "the clock is re-read after the window";
    EXPECT_EQ(state_.clock.last_clock_ms, ticks_);
    // The highlight is set to 256 during the step and fades in the same frame's end, by the 21 ms
    // of the frame and not by the window's half second.
    EXPECT_EQ(game_->nav_highlight_timer, 256.0f - 1.8f * 21.0f);
    // Held after the window: the latches the step does not look at again after it.
    EXPECT_TRUE(game_->flight_latches[game::kFlightLatchQuit]);
    EXPECT_TRUE(game_->flight_latches[game::kFlightLatchLand]);
    EXPECT_TRUE(game_->flight_latches[game::kFlightLatchNextTarget]);
    EXPECT_TRUE(game_->cloak_key_latch);
    EXPECT_EQ(Frame(21, map), 1);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "starmap"), 1) << "a key held through the window acts once";
    // This empty frame also releases the map latch, which makes the next press a fresh one.
    EXPECT_EQ(Frame(21, {}), 1) << "the window's half second is not owed";
    EXPECT_EQ(Frame(42, map), 2) << "a fresh press opens the map in the first step; the frame's other step runs";
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "starmap"), 2);
}

TEST_F(FlightStepTest, AQuitKeyHeldAsAWindowClosesDoesNotQuit) {
    Frame(0, {});
    FlightControls map;
    map.poll.map = true;
    // Closing the map sets all latches, the one for quitting included. Without that, a quit key
    // pressed to close the window would end the flight on the next step.
    Frame(21, map);
    FlightControls quit_held;
    quit_held.keys.quit = true;
    Frame(21, quit_held);
    EXPECT_FALSE(state_.quit);
    Frame(21, {});
    // The 42 ms would pay for two steps, but quitting is handled before the world moves, so
    // neither is counted.
    EXPECT_EQ(Frame(42, quit_held), 0) << "a fresh press quits and ends the frame's steps at once";
    EXPECT_TRUE(state_.quit);
}

TEST_F(FlightStepTest, ClosingPlayerInfoWithItsKeyDoesNotReopenIt) {
    Frame(0, {});
    FlightControls info;
    info.keys.player_info = true;
    Frame(21, info);
    // The key stays down for two more frames after the window closes. The latch holds until the
    // key is seen up, so these frames open nothing.
    Frame(21, info);
    Frame(21, info);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "player info"), 1);
    Frame(21, {});
    Frame(21, info);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "player info"), 2);
}

TEST_F(FlightStepTest, LandResultsQuitOrEndTheFramesStepsWithoutReArmingTheKeys) {
    Frame(0, {});
    FlightControls land;
    land.poll.land = true;
    land_result_ = 2;
    // The 63 ms pay for three steps. Result 2 drops all of them, this one included, because the
    // landing has changed the game state under the step.
    EXPECT_EQ(Frame(63, land), 0) << "the landing ends the frame's steps before the world moves";
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "land"), 1);
    EXPECT_FALSE(state_.quit);
    EXPECT_EQ(game_->sim_time_ms, ticks_);
    EXPECT_EQ(state_.clock.last_clock_ms, ticks_);
    // The clock is re-read as after a window, but the map latch stays clear: landing does not go
    // through the common re-arm.
    EXPECT_FALSE(game_->flight_latches[game::kFlightLatchMap]) << "no latch re-arm";

    // An empty frame between the two presses releases the land key, so the second press counts as
    // new.
    Frame(21, {});
    land_result_ = 1;
    Frame(21, land);
    EXPECT_TRUE(state_.quit);
}

TEST_F(FlightStepTest, WhileThePlayerDiesNoKeyActsButSoundsDrainAndTheWorldMoves) {
    Frame(0, {});
    game_->player->armor = 0.0f;  // a wreck
    game_->player->vel_x = 3.0f;
    // Gives the target keys something they could select, so the unchanged -1 below shows that the
    // key was ignored and not merely that no ship was there.
    Put(4);
    FlightControls everything;
    everything.poll = {.fire_primary = true,
                       .map = true,
                       .mission_info = true,
                       .land = true,
                       .hail = true,
                       .board = true,
                       .next_target = true,
                       .left_click = true};
    everything.keys.player_info = true;
    everything.keys.option = true;
    everything.keys.self_destruct = true;
    // Queues interface slot 1, snd 151, to show that the sound queues are still served while the
    // controls are dead.
    game_->ui_sounds[1] = game::DecodedSound{22050, 1, {1}};
    game_->ui_sound_requests.push_back({1, 1});
    game_->subtick_accumulator = 0.0f;
    EXPECT_EQ(Frame(21, everything), 1);
    // The first entry is the arrival call of the healthy Frame(0, {}) and is skipped.
    EXPECT_EQ(Strings(calls_.begin() + 1, calls_.end()), Strings{}) << "no window, not even the arrival block";
    EXPECT_EQ(game_->player->primary_target_ship_slot, -1);
    EXPECT_EQ(plays_, std::vector<std::int32_t>{151});
    EXPECT_EQ(game_->step_scale, 0.63f);
    // One update from the first frame and one from this one, so the world keeps moving around the
    // wreck.
    EXPECT_EQ(visual_updates_, 2);

    // The frame owes two steps, but one runs before the loop quits.
    game_->player_death_complete = true;
    EXPECT_EQ(Frame(42, {}), 1) << "the step that sees the end still runs, then the frame's steps end";
    EXPECT_TRUE(state_.quit);
}

// The fire key reaches the weapons through the step: the gun fires, its sound plays, the world step
// moves the shot, and the cooldown keeps the next step from firing again.
TEST_F(FlightStepTest, TheFireKeyFiresThroughTheStepAndTheWorldMovesTheShot) {
    game::Weapon& gun = game_->scenario.weapons[0];
    gun.name = "Gun";
    gun.guidance = -1;
    // This value becomes the cooldown after a shot. At 1x a step takes 0.63 off it, so 30 falls to
    // 29.37 and the next step, with the key still held, cannot fire.
    gun.value_0 = 30;
    gun.duration = 50;
    // A speed of 1000 moves the shot 10 px per full step, so 6.3 px at the 1x scale of 0.63. Up is
    // negative y.
    gun.speed = 1000.0f;
    gun.sound = 2;
    game_->sound_table[2] = game::DecodedSound{22050, 1, {1}};
    game_->player->ship_class_id = 0;
    game_->player->weapon_banks[0].mounted = 1;
    Frame(0, {});
    FlightControls fire;
    fire.poll.fire_primary = true;
    plays_.clear();
    EXPECT_EQ(Frame(21, fire), 1);
    ASSERT_EQ(game_->shots.size(), 1u);
    // The shot's sound plays in the very step that fired it, so the queue is drained after the
    // weapons have run.
    EXPECT_EQ(plays_, std::vector<std::int32_t>{2});
    EXPECT_FLOAT_EQ(game_->shots[0].pos_y, -10.0f * 0.63f) << "one world step of a shot fired up";
    EXPECT_FLOAT_EQ(game_->player->weapon_banks[0].cooldown, 30.0f - 0.63f) << "fired, then cooled one step";
    EXPECT_EQ(Frame(21, fire), 1);
    EXPECT_EQ(game_->shots.size(), 1u);
}

TEST_F(FlightStepTest, LeavingFlightQuitsAtOnce) {
    Frame(0, {});
    game_->leave_flight_requested = true;
    // Two steps are owed and none runs. The request is also consumed, so it cannot end a later
    // flight.
    EXPECT_EQ(Frame(42, {}), 0);
    EXPECT_TRUE(state_.quit);
    EXPECT_FALSE(game_->leave_flight_requested);
}

TEST_F(FlightStepTest, NextTargetCyclesWithoutWrappingAndPreviousStartsFromTheLast) {
    Put(4);
    Put(9);
    Frame(0, {});
    FlightControls next;
    next.poll.next_target = true;
    std::vector<int> targets;
    for (int press = 0; press < 4; ++press) {
        Frame(21, next);
        targets.push_back(game_->player->primary_target_ship_slot);
        // The empty frame releases the key between presses. It also fades the highlight once more,
        // which explains the factor 2 in the timer check below.
        Frame(21, {});
    }
    // After the last ship the selection passes through -1, no target, before it starts over at the
    // lowest slot.
    EXPECT_EQ(targets, (std::vector<int>{4, 9, -1, 4}));
    EXPECT_EQ(game_->target_highlight_timer, 256.0f - 1.8f * 21.0f * 2);

    game_->player->primary_target_ship_slot = -1;
    FlightControls previous;
    previous.poll.previous_target = true;
    Frame(21, previous);
    EXPECT_EQ(game_->player->primary_target_ship_slot, 9);
}

TEST_F(FlightStepTest, ClicksPickTheTargetOrAStellarUnlessTheMiniMapTakesThem) {
    Put(5);
    Frame(0, {});
    FlightControls click;
    click.poll.left_click = true;

    // The pick holds the own-ship flag, a ship slot and a stellar id. Here a ship and a stellar
    // lie under the same click, so the test can show that the ship comes first.
    pick_ = {false, 5, 200};
    Frame(21, click);
    EXPECT_EQ(game_->player->primary_target_ship_slot, 5);
    EXPECT_EQ(game_->selected_stellar_id, -1) << "a click that changed the target selects no stellar";

    // The click acts again without a release in between: unlike the keys, it is not latched.
    Frame(21, click);
    EXPECT_EQ(game_->selected_stellar_id, 200) << "the same ship again: the target is unchanged";
    EXPECT_TRUE(game_->selected_stellar_is_manual);
    EXPECT_EQ(game_->player->nav_mode, 2);

    pick_ = {true, -1, -1};
    Frame(21, click);
    EXPECT_EQ(game_->player->primary_target_ship_slot, -1) << "a click on the player's own ship clears the target";

    minimap_answer_ = 2;
    pick_ = {false, 5, -1};
    Frame(21, click);
    EXPECT_EQ(game_->player->primary_target_ship_slot, -1) << "the mini-map took the click";
}

TEST_F(FlightStepTest, HailingATargetThatJumpsOrWhileThePlayerJumps) {
    Frame(0, {});
    FlightControls hail;
    hail.poll.hail = true;
    Ship& target = Put(6);
    game_->player->primary_target_ship_slot = 6;
    target.hyperspace_jump_timer = 5.0f;
    Frame(21, hail);
    // No string archive is open, so the built-in fallback text appears. It lasts 250 steps of 21
    // ms, 5250 ms from the current simulation time.
    EXPECT_EQ(game_->status_message_text, "Unable to send hail.");
    EXPECT_EQ(game_->status_message_color, (game::TeskRgbColor{224, 224, 224}));
    EXPECT_EQ(game_->status_message_expiry_ms, game_->sim_time_ms + 250 * 21);
    // Two arrival entries and nothing else: the hail opened no window.
    EXPECT_EQ(calls_, (Strings{"arrival", "arrival"}));

    testkit::LogCapture log;
    game_->player->hyperspace_jump_timer = 3.0f;
    // Releases the hail key, so the next frame is a new press that can be refused for the player's
    // own jump.
    Frame(21, {});
    Frame(21, hail);
    EXPECT_TRUE(log.Contains("[INFO] target-action: player disabled/destroyed; hail ignored"));
}

TEST_F(FlightStepTest, HailTextsComeFromTheMessageListWhenItHasThem) {
    testkit::StringArchive strings;
    // Entry 53 answers for a ship or stellar that cannot reply, 54 for a jumping target and 354
    // for the mission-info key without a mission.
    strings.List(2002, {{53, "No answer."}, {54, "Target is jumping."}, {354, "Nothing to do."}});
    strings.Open();
    Frame(0, {});
    FlightControls hail;
    hail.poll.hail = true;
    Ship& target = Put(6);
    game_->player->primary_target_ship_slot = 6;
    target.hyperspace_jump_timer = 5.0f;
    target.ai_state_code = 2;  // leaving: its goal keeps the jump going from step to step
    Frame(21, hail);
    EXPECT_EQ(game_->status_message_text, "Target is jumping.");
    Frame(21, {});
    target.armor = 10.0f;  // disabled
    Frame(21, hail);
    EXPECT_EQ(game_->status_message_text, "No answer.");

    game_->player->primary_target_ship_slot = -1;
    // A stellar of this system that cannot be hailed (nobody lives there); a stellar without a record
    // would be dropped from the selection by the clearance update before the hail.
    game_->scenario.stellars[200 - 128].flags |= 0x20;
    game_->selected_stellar_id = 200;
    game_->player->nav_mode = 2;
    plays_.clear();
    Frame(21, {});
    Frame(21, hail);
    Frame(21, {});  // the next step plays what this one queued
    EXPECT_EQ(plays_, std::vector<std::int32_t>{155}) << "nothing to hail";
    EXPECT_EQ(game_->status_message_text, "No answer.");
    // The hail happened one step earlier, hence the -21. The ship hail had already left the same
    // text, so it is the new expiry, 240 steps on, that shows the stellar hail wrote it again.
    EXPECT_EQ(game_->status_message_expiry_ms, game_->sim_time_ms - 21 + 240 * 21);

    FlightControls info;
    info.poll.mission_info = true;
    Frame(21, {});
    Frame(21, info);
    EXPECT_EQ(game_->status_message_text, "Nothing to do.");
}

TEST_F(FlightStepTest, HailingAPersonalityMarksTheOfferAroundTheWindowAndAStellarCanQuit) {
    Frame(0, {});
    FlightControls hail;
    hail.poll.hail = true;
    Ship& linked = Put(6);
    linked.pers_def_slot = 2;
    Ship& boarder = Put(7);
    boarder.pers_def_slot = 3;
    game_->player->primary_target_ship_slot = 6;
    Frame(21, hail);
    // The offering slot holds 6 while the window is open and returns to -1 afterwards, so a later
    // offer cannot be credited to this ship.
    EXPECT_EQ(calls_.back(), "comm 6 offer slot 6") << "the offer is unavailable, so the ship talks";
    EXPECT_EQ(game_->offering_ship_slot, -1);
    EXPECT_FALSE(game_->hail_offer_active);

    Frame(21, {});
    game_->player->primary_target_ship_slot = 7;
    Frame(21, hail);
    EXPECT_EQ(calls_.back(), "comm 7 offer slot -1") << "flag 0x200 offers only on boarding";

    Frame(21, {});
    // With no ship targeted, the hail goes to the selected stellar. The host then returns true,
    // which ends the flight.
    game_->player->primary_target_ship_slot = -1;
    game_->selected_stellar_id = 200;
    hail_quits_ = true;
    plays_.clear();
    Frame(21, hail);
    EXPECT_EQ(calls_.back(), "hail 200");
    EXPECT_TRUE(state_.quit);
    EXPECT_TRUE(plays_.empty());
}

TEST_F(FlightStepTest, MissionInfoOpensOnlyWithAListedMissionAndWhenNotBlocked) {
    Frame(0, {});
    FlightControls info;
    info.poll.mission_info = true;
    plays_.clear();
    Frame(21, info);
    EXPECT_EQ(game_->status_message_text, "You have no active missions.");
    EXPECT_EQ(game_->status_message_expiry_ms, game_->sim_time_ms + 240 * 21);
    // The sound queued by the key press plays in the next step, since the queue is drained before
    // the keys are handled. Snd 153 is interface slot 3.
    Frame(21, {});
    EXPECT_EQ(plays_, std::vector<std::int32_t>{153});

    game_->mission_status[4].active = true;
    // Flag 0x0400 hides an active mission, so slot 4 alone leaves the list empty and the window
    // closed.
    game_->mission_status[4].flags_primary = 0x0400;
    Frame(21, {});
    Frame(21, info);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "mission info"), 0) << "a hidden mission is not listed";

    game_->mission_status[5].active = true;
    // Each frame takes one off the block: the release frame leaves 2 and the press leaves 1, so
    // the window is still held back although mission 5 is listed.
    game_->mission_info_block_frames = 3;
    Frame(21, {});
    Frame(21, info);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "mission info"), 0) << "blocked";
    game_->mission_info_block_frames = 0;
    Frame(21, {});
    Frame(21, info);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "mission info"), 1);
}

}  // namespace
