// The full-screen fade, the landing clearance of a selected stellar over time and the hail that
// grants it.
#include "flight/landing_clearance.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// One fade step: mode, level and engaging go in with the step length in ms, and the two _after
// fields must come out. At 1.5 s for a full fade, 750 ms moves the level by 0.5. From 0.9, 300 ms
// would give 1.1, so the level is capped at 1.
struct FadeRow {
    std::int32_t mode;
    float level;
    float ms;
    bool engaging;
    float level_after;
    std::int32_t mode_after;
};

TEST(ScreenFadeTest, ModesAndTheirEnd) {
    const FadeRow rows[] = {
        {0, 0.5f, 21.0f, false, 0.5f, 0},   // nothing
        {1, 0.0f, 21.0f, true, 0.0f, 1},    // held through the departure
        {2, 0.0f, 750.0f, true, 0.5f, 2},   // fading in over 1.5 s
        {2, 0.9f, 300.0f, true, 1.0f, 2},   // at most 1, and it stays in mode 2
        {3, 1.0f, 750.0f, false, 0.5f, 3},  // fading out over 1.5 s
        {3, 0.01f, 21.0f, false, 0.0f, 0},  // run out: off
        {4, 1.0f, 30.0f, false, 0.5f, 4},   // the 60 ms flash
        {4, 1.0f, 60.0f, false, 0.0f, 0},
        // A sequence cut short (a death, a pilot reset) must not leave the screen white.
        {1, 0.0f, 16.0f, false, 0.0f, 0},
        {2, 1.0f, 30.0f, false, 0.5f, 4},
        {2, 1.0f, 60.0f, false, 0.0f, 0},
    };
    // One state serves all rows. That works because mode, level and engaging are rewritten before
    // each step, so no row depends on the one before it. A new input to the fade would have to be
    // set here too.
    auto game = std::make_unique<GameState>();
    for (const FadeRow& row : rows) {
        game->screen_fade_mode = row.mode;
        game->fade_level = row.level;
        game->engaging = row.engaging;
        game::ScreenFade_Step(*game, row.ms);
        EXPECT_FLOAT_EQ(game->fade_level, row.level_after) << row.mode << " " << row.level << " " << row.ms;
        EXPECT_EQ(game->screen_fade_mode, row.mode_after) << row.mode << " " << row.level << " " << row.ms;
    }
}

// These are resource ids, which start at 128. The scenario tables are indexed from 0, so a
// stellar's entry is its id minus 128 and kPort is stellars[0].
constexpr std::int16_t kPort = 128;     // planet at (0, 0) with a fee
constexpr std::int16_t kStation = 129;  // station at (1000, 0)
constexpr std::int16_t kGate = 130;     // hypergate at (0, 1000)
constexpr std::int16_t kRock = 131;     // uninhabited at (-1000, 0)
constexpr std::int16_t kAway = 132;     // in the other system

