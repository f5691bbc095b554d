// The demo's story data as the mission rules read it: the twin pair that the story bit swaps on the
// map, and mission descriptions whose blocks and tokens all resolve, for two seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "ai/fleet_spawns.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_data.hpp"
#include "flight/system_arrival.hpp"
#include "missions/mission_availability.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_progress.hpp"
#include "missions/mission_targets.hpp"
#include "missions/mission_text.hpp"
#include "missions/system_visibility.hpp"
#include "core/string_lookup.hpp"
#include "scenario/calendar.hpp"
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

// The main road through the hooks: the escort accepted, the jump's arrival block brings its courier
// into the next system, and the landing at its travel stellar pays, shows the debrief and frees the
// slot.
TEST_P(DemoMissions, TheEscortArrivesWithThePlayerAndCompletesOnLanding) {
    const std::int16_t start = game_->player->current_system_id;
    game_->legal_status.assign(game_->scenario.systems.size(), 0);
    game_->player->credits = 10000;
    game_->player_landed = false;
    game::ControlScript_Run(*game_, "S" + std::to_string(demo::kEscortMissionId), {"OnStart", -1}, {});
    ASSERT_TRUE(game_->mission_status[0].active);
    const game::MissionSlot& slot = game_->mission_slots[0];
    const std::int16_t travel = slot.travel_stellar_id;
    ASSERT_GE(travel, 0);

    // Jump to the first system of the way.
    std::int16_t next = -1;
    for (const std::int16_t link : game_->scenario.systems[static_cast<std::size_t>(start)].links) {
        if (link >= 128) {
            next = static_cast<std::int16_t>(link - 128);
            break;
        }
    }
    ASSERT_GE(next, 0);
    game_->player->current_system_id = next;
    game_->arrival_pending = true;
    game::Arrival_RunSystemArrivalBlock(*game_, 0, 0, std::nullopt, {});
    int couriers = 0;
    for (std::size_t i = 1; i < game_->ships.size(); ++i) {
        const game::Ship& ship = game_->ships[i];
        if (ship.in_use && ship.mission_fleet_slot == 0) {
            ++couriers;
            EXPECT_EQ(ship.current_system_id, next);
        }
    }
    EXPECT_EQ(couriers, 1);
    std::vector<game::MissionDialogText> texts;
    const game::MissionDialogSink sink = [&](const game::MissionDialogText& text) { texts.push_back(text); };
    game::Mission_CheckAllShipDone(*game_, 0, sink);
    EXPECT_TRUE(game_->mission_status[0].objective_complete);
    EXPECT_FALSE(game_->mission_status[0].failed);

    // Land at the travel stellar (the courier kept up with the player).
    game_->player->current_system_id =
        game_->scenario.stellars[static_cast<std::size_t>(travel)].system_index;
    game_->player_landed = true;
    game_->player->ai_secondary_target_slot = static_cast<std::int16_t>(travel + 128);
    game::Mission_ProcessSlotsOnLanding(*game_, static_cast<std::int16_t>(travel + 128), 0, sink);
    EXPECT_FALSE(game_->mission_status[0].active);
    EXPECT_EQ(game_->player->credits, 25000);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find("15,000"), std::string::npos) << texts[0].text;
    EXPECT_TRUE(game::ControlBit_Test(*game_, demo::kTwinControlBit));
}

