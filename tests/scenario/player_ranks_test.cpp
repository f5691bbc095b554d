// Holding and releasing ranks with their cascades, and the top rank.
#include "scenario/player_ranks.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Builds small games from lists of ranks, calls the activate, deactivate and top-rank functions on
// them, and compares the held flags and the remembered rank index with what is expected. A row
// reads government, weight, flags, held, and its place in the list is the index the functions
// take. The flags of the rank being activated or deactivated choose the cascade, while 0x08
// shields the rank that carries it. A cascade can also release the rank that the game's rank index
// names, so the tests check both together.
struct RankSpec {
    std::int16_t government;
    std::int16_t weight;
    std::int16_t flags;
    bool held;
};

// Ranks 0..n-1 as given, all loaded, with titles "t<n>" and second titles "s<n>".
std::unique_ptr<GameState> MakeGame(const std::vector<RankSpec>& ranks) {
    testkit::TablesBuilder tables;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        // Table ids start at 128, so row i of the list ends up at rank index i.
        auto& rank = tables.Rank(static_cast<std::int16_t>(128 + i), "Rank");
        rank.loaded = true;
        rank.government = ranks[i].government;
        rank.weight = ranks[i].weight;
        rank.flags = ranks[i].flags;
        rank.held = ranks[i].held;
        rank.title = "t" + std::to_string(i);
        rank.second_title = "s" + std::to_string(i);
    }
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    return game;
}

// Reads back only the first count ranks, the ones the test filled in, so the result can be
// compared with a list of the same length.
std::vector<bool> Held(const GameState& game, std::size_t count) {
    std::vector<bool> held;
    for (std::size_t i = 0; i < count; ++i)
        held.push_back(game.scenario.ranks[i].held);
    return held;
}

TEST(PlayerRankTest, ActivationCascades) {
    struct Case {
        const char* name;
        std::vector<RankSpec> ranks;  // the last one is activated
        std::vector<bool> held;
    };
    // Flag 0x10 on a new rank of weight 7 drops the 5 and leaves the 9. Flag 0x01 ignores weight
    // and drops both, but only inside government 1. Ranks with government -1 match each other like
    // ranks of a real government.
    const std::vector<Case> cases = {
        {"plain", {{1, 5, 0, true}, {1, 9, 0, true}, {1, 7, 0, false}}, {true, true, true}},
        {"releases the lighter ranks", {{1, 5, 0, true}, {1, 9, 0, true}, {1, 7, 0x10, false}}, {false, true, true}},
        {"releases the government's ranks",
         {{1, 5, 0, true}, {1, 9, 0, true}, {2, 1, 0, true}, {1, 7, 0x01, false}},
         {false, false, true, true}},
        {"protected ranks stay", {{1, 5, 0x08, true}, {1, 9, 0, true}, {1, 7, 0x11, false}}, {true, false, true}},
        {"equal weight stays", {{1, 7, 0, true}, {1, 7, 0x10, false}}, {true, true}},
        {"no government is a government", {{-1, 1, 0, true}, {-1, 2, 0x01, false}}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame(c.ranks);
        const int activated = static_cast<int>(c.ranks.size()) - 1;
        game::Player_ActivateRank(*game, activated);
        EXPECT_EQ(Held(*game, c.ranks.size()), c.held);
        EXPECT_EQ(game->rank_index, activated);
    }
}

TEST(PlayerRankTest, ReleasingTheRankIndexAndRepeatedActivation) {
    // Activating rank 1 with flag 0x01 releases both others, including rank 0, which the index
    // names at that moment. The index must end on the new rank, not on -1.
    const auto game = MakeGame({{1, 5, 0, true}, {1, 9, 0x01, false}, {1, 3, 0x10, true}});
    game->rank_index = 0;
    game::Player_ActivateRank(*game, 1);
    EXPECT_EQ(Held(*game, 3), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(game->rank_index, 1);

    // Activating a held rank only names it again: no cascade runs.
    game->scenario.ranks[0].held = true;
    // With 0x10 a real activation would release rank 0, since 5 is below 9.
    game->scenario.ranks[1].flags = 0x10;
    game->rank_index = 0;
    game::Player_ActivateRank(*game, 1);
    EXPECT_EQ(Held(*game, 3), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(game->rank_index, 1);

    game::Player_ActivateRank(*game, -1);
    game::Player_ActivateRank(*game, 128);
    EXPECT_EQ(game->rank_index, 1);
}

TEST(PlayerRankTest, DeactivationCascades) {
    struct Case {
        const char* name;
        std::vector<RankSpec> ranks;  // the first one is deactivated
        std::vector<bool> held;
    };
    // On release, 0x02 drops the government's other ranks whatever their weight, and 0x20 drops
    // only the lighter ones: 4 goes and 9 stays beside a released 5.
    const std::vector<Case> cases = {
        {"plain", {{1, 5, 0, true}, {1, 3, 0, true}}, {false, true}},
        {"releases the government's ranks",
         {{1, 5, 0x02, true}, {1, 9, 0, true}, {1, 1, 0x08, true}, {2, 1, 0, true}},
         {false, false, true, true}},
        {"releases the lighter ranks", {{1, 5, 0x20, true}, {1, 9, 0, true}, {1, 4, 0, true}}, {false, true, false}},
        {"not held: no cascade", {{1, 5, 0x02, false}, {1, 9, 0, true}}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame(c.ranks);
        // The index names a rank other than the one being deactivated, so only the cascade can
        // clear it.
        game->rank_index = 1;
        game::Player_DeactivateRank(*game, 0);
        EXPECT_EQ(Held(*game, c.ranks.size()), c.held);
        // The rank index follows only a released rank.
        EXPECT_EQ(game->rank_index, c.held[1] ? 1 : -1);
    }
    const auto game = MakeGame({{1, 5, 0, false}});
    game->rank_index = 0;
    game::Player_DeactivateRank(*game, 0);  // not held, but named: the index still goes
    EXPECT_EQ(game->rank_index, -1);
}

TEST(PlayerRankTest, TopRankByStrictlyGreaterWeight) {
    struct Case {
        const char* name;
        std::vector<RankSpec> ranks;
        std::int16_t top;
        std::int16_t top_of_government_2;
    };
    // The first row keeps the search from starting at weight 0: -3 must win although it is
    // negative.
    const std::vector<Case> cases = {
        {"negative weights", {{1, -3, 0, true}, {1, -5, 0, true}}, 0, -1},
        {"equal weights keep the first", {{1, 0, 0, true}, {2, 0, 0, true}}, 0, 1},
        {"heavier later rank", {{2, 1, 0, true}, {1, 4, 0, false}, {1, 2, 0, true}}, 2, 0},
        {"none held", {{1, 1, 0, false}}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame(c.ranks);
        EXPECT_EQ(game::Player_TopRankIndex(*game, false), c.top);
        EXPECT_EQ(game::Player_TopRankIndexForGovernment(*game, 2, true), c.top_of_government_2);
    }
    // A rank counts only with the chosen title and while loaded.
    const auto game = MakeGame({{1, 1, 0, true}, {1, 5, 0, true}, {1, 9, 0, true}});
    // Rank 2 would win with weight 9 but is not loaded. By title rank 1 wins with 5; by second
    // title its blank text rules it out and leaves rank 0.
    game->scenario.ranks[1].second_title.clear();
    game->scenario.ranks[2].loaded = false;
    EXPECT_EQ(game::Player_TopRankIndex(*game, false), 1);
    EXPECT_EQ(game::Player_TopRankIndex(*game, true), 0);
}

}  // namespace