class ClearanceTest : public ::testing::Test {
protected:
    // Builds two systems with the player in the first. The stellars differ in the properties that
    // steer clearance and its hail: landable, station, hypergate, uninhabited, or listed in
    // another system.
    void SetUp() override {
        testkit::TablesBuilder tables;
        game::StarSystem& home = tables.System(128, "Home");
        home.stellars = {kPort, kStation, kGate, kRock, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        tables.System(129, "Away").stellars[0] = kAway;
        game::Stellar& port = tables.Stellar(kPort, "Tarn");
        port.flags = game::kStellarFlagCanLand;
        // The fee the hail quotes: 250 here and 40 for the station, so a text with the wrong
        // stellar's fee is noticed.
        port.value_564 = 250;
        game::Stellar& station = tables.Stellar(kStation, "Hub");
        station.flags = game::kStellarFlagCanLand | game::kStellarFlagStation;
        station.x = 1000;
        station.value_564 = 40;
        game::Stellar& gate = tables.Stellar(kGate, "Gate");
        gate.flags2 = game::kStellarFlag2Hypergate;
        gate.y = 1000;
        game::Stellar& rock = tables.Stellar(kRock, "Rock");
        rock.flags = game::kStellarFlagCanLand | game::kStellarFlagUninhabited;
        rock.x = -1000;
        tables.Stellar(kAway, "Far");
        game_->scenario = tables.Take();
        // Works on the tables inside the game state, so it has to follow the assignment of the
        // scenario.
        game::Stellar_RebuildSystemLinks(*game_);
        game_->player->in_use = true;
        game_->player->current_system_id = 0;
        game_->player->ship_name = "Kestrel";
    }

    // Puts the clearance back to -1, the value before any request, so the next update treats the
    // stellar as newly selected. Sounds and status messages are left alone, so those of an earlier
    // selection in the same test still count.
    void Select(std::int16_t id, float x, float y) {
        game_->selected_stellar_id = id;
        game_->landing_clearance = -1;
        game_->player->pos_x = x;
        game_->player->pos_y = y;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    // SetUp opens no string list, so the hails use their built-in texts unless a test fills this
    // archive and calls Open.
    testkit::StringArchive strings_;
};

TEST_F(ClearanceTest, GrantedOnceWithinReachThenLapses) {
    GameState& game = *game_;
    Select(kPort, 300.0f, 0.0f);
    game::Stellar_UpdateLandingClearance(game);
    EXPECT_EQ(game.landing_clearance, 0) << "requested on selection";
    game.player->pos_x = 250.0f;
    game::Stellar_UpdateLandingClearance(game);
    EXPECT_EQ(game.landing_clearance, 0) << "250 px is not within reach";
    // Reach is judged per axis: both offsets are below 250, although the straight distance is
    // about 353 px. A circular check of 250 px would refuse this position.
    game.player->pos_x = 249.5f;
    game.player->pos_y = -249.5f;
    game::Stellar_UpdateLandingClearance(game);
    EXPECT_EQ(game.landing_clearance, 750);
    EXPECT_EQ(game.ui_sound_requests, (std::vector<game::UiSoundEvent>{{1, 1}}));
    EXPECT_TRUE(game.status_message_active);
    EXPECT_EQ(game.status_message_color, (game::TeskRgbColor{224, 224, 224}));
    // The hail stays up for 250 * 21 = 5250 ms of simulated time.
    EXPECT_EQ(game.status_message_expiry_ms, game.sim_time_ms + 250 * 21);
    int steps = 0;
    // Each update adds 1, so 1297 updates take 750 to 2047 and the 1298th lapses to a negative
    // value. The player stays within reach all along, so time alone ends the clearance. The 5000
    // bound stops the loop if it never lapses.
    while (game.landing_clearance >= 0 && steps < 5000) {
        game::Stellar_UpdateLandingClearance(game);
        ++steps;
    }
    EXPECT_EQ(steps, 1298) << "2047 is the last value";
    EXPECT_EQ(game.selected_stellar_id, -1);
    EXPECT_EQ(game.ui_sound_requests.size(), 1u) << "one hail per granting";
}

TEST_F(ClearanceTest, UninhabitedGrantsSilentlyAndOtherSystemsDropTheSelection) {
    GameState& game = *game_;
    Select(kRock, -1000.0f, 10.0f);
    // At 10 px from the rock, a single update both makes the request and grants it. The clearance
    // starts at 750 as with a hail, but no sound or message goes with it.
    game::Stellar_UpdateLandingClearance(game);
    EXPECT_EQ(game.landing_clearance, 750);
    game::Stellar_UpdateLandingClearance(game);
    EXPECT_EQ(game.landing_clearance, 751);
    EXPECT_TRUE(game.ui_sound_requests.empty());
    EXPECT_FALSE(game.status_message_active);

    Select(kAway, 0.0f, 0.0f);
    game::Stellar_UpdateLandingClearance(game);
    EXPECT_EQ(game.selected_stellar_id, -1);
    EXPECT_EQ(game.landing_clearance, -1);
}

TEST_F(ClearanceTest, RefusedStellarStaysRequested) {
    GameState& game = *game_;
    game.scenario.stellars[0].government = 0;
    game.scenario.stellars[0].value_22 = 32767;  // never
    // Well within reach on both axes, so the refusal alone keeps the clearance at 0. The second
    // update shows that waiting does not turn a request into a grant.
    Select(kPort, 10.0f, 10.0f);
    game::Stellar_UpdateLandingClearance(game);
    game::Stellar_UpdateLandingClearance(game);
    EXPECT_EQ(game.landing_clearance, 0);
    EXPECT_TRUE(game.ui_sound_requests.empty());
}

// The expected hail for one stellar. forms needs three entries because the first draw is below 3,
// and endings needs two or none because the second is below 2. With fewer, Check would index past
// the end.
struct HailRow {
    std::int16_t stellar;
    bool dominated;
    std::vector<std::string> forms;  // by the first draw
    std::vector<std::string> endings;  // by the second draw; empty: no second draw
};

class HailTest : public ClearanceTest {
protected:
    // Every row over twelve seeds, replayed on a reference engine.
    void Check(const std::vector<HailRow>& rows) {
        for (const HailRow& row : rows) {
            for (int round = 0; round < 12; ++round) {
                GameState& game = *game_;
                game::Stellar& stellar = game.scenario.stellars[static_cast<std::size_t>(row.stellar - 128)];
                // Set for every row, because kPort appears both free and dominated and the stellar
                // persists between rows.
                stellar.dominated = row.dominated;
                game.random.seed(static_cast<std::uint32_t>(round));
                // Copied after seeding and before the call, so it repeats the same draws in the
                // same order: first the form, then the ending.
                std::mt19937 reference = game.random;
                const std::string text = game::Stellar_FormatClearanceHail(game, stellar);
                std::string expected = row.forms[static_cast<std::size_t>(game::Random_UniformBelow(reference, 3))];
                if (!row.endings.empty()) {
                    expected += row.endings[static_cast<std::size_t>(game::Random_UniformBelow(reference, 2))];
                }
                EXPECT_EQ(text, expected) << row.stellar << " round " << round;
                // Comparing whole engine states also catches a surplus or skipped draw that
                // happens to leave the text right, and which would shift every later random
                // result.
                EXPECT_EQ(game.random, reference) << row.stellar << ": one draw for a gate, two otherwise";
            }
        }
    }
};

// The fee part brings its own two leading spaces. That is why "Welcome to Tarn. " has three spaces
// before the bracket, and keeps its single trailing space when domination removes the fee.
TEST_F(HailTest, BuiltInTexts) {
    Check({
        {kGate,
         false,
         {"Cleared for hypergate entry, Kestrel. ", "Kestrel, you're cleared for hypergate entry. ",
          "You are cleared for hypergate entry. "},
         {}},
        {kStation,
         false,
         {"Cleared to dock, Kestrel. ", "Kestrel, you're cleared to dock. ", "You are cleared to dock. "},
         {"Commence final approach.  [Docking fee is 40 credits.]", "Welcome to Hub.   [Docking fee is 40 credits.]"}},
        {kPort,
         false,
         {"Cleared to land, Kestrel. ", "Kestrel, you're cleared to land. ", "You are cleared to land. "},
         {"Commence final approach.  [Landing fee is 250 credits.]",
          "Welcome to Tarn.   [Landing fee is 250 credits.]"}},
        // A dominated stellar charges the player nothing, so it names no fee.
        {kPort,
         true,
         {"Cleared to land, Kestrel. ", "Kestrel, you're cleared to land. ", "You are cleared to land. "},
         {"Commence final approach.", "Welcome to Tarn. "}},
    });
}

TEST_F(HailTest, TheDatasTexts) {
    // The entries hold bare pieces, and the code adds the ship or stellar name, the punctuation
    // around it and the amount. Entry 97 "Land" becomes "Land, Kestrel. ", while 104 and 105
    // enclose "250 credits".
    strings_
        .List(2002, {{97, "Land"},
                     {98, "land now."},
                     {99, "Land now."},
                     {100, "Approach."},
                     {101, "Hello"},
                     {104, "<fee"},
                     {105, ">"}})
        .Open();
    Check({{kPort,
            false,
            {"Land, Kestrel. ", "Kestrel, land now. ", "Land now. "},
            {"Approach.  <fee 250 credits>", "Hello Tarn.   <fee 250 credits>"}}});
}

}  // namespace
