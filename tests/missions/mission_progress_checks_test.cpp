// The hooks that move missions on: the ship goals and the deadline of every flight sub-tick, the
// cargo and the ends of a landing, the mission ships' re-arming on arrival and launch and the
// renewal of the availability rolls. Slots are set up directly; a recording runner takes the
// scripts.
#include "missions/mission_progress.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "missions/mission_events.hpp"
#include "scenario/calendar.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::MissionDialogText;
using game::MissionSlot;
using game::MissionSlotStatus;

constexpr std::int16_t kShipDoneDesc = 4500;
constexpr std::int16_t kLoadedDesc = 4501;
constexpr std::int16_t kDroppedDesc = 4502;
// These are table indexes, not resource ids: index 0 is stellar 128 and index 1 is stellar 129.
// Mission slots, the cargo check and the availability re-roll use the index, while
// Mission_ProcessSlotsOnLanding is given the id.
constexpr std::int16_t kHomePort = 0;
constexpr std::int16_t kNearPort = 1;

// Four zero bytes follow the characters, so a reader that stops at a NUL finds the end of the
// text; "Loaded." becomes 11 bytes.
std::vector<std::uint8_t> DescBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    return bytes;
}

// Tests fill slots directly, call one hook and compare what was recorded. texts_ and scripts_ keep
// call order, so a comparison checks the sequence as well as the content. Tests that loop over
// rows must clear both themselves, since SetUp runs once per test and not once per row.
class MissionProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        strings_.List(game::kGameMessageListId, {{285, "Time is up."}, {357, "Too small."}, {358, "No room."}})
            .Resource(game::kDescResourceType, kShipDoneDesc, DescBytes("Ships done."))
            .Resource(game::kDescResourceType, kLoadedDesc, DescBytes("Loaded."))
            .Resource(game::kDescResourceType, kDroppedDesc, DescBytes("Dropped."));
        strings_.Open();
        testkit::TablesBuilder t;
        game::StarSystem& home = t.System(128, "Home");
        home.stellars[0] = 128;
        home.links[0] = 129;
        t.System(129, "Near").stellars[0] = 129;
        t.Stellar(128, "Home Port").system_index = 0;
        t.Stellar(129, "Near Port").system_index = 1;
        // Ten tons is the limit the cargo rows work against: 5 tons fit an empty hold, 11 never
        // fit, and 5 do not fit once 8 are taken.
        t.Ship(128, "Hauler").cargo_space = 10;
        t.Mission(128, "Job");
        game_ = std::make_unique<GameState>();
        game_->scenario = t.Take();
        for (game::StarSystem& system : game_->scenario.systems) {
            system.visible = true;
            system.present = true;
        }
        game_->player->ship_class_id = 0;
        game_->player->in_use = true;
        // The runner replaces script execution for the whole process and captures this fixture. It
        // stores label and slot, such as "OnShipDone@0", and runs nothing, so a script can have no
        // side effects on the state under test.
        game::Mission_SetScriptRunnerForTesting(
            [this](GameState&, std::string_view, std::int16_t slot, const game::ScriptTraceLabel& label,
                   const game::MissionAcceptanceSink&) { scripts_.push_back(std::string(label.name) + "@" + std::to_string(slot)); });
    }
    // An empty runner must be put back here, because the recording one would otherwise point to a
    // destroyed fixture when a later test runs a script.
    void TearDown() override { game::Mission_SetScriptRunnerForTesting({}); }

    // An active mission in slot `s` with nothing to do but what the test sets.
    MissionSlot& Active(std::int16_t s = 0) {
        // Status and slot are parallel arrays under one index, and both are reset because loops
        // reuse slot 0. A leftover objective_complete would suppress the next row's announcement.
        // The returned reference points into the game, so later changes through it are seen by the
        // hooks.
        game_->mission_status[static_cast<std::size_t>(s)] = MissionSlotStatus{};
        game_->mission_status[static_cast<std::size_t>(s)].active = true;
        MissionSlot& slot = game_->mission_slots[static_cast<std::size_t>(s)];
        slot = MissionSlot{};
        slot.template_id = 0;
        slot.ship_done_text_id = kShipDoneDesc;
        slot.ship_goal = 0;
        return slot;
    }
    MissionSlotStatus& Status(std::int16_t s = 0) { return game_->mission_status[static_cast<std::size_t>(s)]; }

    // The sink captures this fixture and keeps just the text, in the order in which the dialogs
    // would appear.
    game::MissionDialogSink Sink() {
        return [this](const MissionDialogText& text) { texts_.push_back(text.text); };
    }

    testkit::StringArchive strings_;
    std::unique_ptr<GameState> game_;
    std::vector<std::string> scripts_;
    std::vector<std::string> texts_;
};

