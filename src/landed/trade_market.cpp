// The trade market's prices, holds and trades.
#include "landed/trade_market.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "core/string_lookup.hpp"
#include "missions/mission_expressions.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Works out what a stellar trades with the player and at what price, and carries out the trades.
// Trade_BuildMarket turns the base prices, the stellar's flags, running disasters and the special
// cargo lists into a fixed table of rows; the queries and trades then read prices from that table,
// while holds and credits are read from and written to the game state. A price of 0 is the common
// sign for a row with nothing to trade. The base prices are shared by all markets through one
// cache guarded by a lock. A market does not follow later changes in the game, so it has to be
// built again to show them.
constexpr std::uint32_t kFirstLowPriceBit = 0x10000000;
constexpr std::int16_t kBasePriceList = 4004;
constexpr std::int16_t kCommodityNameList = 4000;
constexpr std::int32_t kLowestCommodityPrice = 5;
constexpr std::int32_t kHighestPrice = std::numeric_limits<std::int16_t>::max();
constexpr std::int16_t kFirstStellarId = 128;

constexpr float kUsualFactor = 1.25f;
constexpr float kWantedFactor = 1.1f;
constexpr float kDominatedFactor = 1.5f;

// The lock guards both other fields. While `loaded` is false the prices are not to be used,
// because Trade_GetBasePrices fills them first.
struct BasePriceCache {
    std::mutex lock;
    bool loaded = false;
    std::array<std::int16_t, kCommodityCount> prices = kDefaultBasePrices;
};

// The cache is created on the first call, so it does not depend on the order in which globals are
// set up.
BasePriceCache& BasePrices() {
    static BasePriceCache cache;
    return cache;
}

bool ValidRow(int row) {
    return row >= 0 && row < kMarketRowCount;
}

// Rows 6 and 7 are valid rows but not commodity rows; they find their goods through `junkIndex`
// instead of the row number.
bool IsCommodityRow(int row) {
    return row >= 0 && row < static_cast<int>(kCommodityCount);
}

// A price worked out in 32 bits and held to what a 16-bit price can say: a huge base times the
// factor costs the most there is rather than wrapping into a negative price.
std::int16_t ClampPrice(std::int64_t price, std::int32_t lowest) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(price, lowest, kHighestPrice));
}

// Drops the fraction instead of rounding: 75 * 1.25 is 93.75 and gives 93.
std::int64_t Truncated(float value) {
    return static_cast<std::int64_t>(std::trunc(value));
}

// Low prices are divided by this factor and high ones multiplied by it, so a larger factor widens
// the gap on both sides. With a base of 350 the usual 1.25 gives 280 and 437, 1.1 gives 318 and
// 385, and 1.5 gives 233 and 525. Domination is tested first and so wins over the legal status.
float PriceFactor(const GameState& game, const Stellar& stellar) {
    if (stellar.dominated) {
        return kDominatedFactor;
    }
    // A stellar of a government charges a little less of a player wanted in its system.
    if (stellar.government != -1 && stellar.system_index >= 0 &&
        static_cast<std::size_t>(stellar.system_index) < game.legal_status.size() &&
        game.legal_status[static_cast<std::size_t>(stellar.system_index)] < 0) {
        return kWantedFactor;
    }
    return kUsualFactor;
}

// A special cargo's list of stellar ids; the parser already turned the first entry of the sale list
// into a table slot, so `first_is_slot` matches it as one.
bool ListsStellar(const std::array<std::int16_t, 8>& stellars, std::int16_t slot, bool first_is_slot) {
    // `slot` counts from 0 while ordinary entries are ids from 128 on, so slot 5 matches an entry
    // of 133. Only the first entry of a sale list is compared with the slot directly, and there 5
    // matches. Other entries below 128 match nothing.
    for (std::size_t k = 0; k < stellars.size(); ++k) {
        const std::int16_t entry = stellars[k];
        if (k == 0 && first_is_slot) {
            if (entry == slot) {
                return true;
            }
        } else if (entry >= kFirstStellarId && entry - kFirstStellarId == slot) {
            return true;
        }
    }
    return false;
}

// The first special cargo that the stellar lists and whose test passes, or -1.
std::int16_t FindJunk(const GameState& game, std::int16_t slot, bool sale) {
    // `sale` is meant from the player's side: true looks for cargo the player can sell here, which
    // becomes row 6, and false for cargo the player can buy, which becomes row 7.
    const std::vector<JunkDef>& defs = game.scenario.junk_defs;
    // The returned index also picks the hold in `game.junk`, so the search stops at kJunkSlots
    // even if more definitions exist.
    const std::size_t count = std::min<std::size_t>(defs.size(), kJunkSlots);
    for (std::size_t index = 0; index < count; ++index) {
        const JunkDef& junk = defs[index];
        if (!junk.loaded) {
            continue;
        }
        const bool listed = sale ? ListsStellar(junk.sold_at, slot, true) : ListsStellar(junk.bought_at, slot, false);
        // The expression is tested only for cargo that the stellar lists, and the lowest index
        // that passes wins.
        if (listed && Mission_TestControlExpression(game, sale ? junk.text_166 : junk.text_421)) {
            return static_cast<std::int16_t>(index);
        }
    }
    return -1;
}

