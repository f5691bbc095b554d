// The landing radius, the uninhabited stellar's clearance, and the least landing and launch.
#include "landed/landing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "landed/launch.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

constexpr std::int16_t kPort = 130;
constexpr std::int16_t kRock = 131;  // uninhabited, can land
constexpr std::int16_t kGate = 132;

std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    tables.Stellar(kPort, "Port").flags = 0x01;
    tables.Stellar(kRock, "Rock").flags = 0x01 | 0x20;
    auto& gate = tables.Stellar(kGate, "Gate");
    gate.flags = 0x01;
    gate.flags2 = 0x1000;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    return game;
}

TEST(LandingRadiusTest, SeventyFiveWithoutASpanElseSpanTimesOneAndThreeQuartersTiesToEven) {
    const std::vector<std::pair<short, float>> cases = {
        {0, 75.0f}, {-4, 75.0f}, {1, 2.0f}, {2, 4.0f}, {6, 10.0f}, {10, 18.0f}, {14, 24.0f}, {40, 70.0f},
    };
    for (const auto& [span, radius] : cases) {
        EXPECT_EQ(game::Stellar_GetLandingRadius(span), radius) << "span " << span;
    }
}

TEST(UninhabitedMessageTest, GrantsClearanceAndShowsTheDataText) {
    testkit::StringArchive archive;
    archive.List(2002, {{53, "No one lives here; land at will."}});
    archive.Open();
    const auto game = MakeGame();
    game->player->ai_maneuver_timer = 12.0f;

    game->selected_stellar_id = kPort;  // inhabited: nothing
    game::Stellar_ShowUninhabitedMessage(*game);
    EXPECT_EQ(game->landing_clearance, -1);
    EXPECT_EQ(game->player->ai_maneuver_timer, 12.0f);
    EXPECT_FALSE(game->status_message_active);

    game->selected_stellar_id = kRock;
    game::Stellar_ShowUninhabitedMessage(*game);
    EXPECT_EQ(game->landing_clearance, 750);
    EXPECT_EQ(game->player->ai_maneuver_timer, 0.0f);
    EXPECT_TRUE(game->status_message_active);
    EXPECT_EQ(game->status_message_text, "No one lives here; land at will.");
    EXPECT_EQ(game->status_message_expiry_ms, 250u * 21u);
}

TEST(UninhabitedMessageTest, WithoutTheTextOnlyTheClearance) {
    testkit::StringArchive archive;
    archive.List(2002, {{52, "other"}});
    archive.Open();
    const auto game = MakeGame();
    game->selected_stellar_id = kRock;
    game::Stellar_ShowUninhabitedMessage(*game);
    EXPECT_EQ(game->landing_clearance, 750);
    EXPECT_FALSE(game->status_message_active);
    game->landing_clearance = -1;
    game->selected_stellar_id = 900;  // no such stellar
    game::Stellar_ShowUninhabitedMessage(*game);
    EXPECT_EQ(game->landing_clearance, -1);
}

TEST(TryLandTest, ALandableSelectionLandsAnythingElseIsNotLandable) {
    struct Case {
        std::int16_t selected;
        bool lands;
    };
    for (const Case c : std::vector<Case>{{kPort, true}, {kRock, true}, {kGate, false}, {-1, false}, {140, false}}) {
        SCOPED_TRACE(c.selected);
        const auto game = MakeGame();
        game->selected_stellar_id = c.selected;
        game::LandedContext context;
        context.refusal = 4;
        EXPECT_EQ(game::Player_TryLandAtStellar(*game, context, 12), c.lands);
        EXPECT_EQ(context.landed, c.lands ? 1 : 0);
        EXPECT_EQ(context.refusal, c.lands ? 0 : 1);
        EXPECT_EQ(context.stellarId, c.lands ? c.selected : -1);
        EXPECT_EQ(game->player_landed, c.lands);
    }
}

TEST(LaunchTest, TheLaunchMarksTheFlightKeysHeld) {
    const auto game = MakeGame();
    game::Player_LaunchFromStellar(*game);
    EXPECT_TRUE(std::all_of(game->flight_latches.begin(), game->flight_latches.end(), [](bool b) { return b; }));
    EXPECT_TRUE(game->cloak_key_latch);
    EXPECT_TRUE(game->escort_key_latches[9]);
}

}  // namespace
