// The trade market's reading of a stellar's prices: which commodities it trades and whether cheaply
// or dearly, from the price bits of its flags word.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

struct Stellar;

// The level of commodity 0..5 at the stellar: 0 not traded, 1 low, 2 medium, 4 high. Commodity i
// has its low bit at 0x10000000 >> 4i, medium one place above, high two places above; when more
// than one is set, low wins over medium and medium over high. 0 for a commodity above 5.
std::int16_t Stellar_GetCommodityPriceLevel(const Stellar& stellar, std::size_t commodity);

}  // namespace game
