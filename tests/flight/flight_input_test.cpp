// Latching every flight key after a window.
#include "flight/flight_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "scenario/game_state.hpp"

namespace {

// One latch is already set and the menu fade is non-zero beforehand, so the test shows that a set
// latch stays set, not toggled, and that the fade is left alone.
TEST(FlightInputTest, LatchAllHeldSetsEveryFlightKeyLatchAndNothingElse) {
    const auto game = std::make_unique<game::GameState>();
    game->flight_latches[game::kFlightLatchHail] = true;
    game->escort_menu_fade = 12;

    game::FlightInput_LatchAllHeld(*game);

    // all_of is true for an empty range, so the size checks next to its calls are what stop an
    // empty set of latches from passing.
    const auto all_set = [](const auto& latches) {
        return std::all_of(latches.begin(), latches.end(), [](bool latch) { return latch; });
    };
    EXPECT_EQ(game->flight_latches.size(), 14u);
    EXPECT_TRUE(all_set(game->flight_latches));
    EXPECT_EQ(game->escort_key_latches.size(), 10u);
    EXPECT_TRUE(all_set(game->escort_key_latches));
    EXPECT_TRUE(game->cloak_key_latch);
    EXPECT_TRUE(game->player_info_latch);
    EXPECT_EQ(game->minimap_key_latch, 1);
    // The escort menu's state is not a latch.
    EXPECT_EQ(game->escort_menu_fade, 12);
}

}  // namespace
