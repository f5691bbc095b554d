// The take-off, the system around the player afterwards, and the stellars' animation reset.
#include "landed/launch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

#include "core/file_replace.hpp"
#include "flight/system_arrival.hpp"
#include "scenario/calendar.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::GameState;

constexpr std::int16_t kPort = 130;
constexpr std::int16_t kMoon = 131;

// Builds a player who has landed at the port, with nearly every field the take-off resets holding
// some other value. Movement, damage, selection, clearance and shots would all show it if a reset
// were dropped.
std::unique_ptr<GameState> MakeLandedGame() {
    testkit::TablesBuilder tables;
    game::ShipClass& ship = tables.Ship(128, "Courier");
    // Three different maxima, so a repair that took the wrong one would show.
    ship.max_shield = 200;
    ship.max_armor = 300;
    ship.max_fuel = 400;
    tables.System(128, "Home");
    game::Stellar& port = tables.Stellar(kPort, "Port");
    port.flags = 0x01;
    port.x = 1000;
    port.y = -2000;
    port.present = true;
    port.system_index = 0;
    tables.Stellar(kMoon, "Moon").flags = 0x01 | 0x20;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    // A fixed seed makes two games built here draw the same numbers, which the twin comparison
    // depends on.
    game->random.seed(42);
    game->safe = false;
    // The last day of a month, so the day's advance also has to carry into the next one.
    game->date = {1187, 3, 31};
    game::Ship& player = *game->player;
    // An index into the ship classes, whereas ai_secondary_target_slot below takes a stellar id.
    player.ship_class_id = 0;
    player.current_system_id = 0;
    player.ai_secondary_target_slot = kPort;
    player.vel_x = 3.0f;
    player.vel_y = -2.0f;
    player.speed = 3.6f;
    player.shield = 5.0f;
    player.armor = 6.0f;
    player.fuel_points = 50.0f;
    game->player_landed = true;
    game->selected_stellar_id = kPort;
    game->selected_stellar_is_manual = true;
    game->landing_clearance = 800;
    game->shots.resize(2);
    return game;
}

// The install root is a member, so each test gets its own before its body runs and keeps it until
// after TearDown. Autosaves land there and not in a real installation.
class TakeOffTest : public ::testing::Test {
protected:
    // The fault hook outlives the test that sets it. An empty one is put back here, where it
    // happens even if the test body ends early; otherwise later saves would fail too.
    void TearDown() override { game::File_SetReplaceFaultForTesting({}); }
    testkit::TempInstallRoot install;
};

TEST_F(TakeOffTest, TheTakeOffRepairsPassesADaySavesAndTurnsTheShipAfterTheDaysDraws) {
    const auto game = MakeLandedGame();
    game->pilot = "Ann";
    // The reference: the same day's draws on a twin, then the heading's.
    const auto twin = MakeLandedGame();
    // The order is part of what is tested. These calls share one generator with the heading, so
    // turning the ship before the day has passed would give it a different draw.
    game::Calendar_AdvanceDay(*twin);
    game::Economy_DriftIndexes(*twin);
    // Whole degrees from 0 to 359.
    const int degrees = game::Random_UniformBelow(*twin, 360);

    testkit::LogCapture log;
    game::Player_LaunchFromStellar(*game);
    const game::Ship& player = *game->player;
    EXPECT_EQ(player.vel_x, 0.0f);
    EXPECT_EQ(player.vel_y, 0.0f);
    EXPECT_EQ(player.speed, 0.0f);
    EXPECT_EQ(player.pos_x, 1000.0f);
    EXPECT_EQ(player.pos_y, -2000.0f);
    EXPECT_EQ(player.shield, 200.0f);
    EXPECT_EQ(player.armor, 300.0f);
    EXPECT_EQ(player.fuel_points, 50.0f) << "fuel is not touched";
    EXPECT_TRUE(game->player_stats_valid);
    EXPECT_EQ(game->date, twin->date);
    EXPECT_NE(game->date, (game::GameDate{1187, 3, 31}));
    // The factor turns degrees into radians, so a draw of 90 would give about 1.5708.
    EXPECT_FLOAT_EQ(player.heading, static_cast<float>(degrees) * 0.017453292f);
    // Comparing the whole generator state catches an additional draw even where no checked field
    // would show it.
    EXPECT_TRUE(game->random == twin->random) << "no other draw";
    EXPECT_TRUE(std::filesystem::exists(install.Support() / "Pilots" / "Ann.plt"));
    EXPECT_FALSE(game->player_landed);
    EXPECT_EQ(game->selected_stellar_id, -1);
    EXPECT_FALSE(game->selected_stellar_is_manual);
    EXPECT_EQ(game->landing_clearance, -1);
    EXPECT_TRUE(game->shots.empty());
    EXPECT_TRUE(std::all_of(game->flight_latches.begin(), game->flight_latches.end(), [](bool b) { return b; }));
    EXPECT_FALSE(log.Contains("[ERROR] launch: could not autosave pilot 'Ann'"));
}

