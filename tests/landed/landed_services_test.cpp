// The service table: what a stellar offers, the keys, and the docked services' frames and titles.
#include "landed/landed_services.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// The stellar that MakeGame builds; the cases below use id 900 for one that is not in the tables.
constexpr std::int16_t kStellar = 140;

// Builds a game whose player has the first ship class, 100 of 300 fuel and 1000 credits, so Refuel
// is on offer unless a test changes fuel, credits or flags. The flags go to the one stellar.
std::unique_ptr<GameState> MakeGame(std::int32_t flags) {
    testkit::TablesBuilder tables;
    tables.Ship(128, "Tanker").max_fuel = 300;
    tables.Stellar(kStellar, "Port").flags = flags;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = 0;
    game->player->fuel_points = 100.0f;
    game->player->credits = 1000;
    return game;
}

// The offered services as a string of digits, Leave first.
std::string Offered(const GameState& game, short stellar) {
    std::string offered;
    // The loop goes one past the last service, 6, so a service 7 offered by mistake would show up
    // in the string.
    for (std::uint8_t service = 0; service < 8; ++service) {
        if (game::TeskLanded_IsServiceAvailable(game, stellar, service)) {
            offered += static_cast<char>('0' + service);
        }
    }
    return offered;
}

// The expected string lists the service numbers in order, so a missing service and an extra one
// both fail the comparison. Leave, 0, is offered in all cases, and the Mission BBS, 5, in all but
// the uninhabited one.
TEST(LandedServicesTest, TheStellarsFlagsCreditsAndFuelDecideWhatIsOffered) {
    struct Case {
        const char* name;
        std::int32_t flags;
        float fuel;
        std::int32_t credits;
        short stellar;
        std::string offered;
    };
    // Refuel needs credits above zero and a tank that is more than half a unit short: 300 - 299.5
    // = 0.5 is not enough, while 299.49 leaves 0.51 and is. It does not depend on the flag 0x01,
    // as the trade center case with 0x02 shows. For the missing stellar the flags 0x20 still
    // belong to kStellar, so they do not apply; it is treated as inhabited, without trade center,
    // outfitter, shipyard or bar.
    const std::vector<Case> cases = {
        {"uninhabited: only Leave", 0x20, 100.0f, 1000, kStellar, "0"},
        {"every service", 0x01 | 0x02 | 0x04 | 0x08 | 0x40, 100.0f, 1000, kStellar, "0123456"},
        {"trade center", 0x02, 100.0f, 1000, kStellar, "0125"},
        {"outfitter", 0x04, 100.0f, 1000, kStellar, "0135"},
        {"shipyard", 0x08, 100.0f, 1000, kStellar, "0145"},
        {"bar", 0x40, 100.0f, 1000, kStellar, "0156"},
        {"no credits: no Refuel", 0x01, 100.0f, 0, kStellar, "05"},
        {"in debt", 0x01, 100.0f, -10, kStellar, "05"},
        {"half a unit short: no Refuel", 0x01, 299.5f, 1000, kStellar, "05"},
        {"0.51 short: Refuel", 0x01, 299.49f, 1000, kStellar, "015"},
        {"a missing stellar", 0x20, 100.0f, 1000, 900, "015"},
        {"a missing stellar, no credits", 0x20, 100.0f, 0, 900, "05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case keeps fuel and credits from carrying over.
        const auto game = MakeGame(c.flags);
        game->player->fuel_points = c.fuel;
        game->player->credits = c.credits;
        EXPECT_EQ(Offered(*game, c.stellar), c.offered);
    }
}

TEST(LandedServicesTest, RefuelReadsAStaleCapacityAfresh) {
    const auto game = MakeGame(0x01);
    game->player->fuel_points = 100.0f;
    // With 100 fuel a capacity of 50 would mean a full tank. As the cache is marked invalid, the
    // capacity has to come from the ship class, 300, and Refuel is offered.
    game->fuel_capacity = 50.0f;  // the cached figure, stale
    game->player_stats_valid = false;
    EXPECT_TRUE(game::TeskLanded_IsServiceAvailable(*game, kStellar, 1));
    // The same 50 now counts, so the tank is full and Refuel is gone. This also shows that the
    // first call did not write the fresh figure back into the cache.
    game->player_stats_valid = true;
    EXPECT_FALSE(game::TeskLanded_IsServiceAvailable(*game, kStellar, 1)) << "a valid cache is trusted";
}

TEST(LandedServicesTest, TheTableNamesLabelsKeysPositionsFramesAndTitles) {
    struct Row {
        std::uint8_t service;
        const char* control;
        const char* label;
        std::int64_t position;
        std::uint16_t frame;
        const char* title;
    };
    // Leave and Refuel have no frame of their own, so their frame is 0 and their title is the
    // general "Services".
    const std::vector<Row> rows = {
        {0, "launch", "Leave", 11, 0, "Services"},
        {1, "refuel", "Refuel", 3, 0, "Services"},
        {2, "trade_center", "Trade center", 6, 8510, "Trade center"},
        {3, "outfitter", "Outfitter", 7, 8502, "Outfitter"},
        {4, "shipyard", "Shipyard", 8, 8501, "Shipyard"},
        {5, "mission_bbs", "Mission BBS", 9, 8505, "Mission BBS"},
        {6, "bar", "Bar", 10, 8503, "Bar"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        const auto info = game::LandedService_Info(row.service);
        // ASSERT is used because the lines below read through the optional, which must hold a
        // value.
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->control_name, row.control);
        EXPECT_EQ(info->label, row.label);
        EXPECT_EQ(info->ditl_position, row.position);
        EXPECT_EQ(game::LandedService_FramePictId(row.service), row.frame);
        EXPECT_EQ(game::LandedService_Title(row.service), row.title);
    }
    // Numbers past the table are accepted and get neutral answers: no info, an empty label, the
    // title "Services" and frame 0.
    EXPECT_FALSE(game::LandedService_Info(7).has_value());
    EXPECT_EQ(game::LandedService_Label(7), "");
    EXPECT_EQ(game::LandedService_Title(9), "Services");
    EXPECT_EQ(game::LandedService_FramePictId(7), 0);

    // A service can have two keys, such as f and r for Refuel, and the case of a letter does not
    // matter. Here -1 stands for no service; l gives none, although Leave begins with it.
    const std::vector<std::pair<char, int>> keys = {{'f', 1}, {'R', 1}, {'c', 2}, {'T', 2},  {'o', 3},  {'S', 4},
                                                    {'n', 5}, {'b', 6}, {'B', 6}, {'l', -1}, {'x', -1}, {'1', -1}};
    for (const auto& [key, service] : keys) {
        // The cast keeps a char with its top bit set from turning into a negative key on platforms
        // where char is signed.
        const auto found = game::LandedService_ForKey(static_cast<unsigned char>(key));
        EXPECT_EQ(found ? static_cast<int>(*found) : -1, service) << key;
    }
}

}  // namespace
