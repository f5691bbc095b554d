// Store rules: prices, the outfit and ship lists, the purchase tests and the store sessions.
#include "scenario/store_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "scenario/outfit_effects.hpp"
#include "scenario/store_prices.hpp"
#include "store_fixture.hpp"

namespace {

using game::GameState;
using store_test::Index;
using store_test::kFreePort;
using store_test::kFreighter;
using store_test::kNowhere;
using store_test::kPort;
using store_test::kShuttle;
using store_test::kWidget;
using Ids = std::vector<std::int16_t>;

// Checks the store rules from the price arithmetic up to whole store sessions. Apart from the pure
// price arithmetic, each test builds the shared tables, adjusts them through the builder and hands
// them to MakeStoreGame; later changes go straight into the game. The rules read credits, the
// player's class, held outfits, control bits and availability rolls from that one GameState, so
// the steps within a test build on each other and their order matters. Prices worked out in the
// first tests return as the exact credit limits in the purchase tests.
constexpr std::int32_t kMaxCredits = std::numeric_limits<std::int32_t>::max();

// The discount is 3 percent for each level the item's tech lies below a tech 5 stellar, so tech 2
// pays 100 - 9 = 91 percent. The result is then rounded down to a step that grows with the price:
// 910 keeps its tens, 15049 drops to 15000 and 150999 to 150000. Below 100 nothing is rounded
// away, and a positive price never falls below 1.
TEST(StorePriceTest, PriceRulesDiscountScaleAndRoundDown) {
    struct Case {
        std::int32_t price;
        std::int16_t item_tech;
        std::int16_t stellar_tech;
        // Applied before the rounding: 12345 at 90 percent is 11110.5, which rounds down to 11100.
        // Rounding first would give 12300 and then 11070.
        float factor;
        std::int32_t result;
    };
    // Multiplied out in single precision, as the rank percentages in the next test are, so that
    // both tests truncate the same product.
    const float ninety = 90.0f * 0.01f;
    const std::vector<Case> cases = {
        {1000, 2, 5, 1.0f, 910},   // 91 percent
        {1000, 2, 6, 1.0f, 1000},  // no discount at stellar tech 6
        {1000, 5, 5, 1.0f, 1000},  // nor at the item's own tech
        {99, 1, 5, 1.0f, 99},      // nor below 100
        {150000, 9, 9, 1.0f, 150000}, {150999, 9, 9, 1.0f, 150000},
        {15049, 9, 9, 1.0f, 15000},   {101, 9, 9, 1.0f, 100},
        {100, 9, 9, 1.0f, 100},       {12345, 9, 9, ninety, 11100},
        {150, 9, 9, ninety, 130},     {50, 9, 9, ninety, 45},
        {1, 9, 9, ninety, 1},         {0, 9, 9, 1.0f, 0},
        {-5, 1, 5, 1.0f, 0},          {kMaxCredits, 9, 9, 4.0f, 2147483000},  // saturated before the rounding
        {1000, -32768, 5, 1.0f, 1},                                           // a huge discount still costs 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Store_ApplyPriceRules(c.price, c.item_tech, c.stellar_tech, c.factor), c.result)
            << c.price << " tech " << c.item_tech << "/" << c.stellar_tech << " x " << c.factor;
    }
}

// The widget is tech 3 and the port tech 5, yet a listed 1000 stays 1000 when no rank applies, so
// outfits get no technology discount as ships do. A held rank counts when its government is the
// stellar's own or an ally of it; an enemy's rank, or a rank used at an independent stellar,
// changes nothing.
TEST(StorePriceTest, OutfitPricesFollowTheRanksAlliedWithTheStellar) {
    struct Case {
        const char* name;
        std::int32_t listed;
        std::int16_t rank_government;  // -2: no rank held
        std::int16_t percent;
        std::int16_t stellar;
        bool option;
        std::int32_t price;
    };
    const std::vector<Case> cases = {
        // 80 x 0.01 in single precision is just below 0.8: 799.99994 truncates to 799.
        {"own government, 80 percent", 1000, law_test::kCore, 80, kPort, true, 790},
        {"allied, 90 percent", 12345, law_test::kAlly, 90, kPort, true, 11100},
        {"allied, small", 150, law_test::kAlly, 90, kPort, true, 130},
        {"allied, smaller", 50, law_test::kAlly, 90, kPort, true, 45},
        {"allied, 1", 1, law_test::kAlly, 90, kPort, true, 1},
        {"an enemy's rank", 1000, law_test::kEnemy, 80, kPort, true, 1000},
        {"independent stellar", 1000, law_test::kCore, 80, kFreePort, true, 1000},
        {"no rank", 12345, -2, 80, kPort, true, 12300},
        {"option off", 12345, law_test::kAlly, 90, kPort, false, 12345},
        {"missing stellar", 1000, -2, 80, kNowhere, true, 0},
        {"free outfit", 0, -2, 80, kPort, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables = store_test::MakeStoreTables();
        tables.Outfit(kWidget).price = c.listed;
        // With -2 rank 128 is never created, which leaves the unheld rank below as the only one
        // this test adds.
        if (c.rank_government != -2) {
            game::Rank& rank = tables.Rank(128, "Rank");
            rank.loaded = true;
            rank.held = true;
            rank.government = c.rank_government;
            rank.price_percent = c.percent;
        }
        // Of the core government and at 10 percent, but without held set. If it counted, the
        // enemy's rank case would cost about 100 instead of 1000.
        game::Rank& unheld = tables.Rank(129, "Unheld");
        unheld.loaded = true;
        unheld.government = law_test::kCore;
        unheld.price_percent = 10;
        const auto game = store_test::MakeStoreGame(tables);
        // The option switches the rounding as well as the rank percentage: with it off 12345 stays
        // 12345, and with it on but no rank held it becomes 12300.
        game->outfit_prices = c.option;
        EXPECT_EQ(game::Store_OutfitPrice(*game, c.stellar, kWidget), c.price);
    }
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    game::Outfit& plating = tables.Outfit(141, "Plating");
    plating.price = 10;
    // The listed price is then per ton: 10 times the shuttle's mass of 100 makes the 1000 expected
    // below.
    plating.flags = 0x0200;  // priced by the ship's mass
    const auto game = store_test::MakeStoreGame(tables);
    EXPECT_EQ(game::Store_OutfitPrice(*game, kPort, 141), 1000);
    // Without a ship class the price is 0 even for the widget, whose price does not depend on
    // mass.
    game->player->ship_class_id = -1;
    EXPECT_EQ(game::Store_OutfitPrice(*game, kPort, kWidget), 0);
}

TEST(StorePriceTest, ShipsEscortsAndTheTradeIn) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    const auto game = store_test::MakeStoreGame(tables);
    // Tech 3 at tech 5: 94 percent of 50,000.
    EXPECT_EQ(game::Store_ShipPrice(*game, kPort, kFreighter), 47000);
    // A tenth of the discounted 47,000, not of the listed 50,000.
    EXPECT_EQ(game::Store_EscortHirePrice(*game, kPort, kFreighter), 4700);
    // The shuttle resells for a quarter of 20,000; tech 2 at 5 takes 91 percent twice: 4550, 4140.
    EXPECT_EQ(game::Store_TradeInValue(*game, kPort), 4140);
    EXPECT_EQ(game::Store_ShipPrice(*game, kNowhere, kFreighter), 0);
    // Id 2000 has no ship class behind it; the price is 0, just as for a missing stellar.
    EXPECT_EQ(game::Store_ShipPrice(*game, kPort, 2000), 0);
    EXPECT_EQ(game::Store_EscortHirePrice(*game, kPort, 2000), 0);
    EXPECT_EQ(game::Store_TradeInValue(*game, kNowhere), 0);
    // Edited in the scenario because the builder has already given up its tables. A price of 5 is
    // too small for the discount, and the lowest price of 1 is not applied again after the tenth
    // is taken.
    game->scenario.ship_classes[static_cast<std::size_t>(Index(kFreighter))].price = 5;
    EXPECT_EQ(game::Store_EscortHirePrice(*game, kPort, kFreighter), 0);  // a tenth of 5 is nothing
    // With no class there is nothing to trade in.
    game->player->ship_class_id = -1;
    EXPECT_EQ(game::Store_TradeInValue(*game, kPort), 0);
}

// Outfits for the list: ids 150.. with display orders, flags and chances.
struct ListedOutfit {
    std::int16_t id;
    // Higher orders come first; outfits of equal order follow by id, as 157 and 158 do.
    std::int16_t order;
    std::int16_t tech;
    std::uint16_t flags;
    // Compared with the day's roll: the outfit is offered while the roll is at most this, so 50
    // passes a chance of 50 and 51 does not.
    std::int16_t chance;
};

// The first list is taken with the gates shut, the second after a control bit, the ship's bits and
// held outfits have changed, and the third after 155 gains its flag. In all three, 150 hides 151
// and 161 hides 162, because the earlier of each pair carries 0x1000 and shares its display order
// with the next.
TEST(StoreListTest, OutfitsAreFilteredDeduplicatedAndOrdered) {
    const std::vector<ListedOutfit> outfits = {
        {150, 5, 3, 0x1000, 100},  // first of order 5: drops the next one
        {151, 5, 3, 0, 100},       //
        {152, 9, 3, 0, 100},       // highest order, listed first
        {153, 7, 7, 0, 100},       // tech 7 through a special tech
        {154, 8, 0x7FFF, 0, 100},  // never, even though 0x7FFF is a special tech
        {155, 6, 9, 0, 0},         // tech too high, never rolled in: listed only by its flag when held
        {156, 4, 9, 0, 100},       // tech too high
        {157, 3, 3, 0x4000, 100},  // needs its availability test: B3
        {158, 3, 3, 0x0100, 100},  // needs require bits: low 0x2
        {159, 2, 3, 0, 50},        // rolls 51 today
        {160, 2, 3, 0, 50},        // rolls 50 today
        {161, 1, 3, 0x1000, 100},  // a later flagged one does not drop an earlier one
        {162, 1, 3, 0, 100},
    };
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    tables.Outfit(kWidget).name.clear();  // unnamed outfits are never listed
    for (const ListedOutfit& o : outfits) {
        game::Outfit& outfit = tables.Outfit(o.id, "Outfit");
        outfit.display_order = o.order;
        outfit.tech_level = o.tech;
        outfit.flags = o.flags;
        outfit.outfitter_chance = o.chance;
    }
    // Holds once control bit 3 is set. The 0x4000 flag in the table makes the list respect it.
    tables.Outfit(157).availability = "B3";
    // Only the second word asks for anything. The shuttle's contribute_bits supply the same 0x2
    // later on.
    tables.Outfit(158).require_bits = {0, 0x2};
    tables.Outfit(161).display_order = 1;
    tables.Outfit(162).flags = 0;
    const auto game = store_test::MakeStoreGame(tables);
    game->outfit_availability_rolls[static_cast<std::size_t>(Index(159))] = 51;
    game->outfit_availability_rolls[static_cast<std::size_t>(Index(160))] = 50;
    const game::Stellar& port = game->scenario.stellars[static_cast<std::size_t>(Index(kPort))];
    // Runs the listing afresh and builds a new expression state on each call, so that bits, counts
    // and flags changed between calls take effect.
    const auto list = [&] {
        return game::Store_ListOutfitsForSale(*game, port, game::TeskLanded_ControlExpressionState(*game));
    };
    EXPECT_EQ(list(), (Ids{152, 153, 150, 160, 161}));

    // The gates open; held outfits are listed whatever their roll and reset it to 0.
    game::ControlBit_Write(*game, 3, true);
    // The player flies the shuttle, so bits contributed by this class count towards what 158
    // requires.
    game->scenario.ship_classes[static_cast<std::size_t>(Index(kShuttle))].contribute_bits = {0, 0x2};
    game->outfit_counts[static_cast<std::size_t>(Index(159))] = 1;
    game->outfit_counts[static_cast<std::size_t>(Index(155))] = 1;  // held, but nothing lists it
    EXPECT_EQ(list(), (Ids{152, 153, 150, 157, 158, 159, 160, 161}));
    // Being listed while held overwrites the roll of 51. A 0 lies within the chance of 50, so the
    // old roll no longer keeps 159 off the list.
    EXPECT_EQ(game->outfit_availability_rolls[static_cast<std::size_t>(Index(159))], 0);
    // Order 6 places 155 between 153 at 7 and 150 at 5. The flag gets past both the tech level of
    // 9 and the chance of 0, but only because one is held.
    game->scenario.outfits[static_cast<std::size_t>(Index(155))].flags = 0x0800;  // listed whenever held
    EXPECT_EQ(list(), (Ids{152, 153, 155, 150, 157, 158, 159, 160, 161}));
}

// Both outfits are tech 9, out of reach of the port's level 5, so holding one is not enough until
// the stellar's own flag is set. The flag then lists 150 but not 151, which may not be sold.
TEST(StoreListTest, AStellarThatBuysBackListsEveryHeldOutfitThatMaySell) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    game::Outfit& relic = tables.Outfit(150, "Relic");
    relic.tech_level = 9;
    game::Outfit& bound = tables.Outfit(151, "Bound");
    bound.tech_level = 9;
    bound.flags = 0x0008;  // cannot be sold
    const auto game = store_test::MakeStoreGame(tables);
    game->outfit_counts[static_cast<std::size_t>(Index(150))] = 1;
    game->outfit_counts[static_cast<std::size_t>(Index(151))] = 1;
    // A reference into the game's own scenario, so the flag set below is seen by the next listing.
    game::Stellar& port = game->scenario.stellars[static_cast<std::size_t>(Index(kPort))];
    const auto list = [&] {
        return game::Store_ListOutfitsForSale(*game, port, game::TeskLanded_ControlExpressionState(*game));
    };
    EXPECT_EQ(list(), (Ids{kWidget}));
    port.flags2 = 0x0400;
    EXPECT_EQ(list(), (Ids{kWidget, 150}));
}