// A row's setup runs after the slot has been reset, so it states only what differs from an active
// mission with goal 0 and no counts.
struct GoalRow {
    std::string name;
    std::function<void(MissionSlot&, GameState&)> setup;
    bool complete;
    bool failed;
    bool announced;  // the ship-done text shown and (for a goal other than -1) its script run
};

TEST_F(MissionProgressTest, ShipDonePerGoal) {
    // Puts a ship in play and ties it to a mission slot. Both are needed for the goals that look
    // at the ships themselves, 3 and 4, while the other rows rely on the slot's counters alone.
    const auto mission_ship = [](GameState& g, int ship_slot, std::int16_t mission_slot) {
        game::Ship& ship = g.ships[static_cast<std::size_t>(ship_slot)];
        ship.in_use = true;
        ship.mission_fleet_slot = mission_slot;
    };
    const std::vector<GoalRow> rows = {
        {"-1 without ships", [](MissionSlot& m, GameState&) { m.ship_goal = -1; }, true, false, true},
        {"-1 waiting for its ships to appear",
         [](MissionSlot& m, GameState&) {
             // The first row has no ships and is done at once; here one ship is asked for and
             // goal_count_remaining is still 0, so the mission has to wait.
             m.ship_goal = -1;
             m.goal_target_count = 1;
             m.ship_count = 1;
             m.ship_start = 1;
             m.flags_primary = 0x0001;
         },
         false, false, false},
        {"0 no count: done", [](MissionSlot& m, GameState&) { m.goal_target_count = 0; }, true, false, true},
        {"0 ships not all here",
         [](MissionSlot& m, GameState&) {
             // Despite its name, goal_count_remaining counts up to the target. With 1 of 2 ships
             // here the goal stays open even though ships_destroyed already reads 2; the next row
             // differs only in having both here.
             m.goal_target_count = 2;
             m.ship_count = 2;
             m.goal_count_remaining = 1;
             m.ships_destroyed = 2;
         },
         false, false, false},
        {"0 destroyed enough",
         [](MissionSlot& m, GameState&) {
             m.goal_target_count = 2;
             m.ship_count = 2;
             m.goal_count_remaining = 2;
             m.ships_destroyed = 2;
         },
         true, false, true},
        {"0 destroyed too few",
         [](MissionSlot& m, GameState&) {
             m.goal_target_count = 2;
             m.ship_count = 2;
             m.goal_count_remaining = 2;
             m.ships_destroyed = 1;
         },
         false, false, false},
        {"1 disabled enough",
         [](MissionSlot& m, GameState&) {
             m.ship_goal = 1;
             m.goal_target_count = 1;
             m.ships_disabled = 1;
         },
         true, false, true},
        {"1 one destroyed fails",
         [](MissionSlot& m, GameState&) {
             // Two disabled ships would meet the target of 2, but a single destroyed one fails the
             // mission, so the loss has to be tested before the success.
             m.ship_goal = 1;
             m.goal_target_count = 2;
             m.ships_disabled = 2;
             m.ships_destroyed = 1;
         },
         false, true, false},
        {"2 boarded", [](MissionSlot& m, GameState&) { m.ship_goal = 2; m.goal_target_count = 1; m.ships_boarded = 1; },
         true, false, true},
        {"5 boarded too few",
         [](MissionSlot& m, GameState&) {
             m.ship_goal = 5;
             m.goal_target_count = 2;
             m.ships_boarded = 1;
         },
         false, false, false},
        {"3 escort present",
         [&](MissionSlot& m, GameState& g) {
             m.ship_goal = 3;
             m.goal_target_count = 1;
             mission_ship(g, 5, 0);
         },
         true, false, true},
        {"3 escort of another mission",
         [&](MissionSlot& m, GameState& g) {
             // The ship is in play but belongs to slot 1, so slot 0 finds no escort of its own.
             // Its goal stays open and does not fail, because no loss has been counted.
             m.ship_goal = 3;
             m.goal_target_count = 1;
             mission_ship(g, 5, 1);
         },
         false, false, false},
        {"3 escort lost",
         [&](MissionSlot& m, GameState& g) {
             m.ship_goal = 3;
             m.goal_target_count = 1;
             m.ships_destroyed = 1;
             mission_ship(g, 5, 0);
         },
         false, true, false},
        {"3 escort disabled",
         [&](MissionSlot& m, GameState& g) {
             // For goal 3 a disabled escort counts as lost, just like a destroyed one, even though
             // the ship is still in play and tied to the mission.
             m.ship_goal = 3;
             m.goal_target_count = 1;
             m.ships_disabled = 1;
             mission_ship(g, 5, 0);
         },
         false, true, false},
        {"6 chased off and destroyed",
         [](MissionSlot& m, GameState&) {
             // Both counters add up for goal 6: 2 chased off plus 1 destroyed reach the target of
             // 3. The next row leaves out the destroyed ship and stops at 2.
             m.ship_goal = 6;
             m.goal_target_count = 3;
             m.ships_chased_off = 2;
             m.ships_destroyed = 1;
         },
         true, false, true},
        {"6 too few",
         [](MissionSlot& m, GameState&) {
             m.ship_goal = 6;
             m.goal_target_count = 3;
             m.ships_chased_off = 2;
         },
         false, false, false},
        {"4 observe a ship on screen",
         [&](MissionSlot& m, GameState& g) {
             m.ship_goal = 4;
             m.goal_target_count = 1;
             m.ship_system = -6;
             mission_ship(g, 5, 0);
             // An offset of 100 still counts as seen. The goal asks for more than a ship in play:
             // the rows after this one keep the ship but end the player's life or place the
             // mission in another system.
             g.ships[5].pos_x = 100.0f;
         },
         true, false, true},
        {"4 observe while the player's death is over",
         [&](MissionSlot& m, GameState& g) {
             m.ship_goal = 4;
             m.goal_target_count = 1;
             m.ship_system = -6;
             mission_ship(g, 5, 0);
             g.player_death_complete = true;
         },
         false, false, false},
        {"4 observe ships in another system",
         [&](MissionSlot& m, GameState& g) {
             m.ship_goal = 4;
             m.goal_target_count = 1;
             m.ship_system = 1;
             mission_ship(g, 5, 0);
         },
         false, false, false},
        {"inactive slot untouched",
         [](MissionSlot&, GameState& g) { g.mission_status[0].active = false; }, false, false, false},
    };
    for (const GoalRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Ships placed by an earlier row would satisfy goals 3 and 4 of a later one, so the whole
        // table is wiped. The player is then put back in use, and the death flag set by one of the
        // rows is cleared.
        for (game::Ship& ship : game_->ships) {
            ship = game::Ship{};
        }
        game_->player->in_use = true;
        game_->player_death_complete = false;
        scripts_.clear();
        texts_.clear();
        MissionSlot& mission = Active();
        row.setup(mission, *game_);
        game::Mission_CheckAllShipDone(*game_, 7, Sink());
        EXPECT_EQ(Status().objective_complete, row.complete);
        EXPECT_EQ(Status().failed, row.failed);
        EXPECT_EQ(texts_, row.announced ? std::vector<std::string>{"Ships done."} : std::vector<std::string>{});
        // Goal -1 shows the text but runs no OnShipDone script. Rows that fail expect no script
        // either: this check marks the slot failed and leaves the OnFailure script to the landing.
        const bool scripted = row.announced && mission.ship_goal != -1;
        EXPECT_EQ(scripts_, scripted ? std::vector<std::string>{"OnShipDone@0"} : std::vector<std::string>{});
    }
}

