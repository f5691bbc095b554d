// The player's cloak key with its latch and upkeep, and the self-destruct count-down with its
// messages, abort and detonation.
#include "flight/cloak_and_self_destruct.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::UiSoundEvent;

// Ids of ship classes and outfits start at 128, while ship_class_id and outfit_counts work from 0,
// so 128 is subtracted where they are used: the Runner becomes class 0 and the cloak, 130, becomes
// count slot 2.
constexpr std::int16_t kRunner = 128;
constexpr std::int16_t kCloak = 130;      // fuel drain 3, shield drain 6 per 30 steps
constexpr std::int16_t kZeroCloak = 131;  // zeroes the shields
constexpr std::int16_t kCloakingDevice = 17;
constexpr std::int16_t kCloakBits = 0x0630;
constexpr std::int16_t kZeroBits = 0x0004;

// Gives each test a fresh game whose player flies a Runner with full armor, shields and fuel, but
// carries no cloak until Hold is called. The code under test runs one step per call, so the tests
// set levels, timers and damage by hand between calls to reach the state they need.
class CloakTest : public ::testing::Test {
protected:
    void SetUp() override {
        // List 2002 gets one low entry, so the entries from 385 up that the self-destruct messages
        // are built from are absent and the built-in English wording is used. The text comparisons
        // further down depend on that.
        strings_.List(2002, {{1, "unused"}}).Open();
        testkit::TablesBuilder tables;
        game::ShipClass& runner = tables.Ship(kRunner, "Runner");
        runner.max_armor = 300;
        runner.max_shield = 200;
        runner.max_fuel = 100;
        game::Outfit& cloak = tables.Outfit(kCloak, "Cloak");
        cloak.effect_kind_1 = kCloakingDevice;
        cloak.effect_value_1 = kCloakBits;
        game::Outfit& zero = tables.Outfit(kZeroCloak, "Shadow");
        zero.effect_kind_1 = kCloakingDevice;
        zero.effect_value_1 = kZeroBits;
        game_->scenario = tables.Take();
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.ship_class_id = kRunner - 128;
        player.armor = 300.0f;
        player.shield = 200.0f;
        player.fuel_points = 100.0f;
        player.primary_target_ship_slot = -1;
    }

    // Adding an outfit must also clear player_stats_valid, or stats worked out before the change
    // could still describe a ship without the device.
    void Hold(std::int16_t outfit) {
        game_->outfit_counts[static_cast<std::size_t>(outfit - 128)] = 1;
        game_->player_stats_valid = false;
    }
    // Runs one step. The default s is a full step of scale 1; upkeep is proportional to it.
    void Cloak(bool held, float s = 1.0f) { game::Player_UpdateCloak(*game_, held, s); }
    game::Ship& Player() { return *game_->player; }

