// What the outfitter and the shipyard of a stellar charge: the rank discount, outfit, ship and
// escort-hire prices and the trade-in value of the player's ship. Prices are whole credits, never
// negative; factors and percentages are applied in single precision and truncated.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Stellar;

// The stellar of that id when the data defines it; null otherwise.
const Stellar* Store_FindStellar(const GameState& game, std::int16_t stellar_id);

// The product of price_percent x 0.01 of every held rank allied with the stellar's government (its
// own included); 1.0 for a missing or independent stellar.
float Store_RankPriceFactor(const GameState& game, std::int16_t stellar_id);

// The outfit's price for the player's ship at the stellar: its effective price, with the
// `outfit_prices` option times the rank factor and rounded down like every store price. 0 when the
// stellar, the outfit or the player's ship class is missing.
std::int32_t Store_OutfitPrice(const GameState& game, std::int16_t stellar_id, std::int16_t outfit_id);

// A price after the store's rules: 3 percent off per tech level the stellar is above the item
// (both below 6, prices from 100), times the factor, at least 1, then rounded down to a multiple
// of 10 above 100, of 100 above 10,000 and of 1000 above 100,000. 0 for a price of 0 or less.
std::int32_t Store_ApplyPriceRules(std::int32_t price, std::int16_t item_tech, std::int16_t stellar_tech, float factor);

// The class's price under the rules at the stellar; 0 when either is missing.
std::int32_t Store_ShipPrice(const GameState& game, std::int16_t stellar_id, std::int16_t class_id);

// A tenth of the ship price (truncated); 0 when that is not above 0.
std::int32_t Store_EscortHirePrice(const GameState& game, std::int16_t stellar_id, std::int16_t class_id);

// The player's ship and outfits as the shipyard takes them in: the resale value with the rules
// applied twice. 0 when the stellar or the player's ship class is missing.
std::int32_t Store_TradeInValue(const GameState& game, std::int16_t stellar_id);

}  // namespace game
