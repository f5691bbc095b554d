// Explosions and jettisoned cargo as far as they are built: the main explosion of a type and one
// piece of cargo in the first free slot.
#include "flight/explosions_and_debris.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "scenario/game_state.hpp"

namespace {

TEST(ExplosionSpawnTest, TheTypeChoosesTheMainExplosion) {
    struct Case {
        std::uint16_t type;
        std::int16_t main_type;  // -1: nothing spawned
    };
    const std::vector<Case> cases = {
        {0, 0}, {63, 63}, {64, -1}, {999, -1}, {1000, 0}, {1063, 63}, {1064, -1}, {0xFFFF, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto game = std::make_unique<game::GameState>();
        game->explosions[0].phase = 3.0f;  // taken
        game::Explosion_Spawn(*game, 12.5f, -4.0f, c.type, 40, true);
        if (c.main_type < 0) {
            EXPECT_EQ(game->explosions[1], game::Explosion{});
            continue;
        }
        EXPECT_EQ(game->explosions[1], (game::Explosion{12.5f, -4.0f, c.main_type, 0.0f, 0.0f}));
        EXPECT_EQ(game->explosions[2], game::Explosion{});
    }
}

TEST(ExplosionSpawnTest, AFullTableDropsTheExplosion) {
    const auto game = std::make_unique<game::GameState>();
    for (auto& explosion : game->explosions)
        explosion.phase = 0.0f;
    game::Explosion_Spawn(*game, 1.0f, 1.0f, 5, 0, false);
    for (const auto& explosion : game->explosions)
        EXPECT_EQ(explosion.type, -1);
}

TEST(JettisonedCargoTest, OnePieceAtTheShipWithOneDrawForItsLife) {
    const auto game = std::make_unique<game::GameState>();
    game->debris[0].life = 0.0f;  // a piece at life 0 is still live
    game::Ship ship;
    ship.pos_x = 100.0f;
    ship.pos_y = -50.0f;
    ship.vel_x = 1.5f;
    ship.vel_y = 0.25f;
    ship.current_system_id = 7;
    std::mt19937 reference{game::kGameRandomSeed};

    game::Debris_SpawnJettisonedCargo(*game, ship);

    const game::Debris& piece = game->debris[1];
    EXPECT_EQ(piece.x, 100.0f);
    EXPECT_EQ(piece.y, -50.0f);
    EXPECT_EQ(piece.vx, 1.5f);
    EXPECT_EQ(piece.vy, 0.25f);
    EXPECT_EQ(piece.system, 7);
    EXPECT_EQ(piece.item, 0);
    EXPECT_EQ(piece.kind, 0);
    EXPECT_FALSE(piece.collectable);
    EXPECT_GE(piece.life, 180.0f);
    EXPECT_LE(piece.life, 269.0f);
    reference.discard(1);
    EXPECT_EQ(game->random(), reference());  // exactly one draw

    for (auto& slot : game->debris)
        slot.life = 1.0f;
    const auto before = game->debris;
    game::Debris_SpawnJettisonedCargo(*game, ship);
    EXPECT_EQ(game->debris, before);
    EXPECT_EQ(game->random(), reference());  // no slot, no draw
}

}  // namespace

namespace {

TEST(ExplosionSpawnTest, ADelayedExplosionWaitsSilentlyAndRefusesTypesAbove63) {
    struct Case {
        std::int16_t type;
        std::int16_t delay;
        bool spawned;
        float stored_delay;
    };
    for (const Case c : std::vector<Case>{{0, 0, true, 0.0f},
                                          {63, 12, true, 12.0f},
                                          {7, -5, true, 0.0f},
                                          {64, 3, false, 0.0f},
                                          {-1, 3, false, 0.0f}}) {
        SCOPED_TRACE(c.type);
        const auto game = std::make_unique<game::GameState>();
        game->explosions[0].phase = 1.0f;  // taken
        game::Explosion_SpawnDelayed(*game, 3.0f, 4.0f, c.type, c.delay);
        if (c.spawned) {
            EXPECT_EQ(game->explosions[1], (game::Explosion{3.0f, 4.0f, c.type, 0.0f, c.stored_delay}));
        } else {
            EXPECT_EQ(game->explosions[1], game::Explosion{});
        }
        EXPECT_TRUE(game->explosion_sound_requests.empty());
    }
}

}  // namespace
