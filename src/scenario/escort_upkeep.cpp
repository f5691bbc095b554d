// The cargo share of a departing escort.
#include "scenario/escort_upkeep.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

int ClassCargo(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    return ship_class != nullptr ? ship_class->cargo_space : 0;
}

}  // namespace

void Fleet_DetachCargoShare(GameState& game, std::int16_t slot) {
    if (slot < 0 || slot >= static_cast<std::int16_t>(kShipSlotCount)) {
        return;
    }
    Ship& detached = game.ships[static_cast<std::size_t>(slot)];
    const int own = Player_ShipCargoCapacity(game);
    const int leaving = slot == 0 ? own : ClassCargo(game, detached);
    int fleet = own;
    for (int i = 1; i < static_cast<int>(kShipSlotCount); ++i) {
        const Ship& ship = game.ships[static_cast<std::size_t>(i)];
        // The leaving escort counts even when it was just destroyed.
        if (ship.current_system_id == game.player->current_system_id && Ship_IsCargoEscortOfPlayer(game, ship) &&
            (i == slot || !Ship_IsDestroyed(ship))) {
            fleet += ClassCargo(game, ship);
        }
    }
    const float share = fleet > 0 ? std::min(static_cast<float>(leaving) / static_cast<float>(fleet), 1.0f) : 1.0f;

    for (std::size_t k = 0; k < game.bins.size(); ++k) {
        const std::int16_t tons = game.bins[k];
        const auto taken = static_cast<std::int16_t>(static_cast<float>(tons) * share);
        const int left = tons - taken;
        detached.cargo_share[k] = taken;
        game.bins[k] = slot == 0 ? taken : static_cast<std::int16_t>(left > 0 ? left : 0);
    }
    for (std::int16_t& junk : game.junk) {
        const auto taken = static_cast<std::int16_t>(static_cast<float>(junk) * share);
        const int left = junk - taken;
        junk = static_cast<std::int16_t>(left > 0 ? left : 0);
    }
    Player_RecomputeOutfitEffects(game);
}

}  // namespace game
