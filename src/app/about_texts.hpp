// The two long texts of the main menu, shown in the text reader: the About text and the second
// text of the key "x".
#pragma once

#include <functional>

#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"

namespace game {

// Each returns when the reader closes. For now there is no reader page: they return at once.
void MainMenu_ShowAboutText(SdlPlatform& platform, GameState& game, const std::function<void()>& redraw_behind);
void MainMenu_ShowSecondaryText(SdlPlatform& platform, GameState& game, const std::function<void()>& redraw_behind);

}  // namespace game
