// Cargo capacity with trader escorts, the tons in use, free space and the jettison.
#include "scenario/player_cargo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// Builds a small game with four ship classes and one outfit, changes its bins, junk, mission slots
// and escorts, and checks what the cargo functions report or throw out. The capacity tests call
// MakeGame themselves, while the jettison tests get a game from the fixture, which also opens the
// message strings. Helpers set up a valid escort or mission cargo, and a test then breaks one
// condition to see it matter. The tonnages are chosen so that a wrong rule gives a different
// number.
constexpr std::int16_t kPlayerClass = 0;   // cargo 20
constexpr std::int16_t kTraderClass = 1;   // cargo 30, a trader
constexpr std::int16_t kWarshipClass = 2;  // cargo 30, default behaviour 3
constexpr std::int16_t kBulkClass = 3;     // cargo 20000, a trader
constexpr std::int16_t kCargoPod = 0;      // outfit: 5 tons in its third pair

std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    // Resource ids start at 128 and class ids at 0, so the constants serve both as table offsets
    // and as the ids stored in ships.
    tables.Ship(128 + kPlayerClass, "Courier").cargo_space = 20;
    auto& trader = tables.Ship(128 + kTraderClass, "Hauler");
    trader.cargo_space = 30;
    trader.default_ai_behavior = 1;
    auto& warship = tables.Ship(128 + kWarshipClass, "Frigate");
    warship.cargo_space = 30;
    warship.default_ai_behavior = 3;
    auto& bulk = tables.Ship(128 + kBulkClass, "Bulk");
    bulk.cargo_space = 20000;
    bulk.default_ai_behavior = 2;
    auto& pod = tables.Outfit(128 + kCargoPod, "Cargo pod");
    pod.effect_kind_3 = 2;
    pod.effect_value_3 = 5;
    // The tables must be filled before Take() hands them to the game, since the class ids set
    // below refer to them.
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = kPlayerClass;
    game->player->in_use = true;
    return game;
}

// Sets each condition that makes a ship count as the player's escort, so that a test can undo just
// one. Leader slot 0 stands for the player, and a mission_fleet_slot of -1 for no mission. Escorts
// therefore go in slots from 1 up.
Ship& AddEscort(GameState& game, int slot, std::int16_t ship_class = kTraderClass) {
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    ship.in_use = true;
    ship.ship_instance_id = static_cast<std::int16_t>(slot);
    ship.ship_class_id = ship_class;
    ship.squad_leader_ship_slot = 0;
    ship.ai_behavior_code = 6;
    ship.mission_fleet_slot = -1;
    ship.armor = 100.0f;
    ship.death_countdown = 0.0f;
    return ship;
}

// Cargo counts only when the mission is active and its slot is carrying, so both flags are set.
// The type must not be -1, which means no cargo. A tonnage of 0 or below is allowed and is used to
// test the edges.
void CarryMissionCargo(GameState& game, std::size_t slot, std::int16_t tons, bool can_abort = true) {
    game.mission_status[slot].active = true;
    game.mission_slots[slot].carrying_resources = true;
    game.mission_slots[slot].cargo_type_id = 2;
    game.mission_slots[slot].cargo_qty_tons = tons;
    game.mission_slots[slot].can_abort = can_abort;
}

TEST(PlayerCargoTest, FreeSpaceFillsTheEscortsFirst) {
    const auto game = MakeGame();
    AddEscort(*game, 3);
    game->bins = {10, 25, 0, 0, 0, 0};
    CarryMissionCargo(*game, 4, 5);
    EXPECT_EQ(game::Player_ShipCargoCapacity(*game), 20);
    EXPECT_EQ(game::Player_FleetCargoCapacity(*game), 50);
    EXPECT_EQ(game::Player_CargoTonsInUse(*game), 40);
    EXPECT_EQ(game::Player_MissionCargoTons(*game), 5);
    // The 35 tons of goods fill the trader's 30 first and 5 spill over to the player's ship. The 5
    // tons of mission cargo ride with the player too, which leaves 20 - 5 - 5 = 10.
    EXPECT_EQ(game::Player_FreeCargoSpace(*game), 10);  // 20 - 5 - max(0, 20 + 40 - 5 - 50)
}

