// The cargo share that an escort takes with it, or that a ship purchase drops.
#include "scenario/escort_upkeep.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using Holds = std::array<std::int16_t, 6>;

// The player's class carries 50 tons, the escorts' class 50 (a trader), the warship's 50 (not one).
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    tables.Ship(128, "Player").cargo_space = 50;
    auto& trader = tables.Ship(129, "Trader");
    trader.cargo_space = 50;
    trader.default_ai_behavior = 1;
    auto& warship = tables.Ship(130, "Warship");
    warship.cargo_space = 50;
    warship.default_ai_behavior = 3;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = 0;
    game->player->current_system_id = 3;
    for (const int slot : {4, 5}) {
        game::Ship& escort = game->ships[static_cast<std::size_t>(slot)];
        escort.in_use = true;
        escort.ship_class_id = 1;
        escort.current_system_id = 3;
        escort.squad_leader_ship_slot = 0;
        escort.ai_behavior_code = 6;
        escort.armor = 10.0f;
        escort.death_countdown = 0.0f;
    }
    game->ships[5].in_use = false;  // the second escort is only used by some cases
    game->bins = {100, 0, 7, 1, -4, 0};
    game->junk[2] = 10;
    game->player_stats_valid = true;
    return game;
}

TEST(DetachCargoShareTest, TheEscortTakesItsShareAndThePlayerKeepsTheOwnShips) {
    struct Case {
        const char* name;
        std::int16_t slot;
        std::function<void(GameState&)> set_up;
        Holds bins;
        Holds share;
        std::int16_t junk;
    };
    const auto none = [](GameState&) {};
    const std::vector<Case> cases = {
        // Own 50 of a fleet of 100: half of everything.
        {"escort", 4, none, {50, 0, 4, 1, 0, 0}, {50, 0, 3, 0, -2, 0}, 5},
        // The holds keep the own ship's share: a negative hold keeps its (negative) share too, which
        // the outfit recompute that follows raises to 0.
        {"ship purchase", 0, none, {50, 0, 3, 0, 0, 0}, {50, 0, 3, 0, -2, 0}, 5},
        // The leaving escort counts even when it was just destroyed. Its space is gone afterwards,
        // so the recompute shrinks the 55 tons and 5 of junk left to the player's own 50:
        // trunc(50 x 50/60), trunc(4 x 50/60), trunc(1 x 50/60).
        {"destroyed escort",
         4,
         [](GameState& g) { g.ships[4].armor = 0.0f; },
         {41, 0, 3, 0, 0, 0},
         {50, 0, 3, 0, -2, 0},
         5},
        // Another destroyed escort does not, nor one in another system or of a warship class.
        {"second escort destroyed",
         4,
         [](GameState& g) {
             g.ships[5].in_use = true;
             g.ships[5].death_countdown = 2.0f;
         },
         {50, 0, 4, 1, 0, 0},
         {50, 0, 3, 0, -2, 0},
         5},
        {"second escort",
         4,
         [](GameState& g) { g.ships[5].in_use = true; },
         {67, 0, 5, 1, 0, 0},
         {33, 0, 2, 0, -1, 0},
         7},
        {"escort elsewhere",
         4,
         [](GameState& g) { g.ships[4].current_system_id = 8; },
         {0, 0, 0, 0, 0, 0},
         {100, 0, 7, 1, -4, 0},
         0},
        {"warship escort",
         4,
         [](GameState& g) { g.ships[4].ship_class_id = 2; },
         {0, 0, 0, 0, 0, 0},
         {100, 0, 7, 1, -4, 0},
         0},
        // A ship that carries nothing takes nothing; the holds, overfull for the player's 50 tons,
        // shrink by 50/118 in the recompute.
        {"no class",
         4,
         [](GameState& g) { g.ships[4].ship_class_id = -1; },
         {42, 0, 2, 0, 0, 0},
         {0, 0, 0, 0, 0, 0},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        c.set_up(*game);
        game::Fleet_DetachCargoShare(*game, c.slot);
        EXPECT_EQ(game->bins, c.bins);
        EXPECT_EQ(game->ships[static_cast<std::size_t>(c.slot)].cargo_share, c.share);
        EXPECT_EQ(game->junk[2], c.junk);
        EXPECT_FALSE(game->player_stats_valid);
    }
}

TEST(DetachCargoShareTest, SlotsOutsideTheTableChangeNothing) {
    for (const std::int16_t slot : {std::int16_t{-1}, std::int16_t{64}}) {
        const auto game = MakeGame();
        game::Fleet_DetachCargoShare(*game, slot);
        EXPECT_EQ(game->bins, (Holds{100, 0, 7, 1, -4, 0}));
        EXPECT_TRUE(game->player_stats_valid);
    }
}

}  // namespace