TEST_F(MissionProgressTest, TheGoalIsNotStickyAndAnnouncesEachTimeItIsSetAgain) {
    MissionSlot& mission = Active();
    // The target, the ships here and the ships destroyed are all 1, so the first check completes
    // the goal. Dropping goal_count_remaining to 0 reopens it, and restoring it completes it
    // again, giving two texts and two scripts over four checks.
    mission.goal_target_count = 1;
    mission.ship_count = 1;
    mission.goal_count_remaining = 1;
    mission.ships_destroyed = 1;
    game::Mission_CheckAllShipDone(*game_, 0, Sink());
    game::Mission_CheckAllShipDone(*game_, 1, Sink());  // still done: no second text
    EXPECT_EQ(texts_.size(), 1u);
    mission.goal_count_remaining = 0;  // fewer ships here than asked: cleared again
    game::Mission_CheckAllShipDone(*game_, 2, Sink());
    EXPECT_FALSE(Status().objective_complete);
    mission.goal_count_remaining = 1;
    game::Mission_CheckAllShipDone(*game_, 3, Sink());
    EXPECT_EQ(texts_.size(), 2u);
    EXPECT_EQ(scripts_.size(), 2u);
}

TEST_F(MissionProgressTest, WithoutASinkTheShipDoneTextIsLoggedAndADoneMissionThatAbortsEnds) {
    MissionSlot& mission = Active(3);
    // With no target count, goal 0 is complete on the first check, and flag 0x0001 then ends the
    // mission by itself. OnShipDone has to run before the automatic abort, because the abort frees
    // the slot.
    mission.flags_primary = 0x0001;
    mission.template_id = 0;
    // The capture must exist before the check, since the missing sink is reported only through the
    // log. Having no sink does not hold back the script or the abort.
    const testkit::LogCapture log;
    game::Mission_CheckAllShipDone(*game_, 0, {});
    EXPECT_TRUE(log.Contains("[TODO(decomp)] mission ShipDone dialog (misn 0 id 4500) has no UI sink"));
    EXPECT_EQ(scripts_, (std::vector<std::string>{"OnShipDone@3", "OnAbort (auto)@3"}));
    EXPECT_FALSE(Status(3).active);
}

