// The trade market: which commodities and special cargo a stellar trades and at what price, how
// disasters move prices, and how buying and selling change the player's credits and holds. The
// trade center builds one market per visit and trades through it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct GameState;
struct Stellar;

// The six commodities, in the order of the player's holds.
enum class Commodity : std::int16_t {
    Food = 0,
    Industrial = 1,
    MedicalSupplies = 2,
    LuxuryGoods = 3,
    Metal = 4,
    Equipment = 5,
};

enum class CommodityPriceLevel : std::int16_t {
    NotTraded = 0,
    Low = 1,
    Medium = 2,
    High = 4,
};

inline constexpr std::size_t kCommodityCount = 6;
// Rows 0..5 are the commodities, 6 a special cargo the stellar buys, 7 one it sells.
inline constexpr int kMarketRowCount = 8;
inline constexpr int kJunkBoughtRow = 6;
inline constexpr int kJunkSoldRow = 7;
inline constexpr std::array<std::int16_t, kCommodityCount> kDefaultBasePrices{75, 350, 750, 900, 200, 550};
// The most a single trade moves, and the most the player can be asked to sell at once.
inline constexpr std::int32_t kMostUnitsPerTrade = 32000;

struct MarketRow {
    std::int16_t price = 0;             // credits per ton (per unit of special cargo); 0: nothing to trade
    std::int16_t level = 0;             // a CommodityPriceLevel
    std::int16_t junkIndex = -1;        // the special cargo of rows 6 and 7, -1 otherwise
    std::uint8_t priceEventActive = 0;  // a disaster set this price
    std::uint8_t priceEventRaises = 0;  // ... and raised it
};

struct TradeMarket {
    std::int16_t stellarId = -1;  // -1 when the stellar does not exist
    std::array<MarketRow, kMarketRowCount> rows{};
    std::int16_t selectedRow = 0;
};

// The six base prices, read from STR# 4004 entries 1..6 the first time they are asked for.
const std::array<std::int16_t, kCommodityCount>& Trade_GetBasePrices();
// Forgets the prices read, so that the next call reads the data again. For tests.
void Trade_ResetBasePricesForTesting();
// One base-price entry: an optional '-' and decimal digits up to the first other character, clamped to
// 0..32767; `fallback` when no digit is read or the value does not fit in 32 bits.
std::int16_t Trade_ParseBasePrice(std::string_view text, std::int16_t fallback);

// The level of commodity 0..5 at the stellar: 0 not traded, 1 low, 2 medium, 4 high. Commodity i
// has its low bit at 0x10000000 >> 4i, medium one place above, high two places above; when more
// than one is set, low wins over medium and medium over high. 0 for a commodity above 5.
std::int16_t Stellar_GetCommodityPriceLevel(const Stellar& stellar, std::size_t commodity);

// The market of stellar `stellarId` as the player finds it now.
TradeMarket Trade_BuildMarket(GameState& game, short stellarId);

// Every query below answers 0 or false, and every trade does nothing, for a row outside 0..7.
std::uint16_t Trade_MaxBuyQuantity(GameState& game, const TradeMarket& market, int row);
std::uint16_t Trade_MaxSellQuantity(GameState& game, const TradeMarket& market, int row);
// What the player holds of the row's goods (a negative hold counts 0).
std::uint16_t Trade_HeldQuantity(GameState& game, const TradeMarket& market, int row);
bool Trade_CanBuy(GameState& game, const TradeMarket& market, int row);
bool Trade_CanSell(GameState& game, const TradeMarket& market, int row);
// Buys or sells up to `requested` units; the units traded.
std::int16_t Trade_BuyCommodity(GameState& game, const TradeMarket& market, int row, short requested);
std::int16_t Trade_SellCommodity(GameState& game, const TradeMarket& market, int row, short requested);

// Moves the selection one row down (direction 0) or up (1), wrapping, then on past rows without a
// price; with no priced row at all it moves the one step only.
void Trade_CycleSelection(const TradeMarket& market, short& selectedRow, std::uint8_t direction);

// The commodity's name from STR# 4000, or the special cargo's name; empty when missing.
std::string Trade_RowName(GameState& game, const TradeMarket& market, int row);

// The row's price, null for a row outside 0..7.
const std::int16_t* TradeMarket_RowPrice(const TradeMarket& market, int row);

}  // namespace game
