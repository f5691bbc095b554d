// Store prices.
#include "scenario/store_prices.hpp"

#include "scenario/credits.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/outfit_values.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Tech discounts apply only between these low tech levels.
constexpr std::int16_t kDiscountTechLimit = 6;
constexpr std::int32_t kDiscountMinimumPrice = 100;
// Kept in single precision: with a double here the products could truncate to a different whole
// credit.
constexpr float kPercent = 0.01f;

// Store prices are rounded down: to tens above 100, hundreds above 10,000, thousands above 100,000.
std::int32_t RoundDownStorePrice(std::int32_t price) {
    // The largest band is tested first so that a price is rounded once only: 123,456 gives
    // 123,000, 12,345 gives 12,300 and 125 gives 120. A price exactly on a limit falls to the
    // smaller step, which leaves it unchanged.
    if (price > 100000) {
        return price - price % 1000;
    }
    if (price > 10000) {
        return price - price % 100;
    }
    if (price > 100) {
        return price - price % 10;
    }
    return price;
}

// trunc(price x factor) in single precision, saturated to the money range.
std::int32_t ScaledPrice(std::int32_t price, float factor) {
    return Credits_FromDouble(static_cast<double>(static_cast<float>(price) * factor));
}

// The player's ship_class_id is a table index, not an id counted from 128. The result can be null,
// and callers must test it.
const ShipClass* PlayerClass(const GameState& game) {
    return Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
}

}  // namespace

// A stellar that is found but not loaded counts as missing, so callers need a single null test.
const Stellar* Store_FindStellar(const GameState& game, std::int16_t stellar_id) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
    return stellar != nullptr && stellar->loaded ? stellar : nullptr;
}

float Store_RankPriceFactor(const GameState& game, std::int16_t stellar_id) {
    const Stellar* stellar = Store_FindStellar(game, stellar_id);
    if (stellar == nullptr || stellar->government == -1) {
        return 1.0f;
    }
    float factor = 1.0f;
    // The percentages multiply rather than add: held allied ranks of 90 and 80 give about 0.72,
    // not 0.7.
    for (const Rank& rank : game.scenario.ranks) {
        if (rank.held && rank.loaded && Government_AreAllied(game.scenario, stellar->government, rank.government)) {
            factor *= static_cast<float>(rank.price_percent) * kPercent;
        }
    }
    return factor;
}

std::int32_t Store_OutfitPrice(const GameState& game, std::int16_t stellar_id, std::int16_t outfit_id) {
    const Outfit* outfit = Scenario_FindOutfit(game.scenario, outfit_id);
    const ShipClass* ship_class = PlayerClass(game);
    if (Store_FindStellar(game, stellar_id) == nullptr || outfit == nullptr || ship_class == nullptr) {
        return 0;
    }
    const std::int32_t price = Outfit_EffectivePrice(*outfit, ship_class->mass);
    // Without the option the effective price is returned as it is, with no rank factor, minimum or
    // rounding.
    if (!game.outfit_prices) {
        return price;
    }
    // This has to come before the minimum of 1 below, or a free outfit would cost a credit.
    if (price <= 0) {
        return 0;
    }
    const std::int32_t scaled = ScaledPrice(price, Store_RankPriceFactor(game, stellar_id));
    return RoundDownStorePrice(scaled < 1 ? 1 : scaled);
}

std::int32_t Store_ApplyPriceRules(std::int32_t price, std::int16_t item_tech, std::int16_t stellar_tech,
                                   float factor) {
    if (price <= 0) {
        return 0;
    }
    // With item tech 2 at a stellar of tech 5, percent is (2 - 5) * 3 + 100 = 91. A price of
    // 12,345 then truncates to 11,233, and with a factor of 1.0 the final rounding gives 11,200.
    if (item_tech < kDiscountTechLimit && stellar_tech < kDiscountTechLimit && item_tech < stellar_tech &&
        price >= kDiscountMinimumPrice) {
        const auto percent = static_cast<float>((item_tech - stellar_tech) * 3 + 100);
        price = Credits_FromDouble(static_cast<double>(percent * static_cast<float>(price) * kPercent));
    }
    const std::int32_t scaled = ScaledPrice(price, factor);
    return RoundDownStorePrice(scaled < 1 ? 1 : scaled);
}

std::int32_t Store_ShipPrice(const GameState& game, std::int16_t stellar_id, std::int16_t class_id) {
    const Stellar* stellar = Store_FindStellar(game, stellar_id);
    const ShipClass* ship_class = Scenario_FindShipClass(game.scenario, class_id);
    if (stellar == nullptr || ship_class == nullptr) {
        return 0;
    }
    return Store_ApplyPriceRules(ship_class->price, ship_class->tech_level, stellar->tech_level,
                                 Store_RankPriceFactor(game, stellar_id));
}

std::int32_t Store_EscortHirePrice(const GameState& game, std::int16_t stellar_id, std::int16_t class_id) {
    // The tenth is taken from the ship price after its rounding and is not rounded again: 12,300
    // gives 1,230.
    const std::int32_t hire = ScaledPrice(Store_ShipPrice(game, stellar_id, class_id), 0.1f);
    return hire > 0 ? hire : 0;
}

std::int32_t Store_TradeInValue(const GameState& game, std::int16_t stellar_id) {
    const Stellar* stellar = Store_FindStellar(game, stellar_id);
    const ShipClass* ship_class = PlayerClass(game);
    if (stellar == nullptr || ship_class == nullptr) {
        return 0;
    }
    const float factor = Store_RankPriceFactor(game, stellar_id);
    // Each pass applies the tech discount, the rank factor and the rounding, so reductions
    // compound. With class tech 2, stellar tech 5 and a factor of 1.0, a resale value of 1,000
    // becomes 910, then 828, rounded down to 820.
    const std::int32_t once =
        Store_ApplyPriceRules(Player_ShipResaleValue(game), ship_class->tech_level, stellar->tech_level, factor);
    return Store_ApplyPriceRules(once, ship_class->tech_level, stellar->tech_level, factor);
}

}  // namespace game