// Sale reads shipyard_chance with class_availability_rolls, and hire reads hire_chance with
// class_hire_rolls, so one class can be offered in one mode and not the other. Tech, display order
// and the gates work alike in both.
TEST(StoreListTest, ShipsForSaleAndForHireUseTheirOwnChancesAndRolls) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    struct Listed {
        std::int16_t id;
        std::int16_t order;
        std::int16_t tech;
        // These bits differ from the outfit flags: here 0x0100 turns on the availability test and
        // 0x0200 the require bits, while outfits use 0x4000 and 0x0100 for them.
        std::uint16_t flags3;
        std::int16_t sale_chance;
        std::int16_t hire_chance;
    };
    const std::vector<Listed> classes = {
        {140, 1, 3, 0, 60, 0},                                         // sold while the roll is at most 60
        {141, 2, 3, 0, 0, 100},                                        // hired only
        {142, 3, 9, 0, 100, 100},                                      // tech too high
        {143, 4, 3, 0x4000, 100, 100},                                 // first of order 4: drops 144
        {144, 4, 3, 0, 100, 100},      {145, 5, 3, 0x0100, 100, 100},  // availability B4
        {146, 6, 3, 0x0200, 100, 100},                                 // require bits high 0x1
    };
    for (const Listed& l : classes) {
        game::ShipClass& ship_class = tables.Ship(l.id, "Class");
        ship_class.display_order = l.order;
        ship_class.tech_level = l.tech;
        ship_class.flags3 = l.flags3;
        ship_class.shipyard_chance = l.sale_chance;
        ship_class.hire_chance = l.hire_chance;
    }
    tables.Ship(145).availability = "B4";
    tables.Ship(146).require_bits = {0x1, 0};
    const auto game = store_test::MakeStoreGame(tables);
    const game::Stellar& port = game->scenario.stellars[static_cast<std::size_t>(Index(kPort))];
    const auto list = [&](std::uint8_t mode) {
        return game::Store_ListShipsForSale(*game, port, game::TeskLanded_ControlExpressionState(*game), mode);
    };
    // Equal to the sale chance of 60, which still passes. The same class has a hire chance of 0
    // and is missing from the hire list.
    game->class_availability_rolls[static_cast<std::size_t>(Index(140))] = 60;
    game->class_hire_rolls[static_cast<std::size_t>(Index(141))] = 100;
    EXPECT_EQ(list(game::kShipyardModeForSale), (Ids{143, 140}));
    EXPECT_EQ(list(game::kShipyardModeForHire), (Ids{143, 141}));
    // One above the chance, so 140 leaves the sale list while the two gated classes join it.
    game->class_availability_rolls[static_cast<std::size_t>(Index(140))] = 61;
    game::ControlBit_Write(*game, 4, true);
    // Class 146 requires 0x1 in the first word. The widget supplies it only while the player holds
    // one, hence the count on the next line.
    game->scenario.outfits[static_cast<std::size_t>(Index(kWidget))].contribute_bits = {0x1, 0};
    game->outfit_counts[static_cast<std::size_t>(Index(kWidget))] = 1;  // held outfits contribute
    EXPECT_EQ(list(game::kShipyardModeForSale), (Ids{146, 145, 143}));
}

