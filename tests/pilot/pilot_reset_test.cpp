// Clearing the previous pilot: the player's ship and belongings, and the galaxy's view of the player.
#include "pilot/pilot_reset.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

std::unique_ptr<GameState> GameWithGalaxy() {
    auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    tables.Government(128, "Union").initial_record = 50;
    tables.Government(129, "Outcasts").initial_record = -20;
    tables.System(128).government = 0;
    tables.System(129).government = 1;
    tables.System(130);                 // no government
    tables.Stellar(140).flags2 = 0x20;  // always dominated
    tables.Stellar(141).dominated = true;
    game::ShipClass& shuttle = tables.Ship(128, "Shuttle");
    shuttle.max_shield = 200;
    shuttle.max_armor = 300;
    shuttle.max_fuel = 400;
    game->scenario = tables.Take();
    return game;
}

TEST(PilotResetWorldStateTest, RecordsGrowToTheSystemsAndRiseToTheirGovernmentsStart) {
    auto game = GameWithGalaxy();
    game->combat_rating = 900;
    game->rank_index = 4;
    game->legal_status = {80, -100};  // above Union's start; below the Outcasts'
    game::Pilot_ResetWorldState(*game, true);
    ASSERT_EQ(game->legal_status.size(), game->scenario.systems.size());
    EXPECT_EQ(game->legal_status[0], 80) << "a better record is kept";
    EXPECT_EQ(game->legal_status[1], -20) << "a worse one rises to the start";
    EXPECT_EQ(game->legal_status[2], 0) << "a system without a government counts as 0";
    EXPECT_EQ(game->combat_rating, 0);
    EXPECT_EQ(game->rank_index, -1);
    EXPECT_TRUE(game->scenario.stellars[12].dominated);
    EXPECT_FALSE(game->scenario.stellars[13].dominated);

    // Records past the system count, from a larger scenario, are left alone.
    game->legal_status.resize(game->scenario.systems.size() + 3, -7);
    game->combat_rating = 900;
    game::Pilot_ResetWorldState(*game, false);
    EXPECT_EQ(game->legal_status.back(), -7);
    EXPECT_EQ(game->combat_rating, 900);
}

TEST(PilotResetPlayerTest, FreshShipKeepsItsNameAndActiveMissionsAreAbortedFirst) {
    auto game = GameWithGalaxy();
    game::Ship& player = *game->player;
    player.ship_name = "Kestrel";
    player.armor = 5.0f;
    player.credits = 12345;
    player.weapon_banks[3].mounted = 2;
    game->outfit_counts[10] = 4;
    game->bins[2] = 7;
    game->junk[1] = 3;
    game->route[0] = 5;
    game->selected_stellar_id = 12;
    game->economy_indexes[1] = 130;
    for (const std::size_t slot : {2u, 9u}) {
        game->mission_status[slot].active = true;
        game->mission_slots[slot].reward = 500;
    }
    // A ship of mission 9 that the abort must release.
    game::Ship& escort = game->ships[5];
    escort.in_use = true;
    escort.mission_fleet_slot = 9;

    game::Pilot_ResetPlayer(*game);
    EXPECT_EQ(player.ship_name, "Kestrel");
    EXPECT_TRUE(player.in_use);
    EXPECT_FLOAT_EQ(player.pos_x, 50.0f);
    EXPECT_FLOAT_EQ(player.pos_y, 50.0f);
    EXPECT_FLOAT_EQ(player.death_countdown, -999.0f);
    EXPECT_EQ(player.ai_behavior_code, -1);
    EXPECT_EQ(player.active_weapon_bank_slot, -1);
    EXPECT_EQ(player.credits, 0);
    EXPECT_EQ(player.weapon_banks[3].mounted, 0);
    EXPECT_EQ(game->outfit_counts[10], 0);
    EXPECT_EQ(game->bins[2], 0);
    EXPECT_EQ(game->junk[1], 0);
    EXPECT_EQ(game->route[0], -1);
    EXPECT_EQ(game->selected_stellar_id, -1);
    EXPECT_EQ(game->economy_indexes[1], 100);
    EXPECT_EQ(escort.mission_fleet_slot, -1) << "the mission's ship was released by the abort";
    for (std::size_t slot = 0; slot < game->mission_status.size(); ++slot) {
        EXPECT_EQ(game->mission_status[slot], game::MissionSlotStatus{}) << slot;
        EXPECT_EQ(game->mission_slots[slot].reward, 0) << slot;
    }
    EXPECT_FLOAT_EQ(game->system_reinforcement_timers[0], -1.0f);
    // Its class's figures, filled.
    EXPECT_FLOAT_EQ(player.shield, 200.0f);
    EXPECT_FLOAT_EQ(player.armor, 300.0f);
    EXPECT_FLOAT_EQ(player.fuel_points, 400.0f);
}

}  // namespace
