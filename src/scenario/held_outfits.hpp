// The outfits the player holds: every outfit index 0..511 inside the outfit table whose count is above
// 0, in index order. The player's ship rules all walk them this way.
#pragma once

#include <algorithm>
#include <cstddef>

#include "scenario/game_state.hpp"

namespace game {

// How many outfit indexes a walk over the held outfits looks at.
inline std::size_t Player_OutfitIndexCount(const GameState& game) {
    return std::min(game.outfit_counts.size(), game.scenario.outfits.size());
}

// Calls `visit(index, outfit, count)` for every held outfit, in index order.
template <typename Visit>
void Player_ForEachHeldOutfit(const GameState& game, Visit&& visit) {
    const std::size_t count = Player_OutfitIndexCount(game);
    for (std::size_t i = 0; i < count; ++i) {
        const int held = game.outfit_counts[i];
        if (held > 0) {
            visit(i, game.scenario.outfits[i], held);
        }
    }
}

}  // namespace game
