// The auto-refueller.
#include "landed/refuel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

TEST(AutoRefuellerTest, RoundsTheFuelThenBuysUpToTheCapacity) {
    struct Case {
        const char* name;
        float fuel;
        std::int32_t credits;
        std::int16_t held;
        float fuel_after;
        std::int32_t credits_after;
        std::string log;  // empty: nothing logged
    };
    const std::vector<Case> cases = {
        // 99.5 rounds to 100 (ties to even), then 200 units at 1 credit each.
        {"ample credits", 99.5f, 1000, 1, 300.0f, 800,
         "[INFO] auto-refueller: bought 200 fuel for 200 credits at stellar 205"},
        {"short of credits", 99.5f, 50, 1, 150.0f, 0,
         "[INFO] auto-refueller: bought 200 fuel for 50 credits at stellar 205"},
        {"ties to even, down", 100.5f, 1000, 1, 300.0f, 800,
         "[INFO] auto-refueller: bought 200 fuel for 200 credits at stellar 205"},
        {"rounds up to the capacity", 299.6f, 1000, 1, 299.6f, 1000, ""},
        {"full", 300.0f, 1000, 1, 300.0f, 1000, ""},
        {"in debt buys nothing", 99.4f, -5, 1, 99.0f, -5,
         "[INFO] auto-refueller: bought 201 fuel for 0 credits at stellar 205"},
        {"not held", 10.0f, 1000, 0, 10.0f, 1000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables;
        tables.Ship(128, "Tanker").max_fuel = 300;
        game::Outfit& refueller = tables.Outfit(130, "Refueller");
        refueller.effect_kind_4 = 19;  // the fourth pair counts
        auto game = std::make_unique<GameState>();
        game->scenario = tables.Take();
        game->player->ship_class_id = 0;
        game->player->fuel_points = c.fuel;
        game->player->credits = c.credits;
        game->outfit_counts[2] = c.held;
        game->selected_stellar_id = 205;
        testkit::LogCapture log;
        game::Player_RunAutoRefueller(*game);
        EXPECT_FLOAT_EQ(game->player->fuel_points, c.fuel_after);
        EXPECT_EQ(game->player->credits, c.credits_after);
        if (c.log.empty()) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.log});
            EXPECT_TRUE(game->player_stats_valid);
            EXPECT_EQ(game->fuel_capacity, 300.0f);
        }
    }
}

}  // namespace
