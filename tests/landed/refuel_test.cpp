// Refuelling at the spaceport, and the auto-refueller.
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
    // The fuel is rounded first, and the whole units lacking are then bought at one credit each as
    // far as the credits go. The amount in the log is what was lacking, not what was paid for:
    // with 50 credits it still says 200.
    struct Case {
        const char* name;
        float fuel;
        std::int32_t credits;
        std::int16_t held;
        float fuel_after;
        std::int32_t credits_after;
        std::string log;  // empty: nothing logged
    };
    // The rounding is kept only if units are lacking afterwards. 299.6 rounds to the full 300, so
    // nothing is bought and 299.6 stays. 99.4 becomes 99 and lacks 201; the debt buys none of
    // them, yet the fuel remains at 99 and the line is logged.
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
        // Outfit counts go by index from 128, so id 130 is entry 2.
        game->outfit_counts[2] = c.held;
        // No stellar is built for this id; it is there for the log line to name.
        game->selected_stellar_id = 205;
        testkit::LogCapture log;
        game::Player_RunAutoRefueller(*game);
        EXPECT_FLOAT_EQ(game->player->fuel_points, c.fuel_after);
        EXPECT_EQ(game->player->credits, c.credits_after);
        if (c.log.empty()) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            // The whole log is compared, so a second line would fail the test as well.
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.log});
            EXPECT_TRUE(game->player_stats_valid);
            EXPECT_EQ(game->fuel_capacity, 300.0f);
        }
    }
}

TEST(SpaceportRefuelTest, WholeUnitsAsFarAsTheCreditsGoAndFreeFillsUp) {
    // The spent amount is what the call returns, and it must agree with the drop in credits.
    struct Case {
        const char* name;
        float fuel;
        int price;
        std::int32_t credits;
        int spent;
        float fuel_after;
        std::int32_t credits_after;
        std::string log;  // empty: nothing logged
    };
    // From 40.6 the tank lacks 259.4, of which 259 are sold at price 1, leaving 299.6. At price 2
    // it is the credits that are whole: 101 of them buy 50.5 units. Price 0 skips the rounding and
    // grants the full 259.4.
    const std::vector<Case> cases = {
        {"short of credits", 40.6f, 1, 100, 100, 140.6f, 0,
         "[INFO] refuel: bought 100.0 fuel for 100 credits (0 remaining)"},
        {"the fraction is not sold", 40.6f, 1, 5000, 259, 299.6f, 4741,
         "[INFO] refuel: bought 259.0 fuel for 259 credits (4741 remaining)"},
        {"price two", 100.0f, 2, 101, 101, 150.5f, 0, "[INFO] refuel: bought 50.5 fuel for 101 credits (0 remaining)"},
        {"free", 40.6f, 0, 0, 0, 300.0f, 0, "[INFO] refuel: granted 259.4 fuel by free stellar service"},
        {"full", 300.0f, 1, 100, 0, 300.0f, 100, ""},
        {"no credits", 40.6f, 1, 0, 0, 40.6f, 0, "[INFO] refuel: bought 0.0 fuel for 0 credits (0 remaining)"},
        // A debt buys nothing rather than selling fuel back for credits.
        {"in debt", 40.6f, 1, -50, 0, 40.6f, -50, "[INFO] refuel: bought 0.0 fuel for 0 credits (-50 remaining)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables;
        tables.Ship(128, "Tanker").max_fuel = 300;
        auto game = std::make_unique<GameState>();
        game->scenario = tables.Take();
        game->player->ship_class_id = 0;
        game->player->fuel_points = c.fuel;
        game->player->credits = c.credits;
        game->fuel_capacity = 10.0f;  // stale: the purchase computes the figures afresh
        // The stale capacity is also marked valid, so the call may not trust the mark: measured
        // against 10, a tank holding 40.6 would already count as full.
        game->player_stats_valid = true;
        testkit::LogCapture log;
        EXPECT_EQ(game::Player_RefuelAtStellar(*game, c.price), c.spent);
        EXPECT_FLOAT_EQ(game->player->fuel_points, c.fuel_after);
        EXPECT_EQ(game->player->credits, c.credits_after);
        EXPECT_TRUE(game->player_stats_valid);
        EXPECT_EQ(game->fuel_capacity, 300.0f);
        // Only a full tank stays silent. Having no credits still logs a purchase of 0.0.
        if (c.log.empty()) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_TRUE(log.Contains(c.log)) << c.log;
        }
    }
}

}  // namespace