TEST_F(MissionProgressTest, ADeadlineFailsOnTheFlightStepAfterTheLastDay) {
    struct Row {
        std::string name;
        std::uint16_t status_flags;
        bool can_abort;
    };
    for (const Row& row : {Row{"loud", 0, false}, Row{"silent", 0x0400, false}, Row{"abortable", 0, true}}) {
        SCOPED_TRACE(row.name);
        scripts_.clear();
        game_->ui_sound_requests.clear();
        game_->status_message_active = false;
        game_->status_message_text.clear();
        game_->mission_last_roll_stellar = 4;
        MissionSlot& mission = Active();
        mission.ship_goal = -1;
        mission.can_abort = row.can_abort;
        // One day is left, so the first check passes and the day change brings the counter to 0,
        // which the next flight check treats as expired. objective_complete is already true, which
        // shows that finished ship goals do not protect against the deadline.
        mission.time_limit_days_remaining = 1;
        // The silencing flag 0x0400 is read from the status entry's flags_primary, not from the
        // slot's field of the same name.
        Status().flags_primary = row.status_flags;
        Status().objective_complete = true;
        game::Mission_CheckAllShipDone(*game_, 0, Sink());
        EXPECT_FALSE(Status().failed);
        game::Calendar_AdvanceDay(*game_);
        EXPECT_EQ(mission.time_limit_days_remaining, 0);
        // Not while the landing pass runs.
        game_->mission_landing_pass = true;
        game::Mission_CheckAllShipDone(*game_, 1, Sink());
        EXPECT_FALSE(Status().failed);
        game_->mission_landing_pass = false;
        game::Mission_CheckAllShipDone(*game_, 2, Sink());
        EXPECT_TRUE(Status().failed);
        // A mission that may be aborted is freed at once, while another stays active with its
        // failed flag set. Both run the OnFailure script once, and the abort adds no script of its
        // own.
        EXPECT_EQ(Status().active, !row.can_abort);
        EXPECT_EQ(scripts_, std::vector<std::string>{"OnFailure (quick)@0"});
        const bool loud = row.status_flags == 0;
        const std::vector<game::UiSoundEvent> sounds =
            loud ? std::vector<game::UiSoundEvent>{{3, 1}} : std::vector<game::UiSoundEvent>{};
        EXPECT_EQ(game_->ui_sound_requests, sounds);
        EXPECT_EQ(game_->status_message_text, loud ? "Time is up." : "");
        EXPECT_EQ(game_->mission_last_roll_stellar, -1);
        // Failed once: the next steps leave it alone.
        game::Mission_CheckAllShipDone(*game_, 3, Sink());
        // The failed flag is what stops a repeat: with the counter still at 0, an unabortable
        // mission would otherwise fail and run its script on each further check.
        EXPECT_EQ(scripts_.size(), 1u);
    }
}

