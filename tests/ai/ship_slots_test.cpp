// Taking a free ship slot and spawning an escort of the player.
#include "ai/ship_slots.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

void UseSlots(GameState& game, int first, int last) {
    for (int slot = first; slot <= last; ++slot)
        game.ships[static_cast<std::size_t>(slot)].in_use = true;
}

TEST(NpcAllocateSlotTest, TheReserveKeepsTheTopSlotsBack) {
    struct Case {
        int used_up_to;  // slots 1..used_up_to are taken
        std::int16_t reserve;
        std::int16_t slot;
    };
    const std::vector<Case> cases = {
        {0, 8, 1},  {55, 8, -1}, {55, 2, 56}, {61, 2, -1},  {62, 0, 63},  {63, 0, -1},
        {0, 62, 1}, {1, 62, -1}, {0, 63, -1}, {0, 100, -1}, {62, -5, 63},  // a negative reserve keeps nothing back and
                                                                           // never runs past the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "used " << c.used_up_to << " reserve " << c.reserve);
        const auto game = std::make_unique<GameState>();
        UseSlots(*game, 1, c.used_up_to);
        EXPECT_EQ(game::Npc_AllocateSlot(*game, 3, c.reserve), c.slot);
    }
}

TEST(NpcAllocateSlotTest, TheSlotBecomesAFreshTrader) {
    const auto game = std::make_unique<GameState>();
    UseSlots(*game, 1, 4);
    Ship& stale = game->ships[5];
    stale.cargo_share = {1, 2, 3, 4, 5, 6};
    stale.pos_x = 400.0f;
    stale.ai_state_code = 4;
    stale.weapon_banks[3].mounted = 2;
    std::mt19937 reference{game::kGameRandomSeed};

    ASSERT_EQ(game::Npc_AllocateSlot(*game, 17, 8), 5);

    Ship expected;
    expected.in_use = true;
    expected.ai_behavior_code = 1;
    expected.current_system_id = 17;
    expected.ship_instance_id = 5;
    expected.ship_class_id = 0;
    expected.death_countdown = 0.0f;
    expected.combat_odds = -1.0f;
    expected.escort_command_code = -1;
    expected.engine_glow_steps = 32;
    EXPECT_EQ(game->ships[5], expected);
    EXPECT_EQ(game->random(), reference());  // no draws yet
}

class SpawnPlayerEscortTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& freighter = tables.Ship(130, "Freighter");
        freighter.max_shield = 120;
        freighter.max_armor = 80;
        freighter.default_weapons[0] = {128, 2, 0};
        tables.Weapon(128, "Gun");
        auto& dock = tables.Stellar(150, "Dock");
        dock.x = 300;
        dock.y = -200;
        game_->scenario = tables.Take();
        Ship& player = *game_->player;
        player.current_system_id = 9;
        player.pos_x = 10.0f;
        player.pos_y = 20.0f;
        player.heading = 1.25f;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(SpawnPlayerEscortTest, AnArmedHiredEscortBesideThePlayer) {
    const std::int16_t slot = game::Npc_SpawnPlayerEscort(*game_, 2, -1);
    ASSERT_EQ(slot, 1);
    const Ship& escort = game_->ships[1];
    EXPECT_TRUE(escort.in_use);
    EXPECT_EQ(escort.ship_instance_id, 1);
    EXPECT_EQ(escort.current_system_id, 9);
    EXPECT_EQ(escort.ship_class_id, 2);
    EXPECT_EQ(escort.ai_behavior_code, 6);
    EXPECT_EQ(escort.squad_leader_ship_slot, 0);
    EXPECT_EQ(escort.government_id, -1);
    EXPECT_EQ(escort.random_ai_render_cadence, 2);
    EXPECT_EQ(escort.shield, 120.0f);
    EXPECT_EQ(escort.armor, 80.0f);
    EXPECT_TRUE(escort.hired_escort);
    EXPECT_EQ(escort.mission_fleet_slot, -1);
    EXPECT_EQ(escort.escort_command_code, -1);
    EXPECT_EQ(escort.jump_destination_stellar_id, -2);
    EXPECT_EQ(escort.armed_class_id, 2);
    EXPECT_EQ(escort.weapon_banks[0].mounted, 2);
    EXPECT_EQ(escort.ai_state_code, 12);  // escorting the player
    EXPECT_EQ(escort.ai_secondary_target_slot, 0);
    EXPECT_EQ(escort.primary_target_ship_slot, -1);
    EXPECT_EQ(escort.pos_x, 10.0f);
    EXPECT_EQ(escort.pos_y, 20.0f);
    EXPECT_EQ(escort.heading, 1.25f);
}

