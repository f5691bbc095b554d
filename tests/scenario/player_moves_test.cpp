// Scripted moves of the player to another system.
#include "scenario/player_moves.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// The id less 128 is the table index, so kHarbour is index 1 and kEmpty index 2; the system column
// of the cases holds the index, while the move takes the id.
constexpr std::int16_t kHome = 128;     // system ids
constexpr std::int16_t kHarbour = 129;  // lists an empty entry, an undefined stellar, then Port
constexpr std::int16_t kEmpty = 130;    // lists no stellars
constexpr std::int16_t kPort = 201;

std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    tables.System(kHome, "Home").stellars[0] = 200;
    game::StarSystem& harbour = tables.System(kHarbour, "Harbour");
    harbour.x = 10;
    harbour.stellars = {-1, 205, kPort, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    tables.System(kEmpty, "Empty").x = 20;
    tables.Stellar(200, "Dock");
    game::Stellar& port = tables.Stellar(kPort, "Port");
    port.x = 300;
    port.y = -40;
    tables.FinishGalaxy();
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game::Ship& player = *game->player;
    player.in_use = true;
    // These differ from Port's 300, -40 and from the centre 0, 0, so a kept position cannot be
    // mistaken for a reset one.
    player.pos_x = 11.0f;
    player.pos_y = 12.0f;
    player.vel_x = 1.5f;
    player.vel_y = 2.5f;
    player.primary_target_ship_slot = 5;
    // A start value that is neither -1 nor kPort shows whether a refused move left the field
    // alone.
    player.ai_secondary_target_slot = 200;
    game->shots.resize(3);
    // Leader 0 is the player, so ship 3 is an escort of the player; ship 4 follows slot 9 and
    // serves as the control.
    const auto add = [&](int slot, std::int16_t leader) {
        game::Ship& ship = game->ships[static_cast<std::size_t>(slot)];
        ship.in_use = true;
        ship.squad_leader_ship_slot = leader;
    };
    add(3, 0);
    add(4, 9);
    return game;
}

struct MoveCase {
    const char* name;
    std::int16_t system_id;
    char operation;
    std::function<void(GameState&)> setup;
    bool moved;
    std::int16_t system;  // the player's system after
    float x, y, vx, vy;
    // Compared with ai_secondary_target_slot: a stellar id after a landed move, -1 for none, and
    // MakeGame's 200 when the move was refused.
    std::int16_t landed_at;
    bool moved_flag;
    bool refreshed;  // the flight world was cleared for the new system
};

TEST(PlayerMoveTest, MovesByScript) {
    const auto none = [](GameState&) {};
    const auto landed = [](GameState& g) { g.player_landed = true; };
    const auto unsafe = [](GameState& g) { g.safe = false; };
    // With 'M' the player is put on the first defined stellar, or at 0, 0 if there is none, at
    // rest; being landed or having safe off keeps position and velocity. 'N' keeps them too and
    // raises the moved flag. Being landed also holds back the refresh. The refused ids give index
    // -1 (127), 2048 (2176) and 12 (140), the last one inside the table but never defined by
    // MakeGame.
    const std::vector<MoveCase> cases = {
        {"to the first stellar", kHarbour, 'M', none, true, 1, 300, -40, 0, 0, -1, false, true},
        {"to the first stellar while landed", kHarbour, 'M', landed, true, 1, 11, 12, 1.5f, 2.5f, kPort, false, false},
        {"to a system without stellars", kEmpty, 'M', none, true, 2, 0, 0, 0, 0, -1, false, true},
        {"to a system without stellars, safe off", kEmpty, 'M', unsafe, true, 2, 11, 12, 1.5f, 2.5f, -1, false, true},
        {"without a stellar while landed", kEmpty, 'M', landed, true, 2, 11, 12, 1.5f, 2.5f, -1, false, false},
        {"keeping the position", kHarbour, 'N', none, true, 1, 11, 12, 1.5f, 2.5f, -1, true, true},
        {"keeping the position while landed", kHarbour, 'N', landed, true, 1, 11, 12, 1.5f, 2.5f, -1, true, false},
        {"an id below the table", 127, 'M', none, false, 0, 11, 12, 1.5f, 2.5f, 200, false, false},
        {"an id past the systems", 2176, 'M', none, false, 0, 11, 12, 1.5f, 2.5f, 200, false, false},
        {"an undefined system", 140, 'M', none, false, 0, 11, 12, 1.5f, 2.5f, 200, false, false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        c.setup(*game);
        EXPECT_EQ(game::Player_MoveToSystemFirstNav(*game, c.system_id, c.operation), c.moved);
        const game::Ship& player = *game->player;
        EXPECT_EQ(player.current_system_id, c.system);
        EXPECT_EQ(player.pos_x, c.x);
        EXPECT_EQ(player.pos_y, c.y);
        EXPECT_EQ(player.vel_x, c.vx);
        EXPECT_EQ(player.vel_y, c.vy);
        EXPECT_EQ(player.ai_secondary_target_slot, c.landed_at);
        EXPECT_EQ(game->player_moved_flag, c.moved_flag);
        EXPECT_EQ(game->ships[3].current_system_id, c.system);  // the player's escort follows
        EXPECT_EQ(game->ships[4].current_system_id, 0);         // another captain's escort stays
        EXPECT_EQ(player.primary_target_ship_slot, c.refreshed ? -1 : 5);
        EXPECT_EQ(game->shots.empty(), c.refreshed);
    }
}

TEST(PlayerMoveTest, TheRefreshRebuildsTheStellarsSystems) {
    const auto game = MakeGame();
    // The checks below need the player in Harbour, so a failed move ends the test here.
    ASSERT_TRUE(game::Player_MoveToSystemFirstNav(*game, kHarbour, 'M'));
    EXPECT_EQ(game->scenario.stellars[kPort - 128].system_index, 1);
    EXPECT_TRUE(game->scenario.stellars[kPort - 128].present);
    // The move has just cleared the shots, so new ones are needed to see whether the next call
    // clears them again.
    game->shots.resize(2);
    game->player_landed = true;
    game::Player_MoveToSystemCenter(*game);
    EXPECT_EQ(game->shots.size(), 2u);  // nothing while landed
}

}  // namespace
