// The mini-map's rules.
#include "flight/minimap_keys.hpp"

#include <cstdint>

#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr float kSmallestSpan = 0.5f;
constexpr float kLargestSpan = 2.0f;
constexpr float kZoomOutFactor = 1.3333f;
constexpr float kZoomInFactor = 0.75f;
// Ticks without use after which the zoom check hides the map for good.
constexpr std::uint32_t kHideAfterTicks = 500;
constexpr std::int16_t kZoomSound = 0;

}  // namespace

void MiniMap_Show(GameState& game) {
    if (game.minimap_zoom <= kSmallestSpan) {
        game.minimap_zoom = 1.0f;
    }
    game.minimap_last_use_tick = game.tick_60hz;
    game.minimap_shown = true;
}

void MiniMap_HandleZoomKeys(GameState& game, bool zoom_out, bool zoom_in, bool modifier) {
    if (!game.minimap_shown) {
        return;
    }
    if (game.tick_60hz > game.minimap_last_use_tick + kHideAfterTicks) {
        game.minimap_shown = false;
        return;
    }
    const bool held = zoom_out || zoom_in;
    if (modifier) {
        game.minimap_key_latch = held ? 1 : 0;
        return;
    }
    if (!held) {
        game.minimap_key_latch = 0;
        return;
    }
    // The latch makes one press zoom once, however long the key is held.
    bool changed = false;
    if (zoom_out && game.minimap_key_latch == 0 && game.minimap_zoom < kLargestSpan) {
        game.minimap_zoom *= kZoomOutFactor;
        changed = true;
    } else if (zoom_in && game.minimap_key_latch == 0 && game.minimap_zoom > kSmallestSpan) {
        game.minimap_zoom *= kZoomInFactor;
        changed = true;
    }
    if (changed) {
        game.minimap_last_use_tick = game.tick_60hz;
        game.ui_sound_requests.push_back({kZoomSound, 1});
    }
    game.minimap_key_latch = 1;
}

}  // namespace game