// The hold the row trades from: a commodity hold or a special cargo's; null when there is none.
std::int16_t* Hold(GameState& game, const TradeMarket& market, int row) {
    if (IsCommodityRow(row)) {
        return &game.bins[static_cast<std::size_t>(row)];
    }
    if (!ValidRow(row)) {
        return nullptr;
    }
    // The index is -1 when the market found no special cargo for the row. Both special rows can
    // lead to the same hold if they carry the same index.
    const std::int16_t junk = market.rows[static_cast<std::size_t>(row)].junkIndex;
    if (junk < 0 || static_cast<std::size_t>(junk) >= game.junk.size()) {
        return nullptr;
    }
    return &game.junk[static_cast<std::size_t>(junk)];
}

std::int16_t RowPrice(const TradeMarket& market, int row) {
    // Turns the null of a row outside the table into 0, so callers need only one test for "cannot
    // be traded".
    const std::int16_t* price = TradeMarket_RowPrice(market, row);
    return price != nullptr ? *price : 0;
}

void MarkStatsStale(GameState& game) {
    // Both trades call this after changing the hold and the credits, so that figures cached before
    // the trade are not used again.
    game.player_stats_valid = false;
    game.ion_dissipation_cache = -1.0f;
    game.ion_capacity_cache = -1.0f;
}

}  // namespace

// Reads "80 cr" as 80, "-12" as 0 and "40000" as 32767. An empty text, a lone "-" and "3000000000"
// give the fallback.
std::int16_t Trade_ParseBasePrice(std::string_view text, std::int16_t fallback) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        at = 1;
    }
    std::int64_t value = 0;
    bool any_digit = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        any_digit = true;
        // Stopping here keeps a long row of digits from overflowing the 64-bit value. The limit is
        // one above the largest 32-bit number because -2147483648 still fits; the positive
        // 2147483648 is turned away after the loop.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
            return fallback;  // does not fit in 32 bits
        }
    }
    if (negative) {
        value = -value;
    }
    if (!any_digit || value > std::numeric_limits<std::int32_t>::max()) {
        return fallback;
    }
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, 0, kHighestPrice));
}

const std::array<std::int16_t, kCommodityCount>& Trade_GetBasePrices() {
    BasePriceCache& cache = BasePrices();
    // The lock is held through the whole load, so a second caller waits and never sees half-filled
    // prices. The returned reference points into the static cache and outlives the lock.
    const std::lock_guard<std::mutex> guard(cache.lock);
    if (!cache.loaded) {
        for (std::size_t i = 0; i < kCommodityCount; ++i) {
            // The default goes in first, so a missing list entry leaves a usable price and nothing
            // remains from a load before a reset. List entries count from 1, hence `i + 1` below.
            cache.prices[i] = kDefaultBasePrices[i];
            if (const std::optional<std::string> entry =
                    Str_GetListEntry(kBasePriceList, static_cast<std::uint16_t>(i + 1))) {
                cache.prices[i] = Trade_ParseBasePrice(*entry, kDefaultBasePrices[i]);
            }
        }
        cache.loaded = true;
    }
    return cache.prices;
}

void Trade_ResetBasePricesForTesting() {
    BasePriceCache& cache = BasePrices();
    const std::lock_guard<std::mutex> guard(cache.lock);
    // The old prices stay in place until the next Trade_GetBasePrices call overwrites them.
    cache.loaded = false;
}

std::int16_t Stellar_GetCommodityPriceLevel(const Stellar& stellar, std::size_t commodity) {
    if (commodity >= kCommodityCount) {
        return 0;
    }
    const auto flags = static_cast<std::uint32_t>(stellar.flags);
    // Each commodity takes four bits, going down from the top: commodity 0 has low at 0x10000000,
    // and commodity 5 has low at 0x100, medium at 0x200 and high at 0x400. The order of the tests
    // decides which level wins when several bits are set.
    const std::uint32_t low = kFirstLowPriceBit >> (4 * commodity);
    if ((flags & low) != 0) {
        return static_cast<std::int16_t>(CommodityPriceLevel::Low);
    }
    if ((flags & (low << 1)) != 0) {
        return static_cast<std::int16_t>(CommodityPriceLevel::Medium);
    }
    if ((flags & (low << 2)) != 0) {
        return static_cast<std::int16_t>(CommodityPriceLevel::High);
    }
    return static_cast<std::int16_t>(CommodityPriceLevel::NotTraded);
}

