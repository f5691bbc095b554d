// The mini-map's rules.
#include "flight/minimap_keys.hpp"

#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr float kSmallestSpan = 0.5f;

}  // namespace

void MiniMap_Show(GameState& game) {
    if (game.minimap_zoom <= kSmallestSpan) {
        game.minimap_zoom = 1.0f;
    }
    game.minimap_last_use_tick = game.tick_60hz;
    game.minimap_shown = true;
}

void MiniMap_HandleZoomKeys(GameState& /*game*/, bool /*zoom_out*/, bool /*zoom_in*/, bool /*modifier*/) {}

}  // namespace game
