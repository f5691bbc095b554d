// The one object the program's main body owns for the whole run: the platform, audio, music, the
// main menu's art and timing state, the fonts, both preference sets and the game.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/extra_prefs.hpp"
#include "app/game_mode_action.hpp"
#include "app/menu_sprite_sheet.hpp"
#include "platform/preferences.hpp"
#include "core/decoded_sound.hpp"
#include "core/resource_loaders.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_music.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"
#include "scenario/game_state.hpp"

namespace game {

using OwnedTexture = std::unique_ptr<SdlTexture>;

// Members are built in declaration order and destroyed in reverse: the game state goes first, the
// platform (renderer, window, media library) last, after everything that holds its textures. The
// object is large (the game state alone is several hundred kilobytes): keep it on the heap.
struct TeskRuntime {
    SdlPlatform platform;
    SdlAudio audio;
    SdlMusic music;
    bool menu_music_started = false;
    std::array<std::optional<DecodedSound>, 4> menu_sounds;  // snd 600, 601, 602, 603
    OwnedTexture menu_splash_texture;                         // PICT 8100
    OwnedTexture menu_loading_texture;                        // PICT 131
    OwnedTexture menu_backdrop_texture;                       // PICT 8000
    std::vector<OwnedTexture> menu_top_animation;             // spïn 606 frames
    std::optional<MenuSpriteSheet> menu_preview_sheet;        // spïn 607
    std::vector<std::uint8_t> menu_backdrop_pixels;           // decoded RGBA of PICT 8000
    std::int32_t menu_backdrop_width = 0;
    std::int32_t menu_backdrop_height = 0;
    OwnedTexture menu_preview_composite;  // the preview composed over the backdrop
    std::uint64_t menu_preview_composite_frame = 0;
    bool menu_preview_composite_valid = false;
    std::array<std::vector<OwnedTexture>, 3> menu_row_animations;  // spïn 608, 609, 610
    std::array<SpinSpec, 6> menu_button_spins;                     // spïn 600..605
    std::array<std::optional<MenuSpriteSheet>, 6> menu_button_sheets;
    ColrStyle menu_style;
    TeskFontCache fonts;  // the main menu's fonts
    OwnedTexture menu_ship_picture;
    std::int16_t menu_ship_picture_id = -1;  // the ship class that picture shows
    std::uint8_t menu_phase = 0;             // 0 splash wait, 1 loading, 2 menu
    bool quit_requested = false;
    std::optional<GameModeAction> menu_hover;
    std::optional<GameModeAction> menu_previous_hover;
    std::optional<GameModeAction> menu_pending_action;
    std::uint64_t menu_phase_start_ms = 0;  // wall clock
    bool menu_loading_started = false;
    std::uint64_t menu_last_step_ms = 0;
    double menu_steps_loaded = 0.0;
    double menu_steps_total = 0.0;
    double menu_progress = 0.0;
    std::uint64_t menu_last_tick_ms = 0;
    std::int32_t menu_bar_inset = 0;
    std::uint8_t menu_steps_done = 0;
    std::uint64_t menu_top_next_ms = 0;
    std::uint64_t menu_rows_next_ms = 0;
    std::uint64_t menu_preview_last_ms = 0;
    std::uint64_t menu_top_frame = 0;
    std::uint64_t menu_preview_frame = 6;
    std::uint8_t menu_preview_alpha = 0;
    TeskPreferences prefs;
    TeskExtraPrefs extra_prefs;
    GameState game;
    std::array<std::int32_t, 3> menu_row_frames = {-1, -1, -1};
    bool menu_rows_running = false;
};

}  // namespace game