TradeMarket Trade_BuildMarket(GameState& game, short stellarId) {
    TradeMarket market;
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellarId);
    if (stellar == nullptr || !stellar->loaded) {
        // The market returned here still has stellarId -1 and a price of 0 in each row, so nothing
        // can be bought or sold through it.
        return market;
    }
    market.stellarId = stellarId;
    // Disasters and the special cargo lists refer to stellars by table slot, which is the id less
    // 128.
    const auto slot = static_cast<std::int16_t>(stellarId - kFirstStellarId);
    const float factor = PriceFactor(game, *stellar);
    const std::array<std::int16_t, kCommodityCount>& base = Trade_GetBasePrices();

    for (std::size_t c = 0; c < kCommodityCount; ++c) {
        MarketRow& row = market.rows[c];
        row.level = Stellar_GetCommodityPriceLevel(*stellar, c);
        const auto base_price = static_cast<float>(base[c]);
        switch (static_cast<CommodityPriceLevel>(row.level)) {
            case CommodityPriceLevel::Low:
                // The floor of 5 keeps a traded commodity from reaching 0, which would mean "not
                // traded". With a base of 75 and a factor of 1.25 the low price is 60.
                row.price = ClampPrice(Truncated(base_price / factor), kLowestCommodityPrice);
                break;
            case CommodityPriceLevel::Medium:
                row.price = ClampPrice(base[c], kLowestCommodityPrice);
                break;
            case CommodityPriceLevel::High:
                row.price = ClampPrice(Truncated(base_price * factor), kLowestCommodityPrice);
                break;
            case CommodityPriceLevel::NotTraded:
                row.price = 0;
                break;
        }
    }

    // Disasters set the price from the base, also of a commodity the stellar does not trade; a later
    // one on the same commodity wins.
    for (const Disaster& disaster : game.scenario.disasters) {
        if (!disaster.loaded || disaster.days_left <= 0 || disaster.target_stellar != slot || disaster.commodity < 0 ||
            disaster.commodity >= static_cast<std::int16_t>(kCommodityCount)) {
            continue;
        }
        const auto c = static_cast<std::size_t>(disaster.commodity);
        MarketRow& row = market.rows[c];
        // The change is added to the plain base price, not to the low or high price set above. A
        // base of 75 with a change of -80 gives -5, which the floor lifts to 5. `level` is left as
        // the flags gave it.
        row.price = ClampPrice(static_cast<std::int64_t>(base[c]) + disaster.value_4, kLowestCommodityPrice);
        row.priceEventActive = 1;
        row.priceEventRaises = disaster.value_4 > 0 ? 1 : 0;
    }

    const std::int16_t bought = FindJunk(game, slot, true);
    if (bought >= 0) {
        MarketRow& row = market.rows[kJunkBoughtRow];
        row.junkIndex = bought;
        row.level = static_cast<std::int16_t>(CommodityPriceLevel::High);
        const auto value = static_cast<float>(game.scenario.junk_defs[static_cast<std::size_t>(bought)].value_32);
        // The floor is 0 here, unlike for commodities, so a special cargo worth nothing leaves its
        // row without a price and out of trade.
        row.price = ClampPrice(Truncated(value * factor), 0);
    }
    const std::int16_t sold = FindJunk(game, slot, false);
    if (sold >= 0) {
        MarketRow& row = market.rows[kJunkSoldRow];
        row.junkIndex = sold;
        row.level = static_cast<std::int16_t>(CommodityPriceLevel::Low);
        const auto value = static_cast<float>(game.scenario.junk_defs[static_cast<std::size_t>(sold)].value_32);
        row.price = ClampPrice(Truncated(value / factor), 0);
    }
    return market;
}

std::uint16_t Trade_MaxBuyQuantity(GameState& game, const TradeMarket& market, int row) {
    const std::int32_t price = RowPrice(market, row);
    // Also keeps the division below from dividing by 0.
    if (price <= 0) {
        return 0;
    }
    const std::int32_t free = static_cast<std::int32_t>(Player_FleetCargoCapacity(game)) - Player_CargoTonsInUse(game);
    if (free <= 0) {
        return 0;
    }
    // Whole units only: 1000 credits at 60 each pay for 16, and with 10 tons free the answer is
    // 10. The outer maximum turns a negative result, as from negative credits, into 0.
    const std::int32_t affordable = game.player->credits / price;
    return static_cast<std::uint16_t>(std::max(std::min({affordable, free, kMostUnitsPerTrade}), 0));
}

std::uint16_t Trade_HeldQuantity(GameState& game, const TradeMarket& market, int row) {
    const std::int16_t* hold = Hold(game, market, row);
    return hold != nullptr ? static_cast<std::uint16_t>(std::max<std::int16_t>(*hold, 0)) : 0;
}