// The expected texts are in order, so a row can tell loading followed by dropping from the
// reverse. stellar is a table index.
struct CargoRow {
    std::string name;
    std::function<void(MissionSlot&, GameState&)> setup;
    std::int16_t stellar;
    bool carrying;
    bool travel_done;
    std::vector<std::string> texts;
};

TEST_F(MissionProgressTest, CargoAtAStellar) {
    const std::vector<CargoRow> rows = {
        {"no pickup at the travel stellar", [](MissionSlot&, GameState&) {}, kNearPort, false, true, {}},
        {"pickup loads",
         [](MissionSlot& m, GameState&) {
             m.pickup_mode = 1;
             m.cargo_qty_tons = 5;
         },
         kNearPort, true, true, {"Loaded."}},
        {"pickup and drop at once",
         [](MissionSlot& m, GameState&) {
             // Drop-off mode 0 unloads at the travel stellar and mode 1 at the return stellar.
             // Loading comes first, so one call shows both texts and leaves the hold without the
             // cargo.
             m.pickup_mode = 1;
             m.drop_off_mode = 0;
             m.cargo_qty_tons = 5;
         },
         kNearPort, false, true, {"Loaded.", "Dropped."}},
        {"pickup too large for the ship",
         [](MissionSlot& m, GameState&) {
             // 11 tons exceed the ship's whole capacity of 10, which has its own message.
             // travel_done stays false after a refused pickup, so the visit does not count.
             m.pickup_mode = 1;
             m.cargo_qty_tons = 11;
         },
         kNearPort, false, false, {"Too small."}},
        {"pickup without free room",
         [](MissionSlot& m, GameState& g) {
             m.pickup_mode = 1;
             m.cargo_qty_tons = 5;
             // 8 of 10 tons are taken, leaving 2 for a load of 5. The ship could carry it when
             // empty, hence a different message from the row above.
             g.bins[0] = 8;
         },
         kNearPort, false, false, {"No room."}},
        {"drop at the return stellar",
         [](MissionSlot& m, GameState&) {
             m.drop_off_mode = 1;
             m.carrying_resources = true;
             m.ship_goal = -1;
         },
         kHomePort, false, false, {"Dropped."}},
        {"kept at the return stellar while the ship goal is open",
         [](MissionSlot& m, GameState&) {
             m.drop_off_mode = 1;
             m.carrying_resources = true;
             m.ship_goal = 0;
         },
         kHomePort, true, false, {}},
        {"escort cargo dropped while no escort was lost",
         [](MissionSlot& m, GameState&) {
             // The escort goal is not marked complete here, yet the cargo is dropped. Goal 3 only
             // needs no recorded loss at this point, unlike goal 0 in the row before, which keeps
             // its cargo on board.
             m.drop_off_mode = 1;
             m.carrying_resources = true;
             m.ship_goal = 3;
         },
         kHomePort, false, false, {"Dropped."}},
        {"elsewhere nothing happens",
         [](MissionSlot& m, GameState&) {
             m.pickup_mode = 1;
             m.drop_off_mode = 1;
         },
         5, false, false, {}},
    };
    for (const CargoRow& row : rows) {
        SCOPED_TRACE(row.name);
        texts_.clear();
        // One row fills the hold, so it is emptied for the next. The slot defaults below must be
        // written before row.setup, which overrides some of them.
        game_->bins.fill(0);
        MissionSlot& mission = Active();
        mission.travel_stellar_id = kNearPort;
        mission.return_stellar_id = kHomePort;
        mission.cargo_loaded_text_id = kLoadedDesc;
        mission.cargo_dropped_text_id = kDroppedDesc;
        row.setup(mission, *game_);
        game::Mission_HandleCargoAtStellar(*game_, 0, row.stellar, Sink());
        EXPECT_EQ(mission.carrying_resources, row.carrying);
        EXPECT_EQ(Status().travel_done, row.travel_done);
        EXPECT_EQ(texts_, row.texts);
    }
}

