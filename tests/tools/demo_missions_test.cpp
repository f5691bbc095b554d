// The demo's story data as the mission rules read it: the twin pair that the story bit swaps on the
// map, and mission descriptions whose blocks and tokens all resolve, for two seeds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/fleet_spawns.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_data.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_targets.hpp"
#include "missions/mission_text.hpp"
#include "missions/system_visibility.hpp"
#include "scenario/control_script.hpp"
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

// The main road: the new pilot's start script accepts the escort, the courier appears led by the
// player, and the success shows the completion text, pays and turns the story bit.
TEST_P(DemoMissions, TheEscortIsAcceptedFollowsThePlayerAndPays) {
    const std::int16_t system = game_->player->current_system_id;
    game_->legal_status.assign(game_->scenario.systems.size(), 0);
    game_->player->credits = 10000;
    game_->player_landed = false;
    std::vector<short> accepted;
    game::ControlScript_Run(*game_, "S" + std::to_string(demo::kEscortMissionId), {"OnStart", -1},
                            [&](short index) { accepted.push_back(index); });
    const auto index = static_cast<std::int16_t>(demo::kEscortMissionId - 128);
    ASSERT_EQ(accepted, std::vector<short>{index});
    ASSERT_TRUE(game_->mission_status[0].active);
    const game::MissionSlot& slot = game_->mission_slots[0];
    EXPECT_EQ(slot.template_id, index);
    EXPECT_EQ(slot.ship_system, -6);
    EXPECT_EQ(slot.ship_spawn_delay, -1);
    ASSERT_GE(slot.travel_stellar_id, 0);

    // The travel stellar lies two jumps away.
    const auto travel_system = static_cast<std::int16_t>(
        game_->scenario.stellars[static_cast<std::size_t>(slot.travel_stellar_id)].system_index);
    const auto& systems = game_->scenario.systems;
    const auto linked = [&](int from, int to) {
        for (const std::int16_t link : systems[static_cast<std::size_t>(from)].links) {
            if (link - 128 == to) return true;
        }
        return false;
    };
    EXPECT_FALSE(linked(system, travel_system));
    bool two = false;
    for (const std::int16_t link : systems[static_cast<std::size_t>(system)].links) {
        two = two || (link >= 128 && linked(link - 128, travel_system));
    }
    EXPECT_TRUE(two);

    game::Npc_SpawnMissionFleets(*game_, system, true, 0);
    std::vector<int> couriers;
    for (int i = 1; i < static_cast<int>(game_->ships.size()); ++i) {
        const game::Ship& ship = game_->ships[static_cast<std::size_t>(i)];
        if (ship.in_use && ship.mission_fleet_slot == 0) couriers.push_back(i);
    }
    ASSERT_EQ(couriers.size(), 1u);
    EXPECT_EQ(game_->ships[static_cast<std::size_t>(couriers[0])].squad_leader_ship_slot, 0);
    // A second arrival brings no second courier while the first is still there.
    game::Npc_SpawnMissionFleets(*game_, system, true, 0);
    int count = 0;
    for (const game::Ship& ship : game_->ships) {
        count += ship.in_use && ship.mission_fleet_slot == 0 ? 1 : 0;
    }
    EXPECT_EQ(count, 1);

    std::vector<game::MissionDialogText> texts;
    game::Mission_Succeed(*game_, 0, [&](const game::MissionDialogText& text) { texts.push_back(text); });
    ASSERT_EQ(texts.size(), 1u);
    const std::string& travel_name = game_->scenario.stellars[static_cast<std::size_t>(slot.travel_stellar_id)].name;
    EXPECT_NE(texts[0].text.find(travel_name), std::string::npos) << texts[0].text;
    EXPECT_NE(texts[0].text.find("15,000"), std::string::npos) << texts[0].text;
    EXPECT_EQ(texts[0].text.find('<'), std::string::npos) << texts[0].text;
    EXPECT_EQ(game_->player->credits, 25000);
    EXPECT_FALSE(game_->mission_status[0].active);
    EXPECT_TRUE(game::ControlBit_Test(*game_, demo::kTwinControlBit));
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoMissions, ::testing::Values(std::uint64_t{1}, std::uint64_t{7}));

}  // namespace
