// Accepting, aborting and quickly failing missions: the slot bookkeeping and the release of the
// mission's ships.
#include "missions/mission_events.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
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

}  // namespace