// Each case starts from a purchase that succeeds and changes one thing about it, so a refusal can
// be traced to that change. The boundary cases come in pairs: mass 100 against 101, and credits of
// 100 against 99.
TEST(StoreBuyOutfitTest, EachTestCanRefuseThePurchase) {
    struct Case {
        const char* name;
        // Runs on the finished game, after the tables have been taken, so it edits the scenario
        // and not the builder.
        std::function<void(GameState&)> change;
        std::int16_t stellar;
        bool allowed;
    };
    // Declared ahead of the cases because their lambdas capture it by reference; it must outlive
    // them.
    const auto at = [](GameState& g, std::int16_t id) -> game::Outfit& {
        return g.scenario.outfits[static_cast<std::size_t>(Index(id))];
    };
    const std::vector<Case> cases = {
        {"allowed", [](GameState&) {}, kPort, true},
        {"missing stellar", [](GameState&) {}, kNowhere, false},
        {"tech", [&](GameState& g) { at(g, kWidget).tech_level = 6; }, kPort, false},
        {"special tech", [&](GameState& g) { at(g, kWidget).tech_level = 7; }, kPort, true},
        {"no ship class", [](GameState& g) { g.player->ship_class_id = -1; }, kPort, false},
        {"too heavy", [&](GameState& g) { at(g, kWidget).mass = 101; }, kPort, false},
        {"just fits", [&](GameState& g) { at(g, kWidget).mass = 100; }, kPort, true},
        {"at its limit", [](GameState& g) { g.outfit_counts[static_cast<std::size_t>(Index(kWidget))] = 10; }, kPort,
         false},
        {"negative cargo needs free tons",
         [&](GameState& g) {
             store_test::SetPairs(at(g, kWidget), {{2, -20}});
             g.bins[0] = 1;  // 19 of the shuttle's 20 tons free
         },
         kPort, false},
        {"negative cargo that fits",
         [&](GameState& g) {
             // The hold is empty, so exactly 20 tons are free and all 20 can be given up.
             store_test::SetPairs(at(g, kWidget), {{2, -20}});
         },
         kPort, true},
        {"negative cargo on a class without cargo value",
         [&](GameState& g) {
             store_test::SetPairs(at(g, kWidget), {{2, -20}});
             // Refused although the 20 tons would fit, as the case above shows, so this field is
             // tested apart from the free space.
             g.scenario.ship_classes[static_cast<std::size_t>(Index(kShuttle))].cargo_space_positive = false;
         },
         kPort, false},
        {"the last cargo pair counts",
         [&](GameState& g) {
             // The -30 alone would need more than the shuttle's 20 tons. The later +5 replaces it,
             // and the pairs are not summed: -25 would not fit either.
             store_test::SetPairs(at(g, kWidget), {{2, -30}, {4, 1}, {2, 5}});
         },
         kPort, true},
        {"second map of the visit",
         [&](GameState& g) {
             // The map pair stands second, which shows that the pairs after the first are searched
             // too.
             store_test::SetPairs(at(g, kWidget), {{4, 1}, {16, 2}});
             g.outfit_grant_flags[0] = true;
         },
         kPort, false},
        {"map, then record clearing",
         [&](GameState& g) {
             store_test::SetPairs(at(g, kWidget), {{16, 2}, {21, -1}});
             // Flag 1 goes with the kind 21 pair. The map pair looks at flag 0, still clear here,
             // so the purchase goes through; without the map pair the same flag refuses it, as the
             // next case shows.
             g.outfit_grant_flags[1] = true;  // the map pair decides
         },
         kPort, true},
        {"second record clearing",
         [&](GameState& g) {
             store_test::SetPairs(at(g, kWidget), {{21, -1}});
             g.outfit_grant_flags[1] = true;
         },
         kPort, false},
        {"government", [&](GameState& g) { at(g, kWidget).government_code = 2128 + law_test::kCore; }, kPort, false},
        {"require bits",
         [&](GameState& g) {
             // Nothing in the fixture's store data contributes 8, so the requirement cannot be
             // met.
             at(g, kWidget).require_bits = {0, 8};
         },
         kPort, false},
        {"availability", [&](GameState& g) { at(g, kWidget).availability = "B12"; }, kPort, false},
        {"credits", [](GameState& g) { g.player->credits = 99; }, kPort, false},
        {"exactly the price", [](GameState& g) { g.player->credits = 100; }, kPort, true},
    };
    // Tables and game are rebuilt for each case so that no change carries over into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables = store_test::MakeStoreTables();
        const auto game = store_test::MakeStoreGame(tables);
        c.change(*game);
        EXPECT_EQ(game::Store_CanBuyOutfit(*game, c.stellar, kWidget), c.allowed);
    }
}

