// The trade market: prices from the level bits, the price factor, disasters and special cargo; the base
// prices read from the data; the quantities a player can trade; the selection; the row names.
#include "landed/trade_market.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::MarketRow;
using game::TradeMarket;

// Checks the trade market from price building to buying and selling, on a game state built in
// memory. A market is a snapshot of eight rows, six for commodities and two for special cargo, so
// a test that changes the port or the cargo tables builds it again before looking. Price tests go
// through the port's flags and the disasters; trading tests skip that and fill in prices by hand.
// Base prices are cached across calls, so the fixture resets them before and after a test, or a
// list read in one would carry over into the next.
constexpr std::int16_t kPort = 140;  // table slot 12
constexpr std::int16_t kPortSlot = kPort - 128;
// A commodity has four bits of the flags, food at the top and equipment at bits 8 to 11. Within
// them 1 is low, 2 medium and 4 high, so metal low is 1 moved up by 12 bits.
constexpr std::int32_t kFoodLow = 0x10000000;
constexpr std::int32_t kFoodHigh = 0x40000000;
constexpr std::int32_t kIndustrialMedium = 0x02000000;
constexpr std::int32_t kMetalLow = 0x00001000;
constexpr std::int32_t kEquipmentHigh = 0x00000400;

// The hold of 50 and the 1000 credits set here are behind the expected quantities below, unless a
// test sets its own.
class TradeMarketTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::Trade_ResetBasePricesForTesting();
        testkit::TablesBuilder tables;
        tables.Ship(128, "Hauler").cargo_space = 50;
        tables.Government(128, "Concord");
        tables.Stellar(kPort, "Market").system_index = 0;
        // SetUp runs when the test object is complete, so the override in TradeJunkTest is the one
        // called; from the base constructor it would not be. It has to come before Take() hands
        // the tables over.
        BuildJunk(tables);
        game_->scenario = tables.Take();
        game_->player->ship_class_id = 0;
        game_->player->credits = 1000;
        game_->legal_status.assign(4, 0);
    }
    void TearDown() override { game::Trade_ResetBasePricesForTesting(); }

    virtual void BuildJunk(testkit::TablesBuilder&) {}

    game::Stellar& Port() { return game_->scenario.stellars[kPortSlot]; }

    TradeMarket Build() { return game::Trade_BuildMarket(*game_, kPort); }

    // A market of the given prices, as the trade center would hold it.
    static TradeMarket Prices(std::vector<std::int16_t> prices) {
        TradeMarket market;
        market.stellarId = kPort;
        // Rows past the given prices keep their defaults, and no row gets a junk index, so tests
        // of special cargo set that themselves.
        for (std::size_t row = 0; row < prices.size(); ++row)
            market.rows[row].price = prices[row];
        return market;
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_F(TradeMarketTest, CommodityPricesFollowTheLevelAndTheFactor) {
    struct Case {
        const char* name;
        std::int32_t flags;
        bool dominated;
        std::int16_t government;
        std::int16_t system_index;
        std::int16_t legal;  // the player's record in system 0
        std::array<std::int16_t, 6> prices;
        std::array<std::int16_t, 6> levels;
    };
    // The bases are 75 for food, 350 for industrial goods, 200 for metal and 550 for equipment. A
    // high level multiplies by the factor, a low one divides, and the fraction is dropped: 75 x
    // 1.25 = 93.75 gives 93. Domination makes the factor 1.5 and beats the 1.1 of a bad record, so
    // 200 / 1.5 gives 133. The 1.1 replaces 1.25 and needs a government, a negative record and a
    // system inside the records.
    const std::vector<Case> cases = {
        {"low and high at 1.25", kFoodLow | kEquipmentHigh, false, -1, 0, 0, {60, 0, 0, 0, 0, 687}, {1, 0, 0, 0, 0, 4}},
        {"high", kFoodHigh, false, -1, 0, 0, {93, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}},
        {"low and high bits read as low",
         kFoodLow | kFoodHigh,
         false,
         -1,
         0,
         0,
         {60, 0, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 0}},
        {"medium is the base", kIndustrialMedium, false, -1, 0, 0, {0, 350, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}},
        {"dominated 1.5", kMetalLow | kFoodHigh, true, 0, 0, -5, {112, 0, 0, 0, 133, 0}, {4, 0, 0, 0, 1, 0}},
        {"wanted by the government 1.1",
         kFoodHigh | kMetalLow,
         false,
         0,
         0,
         -1,
         {82, 0, 0, 0, 181, 0},
         {4, 0, 0, 0, 1, 0}},
        {"wanted without a government", kFoodHigh, false, -1, 0, -1, {93, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}},
        {"government, clean record", kFoodHigh, false, 0, 0, 0, {93, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}},
        {"system outside the records", kFoodHigh, false, 0, 9, -1, {93, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}},
        {"no system", kFoodHigh, false, 0, -1, -1, {93, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}},
        {"nothing traded", 0x01, false, -1, 0, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Port().flags = c.flags;
        Port().dominated = c.dominated;
        Port().government = c.government;
        Port().system_index = c.system_index;
        // The record written is that of system 0, so the cases with system 9 or -1 hold a bad
        // record that must not be applied to the port.
        game_->legal_status[0] = c.legal;
        const TradeMarket market = Build();
        EXPECT_EQ(market.stellarId, kPort);
        EXPECT_EQ(market.selectedRow, 0);
        for (std::size_t row = 0; row < 6; ++row) {
            EXPECT_EQ(market.rows[row].price, c.prices[row]) << "row " << row;
            EXPECT_EQ(market.rows[row].level, c.levels[row]) << "row " << row;
            EXPECT_EQ(market.rows[row].priceEventActive, 0);
            EXPECT_EQ(market.rows[row].junkIndex, -1);
        }
        EXPECT_EQ(market.rows[6].price, 0);
        EXPECT_EQ(market.rows[7].price, 0);
    }
}

TEST_F(TradeMarketTest, AMissingStellarGivesAnEmptyMarket) {
    for (const std::int16_t id : {std::int16_t{-1}, std::int16_t{127}, std::int16_t{141}, std::int16_t{5000}}) {
        const TradeMarket market = game::Trade_BuildMarket(*game_, id);
        EXPECT_EQ(market.stellarId, -1) << id;
        for (const MarketRow& row : market.rows)
            EXPECT_EQ(row.price, 0);
    }
}

TEST_F(TradeMarketTest, BasePricesFromTheDataHoldTheMinimumAndTheTop) {
    testkit::StringArchive strings;
    // The list has to be open before the first market is built, because the prices are read only
    // once after a reset.
    strings.List(4004, {{1, "4"}, {2, "4"}, {3, "32767"}, {4, "-3"}}).Open();
    Port().flags = kFoodHigh | kIndustrialMedium | 0x00400000 /* medical high */ | 0x00010000 /* luxury low */;
    Port().dominated = true;
    const TradeMarket market = Build();
    EXPECT_EQ(market.rows[0].price, 6) << "4 x 1.5";
    EXPECT_EQ(market.rows[1].price, 5) << "a base of 4 still costs 5";
    EXPECT_EQ(market.rows[2].price, 32767) << "32767 x 1.5 stops at the top";
    EXPECT_EQ(market.rows[3].price, 5) << "0 / 1.5 is raised to 5";
}

TEST_F(TradeMarketTest, BasePricesAreReadOnceEntryByEntry) {
    {
        testkit::StringArchive strings;
        // Entries 3 and 5 fall back to the defaults 750 and 200, one for having no number and the
        // other for overflowing, while 99999 is readable and is cut to 32767. Entry 6 is not in
        // the list and keeps 550.
        strings.List(4004, {{1, "120 tons"}, {2, "-3"}, {3, "abc"}, {4, "99999"}, {5, "99999999999"}}).Open();
        const std::array<std::int16_t, 6> expected{120, 0, 750, 32767, 200, 550};
        EXPECT_EQ(game::Trade_GetBasePrices(), expected);
    }
    {
        testkit::StringArchive other;
        other.List(4004, {{1, "10"}}).Open();
        EXPECT_EQ(game::Trade_GetBasePrices()[0], 120) << "kept for the run";
        // Until this call the first list's prices stay in force, even though its archive is gone
        // and another is open.
        game::Trade_ResetBasePricesForTesting();
        EXPECT_EQ(game::Trade_GetBasePrices()[0], 10);
        EXPECT_EQ(game::Trade_GetBasePrices()[1], 350) << "a missing entry keeps the default";
    }
}

TEST(TradeBasePriceTest, ParsesASignAndLeadingDigits) {
    struct Case {
        const char* text;
        std::int16_t price;
    };
    // The fallback of 77 answers text that does not start with a number or whose number does not
    // fit in 32 signed bits; a number that fits is then held to 0 to 32767. So 2147483647 gives
    // 32767, but one more gives 77. A leading space is not skipped, while text after the digits is
    // ignored.
    const std::vector<Case> cases = {
        {"120 tons", 120},  {"-3", 0},           {"abc", 77}, {"99999", 32767},      {"99999999999", 77},
        {"", 77},           {"-", 77},           {"0", 0},    {"2147483647", 32767}, {"2147483648", 77},
        {"-2147483648", 0}, {"-2147483649", 77}, {" 5", 77},  {"007x", 7},           {"32767", 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Trade_ParseBasePrice(c.text, 77), c.price) << '"' << c.text << '"';
    }
}

TEST_F(TradeMarketTest, DisastersSetThePriceFromTheBase) {
    struct Event {
        std::int16_t commodity;
        std::int16_t delta;
        std::int16_t target;
        std::int16_t days;
        bool loaded = true;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::size_t row;
        std::int16_t price;
        std::uint8_t active;
        std::uint8_t raises;
    };
    // An active event sets base + delta, whatever the level: food is 75, so +10 gives 85 although
    // the low level alone gives 60. The result is held between 5 and 32767. Events do not add up:
    // +100 and then -20 gives 55, not 155. Metal is not traded here and still gets 200 + 100 =
    // 300. An event that does not apply leaves food at 60.
    const std::vector<Case> cases = {
        {"a fall to the minimum", {{0, -500, kPortSlot, 3}}, 0, 5, 1, 0},
        {"from the base, not the level price", {{0, 10, kPortSlot, 3}}, 0, 85, 1, 1},
        {"a commodity not traded", {{4, 100, kPortSlot, 1}}, 4, 300, 1, 1},
        {"a zero delta lowers", {{4, 0, kPortSlot, 1}}, 4, 200, 1, 0},
        {"the later one wins", {{0, 100, kPortSlot, 3}, {0, -20, kPortSlot, 3}}, 0, 55, 1, 0},
        {"over", {{0, 100, kPortSlot, 0}}, 0, 60, 0, 0},
        {"elsewhere", {{0, 100, kPortSlot + 1, 3}}, 0, 60, 0, 0},
        {"no commodity", {{-1, 100, kPortSlot, 3}}, 0, 60, 0, 0},
        {"not in use", {{0, 100, kPortSlot, 3, false}}, 0, 60, 0, 0},
        {"the top of the range", {{5, 32767, kPortSlot, 3}}, 5, 32767, 1, 1},
    };
    Port().flags = kFoodLow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->scenario.disasters.clear();
        for (const Event& e : c.events) {
            game::Disaster disaster;
            disaster.loaded = e.loaded;
            disaster.commodity = e.commodity;
            disaster.value_4 = e.delta;
            disaster.target_stellar = e.target;
            disaster.days_left = e.days;
            game_->scenario.disasters.push_back(disaster);
        }
        const TradeMarket market = Build();
        EXPECT_EQ(market.rows[c.row].price, c.price);
        EXPECT_EQ(market.rows[c.row].priceEventActive, c.active);
        EXPECT_EQ(market.rows[c.row].priceEventRaises, c.raises);
    }
}

// The junk index in a market row is a position in the table filled here, 0 for id 128, so the
// order of these definitions decides which one wins a row.
class TradeJunkTest : public TradeMarketTest {
protected:
    // 0: bought at the port (first sale entry, a table slot) but only with control bit 5 set;
    // 1: bought at the port through a later sale entry (an id); 2: sold here through a later purchase
    // entry; 3: sold here, listed first, after 2 in the table.
    void BuildJunk(testkit::TablesBuilder& tables) override {
        game::JunkDef& gated = tables.Junk(128, "Relics");
        gated.sold_at[0] = kPortSlot;
        gated.value_32 = 1000;
        gated.text_166 = "b5";
        game::JunkDef& later = tables.Junk(129, "Spores");
        later.sold_at[0] = kPortSlot + 1;
        later.sold_at[3] = kPort;
        later.value_32 = 401;
        game::JunkDef& sold = tables.Junk(130, "Ore Samples");
        sold.bought_at[3] = kPort;
        sold.value_32 = 4;
        game::JunkDef& second = tables.Junk(131, "Furs");
        second.bought_at[0] = kPort;
        second.value_32 = 900;
    }
};

TEST_F(TradeJunkTest, TheFirstListedDefinitionWhoseTestPassesTrades) {
    // Row 6 is filled from the sale lists at the high level, row 7 from the purchase lists at the
    // low level. Spores take row 6 because Relics need control bit 5. Ore Samples take row 7
    // because they come before Furs in the table, though Furs name the port in an earlier entry.
    TradeMarket market = Build();
    EXPECT_EQ(market.rows[6].junkIndex, 1) << "the gated one fails its test";
    EXPECT_EQ(market.rows[6].level, 4);
    EXPECT_EQ(market.rows[6].price, 501) << "trunc(401 x 1.25)";
    EXPECT_EQ(market.rows[7].junkIndex, 2);
    EXPECT_EQ(market.rows[7].level, 1);
    EXPECT_EQ(market.rows[7].price, 3) << "trunc(4 / 1.25), no minimum";
    EXPECT_EQ(game::Trade_RowName(*game_, market, 6), "Spores");
    EXPECT_EQ(game::Trade_RowName(*game_, market, 7), "Ore Samples");

    game_->control_bits.set(5);
    market = Build();
    EXPECT_EQ(market.rows[6].junkIndex, 0) << "a table slot in the first sale entry";
    EXPECT_EQ(market.rows[6].price, 1250);

    // A first sale entry matches as a slot only: an id there names nothing.
    game_->scenario.junk_defs[0].sold_at[0] = kPort;
    // Now no definition fills row 6: 0 has an id where a slot is read, and 1 has only slot 13
    // left, which is not the port.
    game_->scenario.junk_defs[1].sold_at[3] = -1;
    game_->scenario.junk_defs[2].bought_at[3] = kPortSlot;  // a slot in a purchase list names nothing
    market = Build();
    EXPECT_EQ(market.rows[6].junkIndex, -1);
    EXPECT_EQ(market.rows[6].price, 0);
    EXPECT_EQ(market.rows[7].junkIndex, 3);
    EXPECT_EQ(game::Trade_RowName(*game_, market, 6), "");
}

TEST_F(TradeMarketTest, BuyingIsHeldToCreditsSpaceAndTheRequest) {
    struct Case {
        const char* name;
        std::int32_t credits;
        std::int16_t held;  // food already aboard
        std::int16_t price;
        short requested;
        std::uint16_t most;
        std::int16_t bought;
    };
    // The most is the smaller of credits / price and the free space, never below 0, and the
    // request then cuts it further. With 1000 credits at 10, money would cover 100 but the hold
    // takes 50, and a request of 3 buys 3. A price of 0 trades nothing, so it must be caught
    // before the division.
    const std::vector<Case> cases = {
        {"150 credits at 100", 150, 0, 100, 10, 1, 1},
        {"space runs out first", 100000, 45, 10, 10, 5, 5},
        {"the request", 1000, 0, 10, 3, 50, 3},
        {"a full hold", 1000, 50, 10, 10, 0, 0},
        {"an overfull hold", 1000, 60, 10, 10, 0, 0},
        {"a negative request", 1000, 0, 10, -5, 50, 0},
        {"in debt", -500, 0, 10, 10, 0, 0},
        {"no price", 1000, 0, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->player->credits = c.credits;
        game_->bins = {c.held, 0, 0, 0, 0, 0};
        game_->player_stats_valid = true;
        // Both caches start at values other than -1 so that a purchase can be seen to reset them;
        // one that buys nothing must leave them and the stats flag alone.
        game_->ion_capacity_cache = 3.0f;
        game_->ion_dissipation_cache = 2.0f;
        const TradeMarket market = Prices({c.price});
        EXPECT_EQ(game::Trade_MaxBuyQuantity(*game_, market, 0), c.most);
        EXPECT_EQ(game::Trade_BuyCommodity(*game_, market, 0, c.requested), c.bought);
        EXPECT_EQ(game_->bins[0], c.held + c.bought);
        EXPECT_EQ(game_->player->credits, c.credits - c.price * c.bought);
        EXPECT_EQ(game_->player_stats_valid, c.bought == 0);
        EXPECT_EQ(game_->ion_capacity_cache, c.bought == 0 ? 3.0f : -1.0f);
        EXPECT_EQ(game_->ion_dissipation_cache, c.bought == 0 ? 2.0f : -1.0f);
    }
}

TEST_F(TradeMarketTest, MostUnitsAtOnceAndSpecialCargo) {
    game_->scenario.ship_classes[0].cargo_space = 32000;
    game_->player->credits = std::numeric_limits<std::int32_t>::max();
    TradeMarket market = Prices({1, 0, 0, 0, 0, 0, 7, 9});
    EXPECT_EQ(game::Trade_MaxBuyQuantity(*game_, market, 0), 32000);

    // Special cargo takes space like the rest; a row without a definition trades nothing.
    game_->scenario.ship_classes[0].cargo_space = 10;
    // The index links row 7 to junk[3]. Four units at 9 cost 36, leaving 964 credits and six free
    // places, which six units of an ordinary commodity then fill, as both kinds share the hold.
    market.rows[7].junkIndex = 3;
    game_->player->credits = 1000;
    EXPECT_EQ(game::Trade_BuyCommodity(*game_, market, 7, 4), 4);
    EXPECT_EQ(game_->junk[3], 4);
    EXPECT_EQ(game_->player->credits, 964);
    EXPECT_EQ(game::Trade_MaxBuyQuantity(*game_, market, 7), 6);
    game_->bins[1] = 6;
    EXPECT_EQ(game::Trade_MaxBuyQuantity(*game_, market, 7), 0) << "no free space";
    EXPECT_EQ(game::Trade_BuyCommodity(*game_, market, 7, 1), 0);
    EXPECT_FALSE(game::Trade_CanBuy(*game_, market, 7));
    EXPECT_EQ(game::Trade_BuyCommodity(*game_, market, 6, 1), 0) << "row 6 names no cargo";
    EXPECT_EQ(game::Trade_HeldQuantity(*game_, market, 6), 0);
    EXPECT_EQ(game::Trade_HeldQuantity(*game_, market, 7), 4);
}

TEST_F(TradeMarketTest, SellingIsHeldToWhatIsHeld) {
    struct Case {
        const char* name;
        std::int16_t held;
        std::int16_t price;
        short requested;
        std::int32_t credits;
        std::int16_t sold;
        std::int32_t credits_after;
    };
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    // The sale is the smaller of the request and the count held, and 0 when either is negative. In
    // the last case 20000 x 32767 would take the credits past the 32-bit top, so they stop there
    // while all 20000 units still leave the hold.
    const std::vector<Case> cases = {
        {"more than held", 4, 100, 10, 0, 4, 400},
        {"part", 40, 100, 10, 0, 10, 1000},
        {"a negative request", 4, 100, -5, 0, 0, 0},
        {"nothing held", 0, 100, 5, 0, 0, 0},
        {"a negative hold", -3, 100, 5, 0, 0, 0},
        {"no price", 4, 0, 5, 0, 0, 0},
        {"credits stop at the top", 20000, 32767, 20000, kTop - 5, 20000, kTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->bins = {0, 0, c.held, 0, 0, 0};
        game_->player->credits = c.credits;
        game_->player_stats_valid = true;
        const TradeMarket market = Prices({0, 0, c.price});
        // Whether a sale is possible depends on stock and price and not on the request, so the
        // case with -5 is true here and still sells nothing.
        EXPECT_EQ(game::Trade_CanSell(*game_, market, 2), c.held > 0 && c.price > 0);
        EXPECT_EQ(game::Trade_SellCommodity(*game_, market, 2, c.requested), c.sold);
        EXPECT_EQ(game_->bins[2], c.held - c.sold);
        EXPECT_EQ(game_->player->credits, c.credits_after);
        EXPECT_EQ(game_->player_stats_valid, c.sold == 0);
    }
    game_->bins[0] = 32767;
    EXPECT_EQ(game::Trade_MaxSellQuantity(*game_, Prices({5}), 0), 32000);
}

TEST_F(TradeMarketTest, RowsOutsideTheMarketAnswerNothing) {
    // All eight rows have prices and the six bins have stock, so a row number wrapped or clamped
    // into range would show up as a non-zero answer.
    const TradeMarket market = Prices({10, 10, 10, 10, 10, 10, 10, 10});
    game_->bins = {5, 5, 5, 5, 5, 5};
    for (const int row : {-1, 8, 1000}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(game::Trade_MaxBuyQuantity(*game_, market, row), 0);
        EXPECT_EQ(game::Trade_MaxSellQuantity(*game_, market, row), 0);
        EXPECT_EQ(game::Trade_HeldQuantity(*game_, market, row), 0);
        EXPECT_FALSE(game::Trade_CanBuy(*game_, market, row));
        EXPECT_FALSE(game::Trade_CanSell(*game_, market, row));
        EXPECT_EQ(game::Trade_BuyCommodity(*game_, market, row, 1), 0);
        EXPECT_EQ(game::Trade_SellCommodity(*game_, market, row, 1), 0);
        EXPECT_EQ(game::TradeMarket_RowPrice(market, row), nullptr);
        EXPECT_EQ(game::Trade_RowName(*game_, market, row), "");
    }
    EXPECT_EQ(game_->player->credits, 1000);
    EXPECT_EQ(game::TradeMarket_RowPrice(market, 7), &market.rows[7].price);
}

TEST_F(TradeMarketTest, CanBuyNeedsAPriceCreditsAndSpace) {
    const TradeMarket market = Prices({100});
    game_->player->credits = 100;
    EXPECT_TRUE(game::Trade_CanBuy(*game_, market, 0));
    game_->player->credits = 99;
    EXPECT_FALSE(game::Trade_CanBuy(*game_, market, 0));
    game_->player->credits = 1000;
    // Another commodity fills the whole hold, which blocks food although the credits suffice.
    // Emptying it again leaves the missing price as the only reason in the last check.
    game_->bins[3] = 50;
    EXPECT_FALSE(game::Trade_CanBuy(*game_, market, 0));
    game_->bins[3] = 0;
    EXPECT_FALSE(game::Trade_CanBuy(*game_, market, 1)) << "no price";
}

TEST(TradeCycleTest, StepsWrapAndSkipRowsWithoutAPrice) {
    struct Case {
        std::vector<std::int16_t> prices;
        short from;
        std::uint8_t direction;
        short to;
    };
    // Direction 0 steps forward and 1 back, wrapping between 7 and 0, until a row with a price is
    // met. Going back from 0 with rows 6 and 7 unpriced lands on 5. If row 2 alone has a price,
    // the search goes round and ends on 2 again. With no prices at all the selection still moves
    // one step, 3 to 4 or 0 to 7.
    const std::vector<Case> cases = {
        {{1, 1, 1, 1, 1, 1, 1, 1}, 7, 0, 0}, {{0, 1, 1, 1, 1, 1, 1, 1}, 7, 0, 1}, {{1, 1, 1, 1, 1, 1, 1, 1}, 0, 1, 7},
        {{1, 1, 1, 1, 1, 1, 0, 0}, 0, 1, 5}, {{1, 0, 0, 1, 0, 0, 0, 0}, 0, 0, 3}, {{1, 0, 0, 1, 0, 0, 0, 0}, 3, 0, 0},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 3, 0, 4}, {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 7}, {{0, 0, 5, 0, 0, 0, 0, 0}, 2, 0, 2},
    };
    for (const Case& c : cases) {
        TradeMarket market;
        for (std::size_t row = 0; row < c.prices.size(); ++row)
            market.rows[row].price = c.prices[row];
        short selected = c.from;
        game::Trade_CycleSelection(market, selected, c.direction);
        EXPECT_EQ(selected, c.to) << "from " << c.from << " direction " << int{c.direction};
    }
}

TEST_F(TradeMarketTest, CommodityNamesComeFromTheData) {
    testkit::StringArchive strings;
    // List entries count from 1, so row 4 reads entry 5 and row 5 would need entry 6. Names do not
    // need a price, as the market here has none.
    strings.List(4000, {{1, "Food"}, {2, ""}, {5, "Metal"}}).Open();
    const TradeMarket market = Prices({});
    EXPECT_EQ(game::Trade_RowName(*game_, market, 0), "Food");
    EXPECT_EQ(game::Trade_RowName(*game_, market, 1), "");
    EXPECT_EQ(game::Trade_RowName(*game_, market, 4), "Metal");
    EXPECT_EQ(game::Trade_RowName(*game_, market, 5), "") << "past the list";
    EXPECT_EQ(game::Trade_RowName(*game_, market, 6), "") << "no special cargo";
}

TEST(CommodityPriceLevelTest, BitsPerCommodity) {
    game::Stellar stellar;
    // Food has all three level bits and equipment has 1 and 2, and the lowest set bit wins, so
    // both read as 1. Industrial goods have none and give 0, as does index 6, which is no
    // commodity.
    stellar.flags = static_cast<std::int32_t>(0x70000000u | 0x00400000u | 0x00000300u);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 0), 1);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 1), 0);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 2), 4);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 5), 1);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 6), 0);
    stellar.flags = static_cast<std::int32_t>(0xC0000000u);  // the sign bit is not a level
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 0), 4);
}

}  // namespace
