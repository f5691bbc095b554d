// Ship tint colours: the player's tint, a personality's colour and a government's colour.
#include "flight/ship_effects.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::ShipTintColor;

TEST(ShipTintColorTest, PlayerPersonalityOrGovernment) {
    testkit::TablesBuilder tables;
    tables.Government(128, "Red").colour = {0x12, 0x00, 0x7F};
    tables.Government(129, "Black").colour = {0, 0, 0};
    tables.Government(130, "Bright").colour = {0xFF, 0x80, 0x01};
    tables.Personality(128, "Ace").colour_5bit = {31, 0, 7};
    tables.Personality(129, "Shadow").colour_5bit = {0, 0, 0};
    const auto game = std::make_unique<game::GameState>();
    game->scenario = tables.Take();
    game->player_tint = {5, 6, 7};

    struct Case {
        const char* name;
        std::int16_t slot;
        std::int16_t personality;
        std::int16_t government;
        ShipTintColor expected;
    };
    const std::vector<Case> cases = {
        {"player", 0, 0, 0, {5, 6, 7}},  // the player's tint, whatever else the slot holds
        {"government", 3, -1, 0, {0x1200, 0, 0x7F00}},
        {"government without a colour", 3, -1, 1, {32, 32, 32}},
        {"no government", 3, -1, -1, {32, 32, 32}},
        {"government outside the table", 3, -1, 300, {32, 32, 32}},
        // Bytes of 128 and more would turn negative in 16 bits; they stay fully lit instead.
        {"bright government", 3, -1, 2, {32767, 32767, 0x100}},
        {"personality", 3, 0, 0, {31, 0, 7}},
        {"personality without a colour", 3, 1, 0, {32, 32, 32}},
        {"personality outside the table", 3, 1024, 0, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Ship ship;
        ship.ship_instance_id = c.slot;
        ship.pers_def_slot = c.personality;
        ship.government_id = c.government;
        EXPECT_EQ(game::Ship_GetTintColor(*game, ship), c.expected);
    }
    game->player_tint = {0, 0, 0};
    EXPECT_EQ(game::Ship_GetTintColor(*game, *game->player), (ShipTintColor{32, 32, 32}));
}

}  // namespace