TEST_F(TakeOffTest, AFailedAutosaveIsLoggedAndTheTakeOffGoesOn) {
    const auto game = MakeLandedGame();
    game->pilot = "Ann";
    game::File_SetReplaceFaultForTesting(
        [](game::FileReplaceStep step) { return step == game::FileReplaceStep::Open; });
    testkit::LogCapture log;
    game::Player_LaunchFromStellar(*game);
    EXPECT_TRUE(log.Contains("[ERROR] launch: could not autosave pilot 'Ann'"));
    EXPECT_FALSE(std::filesystem::exists(install.Support() / "Pilots" / "Ann.plt"));
    // These fields are reset by the same launch, so they show that the failed save did not cut it
    // short.
    EXPECT_FALSE(game->player_landed);
    EXPECT_EQ(game->player->shield, 200.0f);
    EXPECT_EQ(game->landing_clearance, -1);

    // Without a name nothing is saved and nothing is logged.
    const auto unnamed = MakeLandedGame();
    testkit::LogCapture quiet;
    // The fault is still in place here. An attempt to save would fail and be logged, so the
    // absence of the message means that no save was tried.
    game::Player_LaunchFromStellar(*unnamed);
    EXPECT_FALSE(quiet.Contains("[ERROR] launch: could not autosave pilot ''"));
}

TEST_F(TakeOffTest, TheTakeOffPositionFollowsTheMoveFlagThenTheStellar) {
    // The move flag wins even with a valid stellar in the slot. Without it, -1 means the centre,
    // and an id that finds no stellar leaves the ship where it was.
    struct Case {
        const char* name;
        bool moved;
        std::int16_t slot;
        float x;
        float y;
    };
    for (const Case c :
         {Case{"moved by a script", true, kPort, 5.0f, 6.0f}, Case{"on the stellar", false, kPort, 1000.0f, -2000.0f},
          Case{"no stellar: the centre", false, -1, 0.0f, 0.0f},
          Case{"a missing stellar: unchanged", false, 900, 5.0f, 6.0f}}) {
        SCOPED_TRACE(c.name);
        const auto game = MakeLandedGame();
        game->player_moved_flag = c.moved;
        game->player->ai_secondary_target_slot = c.slot;
        // Matches neither the port nor the centre, so a position left alone can be told from one
        // that was set.
        game->player->pos_x = 5.0f;
        game->player->pos_y = 6.0f;
        game::Player_LaunchFromStellar(*game);
        EXPECT_EQ(game->player->pos_x, c.x);
        EXPECT_EQ(game->player->pos_y, c.y);
        EXPECT_FALSE(game->player_moved_flag) << "the moved position is kept once";
    }
}

TEST_F(TakeOffTest, ReentryDrawsTheTrafficDelayFirstAndResetsTheStellars) {
    const auto game = MakeLandedGame();
    game->player->primary_target_ship_slot = 5;
    game->target_highlight_timer = 40.0f;
    for (game::Stellar& stellar : game->scenario.stellars) {
        stellar.anim_frame = 2;
        stellar.anim_next_frame = 3;
        stellar.sprite_frame = 2;
    }
    // Copied before the call, so that its first draw repeats the one made inside. Any draw placed
    // ahead of the delay would shift the result.
    std::mt19937 reference = game->random;
    game::System_ReenterAfterLaunch(*game);
    EXPECT_EQ(game->player->primary_target_ship_slot, -1);
    EXPECT_EQ(game->target_highlight_timer, 0.0f);
    // The delay lies between 30 and 59.
    EXPECT_EQ(game->arrival_spawn_delay, 30 + game::Random_UniformBelow(reference, 30));
    for (const game::Stellar& stellar : game->scenario.stellars) {
        EXPECT_EQ(stellar.anim_frame, 0);
        EXPECT_EQ(stellar.anim_next_frame, 0);
        EXPECT_EQ(stellar.sprite_frame, 0);
    }
}

TEST(VisitStateTest, TheVisitedStellarStartsAtItsLastFrameOthersAtTheFirst) {
    const auto game = MakeLandedGame();
    game::Stellar& port = *game::Scenario_FindStellar(game->scenario, kPort);
    game::Stellar& moon = *game::Scenario_FindStellar(game->scenario, kMoon);
    // The last frame is the count less one, so four frames start at 3. The timer starts at the
    // negated value_34, here -12.
    port.anim_frame_count = 4;
    port.value_34 = 12;
    moon.anim_frame_count = 0;
    // A leftover frame, which the port's visit must set back although the moon is not the one
    // visited.
    moon.sprite_frame = 3;
    moon.value_34 = 7;

    game::Stellar_ResetVisitState(*game, kPort);
    EXPECT_EQ(port.anim_frame, 3);
    EXPECT_EQ(port.anim_next_frame, 3);
    EXPECT_EQ(port.sprite_frame, 3);
    EXPECT_EQ(port.anim_timer, -12.0f);
    EXPECT_EQ(moon.sprite_frame, 0);

    // A stellar without frames starts at frame 0, not at -1.
    game::Stellar_ResetVisitState(*game, kMoon);
    EXPECT_EQ(moon.anim_frame, 0);
    EXPECT_EQ(moon.sprite_frame, 0);
    EXPECT_EQ(moon.anim_timer, -7.0f);
    // The port was left at frame 3 by its own visit, and visiting the moon sends it back to 0.
    EXPECT_EQ(port.sprite_frame, 0);

    port.sprite_frame = 2;
    game::Stellar_ResetVisitState(*game, -1);  // only resets
    EXPECT_EQ(port.sprite_frame, 0);
    // Still the value from the moon's own visit: the general reset does not touch the timer.
    EXPECT_EQ(moon.anim_timer, -7.0f);
}

}  // namespace
