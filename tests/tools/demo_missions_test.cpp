// The demo's story data as the mission rules read it: the twin pair that the story bit swaps on the
// map, and mission descriptions whose blocks and tokens all resolve, for two seeds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_data.hpp"
#include "missions/mission_targets.hpp"
#include "missions/mission_text.hpp"
#include "missions/system_visibility.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/temp_install_root.hpp"

namespace {

class DemoMissions : public ::testing::TestWithParam<std::uint64_t> {
protected:
    void SetUp() override {
        const auto written = demo::DemoData_Write(sandbox_.Root(), GetParam());
        ASSERT_TRUE(written.has_value());
        contents_ = *written;
        sandbox_.ConfigureRoot();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        game_->player->current_system_id = static_cast<std::int16_t>(contents_.start_system - 128);
        game_->player->ai_secondary_target_slot = contents_.start_stellar;
        game_->player_landed = true;
        game_->date = {1187, 6, 14};
        game_->pilot = "Ada Quill";
        game::System_UpdateVisibility(*game_);
    }

    testkit::TempInstallRoot sandbox_;
    demo::DemoContents contents_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_P(DemoMissions, TheStoryBitSwapsTheTwinPair) {
    int twin = -1;
    int partner = -1;
    for (const demo::DemoSystem& system : contents_.systems) {
        if (system.twin_of >= 0) {
            twin = system.id - 128;
            partner = system.twin_of - 128;
            EXPECT_EQ(system.visibility, "b" + std::to_string(demo::kTwinControlBit));
        }
    }
    ASSERT_GE(twin, 0);
    const auto& systems = game_->scenario.systems;
    EXPECT_TRUE(systems[static_cast<std::size_t>(partner)].visible);
    EXPECT_FALSE(systems[static_cast<std::size_t>(twin)].visible);
    EXPECT_EQ(game::System_DisplayName(*game_, twin), systems[static_cast<std::size_t>(partner)].name);

    // The player waits in the partner while the story moves on.
    game_->player->current_system_id = static_cast<std::int16_t>(partner);
    game::ControlBit_Write(*game_, demo::kTwinControlBit, true);
    game::System_UpdateVisibility(*game_);
    EXPECT_FALSE(systems[static_cast<std::size_t>(partner)].visible);
    EXPECT_TRUE(systems[static_cast<std::size_t>(twin)].visible);
    EXPECT_EQ(game_->player->current_system_id, twin);
    EXPECT_EQ(game::System_DisplayName(*game_, partner), systems[static_cast<std::size_t>(twin)].name);
}

TEST_P(DemoMissions, MissionDescriptionsResolveEveryBlockAndToken) {
    for (const auto& mission : contents_.missions) {
        SCOPED_TRACE(mission.name);
        const auto index = static_cast<std::int16_t>(mission.id - 128);
        game::Mission_ResolveDefinitionTargets(*game_, index);
        const game::MissionDialogText text =
            game::Mission_LoadDialogText(*game_, static_cast<std::int16_t>(4000 + index), true, index);
        ASSERT_FALSE(text.text.empty());
        EXPECT_EQ(text.text.find('<'), std::string::npos) << text.text;
        EXPECT_EQ(text.text.find('{'), std::string::npos) << text.text;
        EXPECT_EQ(text.text.find("[Error]"), std::string::npos) << text.text;
        const game::MissionDefTargets& targets = game_->mission_def_state[static_cast<std::size_t>(index)];
        ASSERT_GE(targets.travel_stellar_id, 0);
        EXPECT_NE(text.text.find(game_->scenario.stellars[static_cast<std::size_t>(targets.travel_stellar_id)].name),
                  std::string::npos)
            << text.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoMissions, ::testing::Values(std::uint64_t{1}, std::uint64_t{7}));

}  // namespace