// What the demo's start port offers: board missions by weight, one at the spaceport, and the bar's
// on its roll; the trader offers his linked mission from his ship only.
TEST_P(DemoMissions, TheStartPortOffersMissionsAtTheBoardTheBarAndTheSpaceport) {
    game_->legal_status.assign(game_->scenario.systems.size(), 0);
    game_->player->credits = 10000;
    game_->selected_stellar_id = contents_.start_stellar;
    game_->player->ship_class_id = 0;
    game_->mission_availability_rolls.fill(1);
    game_->player->fuel_points = 300.0f;
    const game::MissionListEvaluation lists = game::Mission_EvaluateAvailableMissions(*game_);
    const auto index = [](std::int16_t id) { return static_cast<std::int16_t>(id - 128); };
    ASSERT_FALSE(lists.bbsMissions.empty());
    EXPECT_EQ(lists.bbsMissions.front(), index(demo::kUrgentMissionId));  // the heaviest
    const auto listed = [](const std::vector<std::int16_t>& list, std::int16_t d) {
        return std::find(list.begin(), list.end(), d) != list.end();
    };
    EXPECT_TRUE(listed(lists.bbsMissions, index(128)));
    EXPECT_TRUE(listed(lists.otherMissions, index(129)));  // the bar
    EXPECT_TRUE(listed(lists.otherMissions, index(131)));  // the spaceport
    EXPECT_FALSE(listed(lists.bbsMissions, index(demo::kTraderMissionId)));
    EXPECT_FALSE(listed(lists.otherMissions, index(demo::kTraderMissionId)));
    EXPECT_TRUE(game::Mission_IsShipOfferAvailable(*game_, index(demo::kTraderMissionId), true, true));
    // The bar's mission waits for its roll.
    game_->mission_availability_rolls[static_cast<std::size_t>(index(129))] = 61;
    EXPECT_FALSE(game::Mission_IsAvailable(*game_, index(129), 1, false, false));
    // The survey leaves the spaceport once the nebula is charted.
    game::ControlBit_Write(*game_, demo::kNebulaControlBit, true);
    EXPECT_FALSE(game::Mission_IsAvailable(*game_, index(131), 1, false, true));

    // The spaceport's offer pass offers its survey.
    std::vector<short> offered;
    game::ControlBit_Write(*game_, demo::kNebulaControlBit, false);
    EXPECT_TRUE(game::Mission_OfferAtLocation(*game_, demo::kOfferSpaceport, 1000, [&](short d) {
        offered.push_back(d);
        return game::MissionOfferResult::Declined;
    }));
    EXPECT_EQ(offered, std::vector<short>{index(131)});

    // The trader: a hail quote from 'STR ' 5000 + quote - 1 and a linked mission that brings its ship.
    const game::Personality* trader = nullptr;
    for (const game::Personality& personality : game_->scenario.personalities) {
        if (personality.index_48 == index(demo::kTraderMissionId)) trader = &personality;
    }
    ASSERT_NE(trader, nullptr);
    EXPECT_NE(trader->value_50 & 0x0040, 0);
    EXPECT_TRUE(game::Str_GetString(static_cast<std::int16_t>(demo::kFirstHailString + trader->value_46 - 1)));
}

// The urgent dispatch: five days, then the next flight step fails it with the time-out message.
TEST_P(DemoMissions, TheUrgentDispatchFailsWhenItsFiveDaysRunOut) {
    game_->legal_status.assign(game_->scenario.systems.size(), 0);
    game_->player->credits = 10000;
    game_->player_landed = false;
    const auto index = static_cast<std::int16_t>(demo::kUrgentMissionId - 128);
    game::Mission_ResolveDefinitionTargets(*game_, index);
    ASSERT_TRUE(game::Mission_Accept(*game_, index, {}));
    const game::MissionSlot& slot = game_->mission_slots[0];
    EXPECT_EQ(slot.time_limit_days_remaining, demo::kUrgentMissionDays);
    for (int day = 0; day < demo::kUrgentMissionDays; ++day) {
        game::Mission_CheckAllShipDone(*game_, 0, {});
        EXPECT_FALSE(game_->mission_status[0].failed);
        game::Calendar_AdvanceDay(*game_);
    }
    game::Mission_CheckAllShipDone(*game_, 0, {});
    EXPECT_TRUE(game_->mission_status[0].failed);
    EXPECT_TRUE(game_->mission_status[0].active);  // it cannot be aborted: it waits for its debrief
    EXPECT_EQ(game_->status_message_text, "You have run out of time on a mission.");
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoMissions, ::testing::Values(std::uint64_t{1}, std::uint64_t{7}));

}  // namespace
