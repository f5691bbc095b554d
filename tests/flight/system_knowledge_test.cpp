// Twin groups, explored levels, the explore walk and the known-on-map flags, on a small line of
// systems with one twin pair.
#include "flight/system_knowledge.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// A(0) - B(1) - {C(2) hidden, C'(3) visible, one map position} - D(4) - E(5); links are made
// symmetric and point at the twin group's head, as the loader leaves them.
class SystemKnowledgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        const auto place = [&](std::int16_t id, const char* name, std::int16_t x, std::vector<std::int16_t> links) {
            auto& system = tables.System(id, name);
            system.x = x;
            for (std::size_t k = 0; k < links.size(); ++k)
                system.links[k] = links[k];
            return &system;
        };
        place(128, "A", 0, {129});
        place(129, "B", 10, {131});
        place(130, "C", 20, {})->visible = false;
        place(131, "C'", 20, {129, 132});
        place(132, "D", 30, {133});
        place(133, "E", 40, {});
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
    }

    game::StarSystem& System(int index) { return game_->scenario.systems[static_cast<std::size_t>(index)]; }

    std::vector<std::int16_t> Levels() {
        std::vector<std::int16_t> levels;
        for (int i = 0; i < 6; ++i)
            levels.push_back(System(i).explored_level);
        return levels;
    }
    std::vector<bool> Known() {
        std::vector<bool> known;
        for (int i = 0; i < 6; ++i)
            known.push_back(System(i).known_on_map);
        return known;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(SystemKnowledgeTest, TwinHeadsAndVisibleTwins) {
    struct Case {
        std::int16_t index;
        std::int16_t head;
        std::int16_t visible;
    };
    const std::vector<Case> cases = {
        {0, 0, 0},       // a lone system leads its own group
        {2, 2, 3},       // the hidden head resolves to its visible twin
        {3, 2, 3},       // so does the twin itself: the walk starts at the head
        {500, 500, -1},  // an absent slot has no group and is not visible
        {-1, -1, -1},   {2048, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(game::System_GetTwinGroupHead(*game_, c.index), c.head);
        EXPECT_EQ(game::System_ResolveVisibleTwin(*game_, c.index), c.visible);
    }
    System(3).visible = false;
    EXPECT_EQ(game::System_ResolveVisibleTwin(*game_, 2), -1);  // no member visible
    System(500).visible = true;
    EXPECT_EQ(game::System_ResolveVisibleTwin(*game_, 500), 500);
}

TEST_F(SystemKnowledgeTest, ACyclicTwinChainEndsTheWalk) {
    // Damaged data: two hidden members that name each other as the next twin.
    System(10).twin_leader = 10;
    System(10).next_twin = 11;
    System(11).twin_leader = 10;
    System(11).next_twin = 10;
    EXPECT_EQ(game::System_ResolveVisibleTwin(*game_, 11), -1);
}

TEST_F(SystemKnowledgeTest, ExploringWithinOneJumpRaisesTheNeighboursAndTheirTwinHead) {
    game::System_ExploreWithinJumps(*game_, 1, 1, 2);
    EXPECT_EQ(Levels(), (std::vector<std::int16_t>{2, 2, 2, 2, 0, 0}));
    // Known: the explored, visible systems and the visible ends of their links (D through C').
    EXPECT_EQ(Known(), (std::vector<bool>{true, true, false, true, true, false}));
}

TEST_F(SystemKnowledgeTest, LevelsOnlyRiseAndZeroJumpsExploreTheSystemAlone) {
    game::System_ExploreWithinJumps(*game_, 4, 0, 3);
    EXPECT_EQ(Levels(), (std::vector<std::int16_t>{0, 0, 0, 0, 3, 0}));
    game::System_ExploreWithinJumps(*game_, 4, 9, 1);
    EXPECT_EQ(Levels(), (std::vector<std::int16_t>{1, 1, 1, 1, 3, 1}));
    game::System_RaiseExploredLevel(*game_, 5, 0);
    game::System_RaiseExploredLevel(*game_, -1, 7);
    game::System_RaiseExploredLevel(*game_, 2048, 7);
    EXPECT_EQ(Levels(), (std::vector<std::int16_t>{1, 1, 1, 1, 3, 1}));
}

TEST_F(SystemKnowledgeTest, ExploringOutsideTheTableStillRefreshesTheMap) {
    System(0).explored_level = 1;
    game::System_ExploreWithinJumps(*game_, -1, 3, 2);
    EXPECT_EQ(Levels(), (std::vector<std::int16_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Known(), (std::vector<bool>{true, true, false, false, false, false}));
}

TEST_F(SystemKnowledgeTest, TheRefreshCopiesTheHeadsLevelToItsTwins) {
    System(2).explored_level = 3;
    System(3).explored_level = 1;
    game::System_RefreshMapKnowledge(*game_);
    EXPECT_EQ(System(3).explored_level, 3);
    EXPECT_TRUE(System(3).known_on_map);
    EXPECT_FALSE(System(2).known_on_map);  // hidden
    EXPECT_TRUE(System(1).known_on_map);   // linked from C'
    EXPECT_TRUE(System(4).known_on_map);
}

TEST(SystemIsInhabitedTest, OnlyTheFirstFourEntriesCount) {
    testkit::TablesBuilder tables;
    auto& system = tables.System(128, "Outpost");
    system.stellars = {200, 201, 202, 203, 204, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    tables.Stellar(200, "Barren").flags = 0x20;
    tables.Stellar(201, "Gate").flags2 = 0x1000;
    tables.Stellar(202, "Hole").flags2 = 0x2000;
    // 203 has no record; 204, the fifth entry, is inhabited.
    tables.Stellar(204, "Town");
    const auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    EXPECT_FALSE(game::System_IsInhabited(*game, 0));

    game->scenario.stellars[200 - 128].flags = 0x01;  // now an ordinary stellar in the first entry
    EXPECT_TRUE(game::System_IsInhabited(*game, 0));
    EXPECT_FALSE(game::System_IsInhabited(*game, -1));
    EXPECT_FALSE(game::System_IsInhabited(*game, 2048));
}

}  // namespace
