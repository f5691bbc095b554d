// The main-menu tests' fixture: a runtime whose platform runs headless over a sandboxed install
// root, a wall clock the test sets by hand, and the writers of a small set of menu art laid out
// the way the data lays it out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "app/tesk_runtime.hpp"
#include "core/pict_decoder.hpp"
#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "core/string_lookup.hpp"
#include "kit/qarn_writer.hpp"
#include "support/log_capture.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace menutest {

using Bytes = std::vector<std::uint8_t>;

// w × h pixels of one colour, RGBA.
Bytes SolidRgba(int width, int height, SDL_Color color);
// A one-bitmap 'PICT' of one colour.
Bytes SolidPict(int width, int height, SDL_Color color);
// A one-column 'PICT' strip of `colors.size()` frames of w × h, each of one colour, top to bottom.
Bytes StripPict(int width, int height, const std::vector<SDL_Color>& colors);
// A 'rlëD' of the given RGBA frames (pixels with alpha below 128 are left transparent).
Bytes RledSheet(int width, int height, const std::vector<Bytes>& frames);
// A short 8-bit 'snd ' of `samples` samples at 11025 Hz.
Bytes ToneSnd(std::size_t samples = 256);
// A 'STR#' holding the given entries; entries not named up to the highest are present and empty.
Bytes StrList(const std::map<std::uint16_t, std::string>& entries);
// What an RGB555 channel decodes to: the colours the sprite sheets can hold exactly.
std::uint8_t Widen5(std::uint8_t c5);

// The layout of the test art (canvas pixels).
inline constexpr int kButtonWidth = 120;
inline constexpr int kButtonHeight = 40;
inline constexpr int kButtonCorner = 10;  // the top-left corner of each button's art is transparent
inline constexpr SDL_Point kButtonPositions[6] = {{100, 200}, {100, 260}, {100, 320},
                                                  {760, 200}, {760, 260}, {760, 320}};
inline constexpr SDL_Point kPreviewPosition = {432, 300};
inline constexpr int kPreviewWidth = 160;
inline constexpr int kPreviewHeight = 120;
inline constexpr int kPreviewFrames = 7;
inline constexpr SDL_Point kTopAnimationPosition = {412, 20};
inline constexpr SDL_Point kRowAnimationPositions[3] = {{60, 180}, {60, 240}, {60, 300}};
// Button colours: each row's normal and hovered frames, exact in RGB555.
SDL_Color ButtonColor(int row, bool hovered);
// The preview's frame colours, exact in RGB555.
SDL_Color PreviewColor(int frame);
inline constexpr SDL_Color kBackdropColor{0, 0, 64, 255};

// Sees each resource of the menu art before it is added: it may change the bytes, or answer false
// to leave the resource out.
using ArtEdit = std::function<bool(game::ResType type, std::int16_t id, Bytes& bytes)>;
// Adds the whole menu art: the style, the six buttons, the backdrop, the top animation (4
// frames), the preview, row reveals of the given frame counts and the four sounds.
void AddMenuArt(kit::QarnWriter& core, std::vector<int> row_frames = {10, 6, 8}, const ArtEdit& edit = {});
// The style alone, with the layout above.
game::ColrStyle MenuStyle();

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    game::TeskRuntime& Runtime() { return *runtime; }

    // A new runtime with default preferences and a started platform; the clock goes back to 0.
    void RestartRuntime();
    // Writes the core archive and opens the resource database on it.
    void Install(kit::QarnWriter& core);
    // Sets the wall clock and runs one tick.
    void TickAt(std::uint64_t ms);
    // The session's preparation at the current clock, then every art step, then the menu phase
    // with its animations started, the way the loading phase leaves it.
    void EnterMenu();
    // Ticks every 16 ms until the row reveals are done.
    void FinishReveals();
    // Sounds are timed instead of heard, on a clock that stands still unless the test moves it.
    void SuppressAudio();

    // Input in canvas pixels (the window is the canvas's size).
    static void MoveMouse(float x, float y);
    static void Click(float x, float y);
    static void PushLetter(char letter);

    SDL_Color Pixel(int x, int y) const;

    testkit::HeadlessEnvironment environment;
    testkit::TempInstallRoot install;
    testkit::FontSandbox font_sandbox;
    testkit::LogCapture log;
    std::uint64_t clock_ms = 0;
    std::uint64_t audio_clock_ms = 0;
    std::unique_ptr<game::TeskRuntime> runtime;
};

bool SameRgb(SDL_Color a, SDL_Color b);
std::string Describe(SDL_Color c);

}  // namespace menutest
