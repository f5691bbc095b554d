// The nearest landable stellar of the player's system: strictly nearer wins, gates and wormholes
// only from close by, and nothing without a system record.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flight/landing_clearance.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

// Runs System_NearestLandableStellarSlot on small made-up systems and compares the slot it
// returns. A table row lists the stellars in slot order; the first test turns each into a record
// of its own, links it into one system, and then puts the player at the origin of that system, so
// a stellar's coordinates are also its offset from the player. The second test leaves the player
// without a usable system. The answer is an index into the system's stellar list, not a stellar
// id, and -1 stands for none.
struct Spot {
    std::int16_t x;
    std::int16_t y;
    std::int32_t flags;
    std::uint16_t flags2;
    bool present;
};

struct Case {
    const char* what;
    std::vector<Spot> stellars;  // listed in entries 0, 1, ... of the system
    // Slot in the system's list, counted from 0, or -1 when nothing qualifies.
    std::int16_t expected;
};

TEST(NearestLandableStellarSlotTest, PicksTheNearestThatCanBeLandedOn) {
    constexpr std::int32_t kLand = game::kStellarFlagCanLand;
    constexpr std::uint16_t kGate = game::kStellarFlag2Hypergate;
    constexpr std::uint16_t kWormhole = game::kStellarFlag2Wormhole;
    // The gate rows at 999 and 1000 px pin the limit as strictly below 1000. The row at (32767,
    // 32767) has a squared distance of 2,147,352,578, just under the largest signed 32-bit value.
    const std::vector<Case> cases = {
        {"nearest of two", {{500, 0, kLand, 0, true}, {100, 0, kLand, 0, true}}, 1},
        {"a tie keeps the first", {{0, 300, kLand, 0, true}, {300, 0, kLand, 0, true}}, 0},
        {"not landable", {{10, 0, 0, 0, true}, {900, 0, kLand, 0, true}}, 1},
        {"not present", {{10, 0, kLand, 0, false}, {900, 0, kLand, 0, true}}, 1},
        {"a gate close by", {{999, 0, kLand, kGate, true}, {2000, 0, kLand, 0, true}}, 0},
        {"a gate at 1000 px", {{1000, 0, kLand, kGate, true}, {2000, 0, kLand, 0, true}}, 1},
        {"a far wormhole alone", {{0, 1200, kLand, kWormhole, true}}, -1},
        {"farther than 10^6 px", {{32767, 32767, kLand, 0, true}}, 0},
        {"nothing to land on", {{10, 10, 0, 0, true}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TablesBuilder tables;
        game::StarSystem& system = tables.System(130);
        for (std::size_t i = 0; i < c.stellars.size(); ++i) {
            // Ids start at 128 in the tables, so id 140 + i lands at index 12 + i, and system 130
            // at index 2.
            const auto id = static_cast<std::int16_t>(140 + i);
            game::Stellar& stellar = tables.Stellar(id);
            stellar.x = c.stellars[i].x;
            stellar.y = c.stellars[i].y;
            stellar.flags = c.stellars[i].flags;
            stellar.flags2 = c.stellars[i].flags2;
            system.stellars[i] = id;
        }
        auto game = std::make_unique<game::GameState>();
        game->scenario = tables.Take();
        for (std::size_t i = 0; i < c.stellars.size(); ++i) {
            // Presence is set on the finished tables, through the index rather than the id.
            game->scenario.stellars[12 + i].present = c.stellars[i].present;
        }
        game->player->current_system_id = 2;
        game->player->pos_x = 0.0f;
        game->player->pos_y = 0.0f;
        EXPECT_EQ(game::System_NearestLandableStellarSlot(*game), c.expected);
    }
}

// Two ways to have no record: index 0 while no tables are loaded, and index -1 with tables in
// place.
TEST(NearestLandableStellarSlotTest, NoneWithoutASystemRecord) {
    auto game = std::make_unique<game::GameState>();
    game->player->current_system_id = 0;
    EXPECT_EQ(game::System_NearestLandableStellarSlot(*game), -1);
    game->scenario = testkit::TablesBuilder().Take();
    game->player->current_system_id = -1;
    EXPECT_EQ(game::System_NearestLandableStellarSlot(*game), -1);
}

}  // namespace