// Fighters aboard and fighters in space share one limit. With a limit of 2 and one held there is
// room for another; once a fighter of the bay's class is out under the player, the total is
// already 2.
TEST(StoreBuyOutfitTest, AFighterBayNeedsRoomForItsFighters) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    game::Weapon& bay = tables.Weapon(130, "Bay");
    bay.guidance = 99;
    // Here the ammo type is a ship class id, and the fighter in space carries the same class as
    // index 131 - 128 = 3.
    bay.ammo_type = 131;  // fighters of class 131
    tables.Ship(131, "Fighter");
    game::Outfit& fighter = tables.Outfit(kWidget);
    // The value 2 is weapon 130 as an index, 130 - 128, which ties the outfit to the bay.
    store_test::SetPairs(fighter, {{3, 2}});
    fighter.max_count = 2;
    const auto game = store_test::MakeStoreGame(tables);
    game->outfit_counts[static_cast<std::size_t>(Index(kWidget))] = 1;
    EXPECT_TRUE(game::Store_CanBuyOutfit(*game, kPort, kWidget));
    game::Ship& out = game->ships[9];  // one fighter in space fills the bay
    out.in_use = true;
    out.ship_class_id = 3;
    // Slot 0 is the player's ship, so the fighter counts against the player's bay.
    out.squad_leader_ship_slot = 0;
    out.ai_behavior_code = 5;
    out.mission_fleet_slot = -1;
    EXPECT_FALSE(game::Store_CanBuyOutfit(*game, kPort, kWidget));
}