    testkit::StringArchive strings_;
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(CloakTest, APressCloaksAndTheNextPressDecloaks) {
    Hold(kCloak);
    Cloak(true);
    EXPECT_EQ(Player().cloak_transition, 1);
    EXPECT_TRUE(game_->snd381_requested);
    // The latch is what separates a new press from a key still held: it is set when a press is
    // acted on and cleared by a step with the key up.
    EXPECT_TRUE(game_->cloak_key_latch);
    // Held: nothing more, even once fully cloaked; the fade ends there and the ship stays cloaked.
    Player().cloak_level = 32.0f;
    Cloak(true);
    EXPECT_EQ(Player().cloak_transition, 0);
    EXPECT_EQ(Player().cloak_level, 32.0f);
    // Without this released step the next call would count as the same press and the cloak would
    // stay on.
    Cloak(false);
    EXPECT_FALSE(game_->cloak_key_latch);
    Cloak(true);
    EXPECT_EQ(Player().cloak_transition, -1);
    EXPECT_TRUE(game_->snd380_requested);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
}

TEST_F(CloakTest, WithoutAUsableDeviceAPressIsRefused) {
    // No outfit is held here, so the press is answered with the refusal sound {3, 1}.
    Cloak(true);
    EXPECT_EQ(game_->ui_sound_requests, (std::vector<UiSoundEvent>{{3, 1}}));
    Cloak(true);
    EXPECT_EQ(game_->ui_sound_requests.size(), 1u) << "once per press";
    // A device whose fuel drain finds an empty tank is no usable device either.
    Cloak(false);
    Hold(kCloak);
    Player().fuel_points = 0.0f;
    Cloak(true);
    EXPECT_EQ(game_->ui_sound_requests.size(), 2u);
    EXPECT_EQ(Player().cloak_transition, 0);
}

// A blocked press must not set the latch. If it did, the key would count as used up and the pilot
// would have to release and press again once the block ends.
TEST_F(CloakTest, AKeyHeldWhileItMayNotActActsAtTheFirstAllowedStep) {
    Hold(kCloak);
    struct Case {
        const char* name;
        void (*block)(game::Ship&);
        void (*unblock)(game::Ship&);
    };
    // Each pair puts the ship into one blocking state and takes it out again. For the last one, 10
    // armor out of 300 is low enough to count as disabled.
    const std::vector<Case> cases = {
        {"dying", [](game::Ship& s) { s.death_countdown = 10.0f; }, [](game::Ship& s) { s.death_countdown = -1.0f; }},
        {"jumping", [](game::Ship& s) { s.hyperspace_jump_timer = 3.0f; },
         [](game::Ship& s) { s.hyperspace_jump_timer = 0.0f; }},
        {"disabled", [](game::Ship& s) { s.armor = 10.0f; }, [](game::Ship& s) { s.armor = 300.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with the transition at 1, which would make the check for 0 below
        // fail.
        Player().cloak_transition = 0;
        c.block(Player());
        Cloak(true);
        Cloak(true);
        EXPECT_FALSE(game_->cloak_key_latch);
        EXPECT_EQ(Player().cloak_transition, 0);
        c.unblock(Player());
        Cloak(true);
        EXPECT_EQ(Player().cloak_transition, 1);
        // Releases the key so that the next case starts without a latch.
        Cloak(false);
    }
    EXPECT_TRUE(game_->ui_sound_requests.empty());
}

// The key stays up throughout, so what changes is upkeep alone. At scale 1 a step costs 3 / 30 =
// 0.1 fuel and 6 / 30 = 0.2 shield; at 0.63 it costs 0.063 and 0.126.
TEST_F(CloakTest, UpkeepWhileCloaked) {
    Hold(kCloak);
    struct Case {
        bool safe;
        float shield;
        float s;
        float fuel_after;
        float shield_after;
    };
    // Fuel 3 and shield 6 per 30 steps of scale 1; without `safe` a shield that cannot cover a whole
    // drain is left alone.
    const std::vector<Case> cases = {
        {true, 200.0f, 1.0f, 100.0f - 0.1f, 200.0f - 0.2f},
        {true, 200.0f, 0.63f, 100.0f - 0.063f, 200.0f - 0.126f},
        {false, 200.0f, 1.0f, 100.0f - 0.1f, 200.0f - 0.2f},
        {false, 5.0f, 1.0f, 100.0f - 0.1f, 5.0f},
        {true, 0.1f, 1.0f, 100.0f - 0.1f, 0.0f},
    };
    // The fourth case has 5 shield, less than the whole drain of 6, and keeps it though fuel is
    // still charged. The fifth has `safe` set, so 0.1 minus 0.2 is taken and stops at 0.
    for (const Case& c : cases) {
        game_->safe = c.safe;
        Player().cloak_level = 32.0f;
        Player().cloak_transition = 0;
        Player().shield = c.shield;
        Player().fuel_points = 100.0f;
        Cloak(false, c.s);
        EXPECT_NEAR(Player().fuel_points, c.fuel_after, 1e-4f) << c.safe << " " << c.shield;
        EXPECT_NEAR(Player().shield, c.shield_after, 1e-4f) << c.safe << " " << c.shield;
        EXPECT_EQ(Player().cloak_transition, 0);
    }
    // The tank never goes below empty.
    Player().fuel_points = 0.05f;
    // The step costs 0.1 but 0.05 is left, so the result is held at 0 instead of reaching -0.05.
    Cloak(false);
    EXPECT_FLOAT_EQ(Player().fuel_points, 0.0f);
}

TEST_F(CloakTest, TheCloakDropsOnceItMayNoLongerBeKeptOrTheShipIsDisabled) {
    Hold(kCloak);
    Player().cloak_level = 32.0f;
    Player().fuel_points = 0.0f;
    Cloak(false);
    EXPECT_EQ(Player().cloak_transition, -1);
    EXPECT_TRUE(game_->snd380_requested);

    // Fuel is restored so that low armor is the sole reason to drop, and the transition is reset
    // because the -1 from the first half would otherwise satisfy the next check by itself.
    Player().fuel_points = 50.0f;
    Player().cloak_transition = 0;
    Player().armor = 10.0f;
    Cloak(false);
    EXPECT_EQ(Player().cloak_transition, -1);
    // Not cloaked: no upkeep at all.
    Player().cloak_level = 0.0f;
    Player().fuel_points = 50.0f;
    Cloak(false);
    EXPECT_FLOAT_EQ(Player().fuel_points, 50.0f);
}

// One step takes the shields from 150 straight to 0, with no gradual drain, and this device costs
// no fuel.
TEST_F(CloakTest, AZeroingDeviceKeepsTheShieldsAtZero) {
    Hold(kZeroCloak);
    Player().cloak_level = 32.0f;
    Player().shield = 150.0f;
    Cloak(false);
    EXPECT_FLOAT_EQ(Player().shield, 0.0f);
    EXPECT_FLOAT_EQ(Player().fuel_points, 100.0f);
}

using SelfDestructTest = CloakTest;

// Holds the key from arming to detonation at two step scales. The run ends on the first step that
// leaves the timer at 1 or less: 150 - 149 = 1 at scale 1, and 150 - 237 x 0.63 = 0.69 at scale
// 0.63, where the step before still left 1.32.
TEST_F(SelfDestructTest, HeldToTheEnd) {
    struct Case {
        float s;
        int steps;
        std::vector<int> figures;
    };
    // 150 / 0.63: the arming step counts down too, and the last step at 0.69 first shows "0 seconds".
    for (const Case& c : {Case{0.63f, 237, {4, 3, 2, 1, 0}}, Case{1.0f, 149, {4, 3, 2, 1}}}) {
        SCOPED_TRACE(c.s);
        // Detonation wrecked the ship in the previous case, so it is repaired here. The timer
        // needs no reset because detonation leaves it at -1.
        Player().armor = 300.0f;
        Player().shield = 200.0f;
        game_->ui_sound_requests.clear();
        // The last count-down message is replaced by the activation line on the detonation step, so
        // a "0" is seen only through its sound: count the sounds 2 as well.
        std::vector<std::string> texts;
        int steps = 0;
        int countdown_sounds = 0;
        // Detonation sets armor below 0 and ends the loop; the limit of 400 keeps a count-down
        // that fails to finish from hanging the test.
        while (Player().armor > 0.0f && steps < 400) {
            // The position is kept as an index because the call may append sounds and reallocate
            // the vector, which would invalidate an iterator taken beforehand.
            const std::size_t before = game_->ui_sound_requests.size();
            game::Player_UpdateSelfDestruct(*game_, true, c.s);
            ++steps;
            const auto first = game_->ui_sound_requests.begin() + static_cast<std::ptrdiff_t>(before);
            countdown_sounds +=
                static_cast<int>(std::count(first, game_->ui_sound_requests.end(), UiSoundEvent{2, 15}));
            const std::string& text = game_->status_message_text;
            // A message stays in place for many steps, so it is recorded only when it differs from
            // the last one recorded.
            if (text.rfind("Self destruct in ", 0) == 0 && (texts.empty() || texts.back() != text)) {
                texts.push_back(text);
            }
        }
        EXPECT_EQ(steps, c.steps);
        std::vector<std::string> expected;
        for (const int figure : c.figures) {
            if (figure > 0) {
                expected.push_back("Self destruct in " + std::to_string(figure) + " seconds.");
            }
        }
        EXPECT_EQ(texts, expected);
        // A lower bound, not an exact count: with steps shorter than 1 the timer can have the same
        // whole number on two steps running, so a figure may sound twice.
        EXPECT_GE(countdown_sounds, static_cast<int>(c.figures.size()));
        EXPECT_EQ(game_->status_message_text, "Self destruct activated.");
        EXPECT_EQ(game_->ui_sound_requests.front(), (UiSoundEvent{3, 15}));
        EXPECT_EQ(game_->ui_sound_requests.back(), (UiSoundEvent{1, 15}));
        EXPECT_FLOAT_EQ(Player().armor, -1.0f);
        EXPECT_FLOAT_EQ(Player().shield, 0.0f);
        EXPECT_FLOAT_EQ(game_->self_destruct_timer, -1.0f);
    }
}

TEST_F(SelfDestructTest, ArmingAndAborting) {
    game::Player_UpdateSelfDestruct(*game_, true, 1.0f);
    EXPECT_EQ(game_->status_message_text, "Self destruct armed.");
    EXPECT_EQ(game_->status_message_expiry_ms, game_->sim_time_ms + 40 * 21);
    // The arming call already counts down one step, hence 149 and not 150.
    EXPECT_FLOAT_EQ(game_->self_destruct_timer, 149.0f);
    // Forty more held steps bring the timer to 109, well into the count-down, so the abort is
    // tried on a running timer and must replace a count-down message.
    for (int i = 0; i < 40; ++i) {
        game::Player_UpdateSelfDestruct(*game_, true, 1.0f);
    }
    game::Player_UpdateSelfDestruct(*game_, false, 1.0f);
    EXPECT_EQ(game_->status_message_text, "Self destruct aborted.");
    EXPECT_EQ(game_->ui_sound_requests.back(), (UiSoundEvent{1, 15}));
    EXPECT_FLOAT_EQ(game_->self_destruct_timer, -1.0f);
    // A further step with the key up finds nothing armed and must leave the timer at -1.
    game::Player_UpdateSelfDestruct(*game_, false, 1.0f);
    EXPECT_FLOAT_EQ(game_->self_destruct_timer, -1.0f);
    // Held again: armed afresh from 150.
    game::Player_UpdateSelfDestruct(*game_, true, 1.0f);
    EXPECT_FLOAT_EQ(game_->self_destruct_timer, 149.0f);
    EXPECT_FLOAT_EQ(Player().armor, 300.0f);
}

// With armor at 0 holding the key does nothing: no timer starts and no sound is requested.
TEST_F(SelfDestructTest, ADestroyedShipCannotArm) {
    Player().armor = 0.0f;
    game::Player_UpdateSelfDestruct(*game_, true, 1.0f);
    EXPECT_FLOAT_EQ(game_->self_destruct_timer, -1.0f);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
}

// A ship goes up with the player if it is in mode 15, has slot 0, the player's, as either of its
// two targets, and lies within 16 on both axes.
TEST_F(SelfDestructTest, DockedBoardersGoUpWithTheShip) {
    struct Boarder {
        float dx;
        float dy;
        std::int16_t mode;
        std::int16_t primary;
        std::int16_t secondary;
        bool destroyed;
    };
    // The first row is about 22.6 away in a straight line yet is destroyed, so the reach is a
    // square and not a circle. The rows at 17 fail on one axis each, the fourth matches through
    // its secondary target, and the last two fail on mode and on targets.
    const std::vector<Boarder> boarders = {
        {16.0f, -16.0f, 15, 0, -1, true}, {17.0f, 0.0f, 15, 0, -1, false}, {0.0f, 17.0f, 15, 0, -1, false},
        {-3.0f, 2.0f, 15, 4, 0, true},    {0.0f, 0.0f, 14, 0, -1, false},  {0.0f, 0.0f, 15, 5, 6, false},
    };
    // The player is placed off the origin so that the test would notice positions not taken
    // relative to the ship.
    Player().pos_x = 100.0f;
    Player().pos_y = -40.0f;
    Player().primary_target_ship_slot = 3;
    for (std::size_t i = 0; i < boarders.size(); ++i) {
        // Slot 0 is the player's, so the boarders start at slot 1.
        game::Ship& ship = game_->ships[i + 1];
        ship.in_use = true;
        ship.armor = 50.0f;
        ship.pos_x = 100.0f + boarders[i].dx;
        ship.pos_y = -40.0f + boarders[i].dy;
        ship.ai_control_mode = boarders[i].mode;
        ship.primary_target_ship_slot = boarders[i].primary;
        ship.ai_secondary_target_slot = boarders[i].secondary;
    }
    // Starts just above the end: one step leaves 0.5 and detonates without the whole count-down.
    game_->self_destruct_timer = 1.5f;
    game::Player_UpdateSelfDestruct(*game_, true, 1.0f);
    EXPECT_EQ(Player().primary_target_ship_slot, -1);
    for (std::size_t i = 0; i < boarders.size(); ++i) {
        EXPECT_EQ(game_->ships[i + 1].armor < 0.0f, boarders[i].destroyed) << i;
    }
}

// Uses its own archive instead of the fixture, whose list 2002 lacks these entries. The code
// supplies the spaces between the parts and the full stop after the seconds word, while "primed!"
// is shown as it stands.
TEST(SelfDestructTextTest, TheMessagesAreAssembledFromTheFlightStrings) {
    testkit::StringArchive strings;
    strings.List(2002, {{385, "Auto-destruct"}, {386, "primed!"}, {389, "sec"}, {395, "within"}}).Open();
    auto game = std::make_unique<GameState>();
    game->player->in_use = true;
    game->player->armor = 10.0f;
    game::Player_UpdateSelfDestruct(*game, true, 1.0f);
    EXPECT_EQ(game->status_message_text, "Auto-destruct primed!");
    // The step takes 61 to 60, and 60 / 30 gives the 2 in the message.
    game->self_destruct_timer = 61.0f;
    game::Player_UpdateSelfDestruct(*game, true, 1.0f);
    EXPECT_EQ(game->status_message_text, "Auto-destruct within 2 sec.");
    EXPECT_EQ(game->status_message_expiry_ms, game->sim_time_ms + 70 * 21);
    game::Player_UpdateSelfDestruct(*game, false, 1.0f);
    EXPECT_EQ(game->status_message_text, "Auto-destruct ");  // entry 387 exists but is empty
}

}  // namespace
