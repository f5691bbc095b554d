// What flight asks of the missions before the missions are built: cargo or an active mission, the
// system visibility's link refresh, and the checks and offers that do nothing yet.
#include <gtest/gtest.h>

#include <memory>

#include "missions/mission_availability.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_progress.hpp"
#include "missions/system_visibility.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

TEST(MissionStandInsTest, CargoOrAnActiveMission) {
    const auto game = std::make_unique<GameState>();
    EXPECT_FALSE(game::Player_HasCargoOrActiveMission(*game));
    game->bins[3] = 1;
    EXPECT_TRUE(game::Player_HasCargoOrActiveMission(*game));
    game->bins[3] = 0;
    game->junk[100] = 2;
    EXPECT_TRUE(game::Player_HasCargoOrActiveMission(*game));
    game->junk[100] = 0;
    game->mission_status[15].active = true;  // an active mission without cargo
    EXPECT_TRUE(game::Player_HasCargoOrActiveMission(*game));
    game->mission_status[15].active = false;
    game->mission_slots[15].carrying_resources = true;  // cargo of an inactive slot counts for nothing
    EXPECT_FALSE(game::Player_HasCargoOrActiveMission(*game));
}

TEST(MissionStandInsTest, TheVisibilityUpdateRefreshesTheStellarLinks) {
    testkit::TablesBuilder tables;
    tables.System(128, "Home").stellars[0] = 130;
    tables.Stellar(130, "Port");
    const auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->current_system_id = 0;
    game::System_UpdateVisibility(*game);
    EXPECT_EQ(game->scenario.stellars[2].system_index, 0);
    EXPECT_TRUE(game->scenario.stellars[2].present);
    EXPECT_TRUE(game->scenario.systems[0].visible);
}

TEST(MissionStandInsTest, NoOffersAndNoShipDoneTextsYet) {
    const auto game = std::make_unique<GameState>();
    game->mission_status[0].active = true;
    EXPECT_FALSE(game::Mission_IsShipOfferAvailable(*game, 0, true, true));
    int texts = 0;
    game::Mission_CheckAllShipDone(*game, 100, [&](const game::MissionDialogText&) { ++texts; });
    game::Mission_PrepareSlotShipsOnJumpArrival(*game, true);
    EXPECT_EQ(texts, 0);
    EXPECT_TRUE(game->mission_status[0].active);
    EXPECT_EQ(static_cast<int>(game::MissionOfferResult::Declined), 1);
}

}  // namespace
