// The AI operations that flight calls before the AI proper exists: the plain bearing as the lead
// angle of an undefined weapon, no blind spot without flags, no jamming without a class, no
// fighters launched, the escort latches and the escort groups.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/carried_fighters.hpp"
#include "ai/escort_commands.hpp"
#include "ai/weapon_aim.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

TEST(AiStandInsTest, TheLeadAngleIsThePlainBearingFromThePoint) {
    const auto game = std::make_unique<GameState>();
    Ship shooter;
    Ship target;
    target.vel_x = 40.0f;  // no lead yet
    struct Case {
        float x, y;
        std::int16_t degrees;
    };
    for (const Case c : std::vector<Case>{
             {100.0f, 0.0f, 0}, {100.0f, -50.0f, 0}, {150.0f, 0.0f, 45}, {150.0f, 50.0f, 90},
             {100.0f, 150.0f, 180}, {50.0f, 50.0f, 270}, {99.0f, -50.0f, 359}}) {
        target.pos_x = c.x;
        target.pos_y = c.y;
        EXPECT_EQ(game::Ship_ComputeLeadAngleFromPoint(*game, shooter, target, 3, 100.0f, 50.0f), c.degrees)
            << c.x << ", " << c.y;
    }
    EXPECT_EQ(game::Ship_GetJammingStrength(*game, shooter, 2), 0);
    EXPECT_FALSE(game::ShipClass_IsTurretBlindSpot(game::ShipClass{}, game::Weapon{}, 0, 180));
    EXPECT_EQ(game::Npc_SpawnCarriedFighter(*game, shooter, 4), -1);
}

TEST(AiStandInsTest, TheEscortKeysOnlyMoveTheirLatches) {
    const auto game = std::make_unique<GameState>();
    game::EscortCommandInput input{};
    input[0] = true;
    input[7] = true;
    input[10] = true;  // Alt is a modifier, not a latched key
    game::Escort_HandleCommandKeys(*game, input, 600);
    for (std::size_t k = 0; k < game->escort_key_latches.size(); ++k) {
        EXPECT_EQ(game->escort_key_latches[k], k == 0 || k == 7) << k;
    }
    EXPECT_EQ(game->escort_menu_fade, 0);
    EXPECT_EQ(game->escort_group_commands[2], -1);
    input.fill(false);
    game::Escort_HandleCommandKeys(*game, input, 601);
    EXPECT_FALSE(game->escort_key_latches[0]);
}

TEST(AiStandInsTest, EscortGroupsHaveMembersByTheirClass) {
    testkit::TablesBuilder tables;
    tables.Ship(130, "Heavy").escort_group = 2;
    tables.Ship(131, "Light").escort_group = 0;
    const auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    EXPECT_FALSE(game::Hud_EscortGroupHasMembers(*game, -1));
    Ship& other = game->ships[5];
    other.in_use = true;
    other.ship_class_id = 3;
    other.squad_leader_ship_slot = 4;  // an escort of another ship
    EXPECT_FALSE(game::Hud_EscortGroupHasMembers(*game, 0));
    EXPECT_FALSE(game::Hud_EscortGroupHasMembers(*game, -1));
    Ship& escort = game->ships[6];
    escort.in_use = true;
    escort.ship_class_id = 2;
    escort.squad_leader_ship_slot = 0;
    EXPECT_TRUE(game::Hud_EscortGroupHasMembers(*game, 2));
    EXPECT_FALSE(game::Hud_EscortGroupHasMembers(*game, 0));
    EXPECT_FALSE(game::Hud_EscortGroupHasMembers(*game, 3));
    EXPECT_TRUE(game::Hud_EscortGroupHasMembers(*game, -1));
    escort.ship_class_id = 700;  // no class record: in no group, still an escort
    EXPECT_FALSE(game::Hud_EscortGroupHasMembers(*game, 2));
    EXPECT_TRUE(game::Hud_EscortGroupHasMembers(*game, -1));
}

}  // namespace
