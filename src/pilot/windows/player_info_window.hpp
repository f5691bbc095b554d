// The player-info window that the flight loop and the mission windows open on the player-info key:
// four pages (General, cargo, extras, ranks) over the frozen scene, laid out by DLOG/DITL 1017.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "pilot/player_info_texts.hpp"

namespace game {

class SdlPlatform;
class TeskFontCache;
struct GameState;

inline constexpr std::int16_t kPlayerInfoDialogId = 1017;
inline constexpr std::int16_t kPlayerInfoBackdropTopPict = 8518;
inline constexpr std::int16_t kPlayerInfoBackdropMiddlePict = 8519;
inline constexpr std::int16_t kPlayerInfoBackdropBottomPict = 8520;
// The key-map slot of the player-info key.
inline constexpr std::size_t kPlayerInfoKeySlot = 25;
inline constexpr std::size_t kPlayerInfoButtonCount = 6;
// Buttons: 0 Done, 1..4 the pages, 5 jettison.
inline constexpr int kPlayerInfoDoneButton = 0;
inline constexpr int kPlayerInfoJettisonButton = 5;
inline constexpr int kPlayerInfoCargoPage = 2;

struct PlayerInfoWindowResult {
    bool jettison_requested = false;  // the player confirmed the jettison on the cargo page
};

// The window's rectangles in dialog coordinates: the dialog at (0, 0), the text view (DITL item 6)
// and the six buttons (DITL items 1, 2, 3, 4, 5 and 7).
struct PlayerInfoLayout {
    SDL_FRect dialog{0.0f, 0.0f, 0.0f, 0.0f};
    SDL_FRect text_view{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<SDL_FRect, kPlayerInfoButtonCount> buttons{};
};

// The layout from DLOG 1017 and its DITL; nothing, after a Todo line, when the dialog, its text view
// or any button item is missing.
std::optional<PlayerInfoLayout> PlayerInfo_LoadLayout();

// The text broken into lines no wider than `width` in Geneva 9: paragraphs at carriage returns (a
// trailing one gives an empty last line), words at single blanks (two blanks give an empty word), a
// word wider than the width alone on its line.
std::vector<std::string> PlayerInfo_WrapLines(TeskFontCache& fonts, std::string_view text, float width);

// Makes the text view and the dialog taller, and moves Done and jettison down, by what the longest
// page text needs beyond the view; the page buttons stay.
void PlayerInfo_GrowToFit(TeskFontCache& fonts, const PlayerInfoPageTexts& texts, PlayerInfoLayout& layout);

// Runs the window modally over `redraw_behind`. Returns at once, drawing nothing, while a jump is
// running or the player is dying, and when the layout is missing.
PlayerInfoWindowResult TeskPlayerInfo_RunWindow(SdlPlatform& platform, GameState& game,
                                                const std::function<void()>& redraw_behind);

}  // namespace game