std::uint16_t Trade_MaxSellQuantity(GameState& game, const TradeMarket& market, int row) {
    return static_cast<std::uint16_t>(
        std::clamp<std::int32_t>(Trade_HeldQuantity(game, market, row), 0, kMostUnitsPerTrade));
}

bool Trade_CanBuy(GameState& game, const TradeMarket& market, int row) {
    const std::int16_t price = RowPrice(market, row);
    // These are the conditions under which Trade_MaxBuyQuantity gives at least 1.
    return price > 0 && game.player->credits >= price && Player_CargoTonsInUse(game) < Player_FleetCargoCapacity(game);
}

bool Trade_CanSell(GameState& game, const TradeMarket& market, int row) {
    // Without a price nothing could be sold, so the button stays off.
    return RowPrice(market, row) > 0 && Trade_HeldQuantity(game, market, row) > 0;
}

std::int16_t Trade_BuyCommodity(GameState& game, const TradeMarket& market, int row, short requested) {
    const std::int16_t price = RowPrice(market, row);
    std::int16_t* hold = Hold(game, market, row);
    if (price <= 0 || hold == nullptr) {
        return 0;
    }
    // Worked out before the hold is touched, because the limit depends on the cargo now aboard.
    // Asking for 50 when 16 are possible buys 16, and a negative request counts as 0.
    const std::int32_t quantity =
        std::min<std::int32_t>(Trade_MaxBuyQuantity(game, market, row), std::max<std::int32_t>(requested, 0));
    if (quantity <= 0) {
        return 0;
    }
    *hold = static_cast<std::int16_t>(std::min<std::int32_t>(*hold + quantity, kHighestPrice));
    game.player->credits = Credits_Add(game.player->credits, -static_cast<std::int64_t>(price) * quantity);
    MarkStatsStale(game);
    return static_cast<std::int16_t>(quantity);
}

std::int16_t Trade_SellCommodity(GameState& game, const TradeMarket& market, int row, short requested) {
    const std::int16_t price = RowPrice(market, row);
    std::int16_t* hold = Hold(game, market, row);
    if (price <= 0 || hold == nullptr) {
        return 0;
    }
    // The quantity is capped by what is held, so the subtraction below cannot take the hold under
    // 0.
    const std::int32_t quantity =
        std::min<std::int32_t>(Trade_MaxSellQuantity(game, market, row), std::max<std::int32_t>(requested, 0));
    if (quantity <= 0) {
        return 0;
    }
    *hold = static_cast<std::int16_t>(*hold - quantity);
    game.player->credits = Credits_Add(game.player->credits, static_cast<std::int64_t>(price) * quantity);
    MarkStatsStale(game);
    return static_cast<std::int16_t>(quantity);
}

// Writes to the caller's `selectedRow` and leaves the market's own field of that name alone. Any
// direction other than 0 moves up.
void Trade_CycleSelection(const TradeMarket& market, short& selectedRow, std::uint8_t direction) {
    const int step = direction == 0 ? 1 : -1;
    const auto advance = [&] {
        int next = selectedRow + step;
        if (next > kMarketRowCount - 1) {
            next = 0;
        } else if (next < 0) {
            next = kMarketRowCount - 1;
        }
        selectedRow = static_cast<short>(next);
    };
    advance();
    // Without this test the loop below would never end in a market where no row has a price. With
    // a single priced row the loop comes round to that row again.
    const bool any_priced =
        std::any_of(market.rows.begin(), market.rows.end(), [](const MarketRow& row) { return row.price != 0; });
    if (!any_priced) {
        return;
    }
    while (RowPrice(market, selectedRow) == 0) {
        advance();
    }
}

std::string Trade_RowName(GameState& game, const TradeMarket& market, int row) {
    if (IsCommodityRow(row)) {
        return Str_GetListEntry(kCommodityNameList, static_cast<std::uint16_t>(row + 1)).value_or(std::string());
    }
    if (!ValidRow(row)) {
        return {};
    }
    const std::int16_t junk = market.rows[static_cast<std::size_t>(row)].junkIndex;
    // The name comes from the scenario's definitions, so the index is checked against their count,
    // while Hold checks it against the player's holds.
    if (junk < 0 || static_cast<std::size_t>(junk) >= game.scenario.junk_defs.size()) {
        return {};
    }
    return game.scenario.junk_defs[static_cast<std::size_t>(junk)].name;
}

const std::int16_t* TradeMarket_RowPrice(const TradeMarket& market, int row) {
    // The pointer leads into `market` itself and is good only as long as that market exists.
    return ValidRow(row) ? &market.rows[static_cast<std::size_t>(row)].price : nullptr;
}

}  // namespace game
