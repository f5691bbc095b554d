// The cargo share that an escort takes with it or that a ship purchase drops, the escorts' wages,
// their settlement at a shipyard and the texts of its messages.
#include "scenario/escort_upkeep.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using Holds = std::array<std::int16_t, 6>;

// The player's class carries 50 tons, the escorts' class 50 (a trader), the warship's 50 (not one).
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    tables.Ship(128, "Player").cargo_space = 50;
    auto& trader = tables.Ship(129, "Trader");
    trader.cargo_space = 50;
    trader.default_ai_behavior = 1;
    auto& warship = tables.Ship(130, "Warship");
    warship.cargo_space = 50;
    warship.default_ai_behavior = 3;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = 0;
    game->player->current_system_id = 3;
    for (const int slot : {4, 5}) {
        game::Ship& escort = game->ships[static_cast<std::size_t>(slot)];
        escort.in_use = true;
        escort.ship_class_id = 1;
        escort.current_system_id = 3;
        escort.squad_leader_ship_slot = 0;
        escort.ai_behavior_code = 6;
        escort.armor = 10.0f;
        escort.death_countdown = 0.0f;
    }
    game->ships[5].in_use = false;  // the second escort is only used by some cases
    game->bins = {100, 0, 7, 1, -4, 0};
    game->junk[2] = 10;
    game->player_stats_valid = true;
    return game;
}

TEST(DetachCargoShareTest, TheEscortTakesItsShareAndThePlayerKeepsTheOwnShips) {
    struct Case {
        const char* name;
        std::int16_t slot;
        std::function<void(GameState&)> set_up;
        Holds bins;
        Holds share;
        std::int16_t junk;
    };
    const auto none = [](GameState&) {};
    const std::vector<Case> cases = {
        // Own 50 of a fleet of 100: half of everything.
        {"escort", 4, none, {50, 0, 4, 1, 0, 0}, {50, 0, 3, 0, -2, 0}, 5},
        // The holds keep the own ship's share: a negative hold keeps its (negative) share too, which
        // the outfit recompute that follows raises to 0.
        {"ship purchase", 0, none, {50, 0, 3, 0, 0, 0}, {50, 0, 3, 0, -2, 0}, 5},
        // The leaving escort counts even when it was just destroyed. Its space is gone afterwards,
        // so the recompute shrinks the 55 tons and 5 of junk left to the player's own 50:
        // trunc(50 x 50/60), trunc(4 x 50/60), trunc(1 x 50/60).
        {"destroyed escort",
         4,
         [](GameState& g) { g.ships[4].armor = 0.0f; },
         {41, 0, 3, 0, 0, 0},
         {50, 0, 3, 0, -2, 0},
         5},
        // Another destroyed escort does not, nor one in another system or of a warship class.
        {"second escort destroyed",
         4,
         [](GameState& g) {
             g.ships[5].in_use = true;
             g.ships[5].death_countdown = 2.0f;
         },
         {50, 0, 4, 1, 0, 0},
         {50, 0, 3, 0, -2, 0},
         5},
        {"second escort",
         4,
         [](GameState& g) { g.ships[5].in_use = true; },
         {67, 0, 5, 1, 0, 0},
         {33, 0, 2, 0, -1, 0},
         7},
        {"escort elsewhere",
         4,
         [](GameState& g) { g.ships[4].current_system_id = 8; },
         {0, 0, 0, 0, 0, 0},
         {100, 0, 7, 1, -4, 0},
         0},
        {"warship escort",
         4,
         [](GameState& g) { g.ships[4].ship_class_id = 2; },
         {0, 0, 0, 0, 0, 0},
         {100, 0, 7, 1, -4, 0},
         0},
        // A ship that carries nothing takes nothing; the holds, overfull for the player's 50 tons,
        // shrink by 50/118 in the recompute.
        {"no class",
         4,
         [](GameState& g) { g.ships[4].ship_class_id = -1; },
         {42, 0, 2, 0, 0, 0},
         {0, 0, 0, 0, 0, 0},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        c.set_up(*game);
        game::Fleet_DetachCargoShare(*game, c.slot);
        EXPECT_EQ(game->bins, c.bins);
        EXPECT_EQ(game->ships[static_cast<std::size_t>(c.slot)].cargo_share, c.share);
        EXPECT_EQ(game->junk[2], c.junk);
        EXPECT_FALSE(game->player_stats_valid);
    }
}

TEST(DetachCargoShareTest, SlotsOutsideTheTableChangeNothing) {
    for (const std::int16_t slot : {std::int16_t{-1}, std::int16_t{64}}) {
        const auto game = MakeGame();
        game::Fleet_DetachCargoShare(*game, slot);
        EXPECT_EQ(game->bins, (Holds{100, 0, 7, 1, -4, 0}));
        EXPECT_TRUE(game->player_stats_valid);
    }
}

}  // namespace

