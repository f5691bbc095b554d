// Store transactions: buying and selling outfits, trading the ship in, hiring escorts and leaving
// the outfitter.
#include "scenario/store_transactions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <memory>
#include <vector>

#include "scenario/outfit_effects.hpp"
#include "scenario/store_prices.hpp"
#include "scenario/store_rules.hpp"
#include "script_runs.hpp"
#include "store_fixture.hpp"

namespace {

using game::GameState;
using game::OutfitSaleResult;
using game::SaleRefusal;
using store_test::Index;
using store_test::kFreighter;
using store_test::kPort;
using store_test::kShuttle;
using store_test::kStartCredits;
using store_test::kWidget;

constexpr std::int32_t kMaxCredits = std::numeric_limits<std::int32_t>::max();

// Returns a reference into the game's counts, so the tests both read and set what the player holds
// through it. Setting a count this way runs no script and moves no credits.
std::int16_t& Held(GameState& game, std::int16_t id) {
    return game.outfit_counts[static_cast<std::size_t>(Index(id))];
}

// Changes the outfit inside a game that is already built; edits to the tables builder have to come
// before MakeStoreGame instead.
game::Outfit& OutfitOf(GameState& game, std::int16_t id) {
    return game.scenario.outfits[static_cast<std::size_t>(Index(id))];
}

TEST(StoreBuyTest, BuysWhileTheTestHoldsAndRebuildsTheBanks) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    game::Outfit& gun = tables.Outfit(kWidget);
    store_test::SetPairs(gun, {{1, 6}});
    gun.max_count = 3;
    gun.on_purchase = "B1";
    const auto game = store_test::MakeStoreGame(tables);
    scenario_test::ScriptRuns runs;
    // Five are requested but max_count is 3, so the purchase stops there and reports the number
    // actually bought. Each copy costs 100, which gives the 300 taken below.
    EXPECT_EQ(game::Store_BuyOutfit(*game, kPort, kWidget, 5), 3);
    EXPECT_EQ(Held(*game, kWidget), 3);
    EXPECT_EQ(game->player->credits, kStartCredits - 300);
    EXPECT_EQ(game->player->weapon_banks[6].mounted, 3);
    // The purchase script runs once for each copy bought, not once for the whole request.
    EXPECT_EQ(runs.Count("outfit OnPurchase"), 3);
    // A request for none and a request at the maximum both buy nothing.
    EXPECT_EQ(game::Store_BuyOutfit(*game, kPort, kWidget, 0), 0);
    EXPECT_EQ(game::Store_BuyOutfit(*game, kPort, kWidget, 1), 0);
}

TEST(StoreBuyTest, AMapBuysOneAndLeavesTheBanksAlone) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    store_test::SetPairs(tables.Outfit(kWidget), {{16, 0}});
    tables.System(128, "Home");
    const auto game = store_test::MakeStoreGame(tables);
    game->player->current_system_id = 0;
    game->player->weapon_banks[9].mounted = 2;  // no outfit holds it: a rebuild would clear it
    // Four are requested and one is bought. The price of 100 is paid, yet the held count stays 0,
    // because a map is used up by the purchase and not carried as an outfit.
    EXPECT_EQ(game::Store_BuyOutfit(*game, kPort, kWidget, 4), 1);
    EXPECT_EQ(Held(*game, kWidget), 0);
    EXPECT_EQ(game->player->credits, kStartCredits - 100);
    EXPECT_EQ(game->player->weapon_banks[9].mounted, 2);
    EXPECT_EQ(game::Store_BuyOutfit(*game, kPort, kWidget, 1), 0);  // one map per visit
    // Opening the outfitter starts a new visit, which lifts the limit of one map. The returned
    // session is not needed here; the limit is kept in the game.
    game::Store_OpenOutfitterSession(*game, kPort);
    EXPECT_EQ(game::Store_BuyOutfit(*game, kPort, kWidget, 1), 1);
}

