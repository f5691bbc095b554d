// Accepting, aborting and quickly failing missions: the slot bookkeeping, the release of the
// mission's ships and the scripts the ends run.
#include "missions/mission_events.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/mission_trace.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

std::unique_ptr<GameState> MakeGame() {
    auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    tables.Mission(130, "Courier");
    tables.Ship(140, "Freighter").default_ai_behavior = 2;
    game->scenario = tables.Take();
    return game;
}

TEST(MissionAcceptTest, TakesTheFirstFreeSlotAndReportsTheDefinition) {
    const auto game = MakeGame();
    game->mission_status[0].active = true;
    game->mission_status[1].failed = true;  // left over from an earlier mission
    std::vector<short> accepted;
    EXPECT_TRUE(game::Mission_Accept(*game, 2, [&](short index) { accepted.push_back(index); }));
    EXPECT_EQ(accepted, std::vector<short>{2});
    EXPECT_TRUE(game->mission_status[1].active);
    EXPECT_FALSE(game->mission_status[1].failed);
    EXPECT_EQ(game->mission_slots[1].template_id, 2);

    // An empty sink is allowed; a definition that is not loaded, or outside the table, is refused.
    EXPECT_TRUE(game::Mission_Accept(*game, 2, {}));
    EXPECT_FALSE(game::Mission_Accept(*game, 3, {}));
    EXPECT_FALSE(game::Mission_Accept(*game, -1, {}));
    EXPECT_FALSE(game::Mission_Accept(*game, 1000, {}));
    EXPECT_TRUE(game->mission_status[2].active);
    EXPECT_FALSE(game->mission_status[3].active);
}

TEST(MissionAcceptTest, RefusedWhenEverySlotIsActive) {
    const auto game = MakeGame();
    for (auto& status : game->mission_status)
        status.active = true;
    bool called = false;
    EXPECT_FALSE(game::Mission_Accept(*game, 2, [&](short) { called = true; }));
    EXPECT_FALSE(called);
}

// Slot 3 follows a leader for mission 4, slot 5 is a lone ship of mission 4, slot 6 belongs to
// mission 7 and slot 7 is a free slot that still names mission 4.
void PlaceMissionShips(GameState& game) {
    game.tick_60hz = 900;
    auto& escort = game.ships[3];
    escort.in_use = true;
    escort.mission_fleet_slot = 4;
    escort.squad_leader_ship_slot = 0;
    escort.ship_class_id = 12;
    escort.ai_behavior_code = 6;
    escort.primary_target_ship_slot = 9;
    escort.hyperspace_jump_timer = -1.0f;
    auto& lone = game.ships[5];
    lone.in_use = true;
    lone.mission_fleet_slot = 4;
    lone.ai_behavior_code = 3;
    auto& other = game.ships[6];
    other.in_use = true;
    other.mission_fleet_slot = 7;
    game.ships[7].mission_fleet_slot = 4;
}

TEST(MissionAbortTest, ReleasesTheShipsAndFreesTheSlot) {
    const auto game = MakeGame();
    PlaceMissionShips(*game);
    game->mission_status[4] = {true, true, false, false, 0, {}};
    game->mission_slots[4].carrying_resources = true;
    game->mission_last_roll_stellar = 12;

    game::Mission_Abort(*game, 4, true, {});

    const auto& escort = game->ships[3];
    EXPECT_EQ(escort.mission_fleet_slot, -1);
    EXPECT_EQ(escort.squad_leader_ship_slot, -1);
    EXPECT_EQ(escort.ai_behavior_code, 2);  // the class's own behaviour
    EXPECT_EQ(escort.ai_state_code, 2);     // roaming off
    EXPECT_EQ(escort.primary_target_ship_slot, -1);
    EXPECT_EQ(escort.hyperspace_jump_timer, 0.0f);
    EXPECT_EQ(escort.jump_run_start_tick, 900);
    EXPECT_TRUE(escort.in_use);
    const auto& lone = game->ships[5];
    EXPECT_EQ(lone.mission_fleet_slot, -1);
    EXPECT_EQ(lone.ai_behavior_code, 3);  // no leader: it keeps its behaviour and goal
    EXPECT_EQ(lone.ai_state_code, 0);
    EXPECT_EQ(game->ships[6].mission_fleet_slot, 7);
    EXPECT_EQ(game->ships[7].mission_fleet_slot, 4);  // not in use: untouched

    EXPECT_FALSE(game->mission_status[4].active);
    EXPECT_TRUE(game->mission_status[4].travel_done);  // the other status flags stay
    EXPECT_FALSE(game->mission_slots[4].carrying_resources);
    EXPECT_EQ(game->mission_last_roll_stellar, -1);
}