namespace {

// The texts of the escort messages: STR# 137's number words up to "three", STR# 2002's entries.
class EscortTextTest : public testing::Test {
protected:
    void SetUp() override {
        strings_.List(137, {{29, "one"}, {30, "two"}, {31, "three"}})
            .List(2002, {{32, "credit"},
                         {33, "credits"},
                         {298, "escort"},
                         {299, "escorts"},
                         {300, "sold for"},
                         {301, "upgraded for"},
                         {302, "An escort left."},
                         {303, "Escorts left."}})
            .Open();
    }

    testkit::StringArchive strings_;
};

TEST_F(EscortTextTest, NumberWordsAndShortAmounts) {
    EXPECT_EQ(game::Text_NumberWord(3, false), "three");
    EXPECT_EQ(game::Text_NumberWord(3, true), "Three");
    EXPECT_EQ(game::Text_NumberWord(4, true), "4");  // no word in the list
    EXPECT_EQ(game::Text_NumberWord(11, true), "11");
    EXPECT_EQ(game::Text_NumberWord(0, false), "0");
    const std::vector<std::pair<unsigned, std::string>> amounts = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1005, "1,005"},
        {25050, "25,050"},
        {999999, "999,999"},
        {1000000, "1.00M"},
        {1050000, "1.05M"},
        {12345678, "12.34M"},
        {4294967295u, "4294.96M"},
    };
    for (const auto& [amount, text] : amounts) {
        EXPECT_EQ(game::Text_FormatAmountShort(amount), text) << amount;
    }
}

// Escorts in slots 1..: hired, of the given class index, led by the player.
game::Ship& AddEscort(GameState& game, int slot, std::int16_t class_index) {
    game::Ship& escort = game.ships[static_cast<std::size_t>(slot)];
    escort.in_use = true;
    escort.ship_class_id = class_index;
    escort.ship_instance_id = static_cast<std::int16_t>(slot);
    escort.squad_leader_ship_slot = 0;
    escort.ai_behavior_code = 6;
    escort.hired_escort = true;
    escort.armor = 1000.0f;
    escort.mission_fleet_slot = -1;
    return escort;
}

constexpr std::int16_t kYard = 200;
constexpr std::int16_t kDock = 201;  // no shipyard

// Classes by index: 0 the player's, 1 a gunship (price 150, sells for 15,000, upgrades to 2 for
// 20,000), 2 a cruiser with a default gun, 3 a cheap hauler (price 99, a trader of 50 tons).
std::unique_ptr<GameState> MakeFleetGame() {
    testkit::TablesBuilder tables;
    tables.Ship(128, "Player").cargo_space = 50;
    game::ShipClass& gunship = tables.Ship(129, "Gunship");
    gunship.price = 150;
    gunship.escort_sell_price = 15000;
    gunship.upgrade_class = 2;
    gunship.upgrade_price = 20000;
    gunship.max_shield = 30;
    gunship.max_armor = 40;
    gunship.default_weapons[0] = {130, 1, 4};
    gunship.default_ai_behavior = 3;
    game::ShipClass& cruiser = tables.Ship(130, "Cruiser");
    cruiser.price = 1000;
    cruiser.max_shield = 300;
    cruiser.max_armor = 400;
    cruiser.default_weapons[0] = {131, 2, 9};
    cruiser.default_ai_behavior = 3;
    game::ShipClass& hauler = tables.Ship(131, "Hauler");
    hauler.price = 99;
    hauler.cargo_space = 50;
    hauler.default_ai_behavior = 1;
    tables.Stellar(kYard, "Yard").flags = 0x0008;
    tables.Stellar(kDock, "Dock");
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = 0;
    game->player->credits = 100000;
    return game;
}

struct Messages {
    std::vector<std::string> texts;
    game::EscortMessageSink Sink() {
        return [this](const std::string& text) { texts.push_back(text); };
    }
};

TEST_F(EscortTextTest, WagesAreAHundredthOfThePriceAndUnpaidEscortsLeave) {
    const auto game = MakeFleetGame();
    AddEscort(*game, 3, 1);                         // wage 1
    AddEscort(*game, 4, 3);                         // wage 0
    AddEscort(*game, 5, 1).hired_escort = false;    // not hired: free
    AddEscort(*game, 6, 1).mission_fleet_slot = 2;  // the mission's own ship
    game->mission_status[2].active = true;
    game->mission_slots[2].ship_behavior = 1;
    Messages messages;
    game::Player_PayEscortWages(*game, 3, messages.Sink());
    EXPECT_EQ(game->player->credits, 100000 - 3);
    EXPECT_TRUE(messages.texts.empty());

    // Without the money the paid escort leaves; the free one leaves only when credits are negative.
    game->player->credits = 0;
    game::Player_PayEscortWages(*game, 1, messages.Sink());
    EXPECT_FALSE(game->ships[3].in_use);
    EXPECT_EQ(game->ships[3].ai_behavior_code, 1);
    EXPECT_EQ(game->ships[3].squad_leader_ship_slot, -1);
    EXPECT_TRUE(game->ships[4].in_use);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"An escort left."}));
    game->player->credits = -1;
    game->bins = {100, 0, 0, 0, 0, 0};
    game->mission_slots[2].ship_behavior = 0;  // now a hired escort of the mission too
    game::Player_PayEscortWages(*game, 1, messages.Sink());
    EXPECT_FALSE(game->ships[4].in_use);
    EXPECT_FALSE(game->ships[6].in_use);
    EXPECT_EQ(game->ships[4].cargo_share[0], 50);  // the hauler takes its half of the holds
    EXPECT_EQ(game->bins[0], 50);
    EXPECT_EQ(messages.texts.back(), "Escorts left.");
    game::Player_PayEscortWages(*game, 0, messages.Sink());
    EXPECT_EQ(messages.texts.size(), 2u);
}