TEST(StoreSellTest, CopiesBoughtThisVisitRefundTheirPriceOlderOnesHalf) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    tables.Outfit(kWidget).on_sell = "B2";
    tables.Outfit(141, "Trinket").price = 7;
    const auto game = store_test::MakeStoreGame(tables);
    Held(*game, kWidget) = 1;
    Held(*game, 141) = 1;
    const game::LandedStoreSession session = game::Store_OpenOutfitterSession(*game, kPort);
    // The count is raised after the session opens, so one of the two copies counts as bought on
    // this visit and the other as older.
    Held(*game, kWidget) = 2;  // one bought since
    scenario_test::ScriptRuns runs;
    const OutfitSaleResult result = game::Store_SellOutfit(*game, session, kPort, kWidget, 5);
    // Asking for five with two held is no refusal: both are sold and the rest of the request
    // lapses. One copy brings the full 100 and the other 50.
    EXPECT_EQ(result, (OutfitSaleResult{2, SaleRefusal::None, 0, -1, false, false}));
    EXPECT_EQ(game->player->credits, kStartCredits + 100 + 50);
    EXPECT_EQ(Held(*game, kWidget), 0);
    EXPECT_EQ(runs.Count("outfit OnSell"), 2);
    EXPECT_EQ(game::Store_SellOutfit(*game, session, kPort, 141, 1).sold, 1);
    EXPECT_EQ(game->player->credits, kStartCredits + 150 + 3);  // trunc(7 x 0.5)
    // Only 10 credits fit below the limit, less than either the full or the half refund, so the
    // sum has to stop at the maximum instead of overflowing the 32-bit value.
    game->player->credits = kMaxCredits - 10;
    Held(*game, kWidget) = 1;
    game::Store_SellOutfit(*game, session, kPort, kWidget, 1);
    EXPECT_EQ(game->player->credits, kMaxCredits);
}

TEST(StoreSellTest, NothingSellsWithoutACopyAClassOrWhenBound) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    const auto game = store_test::MakeStoreGame(tables);
    const game::LandedStoreSession session = game::Store_OpenOutfitterSession(*game, kPort);
    // The default result is what a sale that never starts returns. It differs from a refusal,
    // which carries a reason.
    const OutfitSaleResult none{};
    EXPECT_EQ(game::Store_SellOutfit(*game, session, kPort, kWidget, 1), none);  // none held
    // A copy is held from here on, so the empty results that follow have a cause other than an
    // empty hold.
    Held(*game, kWidget) = 1;
    EXPECT_EQ(game::Store_SellOutfit(*game, session, kPort, kWidget, 0), none);
    // Ids 100 and 5000 must give the empty result and not be used as an index into the counts.
    EXPECT_EQ(game::Store_SellOutfit(*game, session, kPort, 100, 1), none);
    EXPECT_EQ(game::Store_SellOutfit(*game, session, kPort, 5000, 1), none);
    OutfitOf(*game, kWidget).flags = 0x0008;
    EXPECT_EQ(game::Store_SellOutfit(*game, session, kPort, kWidget, 1), none);
    // The flag is cleared again so that the missing ship class is the only thing left to stop the
    // sale.
    OutfitOf(*game, kWidget).flags = 0;
    game->player->ship_class_id = -1;
    EXPECT_EQ(game::Store_SellOutfit(*game, session, kPort, kWidget, 1), none);
    EXPECT_EQ(Held(*game, kWidget), 1);
    EXPECT_EQ(game->player->credits, kStartCredits);
}