TEST(MissionAbortTest, DuringTheLandingPassTheShipsLeavePlay) {
    const auto game = MakeGame();
    PlaceMissionShips(*game);
    game->mission_status[4].active = true;
    game->mission_landing_pass = true;
    game::Mission_Abort(*game, 4, false, {});
    EXPECT_FALSE(game->ships[3].in_use);
    EXPECT_FALSE(game->ships[5].in_use);
    EXPECT_TRUE(game->ships[6].in_use);
}

TEST(MissionAbortTest, SlotsOutsideTheTableChangeNothing) {
    const auto game = MakeGame();
    game->mission_last_roll_stellar = 12;
    game::Mission_Abort(*game, 16, false, {});
    game::Mission_Abort(*game, -1, false, {});
    game::Mission_FailQuick(*game, 16);
    EXPECT_EQ(game->mission_last_roll_stellar, 12);
}

TEST(MissionFailQuickTest, AMissionThatMayBeAbortedDisappears) {
    struct Case {
        bool can_abort;
        bool active_after;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.can_abort);
        const auto game = MakeGame();
        PlaceMissionShips(*game);
        game->mission_status[4].active = true;
        game->mission_slots[4].can_abort = c.can_abort;
        game->mission_slots[4].carrying_resources = true;
        game->mission_last_roll_stellar = 12;

        game::Mission_FailQuick(*game, 4);

        EXPECT_TRUE(game->mission_status[4].failed);
        EXPECT_EQ(game->mission_status[4].active, c.active_after);
        EXPECT_EQ(game->mission_slots[4].carrying_resources, !c.can_abort);
        EXPECT_EQ(game->ships[3].mission_fleet_slot, c.can_abort ? -1 : 4);
        EXPECT_EQ(game->mission_last_roll_stellar, -1);
    }
}

// Puts `text` into the slot's script of `event`.
void SetScript(GameState& game, std::size_t slot, game::MissionEvent event, std::string_view text) {
    auto& field = game.mission_slots[slot].event_scripts[static_cast<std::size_t>(event)];
    field.fill('\0');
    std::copy(text.begin(), text.end(), field.begin());
}

class MissionScriptTest : public testing::Test {
protected:
    void SetUp() override { game::MissionTrace_SetLevelForTesting(game::kMissionTraceOperations); }
    void TearDown() override { game::MissionTrace_SetLevelForTesting(game::kMissionTraceOff); }
};

TEST_F(MissionScriptTest, ScriptFieldsEndAtTheirNulOrTheirLastByte) {
    std::array<char, game::kMissionScriptSize> field{};
    EXPECT_EQ(game::ScriptText_View(field), "");
    field[0] = 'B';
    field[1] = '7';
    EXPECT_EQ(game::ScriptText_View(field), "B7");
    field.fill('B');
    EXPECT_EQ(game::ScriptText_View(field).size(), game::kMissionScriptSize);
}