TEST(PlayerCargoTest, WithoutEscortsTheFreeSpaceMayBeNegative) {
    const auto game = MakeGame();
    game->bins = {15, 0, 0, 0, 0, 12};
    // The bins hold 15 + 12 = 27 tons against a capacity of 20. The shortfall is reported and not
    // clamped to 0. Three pods then add 15 tons, and 35 - 27 gives the 8 below.
    EXPECT_EQ(game::Player_FreeCargoSpace(*game), -7);
    game->outfit_counts[kCargoPod] = 3;  // any pair of an outfit adds cargo space
    EXPECT_EQ(game::Player_ShipCargoCapacity(*game), 35);
    EXPECT_EQ(game::Player_FreeCargoSpace(*game), 8);
    game->player->ship_class_id = -1;
    EXPECT_EQ(game::Player_ShipCargoCapacity(*game), 0);  // no class: no outfits either
}

TEST(PlayerCargoTest, TheFleetCapacityStopsAt32000) {
    const auto game = MakeGame();
    AddEscort(*game, 1, kBulkClass);
    EXPECT_EQ(game::Player_FleetCargoCapacity(*game), 20020);
    AddEscort(*game, 2, kBulkClass);
    AddEscort(*game, 3, kBulkClass);
    // The plain sum would be 20 + 3 * 20000 = 60020, more than a signed 16-bit number can hold.
    EXPECT_EQ(game::Player_FleetCargoCapacity(*game), 32000);
}