// The code is a base plus a government. Base 128 sells at that government and its allies, and 1128
// adds independent stellars. Base 2128 is the exact opposite of 128, and 3128 the opposite of
// 1128, selling at enemies only. A code of -1 sells everywhere.
TEST(StoreBuyOutfitTest, GovernmentCodesChooseWhereAnOutfitIsSold) {
    struct Case {
        std::int16_t code;
        bool own;
        bool ally;
        bool enemy;
        bool independent;
    };
    const std::int16_t g = law_test::kCore;
    const std::vector<Case> cases = {
        {-1, true, true, true, true},
        {static_cast<std::int16_t>(128 + g), true, true, false, false},
        {static_cast<std::int16_t>(1128 + g), true, true, false, true},
        {static_cast<std::int16_t>(2128 + g), false, false, true, true},
        {static_cast<std::int16_t>(3128 + g), false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        testkit::TablesBuilder tables = store_test::MakeStoreTables();
        tables.Outfit(kWidget).government_code = c.code;
        const auto game = store_test::MakeStoreGame(tables);
        EXPECT_EQ(game::Store_CanBuyOutfit(*game, kPort, kWidget), c.own);
        EXPECT_EQ(game::Store_CanBuyOutfit(*game, store_test::kAllyPort, kWidget), c.ally);
        EXPECT_EQ(game::Store_CanBuyOutfit(*game, store_test::kEnemyPort, kWidget), c.enemy);
        EXPECT_EQ(game::Store_CanBuyOutfit(*game, kFreePort, kWidget), c.independent);
    }
}

TEST(StoreBuyShipTest, ShipsAndEscortsNeedCreditsBitsAndAvailability) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    const auto game = store_test::MakeStoreGame(tables);
    // Refers to the class inside the game, so each edit below changes what the next check sees.
    game::ShipClass& freighter = game->scenario.ship_classes[static_cast<std::size_t>(Index(kFreighter))];
    EXPECT_TRUE(game::Store_CanBuyShip(*game, kPort, kFreighter));
    EXPECT_FALSE(game::Store_CanBuyShip(*game, kPort, kShuttle));  // the current class
    EXPECT_FALSE(game::Store_CanBuyShip(*game, kNowhere, kFreighter));
    // Ids start at 128, so 127 lies just below the first class and 2000 beyond the defined ones.
    EXPECT_FALSE(game::Store_CanBuyShip(*game, kPort, 127));
    EXPECT_FALSE(game::Store_CanBuyShip(*game, kPort, 2000));
    // 47,000 less the 4,140 trade-in.
    game->player->credits = 42860;
    EXPECT_TRUE(game::Store_CanBuyShip(*game, kPort, kFreighter));
    // One credit below the net cost, which shows the limit is exact.
    game->player->credits = 42859;
    EXPECT_FALSE(game::Store_CanBuyShip(*game, kPort, kFreighter));
    // A trade-in above the price needs no credits.
    freighter.price = 1000;
    game->player->credits = 0;
    EXPECT_TRUE(game::Store_CanBuyShip(*game, kPort, kFreighter));
    // The trade-in still covers the price, so only the unmet bit can refuse the purchase.
    freighter.require_bits = {0, 1};
    EXPECT_FALSE(game::Store_CanBuyShip(*game, kPort, kFreighter));
    freighter.require_bits = {0, 0};
    freighter.availability = "B20";
    EXPECT_FALSE(game::Store_CanBuyShip(*game, kPort, kFreighter));
    EXPECT_FALSE(game::Store_CanHireEscort(*game, kPort, kFreighter));
    // Bit 20 is still clear, so the other side of the alternative has to make this true for the
    // hire below to succeed.
    freighter.availability = "B20 | P";
    EXPECT_FALSE(game::Store_CanHireEscort(*game, kPort, kFreighter));  // a tenth of 940 is 94 credits
    // Exactly the hire price. The shuttle's trade-in of 4,140 did not help at 0 credits, because
    // hiring an escort gives up no ship.
    game->player->credits = 94;
    EXPECT_TRUE(game::Store_CanHireEscort(*game, kPort, kFreighter));
    EXPECT_FALSE(game::Store_CanHireEscort(*game, kPort, 127));
}

