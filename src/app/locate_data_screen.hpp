// The screen shown when no install folder is found at start-up: it explains what is missing and
// lets the player pick the game's executable (or its folder) with the system's file chooser.
// It runs before any resource is read, so it draws with plain rectangles and the font files alone.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

struct LocateDataButton {
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};  // logical canvas
    std::string label;
};

inline constexpr int kLocateButtonIndex = 0;
inline constexpr int kQuitButtonIndex = 1;

// What one frame of the screen shows.
struct LocateDataView {
    SdlPlatform& platform;
    TeskFontCache& fonts;
    bool debug_font = false;  // no font file for the interface family: SDL's built-in font instead
    std::string status;       // the last problem, in red; empty at first
    std::array<LocateDataButton, 2> buttons;
    bool dialog_open = false;
    std::int32_t active_button = -1;  // the Locate button while its chooser is open
};

// The two fixed buttons, Locate then Quit.
std::array<LocateDataButton, 2> LocateData_Buttons();

// Runs the screen until the player picks a folder that holds the game data (its absolute path is
// returned) or leaves: Escape, the Quit button or closing the window give nothing.
std::optional<std::filesystem::path> App_RunLocateDataScreen(SdlPlatform& platform);

// Draws one frame and presents it.
void LocateData_Draw(LocateDataView& view);

// One line centred across the canvas, its baseline at y.
void LocateData_DrawLine(SdlPlatform& platform, TeskFontCache& fonts, bool debug_font, std::string_view text,
                         float y, float size, SDL_Color color, TeskFontStyle style);

void LocateData_DrawButton(SdlPlatform& platform, TeskFontCache& fonts, bool debug_font,
                           const LocateDataButton& button, bool hovered, bool active);

}  // namespace game