TEST(PlayerCargoTest, OnlyTraderEscortsAddCargoSpace) {
    struct Case {
        const char* name;
        std::function<void(Ship&)> change;
    };
    // Each change breaks one condition of a valid escort, and the fleet must fall back to the
    // player's own 20 tons.
    const std::vector<Case> cases = {
        {"not in use", [](Ship& s) { s.in_use = false; }},
        {"destroyed", [](Ship& s) { s.armor = 0.0f; }},
        {"dying", [](Ship& s) { s.death_countdown = 3.0f; }},
        {"led by another ship", [](Ship& s) { s.squad_leader_ship_slot = 2; }},
        {"not an escort", [](Ship& s) { s.ai_behavior_code = 1; }},
        {"a mission ship", [](Ship& s) { s.mission_fleet_slot = 0; }},
        {"a warship class", [](Ship& s) { s.ship_class_id = kWarshipClass; }},
        {"no class", [](Ship& s) { s.ship_class_id = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        c.change(AddEscort(*game, 5));
        EXPECT_EQ(game::Player_FleetCargoCapacity(*game), 20);
    }
    // The same escort left unchanged gives 50, which proves that the 20 above came from the change
    // and not from a faulty setup.
    const auto game = MakeGame();
    AddEscort(*game, 5);
    EXPECT_EQ(game::Player_FleetCargoCapacity(*game), 50);
}

TEST(PlayerCargoTest, TonsInUseCountOnlyWhatIsAboard) {
    const auto game = MakeGame();
    game->bins = {4, -3, 0, 0, 0, 1};
    game->junk[7] = 6;
    game->junk[8] = -2;
    CarryMissionCargo(*game, 0, 5);
    CarryMissionCargo(*game, 1, -4);  // a negative tonnage counts nothing
    CarryMissionCargo(*game, 2, 9);
    game->mission_status[2].active = false;
    CarryMissionCargo(*game, 3, 8);
    game->mission_slots[3].carrying_resources = false;
    EXPECT_EQ(game::Player_MissionCargoTons(*game), 5);
    // 4 + 1 from the bins, 6 of junk and 5 of mission cargo. The negative entries add nothing and
    // are not subtracted, and missions 2 and 3 each lack one of the two flags.
    EXPECT_EQ(game::Player_CargoTonsInUse(*game), 16);
}

TEST(PlayerCargoTest, AnyCargo) {
    const auto game = MakeGame();
    EXPECT_FALSE(game::Player_HasAnyCargo(*game));
    game->bins[2] = -5;
    game->junk[0] = -1;
    CarryMissionCargo(*game, 0, 0);
    game->mission_slots[0].cargo_type_id = -1;
    EXPECT_FALSE(game::Player_HasAnyCargo(*game));
    game->mission_slots[0].cargo_type_id = 0;  // 0 tons of a real cargo still counts
    EXPECT_TRUE(game::Player_HasAnyCargo(*game));
    game->mission_status[0].active = false;
    // The mission is switched off first, so this single ton of junk is the one thing left that can
    // give true.
    game->junk[127] = 1;
    EXPECT_TRUE(game::Player_HasAnyCargo(*game));
}

// The jettison's messages: 284 for mission cargo, 289 with mission cargo asked for, 290 without.
class JettisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        archive_.List(game::kGameMessageListId,
                      {{284, "mission cargo lost"}, {289, "all cargo out"}, {290, "goods out"}});
        archive_.Open();
        NewGame();
    }

    void NewGame() {
        game_ = MakeGame();
        // A position away from 0 lets PiecesAt tell the player's debris from other debris. The
        // stats flag starts true so that a test can see the jettison clear it.
        game_->player->pos_x = 50.0f;
        game_->player->current_system_id = 4;
        game_->player_stats_valid = true;
    }

    // Counts debris whose life is not negative at exactly this x. The float comparison works
    // because pieces start at the ship's own position and values such as 50 and -80 are exact in a
    // float.
    int PiecesAt(float x) const {
        return static_cast<int>(std::count_if(game_->debris.begin(), game_->debris.end(),
                                              [x](const game::Debris& d) { return d.life >= 0.0f && d.x == x; }));
    }

    testkit::StringArchive archive_;
    std::unique_ptr<GameState> game_;
};

TEST_F(JettisonTest, CommoditiesAndJunk) {
    struct Case {
        std::int16_t tons;
        int pieces;
    };
    // The rows fit one piece per 5 whole tons, at least 1 and at most 12: 3 tons give 1, 14 give
    // 2, and 200 would give 40 but stop at 12.
    for (const Case c : {Case{3, 1}, Case{5, 1}, Case{14, 2}, Case{60, 12}, Case{200, 12}}) {
        SCOPED_TRACE(c.tons);
        NewGame();
        // One ton comes from junk, so the total matches c.tons only if bins and junk are added
        // before the pieces are counted.
        game_->bins[1] = static_cast<std::int16_t>(c.tons - 1);
        game_->junk[3] = 1;
        game_->junk[4] = -2;

        game::Player_JettisonCargo(*game_, false, false);

        EXPECT_EQ(PiecesAt(50.0f), c.pieces);
        EXPECT_EQ(game_->bins, (std::array<std::int16_t, 6>{}));
        EXPECT_EQ(game_->junk[3], 0);
        EXPECT_EQ(game_->junk[4], -2);  // only positive junk is thrown out
        ASSERT_EQ(game_->ui_sound_requests.size(), 1u);
        EXPECT_EQ(game_->ui_sound_requests[0], (game::UiSoundEvent{4, 1}));
        EXPECT_EQ(game_->status_message_text, "goods out");
        EXPECT_EQ(game_->status_message_expiry_ms, 240u * 21u);
        EXPECT_FALSE(game_->player_stats_valid);
        EXPECT_EQ(game_->ion_capacity_cache, -1.0f);
    }
}