TEST_F(SpawnPlayerEscortTest, AtAStellarWhenOneIsNamed) {
    ASSERT_EQ(game::Npc_SpawnPlayerEscort(*game_, 2, 150), 1);
    EXPECT_EQ(game_->ships[1].pos_x, 300.0f);
    EXPECT_EQ(game_->ships[1].pos_y, -200.0f);
    // A class without a record gives an unarmed hull without shield or armour.
    ASSERT_EQ(game::Npc_SpawnPlayerEscort(*game_, 700, 150), 2);
    EXPECT_EQ(game_->ships[2].armor, 0.0f);
    EXPECT_EQ(game_->ships[2].ai_state_code, 12);
}

TEST_F(SpawnPlayerEscortTest, NoEscortWithoutAClassOrASlot) {
    const auto before = game_->ships;
    EXPECT_EQ(game::Npc_SpawnPlayerEscort(*game_, -1, -1), -1);
    EXPECT_EQ(game_->ships, before);
    UseSlots(*game_, 1, 55);  // the top eight slots stay free for other spawns
    EXPECT_EQ(game::Npc_SpawnPlayerEscort(*game_, 2, -1), -1);
}

TEST(NpcClearSlotsTest, FreesEveryOtherShipAndKeepsTheHealthyEscortsUnlessAsked) {
    struct Case {
        const char* name;
        void (*setup)(Ship& ship);
        bool kept_without_escorts;
    };
    const std::vector<Case> cases = {
        {"trader", [](Ship&) {}, false},
        {"hired escort", [](Ship& s) { s.ai_behavior_code = 6; }, true},
        {"carried fighter", [](Ship& s) { s.ai_behavior_code = 5; }, true},
        {"escort of another leader",
         [](Ship& s) {
             s.ai_behavior_code = 6;
             s.squad_leader_ship_slot = 3;
         },
         false},
        {"escort from a stellar",
         [](Ship& s) {
             s.ai_behavior_code = 6;
             s.origin_stellar_id = 140;
         },
         false},
        {"escort in a mission fleet",
         [](Ship& s) {
             s.ai_behavior_code = 6;
             s.mission_fleet_slot = 2;
         },
         false},
        {"disabled escort",
         [](Ship& s) {
             s.ai_behavior_code = 6;
             s.armor = 1.0f;
         },
         false},
    };
    for (const bool include_escorts : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (include_escorts ? " (escorts too)" : ""));
            const auto game = std::make_unique<GameState>();
            testkit::TablesBuilder tables;
            tables.Ship(128).max_armor = 100;
            game->scenario = tables.Take();
            Ship& ship = game->ships[7];
            ship.in_use = true;
            ship.ship_instance_id = 7;
            ship.ship_class_id = 0;
            ship.armor = 100.0f;
            ship.squad_leader_ship_slot = 0;
            ship.current_system_id = 4;
            ship.velocity_match_target_ship_slot = 2;
            ship.hired_escort = true;
            c.setup(ship);
            const Ship before = ship;
            game->ships[63].in_use = true;
            game->player->in_use = true;
            game->player->current_system_id = 4;

            game::Npc_ClearSlots(*game, include_escorts);
            EXPECT_FALSE(game->ships[63].in_use) << "the last slot is cleared too";
            EXPECT_TRUE(game->player->in_use) << "the player's slot is not touched";
            EXPECT_EQ(game->player->current_system_id, 4);
            if (c.kept_without_escorts && !include_escorts) {
                EXPECT_EQ(ship, before);
                continue;
            }
            EXPECT_FALSE(ship.in_use);
            EXPECT_EQ(ship.squad_leader_ship_slot, -1);
            EXPECT_EQ(ship.mission_fleet_slot, -1);
            EXPECT_EQ(ship.origin_stellar_id, -1);
            EXPECT_EQ(ship.velocity_match_target_ship_slot, -1);
            EXPECT_EQ(ship.current_system_id, -1);
            EXPECT_FALSE(ship.hired_escort);
        }
    }
}

}  // namespace
