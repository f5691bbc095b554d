// Clearing the flight world's short-lived objects.
#include "flight/transient_objects.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "scenario/game_state.hpp"

namespace {

// Each field checked for clearing is first given a value unlike its cleared one, since a check on
// an untouched field would pass even if the call did nothing. The fields that must survive are
// filled in the same way.
TEST(ClearTransientObjectsTest, FreesEverySlotAndEmptiesTheWorldsLists) {
    const auto game = std::make_unique<game::GameState>();
    game->player->primary_target_ship_slot = 4;
    game->selected_stellar_id = 130;
    game->landing_clearance = 750;
    game->last_selected_stellar = 130;
    game->route[1] = 12;
    game->destination_system_id = 12;
    game->shots.resize(3);
    game->beams[5].life = 7;
    game->weapon_effects[2].phase = 1.0f;
    game->explosions[31] = {10.0f, 20.0f, 3, 2.0f, 1.0f};
    game->escape_pods[0].life = 50.0f;
    game->debris[63].life = 9.0f;
    game->debris[63].system = 4;
    game->particles.resize(10);
    game->particle_tick_accumulator = 0.5f;
    game->trail_tick_carry = 0.25f;
    game->guide_tick_carry = 0.75f;
    game->impact_sound_requests.resize(1);
    game->weapon_sound_requests.resize(2);
    game->explosion_sound_requests.resize(2);
    game->ui_sound_requests.resize(1);
    game->asteroids[0].in_use = true;

    game::Spaceflight_ClearTransientObjects(*game);

    // An untouched state supplies the expected arrays, so a leftover in any slot fails the
    // comparison, not just one in the slot filled above.
    const auto fresh = std::make_unique<game::GameState>();
    EXPECT_EQ(game->player->primary_target_ship_slot, -1);
    EXPECT_EQ(game->selected_stellar_id, -1);
    EXPECT_EQ(game->landing_clearance, -1);
    EXPECT_EQ(game->last_selected_stellar, -1);
    EXPECT_TRUE(game->shots.empty());
    EXPECT_EQ(game->beams, fresh->beams);
    EXPECT_EQ(game->weapon_effects, fresh->weapon_effects);
    EXPECT_EQ(game->explosions, fresh->explosions);
    EXPECT_EQ(game->escape_pods, fresh->escape_pods);
    EXPECT_EQ(game->debris, fresh->debris);
    EXPECT_TRUE(game->particles.empty());
    EXPECT_EQ(game->particle_tick_accumulator, 0.0f);
    EXPECT_EQ(game->trail_tick_carry, 0.0f);
    EXPECT_TRUE(game->weapon_sound_requests.empty());
    EXPECT_TRUE(game->explosion_sound_requests.empty());
    // The comparison with the fresh state would still hold if the defaults themselves changed.
    // These three checks pin the values of a free slot: type and phase -1 for an explosion, system
    // -1 for debris.
    EXPECT_EQ(game->explosions[31].type, -1);
    EXPECT_EQ(game->explosions[31].phase, -1.0f);
    EXPECT_EQ(game->debris[63].system, -1);
    // The guidance carry, the impact and interface sounds, the route and the asteroid field are
    // not flight-world leftovers.
    EXPECT_EQ(game->guide_tick_carry, 0.75f);
    EXPECT_EQ(game->impact_sound_requests.size(), 1u);
    EXPECT_EQ(game->route[1], 12);
    EXPECT_EQ(game->destination_system_id, 12);
    EXPECT_EQ(game->ui_sound_requests.size(), 1u);
    EXPECT_TRUE(game->asteroids[0].in_use);
}

}  // namespace
