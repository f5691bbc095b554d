// The Holovid news window of the bar: the visit's headline and body over the picture of the
// stellar's government.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <SDL3/SDL_rect.h>

namespace game {

class SdlPlatform;
struct GameState;

inline constexpr std::int16_t kHolovidNewsDialogId = 1014;
inline constexpr std::int16_t kHolovidNewsDefaultPict = 9000;

// The headline box (window x + 10, y + 140, width - 20, 40) and the body box (x + 10, y + 170,
// width - 20, height - 174) of a news window.
SDL_FRect HolovidNews_HeadlineBox(const SDL_FRect& window);
SDL_FRect HolovidNews_BodyBox(const SDL_FRect& window);

// The news picture of the stellar: its government's news picture when the stellar and its
// government exist and name one, else PICT 9000.
std::int16_t HolovidNews_PictureId(const GameState& game, short stellar_id);

// Shows the texts until Return, Escape or a click inside the window; `redraw_behind` draws what
// lies behind (the bar). Opens nothing, after a Todo line, without DLOG 1014.
void RunHolovidNewsDialog(SdlPlatform& platform, GameState& game, short stellar_id, const std::string& headline,
                          const std::string& body, const std::function<void()>& redraw_behind);

}  // namespace game
