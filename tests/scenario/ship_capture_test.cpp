// Capturing a boarded ship as the player's own.
#include "scenario/ship_capture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"
#include "script_runs.hpp"

namespace {

using game::GameState;

// Sits well above slot 1, so the slot the old hull takes cannot be confused with the captured
// ship's own.
constexpr std::size_t kCaptured = 10;
constexpr std::size_t kFollower = 11;
// Outfit indexes.
constexpr std::size_t kCharm = 12;
// Outfit constants are slots; SetUp creates the records by resource id, so slot 13 is id 141.
constexpr std::size_t kPlate = 13;
constexpr std::size_t kWidget = 14;
constexpr std::size_t kBlasterGun = 15;

// Sets up a player in a Shuttle, a boarded Raider with cargo and a gun, and a Pirate that follows
// the Raider. Each has values that a capture must move, clear or keep, so the tests can tell these
// outcomes apart.
class ShipCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        // Entry 304 is the message for a successful capture and 305 the one for a refusal. The
        // archive has to be open before a capture looks them up.
        strings_.List(2002, {{304, "You have captured the ship."}, {305, "No room for your old ship."}}).Open();
        testkit::TablesBuilder tables;
        game::ShipClass& shuttle = tables.Ship(128, "Shuttle");
        shuttle.max_armor = 90;
        shuttle.max_fuel = 200;
        // The two scripts are single bit operations, so each run leaves one trace line that
        // ScriptRuns can read.
        shuttle.on_retire = "B30";
        game::ShipClass& raider = tables.Ship(129, "Raider");
        raider.max_armor = 300;
        raider.max_fuel = 400;
        raider.flags = 0x0010;  // keeps a tenth of its armour
        raider.cargo_space = 20;
        raider.on_capture = "B31";
        // Id 141 is the Plate, so two of slot 13 should come aboard with the class.
        raider.default_outfit_ids[0] = 141;
        raider.default_outfit_counts[0] = 2;
        // The behaviour the follower should fall back to once its leader is gone.
        tables.Ship(130, "Pirate").default_ai_behavior = 3;
        tables.Weapon(133, "Blaster");
        game::Outfit& charm = tables.Outfit(140, "Charm");
        charm.persistent = true;
        charm.effect_kind_1 = 1;  // mounts weapon 7
        charm.effect_value_1 = 7;
        tables.Outfit(141, "Plate");
        tables.Outfit(142, "Widget");
        game::Outfit& blaster = tables.Outfit(143, "Blaster gun");
        blaster.effect_kind_1 = 1;
        blaster.effect_value_1 = 5;
        // Id 131 is slot 3, the personality that the captured ship refers to below.
        tables.Personality(131, "Black Jack").loaded = true;
        game_ = std::make_unique<GameState>();
        game_->scenario = tables.Take();

        game::Ship& player = *game_->player;
        player.in_use = true;
        player.ship_class_id = 0;
        player.ship_name = "Starling";
        player.pos_x = 10.0f;
        player.heading = 1.0f;
        player.current_system_id = 4;
        // Differs from the armour expected of the old hull, so the test shows that this value is
        // not carried over.
        player.armor = 50.0f;
        player.weapon_banks[7].mounted = 1;  // the charm's
        player.weapon_banks[8].mounted = 2;  // a gun no persistent outfit mounts
        game_->outfit_counts[kCharm] = 1;
        game_->outfit_counts[kWidget] = 3;
        game_->bins = {5, 6, 0, 0, 0, 0};

        game::Ship& captured = game_->ships[kCaptured];
        captured.in_use = true;
        captured.ship_class_id = 1;
        captured.ship_instance_id = static_cast<std::int16_t>(kCaptured);
        captured.pos_x = -300.0f;
        captured.pos_y = 70.0f;
        captured.heading = 3.1415927f;
        captured.pers_def_slot = 3;
        captured.cargo_share = {0, 0, 9, 0, 0, 0};
        captured.armed_class_id = 1;                 // armed already: its banks are what it has left
        captured.weapon_banks[5] = {1, 0, 0.0f, 0};  // a blaster, mounted by nothing of the player's
        game::Ship& follower = game_->ships[kFollower];
        follower.in_use = true;
        follower.ship_class_id = 2;
        follower.squad_leader_ship_slot = static_cast<std::int16_t>(kCaptured);
        // Behaviour, grudge and target all start away from their cleared values; otherwise the
        // checks on them would pass without any work being done.
        follower.ai_behavior_code = 6;
        follower.grudge = 4;
        follower.primary_target_ship_slot = 0;
    }

    // A member, so that the strings stay available while the test body runs the capture.
    testkit::StringArchive strings_;
    std::unique_ptr<GameState> game_;
};

