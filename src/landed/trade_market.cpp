// The trade market's price levels.
#include "landed/trade_market.hpp"

#include "scenario/galaxy_records.hpp"

namespace game {

namespace {

constexpr std::uint32_t kFirstLowPriceBit = 0x10000000;
constexpr std::size_t kCommodityCount = 6;

}  // namespace

std::int16_t Stellar_GetCommodityPriceLevel(const Stellar& stellar, std::size_t commodity) {
    if (commodity >= kCommodityCount) {
        return 0;
    }
    const auto flags = static_cast<std::uint32_t>(stellar.flags);
    const std::uint32_t low = kFirstLowPriceBit >> (4 * commodity);
    if ((flags & low) != 0) {
        return 1;
    }
    if ((flags & (low << 1)) != 0) {
        return 2;
    }
    if ((flags & (low << 2)) != 0) {
        return 4;
    }
    return 0;
}

}  // namespace game
