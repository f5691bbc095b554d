// Twin groups, explored levels, the explore walk and the known-on-map flags, on a small line of
// systems with one twin pair.
#include "flight/system_knowledge.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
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

// A nebula around C' (index 3, map position (20, 0)) whose OnExplore script sets control bit 42.
class NebulaRegionTest : public SystemKnowledgeTest {
protected:
    void SetUp() override {
        SystemKnowledgeTest::SetUp();
        game::Nebula& nebula = Nebula(0);
        nebula.x = 12;  // inside from x = 20 to x = 20
        nebula.y = -8;
        nebula.width = 16;
        nebula.height = 16;
        nebula.on_explore = "B42";
    }

    game::Nebula& Nebula(int index) { return game_->scenario.nebulae[static_cast<std::size_t>(index)]; }
    bool Bit42() const { return game::ControlBit_Test(*game_, 42); }
    std::size_t Reached(const testkit::LogCapture& log) const {
        return log.Count("[INFO] nebula region reached at system 3 (resource 131); running OnExplore expression");
    }
};

TEST_F(NebulaRegionTest, TheScriptRunsOnceAtTheFirstExplorationThatFindsTheNebulaActive) {
    testkit::LogCapture log;
    Nebula(0).active_test = "B7";
    game::TeskSystem_TriggerNebulaRegionEvents(*game_, 3);
    EXPECT_FALSE(Nebula(0).active);
    EXPECT_FALSE(Nebula(0).explored);
    EXPECT_FALSE(Bit42());

    ASSERT_TRUE(game::ControlBit_Write(*game_, 7, true));
    game::TeskSystem_TriggerNebulaRegionEvents(*game_, 3);
    EXPECT_TRUE(Nebula(0).active);
    EXPECT_TRUE(Nebula(0).explored);
    EXPECT_TRUE(Bit42());
    EXPECT_EQ(Reached(log), 1u);

    // Never again in this game, though it stays active.
    ASSERT_TRUE(game::ControlBit_Write(*game_, 42, false));
    game::TeskSystem_TriggerNebulaRegionEvents(*game_, 3);
    EXPECT_FALSE(Bit42());
    EXPECT_EQ(Reached(log), 1u);

    // Turned off again, it says so in its active flag.
    ASSERT_TRUE(game::ControlBit_Write(*game_, 7, false));
    game::TeskSystem_TriggerNebulaRegionEvents(*game_, 0);
    EXPECT_FALSE(Nebula(0).active);
}

