// The fixture of the dialog, prompt, reader and settings tests: a started headless platform over a sandboxed
// install root whose core archive each test writes, DejaVu Sans as the install folder's
// "Charcoal.ttf" and "Geneva.ttf", and helpers that queue input and read the finished frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "platform/font_cache.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_platform.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace uitest {

using Bytes = std::vector<std::uint8_t>;

// A 'PICT' of one colour.
Bytes SolidPict(int width, int height, SDL_Color color);

// One published screen as the probe observer saw it.
struct PublishedScreen {
    std::string id;
    std::vector<game::ProbeScreenElement> elements;

    // The element with this id; fails the test and gives an empty record when there is none.
    game::ProbeScreenElement Element(const std::string& element_id) const;
};

bool SameRgb(SDL_Color a, SDL_Color b);
std::string Describe(SDL_Color c);

class UiScreenTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the core archive and opens the resource database over it.
    void Install(kit::QarnWriter& core);
    // Adds a DLOG of the given size (placed at (40, 60)) naming DITL `ditl_id`, and the DITL.
    static void AddDialog(kit::QarnWriter& core, std::int16_t dlog_id, std::int16_t ditl_id, std::int16_t width,
                          std::int16_t height, const kit::DitlWriter& items);

    // Queued input. A character is typed with its key (lower-case letters, digits and the blank).
    // Each push first drops the end-of-poll marker that SDL leaves queued when a pass stops polling
    // at a hit, so what is pushed now is read by the next pass and not the one after.
    static void PushText(std::string_view text);
    static void PushReturn();
    static void PushEscape();
    static void PushBackspace();
    static void PushKey(SDL_Scancode scancode);
    // A left click at a logical point of the given placement.
    static void PushClick(const game::Placement& placement, float x, float y);

    // The placement a dialog box of this size gets over the current placement.
    game::Placement DialogPlacement(float width, float height) const;

    // Calls `pass(n)` at every present (n from 0): tests read the frame and push the next events
    // there. Counts the presents.
    void OnEveryPresent(std::function<void(int pass)> pass);
    // Records every screen published to the probe harness.
    void RecordScreens();

    SDL_Color Pixel(int x, int y) const;
    void ExpectPixel(int x, int y, SDL_Color expected, const std::string& what = {}) const;

    testkit::TempInstallRoot install;
    testkit::FontSandbox font_sandbox;
    std::unique_ptr<game::TeskFontCache> fonts = std::make_unique<game::TeskFontCache>();
    int presents = 0;
    std::vector<PublishedScreen> screens;
};

inline constexpr SDL_Color kBlack{0, 0, 0, 255};
inline constexpr SDL_Color kWhite{255, 255, 255, 255};
inline constexpr SDL_Color kBlue{0, 0, 255, 255};
inline constexpr SDL_Color kRed{255, 0, 0, 255};
inline constexpr SDL_Color kGreen{0, 255, 0, 255};
inline constexpr SDL_Color kLightGrey{195, 195, 195, 255};
inline constexpr SDL_Color kMidGrey{136, 136, 136, 255};
inline constexpr SDL_Color kDarkGrey{97, 97, 97, 255};
inline constexpr SDL_Color kDarkerGrey{58, 58, 58, 255};

}  // namespace uitest
