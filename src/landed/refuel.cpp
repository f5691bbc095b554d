// The auto-refueller.
#include "landed/refuel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/log.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_ship_stats.hpp"

namespace game {

namespace {

bool HoldsAutoRefueller(const GameState& game) {
    bool found = false;
    Player_ForEachHeldOutfit(game, [&found](std::size_t, const Outfit& outfit, int) {
        found = found || Outfit_HasEffect(outfit, OutfitEffectKind::AutoRefuel);
    });
    return found;
}

// A fuel amount as the 16-bit whole number the refueller compares: rounded to nearest, ties to
// even, or truncated; values outside the 16-bit range (or NaN, as 0) are clamped into it.
std::int16_t WholeFuel(float fuel, bool round) {
    if (std::isnan(fuel)) {
        return 0;
    }
    const float whole = round ? std::nearbyint(fuel) : std::trunc(fuel);
    return static_cast<std::int16_t>(std::clamp(whole, static_cast<float>(std::numeric_limits<std::int16_t>::min()),
                                                static_cast<float>(std::numeric_limits<std::int16_t>::max())));
}

}  // namespace

int Player_RefuelAtStellar(GameState& game, int price_per_unit) {
    game.player_stats_valid = false;
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    Ship& player = *game.player;
    const float missing = std::max(stats.fuel_capacity - player.fuel_points, 0.0f);
    if (!(missing > 0.0f)) {
        return 0;
    }
    if (price_per_unit <= 0) {
        player.fuel_points = stats.fuel_capacity;
        Log_Info("refuel: granted {:.1f} fuel by free stellar service", missing);
        return 0;
    }
    const std::int64_t whole_units = static_cast<std::int64_t>(std::trunc(missing));
    // Never a negative purchase: credits below 0 would otherwise buy negative fuel and raise them.
    const std::int64_t cost = std::max<std::int64_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(price_per_unit) * whole_units, player.credits), 0);
    player.credits = Credits_Add(player.credits, -cost);
    const float bought = static_cast<float>(cost) / static_cast<float>(price_per_unit);
    player.fuel_points = std::min(player.fuel_points + bought, stats.fuel_capacity);
    Log_Info("refuel: bought {:.1f} fuel for {} credits ({} remaining)", bought, cost, player.credits);
    return static_cast<int>(cost);
}

void Player_RunAutoRefueller(GameState& game) {
    if (!HoldsAutoRefueller(game)) {
        return;
    }
    game.player_stats_valid = false;
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    Ship& player = *game.player;
    const std::int16_t rounded = WholeFuel(player.fuel_points, true);
    if (rounded >= WholeFuel(stats.fuel_capacity, false)) {
        return;
    }
    player.fuel_points = rounded;
    const float wanted = stats.fuel_capacity - player.fuel_points;
    // Never a negative purchase: a player in debt buys nothing rather than selling fuel back.
    const std::int32_t cost =
        std::max(std::min(static_cast<std::int32_t>(std::trunc(wanted)), player.credits), std::int32_t{0});
    player.credits = Credits_Add(player.credits, -static_cast<std::int64_t>(cost));
    player.fuel_points += static_cast<float>(cost);
    Log_Info("auto-refueller: bought {:.0f} fuel for {} credits at stellar {}", wanted, cost, game.selected_stellar_id);
}

}  // namespace game