TEST_F(MissionScriptTest, AbortRunsTheOnAbortScriptOnlyWhenAsked) {
    for (const bool run_script : {true, false}) {
        SCOPED_TRACE(run_script);
        const auto game = MakeGame();
        game->mission_status[4].active = true;
        game->mission_slots[4].template_id = 2;
        SetScript(*game, 4, game::MissionEvent::Abort, "B40 S130");
        SetScript(*game, 4, game::MissionEvent::Failure, "B41");
        std::vector<short> accepted;
        testkit::LogCapture log;
        game::Mission_Abort(*game, 4, run_script, [&](short index) { accepted.push_back(index); });
        EXPECT_EQ(game::ControlBit_Test(*game, 40), run_script);
        EXPECT_FALSE(game::ControlBit_Test(*game, 41));
        // The script's acceptance went to the sink, into the first free slot: the aborted one
        // was still active while its script ran.
        EXPECT_EQ(accepted, run_script ? std::vector<short>{2} : std::vector<short>{});
        EXPECT_EQ(game->mission_status[0].active, run_script);
        EXPECT_FALSE(game->mission_status[4].active);
        EXPECT_EQ(game->current_script_mission, -1);
        if (run_script) {
            EXPECT_EQ(log.Lines(),
                      (std::vector<std::string>{"[INFO] mission-trace OnAbort slot 4 +0: b40 false -> true",
                                                "[INFO] mission-trace OnAbort slot 4 +4: S130 -> activate mission"}));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

// An abort script that aborts its own mission would call the abort again and again; it runs once
// and the slot ends free. Likewise for two missions whose abort scripts abort each other.
TEST_F(MissionScriptTest, AbortScriptsThatAbortThemselvesRunOnce) {
    const auto game = MakeGame();
    game->mission_status[4].active = true;
    game->mission_slots[4].template_id = 2;
    SetScript(*game, 4, game::MissionEvent::Abort, "^B50 A130");
    game->mission_status[9].active = true;
    game->mission_slots[9].template_id = 3;
    SetScript(*game, 9, game::MissionEvent::Abort, "^B51 A130");
    game->mission_status[11].active = true;
    game->mission_slots[11].template_id = 2;
    SetScript(*game, 11, game::MissionEvent::Abort, "^B52 A131");

    game::Mission_Abort(*game, 4, true, {});

    // Slot 4 aborts slot 11 (same definition), whose script aborts slot 9, whose script asks for
    // the definition of slots 4 and 11 again: both are under way and are left alone.
    EXPECT_TRUE(game::ControlBit_Test(*game, 50));
    EXPECT_TRUE(game::ControlBit_Test(*game, 51));
    EXPECT_TRUE(game::ControlBit_Test(*game, 52));
    for (const std::size_t slot : {4u, 9u, 11u}) {
        EXPECT_FALSE(game->mission_status[slot].active) << slot;
    }
    for (const bool running : game->mission_abort_running) {
        EXPECT_FALSE(running);
    }
    // A later abort of a free slot's definition runs nothing more.
    game::ControlScript_Run(*game, "A130", {"cron OnStart", -1}, {});
    EXPECT_TRUE(game::ControlBit_Test(*game, 50));
}

TEST_F(MissionScriptTest, QuickFailureRunsTheOnFailureScript) {
    const auto game = MakeGame();
    game->mission_status[4].active = true;
    game->mission_slots[4].template_id = 2;
    game->mission_slots[4].can_abort = true;
    SetScript(*game, 4, game::MissionEvent::Failure, "B60");
    SetScript(*game, 4, game::MissionEvent::Abort, "B61");
    testkit::LogCapture log;
    game::Mission_FailQuick(*game, 4);
    EXPECT_TRUE(game::ControlBit_Test(*game, 60));
    EXPECT_FALSE(game::ControlBit_Test(*game, 61));  // the abort that follows runs no script
    EXPECT_FALSE(game->mission_status[4].active);
    EXPECT_TRUE(game->mission_status[4].failed);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"[INFO] mission-trace OnFailure (quick) slot 4 +0: b60 false -> true"});
}

}  // namespace
