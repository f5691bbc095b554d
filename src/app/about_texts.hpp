// The two long texts of the main menu, shown in the text reader: the About text and the second
// text of the key "x". Both name the program by a tag that the loader replaces.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"

namespace game {

inline constexpr std::int16_t kAboutTextDescId = 32767;
inline constexpr std::int16_t kSecondaryTextDescId = 32766;
// The data's descriptions write the program's name as this tag.
inline constexpr std::string_view kAboutTextTag = "<APP>";
inline constexpr std::string_view kAboutTextTagWord = "Kal Tesk";

// A description's text, tags replaced, and its value (the reader's picture id).
struct SelectionText {
    std::string text;
    std::int16_t value = 0;
};

// 'dësc' `id` with every tag replaced once, left to right (a text of 4 bytes or fewer is kept as it
// is). A missing description gives an empty text and value 0 after a Todo line.
SelectionText Menu_LoadSelectionText(std::int16_t id);

// Each shows its text in the reader (no starmap, the plain scale) and returns when it closes.
void MainMenu_ShowAboutText(SdlPlatform& platform, GameState& game, const std::function<void()>& redraw_behind);
void MainMenu_ShowSecondaryText(SdlPlatform& platform, GameState& game, const std::function<void()>& redraw_behind);

}  // namespace game