// A special tech alone makes a store, whichever slot it stands in, and so does a level of -1; the
// level need not be positive. A stellar with neither has none.
TEST(StoreSessionTest, StellarsWithAStore) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    tables.Stellar(210, "Rock");
    tables.Stellar(211, "Lab").special_techs[3] = 4;
    tables.Stellar(212, "Odd").tech_level = -1;
    const auto game = store_test::MakeStoreGame(tables);
    EXPECT_TRUE(game::Stellar_HasStore(*game, kPort));
    EXPECT_FALSE(game::Stellar_HasStore(*game, 210));
    EXPECT_TRUE(game::Stellar_HasStore(*game, 211));
    EXPECT_TRUE(game::Stellar_HasStore(*game, 212));
    EXPECT_FALSE(game::Stellar_HasStore(*game, kNowhere));
}

// Opening clears what the last visit granted, records the counts held at that moment and builds
// the list, with nothing selected.
TEST(StoreSessionTest, OpeningTheOutfitterStartsAVisit) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    game::Outfit& gun = tables.Outfit(150, "Gun");
    // Kind 1 with value 4 ties the gun to weapon bank 4, whose mounted count is set below.
    store_test::SetPairs(gun, {{1, 4}});
    gun.tech_level = 9;
    const auto game = store_test::MakeStoreGame(tables);
    // Set beforehand so that the clearing shows; these are the flags that refuse a second map or
    // record clearing within one visit.
    game->outfit_grant_flags = {true, true};
    game->outfit_counts[static_cast<std::size_t>(Index(150))] = 3;
    game->player->weapon_banks[4].mounted = 2;  // the banks hold two of the three guns
    const game::LandedStoreSession session = game::Store_OpenOutfitterSession(*game, kPort);
    EXPECT_EQ(session.kind, game::kStoreKindOutfitter);
    EXPECT_EQ(game->outfit_grant_flags, (std::array<bool, 2>{false, false}));
    // For a gun the count comes from the bank, giving 2, and not from the 3 in outfit_counts.
    EXPECT_EQ(session.counts_at_open[static_cast<std::size_t>(Index(150))], 2);
    // The gun is missing although it is held: tech 9 is above the port's level and this port does
    // not buy back.
    EXPECT_EQ(session.items, (Ids{kWidget}));
    EXPECT_EQ(session.selected_item, -1);
    EXPECT_EQ(session.selected_cell, -1);
    EXPECT_TRUE(game::Store_OpenOutfitterSession(*game, kNowhere).items.empty());
}