TEST_F(MissionProgressTest, ALandingAtTravelAndReturnStellarLoadsDropsAndCompletes) {
    MissionSlot& mission = Active();
    mission.ship_goal = -1;
    mission.travel_stellar_id = kNearPort;
    // Travel and return are the same stellar, so a single landing has to load, drop and complete
    // in that order. Handling the return first would find no cargo to drop.
    mission.return_stellar_id = kNearPort;
    mission.pickup_mode = 1;
    mission.drop_off_mode = 1;
    mission.cargo_qty_tons = 4;
    mission.cargo_loaded_text_id = kLoadedDesc;
    mission.cargo_dropped_text_id = kDroppedDesc;
    // With no ship-done text the cargo texts are the only ones expected, and goal -1 keeps
    // OnShipDone out of the recorded scripts.
    mission.ship_done_text_id = -1;
    mission.reward = 500;
    game_->player->credits = 100;
    game_->mission_offer_marks[0][7] = 1;
    // Id 129 is the stellar whose index is kNearPort. The reward is added to the credits once, 100
    // + 500 = 600, and the landing flag must be down again afterwards, or flight deadlines would
    // stay suspended.
    game::Mission_ProcessSlotsOnLanding(*game_, 129, 0, Sink());
    EXPECT_FALSE(Status().active);
    EXPECT_EQ(game_->player->credits, 600);
    EXPECT_EQ(texts_, (std::vector<std::string>{"Loaded.", "Dropped."}));
    EXPECT_EQ(scripts_, std::vector<std::string>{"OnSuccess@0"});
    EXPECT_EQ(game_->mission_offer_marks[0][7], 0);  // a success clears the offered marks
    EXPECT_FALSE(game_->mission_landing_pass);
}

TEST_F(MissionProgressTest, AFailedMissionEndsAtItsReturnStellarAndAnEscortCompletesOnLanding) {
    MissionSlot& failed = Active(0);
    failed.return_stellar_id = kHomePort;
    Status(0).failed = true;
    MissionSlot& escort = Active(1);
    escort.ship_goal = 3;
    escort.goal_target_count = 1;
    escort.ship_count = 1;
    // The escort counts as having appeared, but no ship in play belongs to slot 1, so the flight
    // check leaves the goal open. On landing it completes because no loss was recorded.
    escort.goal_count_remaining = 1;
    escort.return_stellar_id = kHomePort;
    escort.travel_stellar_id = -1;
    // This mission has failed as well, but its return stellar is the other port, so the landing
    // must leave it active.
    MissionSlot& elsewhere = Active(2);
    elsewhere.return_stellar_id = kNearPort;
    Status(2).failed = true;
    // In flight the escort, with its ships gone, is not complete.
    game::Mission_CheckAllShipDone(*game_, 0, Sink());
    EXPECT_FALSE(Status(1).objective_complete);
    EXPECT_TRUE(Status(0).active);
    scripts_.clear();
    game_->mission_offer_marks[0][7] = 1;
    game::Mission_ProcessSlotsOnLanding(*game_, 128, 0, Sink());
    EXPECT_FALSE(Status(0).active);
    EXPECT_FALSE(Status(1).active);
    EXPECT_TRUE(Status(2).active);
    // Slots are processed in ascending order, and an end in one slot does not keep the next from
    // being handled in the same landing.
    EXPECT_EQ(scripts_, (std::vector<std::string>{"OnFailure@0", "OnSuccess@1"}));
    EXPECT_EQ(game_->mission_offer_marks[0][7], 0);
}

