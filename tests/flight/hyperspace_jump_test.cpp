// The figures the flight loop and the AI read from the hyperspace sequence: the sound's rate and
// length and the inverse of the gameplay speed multiplier.
#include "flight/hyperspace_jump.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

TEST(HyperspaceFiguresTest, SpeedFactorSoundTicksAndInverseMultiplier) {
    auto game = std::make_unique<game::GameState>();
    testkit::TablesBuilder tables;
    tables.Ship(130, "Fast").size_factor = 1.5f;
    game->scenario = tables.Take();

    game->player->ship_class_id = 2;
    EXPECT_FLOAT_EQ(game::Player_HyperspaceSpeedFactor(*game), 1.5f);
    game->player->ship_class_id = 900;
    EXPECT_FLOAT_EQ(game::Player_HyperspaceSpeedFactor(*game), 1.0f) << "no class: 1";
    game->player->ship_class_id = -1;
    EXPECT_FLOAT_EQ(game::Player_HyperspaceSpeedFactor(*game), 1.0f);

    game->hyperspace_sound_ticks = {120, 60};
    EXPECT_FLOAT_EQ(game::Hyperspace_SoundTicks(*game), 120.0f);
    game->x2_mode_active = true;
    EXPECT_FLOAT_EQ(game::Hyperspace_SoundTicks(*game), 60.0f);

    for (const auto& [multiplier, inverse] : {std::pair{0u, 1.0f}, {1u, 1.0f}, {2u, 0.5f}, {4u, 0.25f}}) {
        game->gameplay_speed_multiplier = multiplier;
        EXPECT_FLOAT_EQ(game::Gameplay_InverseSpeedMultiplier(*game), inverse) << multiplier;
    }
}

}  // namespace