// The steps share one session and depend on their order: first an unchanged list, then one that
// grows, then one that loses the selected item. The outfitter part then empties a list and fills
// it again.
TEST(StoreSessionTest, RefreshingResetsThePageOnlyWhenTheListChanged) {
    testkit::TablesBuilder tables = store_test::MakeStoreTables();
    game::ShipClass& freighter = tables.Ship(kFreighter);
    // The fixture gives the freighter no sale chance, so it has to be set here for the class to be
    // offered.
    freighter.shipyard_chance = 100;
    game::ShipClass& tanker = tables.Ship(130, "Tanker");
    tanker.shipyard_chance = 100;
    tanker.availability = "B6";
    // Makes the list respect the availability set above, which keeps the tanker out until bit 6 is
    // written.
    tanker.flags3 = 0x0100;
    const auto game = store_test::MakeStoreGame(tables);

    game::LandedStoreSession shipyard = game::Store_OpenShipyardSession(*game, kPort, game::kShipyardModeForSale);
    EXPECT_EQ(shipyard.kind, game::kStoreKindShipyard);
    EXPECT_EQ(shipyard.items, (Ids{kFreighter}));
    shipyard.selected_item = kFreighter;
    shipyard.selected_cell = 0;
    // Not a position a one-item list would lead to, so a needless reset to 0 would be noticed.
    shipyard.first_visible = 4;
    game::Store_RefreshSessionItems(*game, shipyard, kPort);  // unchanged: as it was
    EXPECT_EQ(shipyard.selected_cell, 0);
    EXPECT_EQ(shipyard.first_visible, 4);
    // Opens the tanker's gate. The longer list clears the cell and the page, since both are
    // positions in the old list, while the selected id survives because the freighter is still in
    // it.
    game::ControlBit_Write(*game, 6, true);
    game::Store_RefreshSessionItems(*game, shipyard, kPort);
    EXPECT_EQ(shipyard.items, (Ids{kFreighter, 130}));
    EXPECT_EQ(shipyard.selected_item, kFreighter);  // still offered
    EXPECT_EQ(shipyard.selected_cell, -1);
    EXPECT_EQ(shipyard.first_visible, 0);
    // Above the chance of 100, so the freighter drops out and takes the selection with it.
    game->class_availability_rolls[static_cast<std::size_t>(Index(kFreighter))] = 101;
    game::Store_RefreshSessionItems(*game, shipyard, kPort);
    EXPECT_EQ(shipyard.selected_item, -1);

    game::LandedStoreSession outfitter = game::Store_OpenOutfitterSession(*game, kPort);
    outfitter.selected_item = kWidget;
    // A chance of 0 takes the widget off sale, and with it the only item in the list.
    game->scenario.outfits[static_cast<std::size_t>(Index(kWidget))].outfitter_chance = 0;
    game::Store_RefreshSessionItems(*game, outfitter, kPort);
    EXPECT_TRUE(outfitter.items.empty());
    EXPECT_EQ(outfitter.selected_item, -1);
    game->scenario.outfits[static_cast<std::size_t>(Index(kWidget))].outfitter_chance = 100;
    game::Store_RefreshSessionItems(*game, outfitter, kPort);
    // Going from an empty list to a filled one with nothing selected picks 128, although the only
    // item listed is 140. Code that reads the selection cannot assume it is among the items.
    EXPECT_EQ(outfitter.selected_item, 128);  // the first outfit id, whatever is listed
    // A missing stellar leaves the session's items alone, whereas opening a session at one gives
    // an empty list.
    game::Store_RefreshSessionItems(*game, outfitter, kNowhere);
    EXPECT_EQ(outfitter.items, (Ids{kWidget}));
}

}  // namespace
