// Recomputing the player's derived outfit state.
#include "scenario/player_outfits.hpp"

#include "scenario/game_state.hpp"

namespace game {

void Player_RecomputeOutfitEffects(GameState& game) {
    game.player_cargo_flags.fill(false);
    game.player_stats_valid = false;
    game.bomb_timer = 0;
    for (Government& government : game.scenario.governments) {
        government.iff_scrambler_active = false;
    }
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
}

}  // namespace game