// Copies are sold one at a time, and each is checked against what would remain after it. A refusal
// therefore keeps the sales already made and reports the copy at which it stopped. In the rows
// below the number after the reason is the amount in the way, followed by the outfit concerned, or
// -1 for none. The first flag is set where the refused copy is the last one held, the second where
// more copies were requested beyond it.
TEST(StoreSellTest, RefusalsStopTheSaleAtTheCopyTheyConcern) {
    struct Case {
        const char* name;
        std::function<void(GameState&)> set_up;
        std::int16_t count;
        OutfitSaleResult result;
    };
    const std::vector<Case> cases = {
        // Launchers (weapon 5, 10 rounds each) whose 10 rounds sit in bank 6: one launcher still
        // carries them, none cannot.
        {"launchers",
         [](GameState& g) {
             store_test::SetPairs(OutfitOf(g, kWidget), {{1, 5}});
             Held(g, kWidget) = 2;
             g.player->weapon_banks[5].mounted = 2;  // opening the outfitter syncs the outfits to it
             g.player->weapon_banks[6].ammo = 10;
         },
         2,
         {1, SaleRefusal::LauncherAmmunition, 10, 142, true, false}},
        {"launchers, more requested",
         [](GameState& g) {
             store_test::SetPairs(OutfitOf(g, kWidget), {{1, 5}});
             Held(g, kWidget) = 3;
             g.player->weapon_banks[5].mounted = 3;
             // Three launchers carry 30 rounds and two carry 20, so selling even the first would
             // leave 1 round of the 21 without a place. Nothing is sold and the excess of 1 is
             // reported.
             g.player->weapon_banks[6].ammo = 21;
         },
         3,
         {0, SaleRefusal::LauncherAmmunition, 1, 142, false, true}},
        // The last modifier may not go while any copy of what it raises is held.
        {"modifier",
         [](GameState& g) {
             store_test::SetPairs(OutfitOf(g, kWidget), {{27, 141}});
             Held(g, kWidget) = 1;
             // The 4 held copies are the amount reported in the result, with 141 as the outfit in
             // the way.
             Held(g, 141) = 4;
         },
         1,
         {0, SaleRefusal::RaisedMaximum, 4, 141, true, false}},
        {"modifier with copies left",
         [](GameState& g) {
             store_test::SetPairs(OutfitOf(g, kWidget), {{27, 141}});
             Held(g, kWidget) = 2;
             Held(g, 141) = 2;  // the maximum of 2 per modifier left
         },
         1,
         {1, SaleRefusal::None, 0, -1, false, false}},
        // Selling an outfit that adds free mass may not leave the outfits too heavy.
        {"free mass",
         [](GameState& g) {
             // The negative mass adds 20 to the free mass. The 110 held fits in 120 but not in the
             // 100 left after the sale, and no single outfit is to blame, so the result names
             // none.
             OutfitOf(g, kWidget).mass = -20;
             Held(g, kWidget) = 1;
             Held(g, 141) = 22;  // 110 of the shuttle's 100 + 20
         },
         1,
         {0, SaleRefusal::FreeMass, 0, -1, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables = store_test::MakeStoreTables();
        tables.Weapon(133, "Launcher").max_ammo = 10;
        // Rounds are pooled in the bank of the ammunition type, so weapon 5 draws on bank 6. That
        // is why the cases put the rounds there and not in bank 5.
        tables.Weapon(133).ammo_type = 6;
        game::Outfit& part = tables.Outfit(141, "Part");
        part.mass = 5;
        part.max_count = 2;
        // This outfit supplies the rounds for weapon 5, which is why the launcher refusals name
        // 142.
        store_test::SetPairs(tables.Outfit(142, "Rocket"), {{3, 5}});
        const auto game = store_test::MakeStoreGame(tables);
        // The set-up has to come before the session opens, so that its copies count as held on
        // arrival and the banks it fills are there when the outfitter syncs with them.
        c.set_up(*game);
        const game::LandedStoreSession session = game::Store_OpenOutfitterSession(*game, kPort);
        EXPECT_EQ(game::Store_SellOutfit(*game, session, kPort, kWidget, c.count), c.result);
    }
}

TEST(StoreSellTest, SellingTheLastLauncherDeselectsItsWeapon) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    // The weapon sits in the second pair, so deselecting it depends on looking beyond the first
    // pair of the outfit.
    store_test::SetPairs(tables.Outfit(kWidget), {{4, 1}, {1, 5}});
    const auto game = store_test::MakeStoreGame(tables);
    Held(*game, kWidget) = 2;
    game->player->active_weapon_bank_slot = 5;
    const game::LandedStoreSession session = game::Store_OpenOutfitterSession(*game, kPort);
    game::Store_SellOutfit(*game, session, kPort, kWidget, 1);
    // One launcher is still held after the first sale, so its weapon stays selected; the second
    // sale takes the last one and the slot becomes -1.
    EXPECT_EQ(game->player->active_weapon_bank_slot, 5);
    game::Store_SellOutfit(*game, session, kPort, kWidget, 1);
    EXPECT_EQ(game->player->active_weapon_bank_slot, -1);
}

// Sets up a shuttle with outfits, a fighter, an escort and cargo, then trades it for a freighter.
// The starting values differ from those expected afterwards, so a figure carried over from the old
// ship shows up.
class StoreTradeInTest : public testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables = store_test::MakeStoreTables();
        tables.Ship(kShuttle).on_retire = "B30";
        game::ShipClass& freighter = tables.Ship(kFreighter);
        freighter.on_purchase = "B31";
        freighter.default_outfit_ids[0] = kWidget;
        freighter.default_outfit_counts[0] = 2;
        freighter.default_weapons[0] = {131, 2, 5};  // weapon 3, pooled in bank 4
        // The bay has the same ammo_type as the cannon, so its 7 rounds would land in pooled bank
        // 4 if it were treated like an ordinary weapon. They are expected in its own bank 5, and
        // bank 4 keeps just the cannon's 5.
        freighter.default_weapons[1] = {133, 1, 7};  // a bay keeps its own rounds
        tables.Weapon(131, "Cannon").ammo_type = 4;
        game::Weapon& bay = tables.Weapon(133, "Bay");
        bay.guidance = 99;
        bay.ammo_type = 4;
        game::Outfit& charm = tables.Outfit(141, "Charm");
        // The charm stays with the player through the trade, so it adds nothing to the trade-in
        // value.
        charm.flags = 0x0004;
        charm.persistent = true;
        game::ShipClass& trader = tables.Ship(135, "Trader");
        trader.cargo_space = 100;
        trader.default_ai_behavior = 1;
        game_ = store_test::MakeStoreGame(tables);
        Held(*game_, kWidget) = 5;
        Held(*game_, 141) = 1;
        game_->player->weapon_banks[3].mounted = 4;  // more than the class brings: kept
        game_->player->active_weapon_bank_slot = 3;
        game_->player->primary_target_ship_slot = 7;
        game_->player->pos_x = 5000.0f;
        game_->player->vel_x = 30.0f;
        game_->bins[0] = 100;
        // A fighter led by the player, who is in slot 0. It goes with the old ship, so its slot
        // must be free after the purchase.
        game::Ship& fighter = game_->ships[4];
        fighter.in_use = true;
        fighter.squad_leader_ship_slot = 0;
        fighter.ai_behavior_code = 5;
        game::Ship& escort = game_->ships[6];  // a trader escort of 100 tons alongside
        escort.in_use = true;
        escort.ship_class_id = static_cast<std::int16_t>(Index(135));
        escort.squad_leader_ship_slot = 0;
        escort.ai_behavior_code = 6;
        escort.armor = 10.0f;
    }

    std::unique_ptr<GameState> game_;
};

