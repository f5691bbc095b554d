// Whether the player may hail a ship.
#include "encounters/ship_comm_rules.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "scenario/game_state.hpp"

namespace {

TEST(ShipCanBeHailedTest, AShipInUseThatIsNotDestroyed) {
    const auto game = std::make_unique<game::GameState>();
    game::Ship ship;
    ship.armor = 10.0f;
    ship.death_countdown = 0.0f;
    EXPECT_FALSE(game::Ship_CanBeHailed(*game, ship));
    ship.in_use = true;
    EXPECT_TRUE(game::Ship_CanBeHailed(*game, ship));
    ship.death_countdown = 3.0f;
    EXPECT_FALSE(game::Ship_CanBeHailed(*game, ship));
    ship.death_countdown = 0.0f;
    ship.armor = 0.0f;
    EXPECT_FALSE(game::Ship_CanBeHailed(*game, ship));
}

}  // namespace