TEST_F(EscortTextTest, AShipyardSellsAndUpgradesAndTakesItsDays) {
    const auto game = MakeFleetGame();
    for (const int slot : {2, 3, 4}) {
        AddEscort(*game, slot, 1).escort_sell_requested = true;
    }
    game::Ship& upgraded = AddEscort(*game, 5, 1);
    upgraded.escort_upgrade_requested = true;
    upgraded.weapon_banks[2].mounted = 1;
    game::Ship& kept = AddEscort(*game, 6, 1);  // stays: restocked and repaired
    kept.weapon_banks[2].ammo = 1;
    kept.armor = 20.0f;
    AddEscort(*game, 7, 1).escort_sell_requested = true;
    game->ships[7].mission_fleet_slot = 0;  // on a mission: not sold
    Messages messages;
    game::Store_SettleEscortsOnDeparture(*game, kYard, messages.Sink());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Three escorts sold for 45,000 credits.\r\rOne escort "
                                                        "upgraded for 20,000 credits."}));
    for (const int slot : {2, 3, 4}) {
        EXPECT_FALSE(game->ships[static_cast<std::size_t>(slot)].in_use);
    }
    EXPECT_TRUE(game->ships[7].in_use);
    // (3 + 1) / 2 days pass, then a day's wages: 1 for the gunships 6 and 7, 10 for the cruiser.
    EXPECT_EQ(game->date, (game::GameDate{1900, 1, 3}));
    EXPECT_EQ(game->player->credits, 100000 + 45000 - 20000 - 12);
    EXPECT_EQ(upgraded.ship_class_id, 2);
    EXPECT_FALSE(upgraded.escort_upgrade_requested);
    EXPECT_EQ(upgraded.shield, 300.0f);
    EXPECT_EQ(upgraded.armor, 400.0f);
    EXPECT_EQ(upgraded.weapon_banks[2].mounted, 0);
    EXPECT_EQ(upgraded.weapon_banks[3].mounted, 2);  // the new class's guns
    EXPECT_EQ(upgraded.weapon_banks[3].ammo, 9);
    EXPECT_EQ(upgraded.armed_class_id, 2);
    EXPECT_EQ(kept.armor, 40.0f);
    EXPECT_EQ(kept.weapon_banks[2].ammo, 4);
    EXPECT_EQ(kept.armed_class_id, 1);
}

TEST_F(EscortTextTest, ThreeSalesTakeOneDayBeforeTheWages) {
    const auto game = MakeFleetGame();
    for (const int slot : {2, 3, 4}) {
        AddEscort(*game, slot, 1).escort_sell_requested = true;
    }
    game::Ship& hauler = AddEscort(*game, 5, 3);  // wage 0: it stays only while credits are not negative
    game->player->credits = -45000;
    Messages messages;
    game::Store_SettleEscortsOnDeparture(*game, kYard, messages.Sink());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Three escorts sold for 45,000 credits."}));
    EXPECT_EQ(game->date, (game::GameDate{1900, 1, 2}));
    EXPECT_EQ(game->player->credits, 0);
    EXPECT_TRUE(hauler.in_use);  // the sale came first, so the wage of 0 is paid
}

TEST_F(EscortTextTest, UpgradesWaitForCreditsAndOnlyShipyardsSettle) {
    const auto game = MakeFleetGame();
    game::Ship& escort = AddEscort(*game, 2, 1);
    escort.escort_upgrade_requested = true;
    escort.escort_sell_requested = true;
    Messages messages;
    game::Store_SettleEscortsOnDeparture(*game, kDock, messages.Sink());
    EXPECT_TRUE(escort.in_use);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(game->player->credits, 100000 - 1);  // only the day's wage
    EXPECT_EQ(game->date, (game::GameDate{1900, 1, 1}));

    escort.escort_sell_requested = false;
    game->player->credits = 19999;
    game::Store_SettleEscortsOnDeparture(*game, kYard, messages.Sink());
    EXPECT_EQ(escort.ship_class_id, 1);
    EXPECT_TRUE(escort.escort_upgrade_requested);
    EXPECT_TRUE(messages.texts.empty());
    game->player->credits = 20000;
    game::Store_SettleEscortsOnDeparture(*game, kYard, {});  // no sink: no message, no harm
    EXPECT_EQ(escort.ship_class_id, 2);
    EXPECT_EQ(game->date, (game::GameDate{1900, 1, 1}));  // half a day is no day
    EXPECT_EQ(game->player->credits, 0);                  // the cruiser's wage of 10 cannot be paid: it leaves
    EXPECT_FALSE(escort.in_use);
}

}  // namespace