TEST_F(ShipCaptureTest, TheOldHullJoinsTheEscortsAndThePlayerTakesTheCapturedShip) {
    // Created before the capture because its constructor turns on the trace that records the
    // scripts.
    scenario_test::ScriptRuns runs;
    GameState& g = *game_;
    ASSERT_TRUE(game::Ship_CaptureAsPlayerShip(g, g.ships[kCaptured]));

    // Slot 1 is the lowest free one, since slot 0 stands for the player.
    const game::Ship& hull = g.ships[1];
    EXPECT_TRUE(hull.in_use);
    EXPECT_EQ(hull.ship_class_id, 0);
    EXPECT_EQ(hull.pos_x, 10.0f);
    EXPECT_EQ(hull.current_system_id, 4);
    EXPECT_EQ(hull.ai_desired_heading, 57);  // one radian in whole degrees
    EXPECT_EQ(hull.ai_behavior_code, 6);
    EXPECT_EQ(hull.squad_leader_ship_slot, 0);
    EXPECT_EQ(hull.ship_instance_id, 1);
    EXPECT_EQ(hull.cargo_share, (std::array<std::int16_t, 6>{5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(hull.fuel_points, 200.0f);
    // A fresh slot has no armour: the hull comes in just above disabled, a third of 90 plus 1.
    EXPECT_FLOAT_EQ(hull.armor, 0.3333f * 90.0f + 1.0f);
    EXPECT_FALSE(hull.hired_escort);

    const game::Ship& follower = g.ships[kFollower];
    EXPECT_EQ(follower.squad_leader_ship_slot, -1);
    EXPECT_EQ(follower.ai_behavior_code, 3);
    EXPECT_EQ(follower.grudge, 0);
    EXPECT_EQ(follower.primary_target_ship_slot, -1);
    // The captured ship's personality is unloaded along with its old role.
    EXPECT_FALSE(g.scenario.personalities[3].loaded);

    // The order counts: the old class's script runs before the new one's, so a bit set by the
    // first can be seen by the second.
    EXPECT_EQ(runs.Labels(), (std::vector<std::string>{"ship OnRetire", "ship OnCapture"}));
    const game::Ship& player = *g.player;
    EXPECT_EQ(player.ship_class_id, 1);
    EXPECT_EQ(player.ship_name, "Starling");
    EXPECT_EQ(player.pos_x, -300.0f);
    EXPECT_EQ(player.pos_y, 70.0f);
    EXPECT_EQ(player.ai_desired_heading, 180);
    EXPECT_EQ(player.shield, 0.0f);
    // The Raider's flag lowers the share to a tenth: 1 + 0.1 x 300 = 31, where a third would give
    // about 101.
    EXPECT_FLOAT_EQ(player.armor, 1.0f + 0.1f * 300.0f);
    // The amount is only bounded, not pinned: at least empty, and below the Raider's full 400.
    EXPECT_GE(player.fuel_points, 0.0f);
    EXPECT_LT(player.fuel_points, 400.0f);
    // The hold now has the captured ship's cargo. The player's own 5 and 6 left with the old hull,
    // as checked above.
    EXPECT_EQ(g.bins, (std::array<std::int16_t, 6>{0, 0, 9, 0, 0, 0}));
    EXPECT_EQ(player.active_weapon_bank_slot, -1);
    EXPECT_FALSE(g.ships[kCaptured].in_use);

    // Equipment: the charm and its gun stay, the other gun goes, the blaster (as its outfit) and
    // the class's default plates come aboard, the widgets go.
    EXPECT_EQ(g.outfit_counts[kCharm], 1);
    EXPECT_EQ(g.outfit_counts[kPlate], 2);
    EXPECT_EQ(g.outfit_counts[kWidget], 0);
    // The gun in bank 5 is turned back into the outfit that mounts it: kBlasterGun has effect kind
    // 1 with value 5, so one mounted gun gives one outfit.
    EXPECT_EQ(g.outfit_counts[kBlasterGun], 1);
    EXPECT_EQ(player.weapon_banks[7].mounted, 1);
    EXPECT_EQ(player.weapon_banks[8].mounted, 0);
    EXPECT_EQ(player.weapon_banks[5].mounted, 1);
    EXPECT_TRUE(g.status_message_active);
    EXPECT_EQ(g.status_message_text, "You have captured the ship.");
    // Class and outfits have both changed, so player stats worked out earlier may no longer be
    // used.
    EXPECT_FALSE(g.player_stats_valid);
}

TEST_F(ShipCaptureTest, WithoutASlotBelowTheTopNothingChanges) {
    GameState& g = *game_;
    // Fills slots 1 to 62 and leaves 63 free, which shows that the top slot is not given to the
    // old hull even when it is the only one left.
    for (std::size_t slot = 1; slot <= 62; ++slot) {
        g.ships[slot].in_use = true;
    }
    testkit::LogCapture log;
    ASSERT_FALSE(game::Ship_CaptureAsPlayerShip(g, g.ships[kCaptured]));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] ship capture: no replacement slot for the outgoing hull"));
    EXPECT_EQ(g.status_message_text, "No room for your old ship.");
    EXPECT_EQ(g.status_message_color, (game::TeskRgbColor{224, 224, 224}));
    // The search for a slot has to come before any change. If the personality were unloaded or the
    // class switched first, a refusal would leave the capture half done.
    EXPECT_EQ(g.player->ship_class_id, 0);
    EXPECT_TRUE(g.ships[kCaptured].in_use);
    EXPECT_FALSE(g.ships[63].in_use);
    EXPECT_TRUE(g.scenario.personalities[3].loaded);
}

}  // namespace