TEST_F(NebulaRegionTest, TheSystemMustLieEightUnitsInsideEveryEdge) {
    struct Case {
        std::string name;
        std::int16_t x, y, width, height;
        bool reached;
    };
    const std::vector<Case> cases = {
        {"left edge + 8", 12, -8, 16, 16, true},    {"left edge + 7", 13, -8, 16, 16, false},
        {"right edge - 8", 4, -8, 24, 16, true},    {"right edge - 7", 4, -8, 23, 16, false},
        {"top edge + 8", 12, -8, 16, 16, true},     {"top edge + 7", 12, -7, 16, 16, false},
        {"bottom edge - 7", 12, -8, 16, 15, false}, {"wide around", -1000, -1000, 2000, 2000, true},
        {"zero width", 0, -100, 0, 200, false},     {"zero height", 0, -100, 200, 0, false},
        {"negative width", 40, -8, -16, 16, false}, {"near the 16-bit ends", 32767, 32767, 32767, 32767, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Nebula& nebula = Nebula(5);
        nebula = game::Nebula{};
        nebula.x = c.x;
        nebula.y = c.y;
        nebula.width = c.width;
        nebula.height = c.height;
        game::TeskSystem_TriggerNebulaRegionEvents(*game_, 3);
        EXPECT_EQ(nebula.explored, c.reached);
        // Every nebula that is not empty has its activation expression evaluated (empty: true).
        EXPECT_EQ(nebula.active, c.width != 0 && c.height != 0);
    }
}

TEST_F(NebulaRegionTest, AScriptThatExploresAgainFindsTheNebulaDone) {
    game::Outfit& map = game_->scenario.outfits[0];
    map.name = "Local map";
    map.effect_kind_1 = 16;  // a map of the systems within one jump of the player's
    map.effect_value_1 = 1;
    game_->player->current_system_id = 3;
    Nebula(0).on_explore = "B42 G128";
    testkit::LogCapture log;

    game::TeskSystem_TriggerNebulaRegionEvents(*game_, 3);

    EXPECT_EQ(Reached(log), 1u);
    EXPECT_TRUE(Bit42());
    EXPECT_GT(System(4).explored_level, 0);  // the map ran
}

TEST_F(NebulaRegionTest, MarkingVisitedRaisesTheTwinHeadAndRunsOnlyItsOwnEvents) {
    // A nebula around D (index 4, at x = 30), one jump from C'.
    game::Nebula& around_d = Nebula(1);
    around_d.x = 22;
    around_d.y = -8;
    around_d.width = 16;
    around_d.height = 16;
    around_d.on_explore = "B43";
    // Visiting raises the level before the events run, so the nebula sees C' explored.
    Nebula(0).active_test = "E131";
    testkit::LogCapture log;

    game::System_MarkVisited(*game_, 3, 1);

    EXPECT_EQ(Levels(), (std::vector<std::int16_t>{0, 0, 1, 1, 0, 0}));  // C' and its head C
    EXPECT_TRUE(Bit42());
    EXPECT_FALSE(game::ControlBit_Test(*game_, 43));
    EXPECT_FALSE(around_d.explored);
    EXPECT_TRUE(around_d.active);  // evaluated all the same
    EXPECT_EQ(Reached(log), 1u);
    EXPECT_EQ(Known(), (std::vector<bool>{false, true, false, true, true, false}));

    // The explore walk, unlike a visit, runs the events before it raises the level.
    game_->scenario.nebulae[0] = game::Nebula{};
    game::Nebula& around_b = Nebula(2);
    around_b.x = 2;
    around_b.y = -8;
    around_b.width = 16;
    around_b.height = 16;
    around_b.active_test = "E129";
    game::System_ExploreWithinJumps(*game_, 1, 0, 1);
    EXPECT_FALSE(around_b.explored);
    EXPECT_EQ(System(1).explored_level, 1);
    game::System_MarkVisited(*game_, 1, 1);
    EXPECT_TRUE(around_b.explored);

    game::System_MarkVisited(*game_, -1, 1);  // nothing to raise; the map is refreshed all the same
    game::System_MarkVisited(*game_, 2048, 1);
    EXPECT_EQ(Levels(), (std::vector<std::int16_t>{0, 1, 1, 1, 0, 0}));
    EXPECT_TRUE(game::System_IsVisible(*game_, 3));
    EXPECT_FALSE(game::System_IsVisible(*game_, 2));
    EXPECT_FALSE(game::System_IsVisible(*game_, -1));
    EXPECT_FALSE(game::System_IsVisible(*game_, 2048));
}

TEST_F(SystemKnowledgeTest, SensorInterferenceAddsMurkAndOutfitModifiers) {
    game::Outfit& dampers = game_->scenario.outfits[0];
    dampers.effect_kind_1 = 28;
    dampers.effect_value_1 = 10;
    dampers.effect_kind_3 = 28;  // every pair of the kind counts
    dampers.effect_value_3 = 5;
    game::Outfit& clearer = game_->scenario.outfits[1];
    clearer.effect_kind_2 = 28;
    clearer.effect_value_2 = -100;
    struct Case {
        std::string name;
        std::int16_t system;
        std::int16_t murk;
        std::int16_t dampers;
        std::int16_t clearers;
        int expected;
    };
    const std::vector<Case> cases = {
        {"murk alone", 3, 30, 0, 0, 30},
        {"murk and two dampers", 3, 30, 2, 0, 60},
        {"negative murk counts 0", 3, -20, 2, 0, 30},
        {"below 0", 3, 30, 2, 1, 0},
        {"above 100", 3, 90, 2, 0, 100},
        {"no current system", -1, 30, 1, 0, 15},
        {"a current system past the table", 2048, 30, 1, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        System(3).value_148 = c.murk;
        game_->player->current_system_id = c.system;
        game_->outfit_counts[0] = c.dampers;
        game_->outfit_counts[1] = c.clearers;
        EXPECT_EQ(game::Player_SensorInterference(*game_), c.expected);
    }
    // Every outfit held in the largest numbers with the largest values: summed wide, then clamped.
    for (std::size_t i = 0; i < game_->scenario.outfits.size(); ++i) {
        game::Outfit& outfit = game_->scenario.outfits[i];
        outfit.effect_kind_1 = outfit.effect_kind_2 = outfit.effect_kind_3 = outfit.effect_kind_4 = 28;
        outfit.effect_value_1 = outfit.effect_value_2 = outfit.effect_value_3 = outfit.effect_value_4 = 32767;
        game_->outfit_counts[i] = 32767;
    }
    EXPECT_EQ(game::Player_SensorInterference(*game_), 100);
    game_->scenario.outfits[7].effect_value_1 = -32768;
    EXPECT_EQ(game::Player_SensorInterference(*game_), 100);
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