TEST_F(MissionProgressTest, TwoLandingsAtOneStellarKeepTheRollsUnlessAMissionEnded) {
    // The re-roll makes one roll per mission definition, so the table is widened to three to
    // compare a short sequence.
    game_->scenario.missions.resize(3);
    game_->random.seed(9);
    game::Mission_RerollAvailabilityOnLanding(*game_, kHomePort);
    const auto first = game_->mission_availability_rolls;
    EXPECT_TRUE(game_->mission_rolls_stale);
    // The stale flag and an offer mark are set by hand so that the second call can be seen to do
    // nothing: it is the same stellar as last time, and rolls, flag and mark all stay.
    game_->mission_rolls_stale = false;
    game_->mission_offer_marks[0][1] = 1;
    game::Mission_RerollAvailabilityOnLanding(*game_, kHomePort);
    EXPECT_EQ(game_->mission_availability_rolls, first);
    EXPECT_FALSE(game_->mission_rolls_stale);
    EXPECT_EQ(game_->mission_offer_marks[0][1], 1);
    // An end event in between forgets the stellar: the next landing re-rolls.
    Active(0);
    game::Mission_Abort(*game_, 0, false, {});
    // The generator is copied after the abort and before the re-roll, so the copy yields the very
    // draws the re-roll will take. Each roll is 1 plus one draw below 100, taken in definition
    // order, and the final comparison of both generators rules out extra draws.
    std::mt19937 replay = game_->random;
    game::Mission_RerollAvailabilityOnLanding(*game_, kHomePort);
    for (std::size_t d = 0; d < 3; ++d) {
        EXPECT_EQ(game_->mission_availability_rolls[d], 1 + game::Random_UniformBelow(replay, 100));
    }
    EXPECT_EQ(game_->mission_offer_marks[0][1], 0);
    EXPECT_EQ(game_->mission_last_roll_stellar, kHomePort);
    EXPECT_EQ(game_->random, replay);
}

// draws lists the random outputs a case may consume, and an empty list means that the outcome is
// settled by behaviour or government flags alone.
struct ArrivalRow {
    std::string name;
    std::int16_t behavior;
    std::uint16_t government_flags;
    bool through_gate;
    std::vector<std::uint32_t> draws;  // the raw outputs the preparation should take, in order
    std::int16_t delay;
    std::int16_t appeared;
};

TEST_F(MissionProgressTest, ShipsThatFollowThePlayerAfterAJump) {
    // 0x7fff is the largest 16-bit value and serves as a delay for ships that are held back. Those
    // rows also expect goal_count_remaining to equal the ship count of 3, while following ships
    // start again from 0.
    constexpr std::int16_t kHeld = 0x7fff;
    const std::vector<ArrivalRow> rows = {
        {"behaviour 1 comes along", 1, 0, false, {}, -1, 0},
        {"behaviour 2 stays behind", 2, 0x80, false, {}, kHeld, 3},
        {"0x80 always follows a jump", 0, 0x80, false, {}, 0, 0},
        {"jump: top two bits both 0", 0, 0, false, {0x3fffffffu}, 0, 0},
        {"jump: top two bits not both 0", 0, 0, false, {0x40000000u}, kHeld, 3},
        {"gate: 0x20 never", 0, 0x60, true, {}, kHeld, 3},
        {"gate: 0x40 always", 0, 0x40, true, {}, 0, 0},
        {"gate: top bit 0", 0, 0, true, {0x7fffffffu}, 0, 0},
        {"gate: top bit 1", 0, 0, true, {0x80000000u}, kHeld, 3},
    };
    // The flags are reached through a chain of indexes: the slot's ship_dude_index 0 picks the
    // dude, whose government 0 picks the entry that each row changes. The builder supplies only
    // the government here; the dude is written by hand below.
    testkit::TablesBuilder t;
    t.Government(128, "Traders");
    t.Dude(128).government = 0;
    game_->scenario.governments = t.Take().governments;
    game_->scenario.dude_defs.clear();
    game_->scenario.dude_defs.push_back(game::DudeDef{});
    game_->scenario.dude_defs[0].loaded = true;
    game_->scenario.dude_defs[0].government = 0;
    for (const ArrivalRow& row : rows) {
        SCOPED_TRACE(row.name);
        game_->scenario.governments[0].flags_primary = row.government_flags;
        // Find a seed whose first outputs are what the row needs (a replay pins the draws).
        std::uint32_t seed = 1;
        // Only the bits that decide are matched: the top two for a jump, the top one for a gate.
        // For 0x40000000 any first output starting with 01 will do. The break skips the increment,
        // so seed is the one that matched, and a row without draws keeps seed 1.
        for (; !row.draws.empty(); ++seed) {
            std::mt19937 probe(seed);
            const std::uint32_t first = probe();
            const std::uint32_t want = row.draws[0];
            const bool two_bits = !row.through_gate;
            const std::uint32_t mask = two_bits ? 0xC0000000u : 0x80000000u;
            if ((first & mask) == (want & mask)) {
                break;
            }
        }
        game_->random.seed(seed);
        std::mt19937 replay(seed);
        // The copy is advanced by the expected number of draws, so comparing it with the game's
        // generator at the end catches a draw too many as well as one too few.
        for (std::size_t i = 0; i < row.draws.size(); ++i) {
            replay();
        }
        MissionSlot& mission = Active();
        mission.ship_system = -6;
        mission.ship_count = 3;
        mission.ship_behavior = row.behavior;
        mission.ship_dude_index = 0;
        mission.aux_ship_system = -1;
        // The auxiliary countdown starts at 5 and must end at the held value in each row, whether
        // the mission's own ships follow or not.
        mission.aux_spawn_countdown = 5;
        game::Mission_PrepareSlotShipsOnJumpArrival(*game_, row.through_gate);
        EXPECT_EQ(mission.ship_spawn_delay, row.delay);
        EXPECT_EQ(mission.goal_count_remaining, row.appeared);
        EXPECT_EQ(mission.aux_spawn_countdown, kHeld);
        EXPECT_EQ(game_->random, replay);
    }
}

