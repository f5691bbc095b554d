// The spaceport bar: its description, the news, escorts for hire and the missions offered there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "core/resource_loaders.hpp"
#include "landed/landed_context.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

class SdlAudio;
class TeskFontCache;
struct GameState;

// DLOG 1021 with a picture, 1013 without; their frames; the bar text is dësc stellar id + 9872.
inline constexpr std::int16_t kBarPictureDialogId = 1021;
inline constexpr std::int16_t kBarTextDialogId = 1013;
inline constexpr std::int16_t kBarPictureFramePict = 8504;
inline constexpr std::int16_t kBarTextFramePict = 8503;
inline constexpr std::int16_t kBarTextOffset = 9872;
// Bar offers are those of location 1; the first comes this many ticks after the bar opens.
inline constexpr std::uint32_t kBarFirstOfferDelayTicks = 15;
// Labels of the buttons 1, 2, 3 and 5 in STR# 150; the gamble notice in STR# 2002.
inline constexpr std::uint16_t kBarLeaveEntry = 1;
inline constexpr std::uint16_t kBarGambleEntry = 11;
inline constexpr std::uint16_t kBarNewsEntry = 12;
inline constexpr std::uint16_t kBarHireEntry = 13;
inline constexpr std::uint16_t kBarNoCreditsEntry = 361;
inline constexpr const char* kBarNoCreditsFallback = "Sorry, you don't have enough credits to bet today.";
inline constexpr SDL_Color kBarDisabledLabel{128, 128, 128, 255};

// The bar's rectangles in bar coordinates (origin 0, 0); a missing item is all zero.
struct BarLayout {
    SDL_FRect window{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<SDL_FRect, 6> buttons{};  // items 1..6
    SDL_FRect text{0.0f, 0.0f, 0.0f, 0.0f};     // item 7
    SDL_FRect picture{0.0f, 0.0f, 0.0f, 0.0f};  // item 8
};

BarLayout Bar_LayoutFromItems(const DlogResource& dlog, const std::vector<DitlItem>& items);

// A button is drawn and clickable only with a positive size, inside the window, its right and
// bottom edges at most 0.5 past the window's.
bool Bar_ButtonUsable(const SDL_FRect& button, const SDL_FRect& window);

// Whether button 1..6 is enabled: all but 6, and 5 (hire) only with room for another escort.
bool Bar_ButtonEnabled(std::size_t button, bool escort_room);

enum class BarAction : std::uint8_t {
    None = 0,
    Leave = 1,
    Gamble = 2,
    News = 3,
    Hire = 5,
};

// What one event does: Return and Escape leave; g/r gamble, w/n the news, h/e hire (with room); a
// click acts on the first usable button holding the point (half-open), button 1 leaving, the
// others only when enabled. `mouse` is in bar coordinates.
BarAction Bar_DecideEvent(const UiInputEvent& event, const BarLayout& layout, SDL_FPoint mouse, bool escort_room);

// A filled black box with the text wrapped in it (family 3, size 9, white), line after line while
// the baseline stays inside; nothing for an empty text or a box without size.
void DrawDialogFilledText(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& box, std::string_view text);

// Runs the bar of stellar `stellar_id` over the landed screen, which `redraw` draws: BackToMenu when the player leaves,
// Quit on a quit request. Every exit after the bar opened forgets the offer location.
LandedExit RunBarDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                        const std::function<void()>& redraw);

}  // namespace game