TEST_F(JettisonTest, NothingToThrowOut) {
    game::Player_JettisonCargo(*game_, true, false);
    EXPECT_EQ(PiecesAt(50.0f), 0);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
    EXPECT_FALSE(game_->status_message_active);
    EXPECT_FALSE(game_->player_stats_valid);  // the figures are marked stale all the same
}

TEST_F(JettisonTest, MissionCargoOfNoTonsStillCounts) {
    CarryMissionCargo(*game_, 2, 0);
    game::Player_JettisonCargo(*game_, true, false);
    EXPECT_EQ(PiecesAt(50.0f), 1);
    EXPECT_EQ(game_->ui_sound_requests.size(), 1u);
    EXPECT_EQ(game_->status_message_text, "mission cargo lost");
    EXPECT_TRUE(game_->mission_status[2].failed);
    EXPECT_FALSE(game_->mission_status[2].active);  // it could be aborted, so it is gone
    EXPECT_FALSE(game_->mission_slots[2].carrying_resources);
}

TEST_F(JettisonTest, MissionsThatCannotBeAbortedKeepTheirCargo) {
    CarryMissionCargo(*game_, 2, 7, false);
    game_->bins[0] = 10;
    game::Player_JettisonCargo(*game_, true, false);
    EXPECT_TRUE(game_->mission_slots[2].carrying_resources);
    EXPECT_FALSE(game_->mission_status[2].failed);
    EXPECT_EQ(game_->status_message_text, "all cargo out");
    // 10 tons of goods make 2 pieces. Counting the 7 tons that stay aboard would make 3.
    EXPECT_EQ(PiecesAt(50.0f), 2);

    // Without the mission cargo asked for, even an abortable mission keeps it.
    game_->mission_slots[2].can_abort = true;
    // The first jettison emptied the bins, so they are filled again to give the second call
    // something to throw out.
    game_->bins[0] = 10;
    game::Player_JettisonCargo(*game_, false, false);
    EXPECT_TRUE(game_->mission_slots[2].carrying_resources);
    EXPECT_EQ(game_->status_message_text, "goods out");
}

TEST_F(JettisonTest, AnUnlistedMissionShowsTheGeneralMessage) {
    CarryMissionCargo(*game_, 0, 4);
    // With this flag the mission still fails, but the message is 289 and not 284.
    game_->mission_slots[0].flags_primary = 0x0400;
    game::Player_JettisonCargo(*game_, true, false);
    EXPECT_TRUE(game_->mission_status[0].failed);
    EXPECT_EQ(game_->status_message_text, "all cargo out");
}

TEST_F(JettisonTest, WhileEngagingNothingIsSeenOrHeard) {
    game_->engaging = true;
    game_->bins[0] = 40;
    CarryMissionCargo(*game_, 1, 6);
    game::Player_JettisonCargo(*game_, true, false);
    EXPECT_EQ(PiecesAt(50.0f), 0);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
    EXPECT_FALSE(game_->status_message_active);
    // Engaging holds back the debris, sound and message, while the goods still go and the mission
    // still fails.
    EXPECT_EQ(game_->bins[0], 0);
    EXPECT_TRUE(game_->mission_status[1].failed);
    EXPECT_FALSE(game_->player_stats_valid);
}

TEST_F(JettisonTest, TraderEscortsDropTheirShareOfTheGoods) {
    Ship& escort = AddEscort(*game_, 6);  // 30 of the fleet's 50 tons
    escort.pos_x = -80.0f;
    // 40 * 30 / 50 = 24, and 24 / 5 truncates to 4. Mission cargo is left out of the share: with
    // it, 36 tons would make 7 pieces.
    game_->bins[0] = 40;  // the escort's share is 24 tons: 4 pieces
    CarryMissionCargo(*game_, 1, 20);
    game::Player_JettisonCargo(*game_, true, false);
    EXPECT_EQ(PiecesAt(-80.0f), 4);
    EXPECT_EQ(PiecesAt(50.0f), 12);  // the player's share is all of it, mission cargo included
}

}  // namespace