TEST_F(MissionProgressTest, ArrivalArmsTheShipsThatBelongHereAndLaunchRearmsTheAuxiliaries) {
    game_->random.seed(21);
    // The replay fixes the order of draws: first the delay of slot 1, then one auxiliary countdown
    // per slot. Drawing slot by slot would give slot 0's countdown the first value and break the
    // comparison.
    std::mt19937 replay(21);
    game_->player->current_system_id = 0;
    // The escort gets the fixed delay of 30 without a draw, and its appeared count falls from 1 to
    // 0 so that it can arrive again with the player.
    MissionSlot& escort = Active(0);
    escort.ship_count = 1;
    escort.ship_system = -6;
    escort.ship_start = 1;
    escort.ship_behavior = 1;
    escort.ship_goal = 3;
    escort.goal_count_remaining = 1;
    MissionSlot& here = Active(1);
    here.ship_count = 2;
    here.ship_system = 0;
    here.ship_start = 1;
    here.flags_primary = 0x0010;
    here.aux_ship_count = 4;
    here.aux_ships_spawned = 3;
    // The player is in system 0 and these ships belong to system 1, so their delay of 55 must
    // survive. Their auxiliaries are treated apart: the countdown is drawn anew, but without flag
    // 0x0010 the remaining count stays at 1.
    MissionSlot& away = Active(2);
    away.ship_count = 2;
    away.ship_system = 1;
    away.ship_start = 1;
    away.ship_spawn_delay = 55;
    away.aux_ships_remaining = 1;
    away.aux_ship_count = 4;
    game::Mission_UpdateSlotsOnSystemArrival(*game_);
    EXPECT_EQ(escort.ship_spawn_delay, 30);
    EXPECT_EQ(escort.goal_count_remaining, 0);
    // The delay lies between 100 and 195, and the auxiliary countdowns below between 70 and 139.
    EXPECT_EQ(here.ship_spawn_delay, 100 + game::Random_UniformBelow(replay, 96));
    EXPECT_EQ(away.ship_spawn_delay, 55);
    for (std::int16_t s = 0; s < 3; ++s) {
        EXPECT_EQ(game_->mission_slots[static_cast<std::size_t>(s)].aux_spawn_countdown,
                  70 + game::Random_UniformBelow(replay, 70));
        EXPECT_EQ(game_->mission_slots[static_cast<std::size_t>(s)].aux_ships_spawned, 0);
    }
    EXPECT_EQ(here.aux_ships_remaining, 4);  // 0x0010 refills
    EXPECT_EQ(away.aux_ships_remaining, 1);
    EXPECT_EQ(game_->random, replay);
}

TEST_F(MissionProgressTest, ResetKeepsTheGender) {
    // Control expressions read gender_operand, while script bits live in control_bits. The reset
    // clears those bits and both status flags of the slot, but must leave the two gender fields as
    // they were.
    game_->pilot_gender = 0;
    game_->gender_operand = 0;
    Active(4);
    Status(4).failed = true;
    game_->control_bits.set(12);
    game::Mission_ResetAllState(*game_);
    EXPECT_FALSE(Status(4).active);
    EXPECT_FALSE(Status(4).failed);
    EXPECT_FALSE(game_->control_bits.test(12));
    EXPECT_EQ(game_->pilot_gender, 0);
    EXPECT_EQ(game_->gender_operand, 0);
}

}  // namespace
