// The main menu's moving parts and geometry: the row reveals and the top animation, the centre
// preview's fade and its composite over the backdrop, the buttons' rectangles and hit tests, the
// loading bar's rectangle, and what the menu tells the probe harness.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "app/game_mode_action.hpp"
#include "app/tesk_runtime.hpp"
#include "core/resource_loaders.hpp"

namespace game {

inline constexpr int kMenuButtonRows = 6;
inline constexpr std::uint64_t kMenuTopFrameMs = 40;
inline constexpr std::uint64_t kMenuRowFrameMs = 16;
inline constexpr std::uint8_t kMenuPreviewAlphaFull = 32;

// The probe id of a button row ("new_pilot" ... "about_tesk"); empty for SecondaryText.
std::string_view MainMenu_ProbeId(GameModeAction action);

// The first frame index of each row reveal for rows of n0 and n1 frames: row 0 starts at once and
// each later row when the one before it is halfway (halves rounded half away from zero).
std::array<std::int32_t, 3> MainMenu_RowStartFrames(std::size_t n0, std::size_t n1);
void MainMenu_StartRowAnimations(TeskRuntime& runtime, std::uint64_t now);
// Advances the top animation every 40 ms and the row reveals every 16 ms, with their sounds.
void MainMenu_AnimateRows(TeskRuntime& runtime, std::uint64_t now);
bool MainMenu_RowAnimationsDone(const TeskRuntime& runtime);
// Row i is revealed once its reveal (i mod 3) is finished or has no frames.
bool MainMenu_RowRevealed(const TeskRuntime& runtime, int row);

// How far the preview fades in a tick after `elapsed_ms`: min(elapsed, 100) × 4, at least 1.
int MainMenu_PreviewFadeStep(std::uint64_t elapsed_ms);
// The preview's fade toward the hovered button's picture (the last frame without a hover): the
// shown frame fades out to 0 before it switches, then fades in up to full.
void MainMenu_UpdatePreviewFade(TeskRuntime& runtime, std::uint64_t now);

// A button's place on the canvas, in canvas pixels.
struct MenuButtonRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
// The data's position and the spïn's frame size; all zero without a valid style or the spïn.
MenuButtonRect MainMenu_ButtonRect(const TeskRuntime& runtime, int row);
// The revealed button under the mouse, first row first.
std::optional<GameModeAction> MainMenu_HitTest(const TeskRuntime& runtime);
// Whether the point (canvas pixels) falls on an opaque pixel of the row's first button frame,
// scaled to the row's rectangle (edges included).
bool MainMenu_ButtonHitsPixel(const TeskRuntime& runtime, int row, SDL_FPoint point);

// The preview frame composed over the backdrop it is drawn on, frame_width × frame_height RGBA:
// where the frame is transparent the backdrop shows, elsewhere the two are ORed at 5 bits per
// channel; pixels off the backdrop stay transparent. (x, y) may be negative.
std::vector<std::uint8_t> MainMenu_ComposePreview(std::span<const std::uint8_t> backdrop, std::int32_t backdrop_width,
                                                  std::int32_t backdrop_height, std::span<const std::uint8_t> frame,
                                                  std::int32_t frame_width, std::int32_t frame_height, std::int64_t x,
                                                  std::int64_t y);
// Builds and uploads the composite of the shown preview frame unless it is current.
void MainMenu_BuildPreviewComposite(TeskRuntime& runtime);

// The loading bar's edges, in the coordinates of the loading picture's area.
struct MenuBarRect {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
};
// The bar centred in an area of width × height by the style's offsets, or the built-in ones.
MenuBarRect MainMenu_ProgressBarRectFor(std::int32_t area_width, std::int32_t area_height, const ColrStyle& style);
// The area is the loading picture's size, 832 × 624 without one.
SDL_Point MainMenu_ProgressBarArea(const TeskRuntime& runtime);
MenuBarRect MainMenu_ProgressBarRect(const TeskRuntime& runtime);
// Where the fill ends for progress p (0..1): left + 1 + p × 198 rounded, at most right − 1.
std::int32_t MainMenu_ProgressFillX(std::int32_t left, std::int32_t right, double p);

// Hands the revealed buttons, in window pixels, to the probe harness as screen "main_menu".
void MainMenu_PublishProbeScreen(TeskRuntime& runtime);

}  // namespace game