TEST_F(StoreTradeInTest, TheNewShipComesWithItsOwnOutfitsAndFullFigures) {
    // 5000 for the hull and 5 x 50 for the widgets, the charm not resold; 91 percent twice.
    EXPECT_EQ(game::Store_TradeInValue(*game_, kPort), 4340);
    scenario_test::ScriptRuns runs;
    ASSERT_TRUE(game::Store_BuyShip(*game_, kPort, kFreighter, "Heron"));
    GameState& g = *game_;
    EXPECT_EQ(g.player->credits, kStartCredits + 4340 - 47000);
    EXPECT_EQ(g.player->ship_class_id, Index(kFreighter));
    EXPECT_EQ(g.player->ship_name, "Heron");
    // The old ship's script has to run before the new ship's.
    EXPECT_EQ(runs.Labels(), (std::vector<std::string>{"ship OnRetire", "ship OnPurchase"}));
    EXPECT_FALSE(g.ships[4].in_use);
    // The 5 old widgets went with the trade-in, and these 2 are the freighter's own default
    // outfits.
    EXPECT_EQ(Held(g, kWidget), 2);
    EXPECT_EQ(Held(g, 141), 1);
    EXPECT_EQ(g.player->weapon_banks[3].mounted, 2);
    EXPECT_EQ(g.player->weapon_banks[4].ammo, 5);
    EXPECT_EQ(g.player->weapon_banks[5].mounted, 1);
    EXPECT_EQ(g.player->weapon_banks[5].ammo, 7);
    EXPECT_EQ(g.bins[0], 50);  // the escort's half of the fleet's space is dropped
    // The selected weapon and the target belonged to the old ship's state, so neither may survive
    // the change.
    EXPECT_EQ(g.player->active_weapon_bank_slot, -1);
    EXPECT_EQ(g.player->primary_target_ship_slot, -1);
    EXPECT_EQ(g.player->shield, 400.0f);
    EXPECT_EQ(g.player->armor, 500.0f);
    EXPECT_EQ(g.player->fuel_points, 600.0f);
    EXPECT_EQ(g.player->pos_x, 100.0f);
    EXPECT_EQ(g.player->pos_y, -50.0f);
    EXPECT_EQ(g.player->vel_x, 0.0f);
    // The roll is drawn at random, so only its lower bound can be checked.
    EXPECT_GE(g.class_availability_rolls[static_cast<std::size_t>(Index(kFreighter))], 1);
}

TEST_F(StoreTradeInTest, ATradeInAboveThePriceNeedsNoCredits) {
    game_->scenario.ship_classes[static_cast<std::size_t>(Index(kFreighter))].price = 1000;
    game_->player->credits = 0;
    // The value is read before the purchase, which replaces the ship and outfits it is based on.
    // It is 4340 against a charge of 940, 94 percent of the price of 1000, so the player ends with
    // the difference of 3400.
    const std::int32_t trade_in = game::Store_TradeInValue(*game_, kPort);
    ASSERT_TRUE(game::Store_BuyShip(*game_, kPort, kFreighter, "Heron"));
    EXPECT_EQ(game_->player->credits, trade_in - 940);
}

TEST_F(StoreTradeInTest, ARefusedPurchaseChangesNothing) {
    // Even with the trade-in of 4340, 10 credits fall far short of 47000. The check has to come
    // before the old ship is given up, or the outfits and the fighter would be lost without a
    // purchase.
    game_->player->credits = 10;
    EXPECT_FALSE(game::Store_BuyShip(*game_, kPort, kFreighter, "Heron"));
    EXPECT_EQ(game_->player->credits, 10);
    EXPECT_EQ(game_->player->ship_class_id, Index(kShuttle));
    EXPECT_EQ(Held(*game_, kWidget), 5);
    EXPECT_TRUE(game_->ships[4].in_use);
}

TEST(StoreHireTest, HiringPaysSpawnsAndRedrawsTheRoll) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    const auto game = store_test::MakeStoreGame(tables);
    const std::size_t freighter = static_cast<std::size_t>(Index(kFreighter));
    const std::int16_t slot = game::Store_HireEscort(*game, kPort, kFreighter);
    // Slot 0 is the player's ship, so a hired escort is in 1 or above. The test stops here on
    // failure because the slot is used as an index below.
    ASSERT_GE(slot, 1);
    EXPECT_EQ(game->player->credits, kStartCredits - 4700);
    EXPECT_TRUE(game->ships[static_cast<std::size_t>(slot)].hired_escort);
    EXPECT_EQ(game->ships[static_cast<std::size_t>(slot)].ship_class_id, Index(kFreighter));
    EXPECT_GE(game->class_hire_rolls[freighter], 1);

    // No slot left (8 are kept free for others): the price comes back.
    for (std::size_t i = 1; i < 64; ++i) {
        game->ships[i].in_use = true;
    }
    const std::int32_t credits = game->player->credits;
    // A redraw gives at least 1, so a roll that is still 0 afterwards shows that a failed hire
    // does not redraw it.
    game->class_hire_rolls[freighter] = 0;
    EXPECT_EQ(game::Store_HireEscort(*game, kPort, kFreighter), -1);
    EXPECT_EQ(game->player->credits, credits);
    EXPECT_EQ(game->class_hire_rolls[freighter], 0);
    // One credit less than the hiring price of 4700.
    game->player->credits = 4699;
    EXPECT_EQ(game::Store_HireEscort(*game, kPort, kFreighter), -1);
    EXPECT_EQ(game::Store_HireEscort(*game, kPort, 127), -1);
    EXPECT_EQ(game->player->credits, 4699);
}

TEST(StoreLeaveTest, LeavingTheOutfitterTidiesTheShipAndRefuelsOnlyWhenSafe) {
    for (const bool safe : {true, false}) {
        SCOPED_TRACE(safe ? "safe" : "not safe");
        testkit::TablesBuilder tables = store_test::MakeStoreTables();
        game::Outfit& pass = tables.Outfit(141, "Day pass");
        pass.flags = 0x0010;
        // The pass adds 200 to the shuttle's fuel capacity of 300, so the 450 set below fits only
        // while the pass is held.
        store_test::SetPairs(pass, {{12, 200}});  // fuel capacity while it lasts
        store_test::SetPairs(tables.Outfit(142, "Refueller"), {{19, 0}});
        const auto game = store_test::MakeStoreGame(tables);
        game->safe = safe;
        Held(*game, 141) = 1;
        Held(*game, 142) = 1;
        game->player->fuel_points = 450.0f;
        game->player->shield = 80.0f;
        game->player->armor = 20.0f;
        // The pass is removed first and the figures are then cut to the ship's own limits: fuel
        // from 450 to 300 and shield from 80 to 50. Armor of 20 is below its limit and stays, so
        // nothing is repaired here.
        game::Store_AfterOutfitChange(*game);
        EXPECT_EQ(Held(*game, 141), 0);
        EXPECT_EQ(Held(*game, 142), 1);
        EXPECT_EQ(game->player->shield, 50.0f);
        EXPECT_EQ(game->player->armor, 20.0f);
        EXPECT_EQ(game->player->fuel_points, 300.0f);
        // The first call left the tank full and had nothing to sell. Now 200 units are missing,
        // and where it is safe the refueller fills them at one credit each, which makes the 200
        // credits below the total for both calls.
        game->player->fuel_points = 100.0f;
        game::Store_AfterOutfitChange(*game);
        EXPECT_EQ(game->player->fuel_points, safe ? 300.0f : 100.0f);
        EXPECT_EQ(game->player->credits, safe ? kStartCredits - 200 : kStartCredits);
    }
}

}  // namespace
