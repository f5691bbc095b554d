// The spaceport bar: its description, the news, escorts for hire and the missions offered there.
#pragma once

#include <functional>

#include "landed/landed_context.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;

// Runs the bar of stellar `stellar_id` over the landed screen, which `redraw` draws: BackToMenu when the player leaves,
// Quit on a quit request. For now no window opens: the player is back at the spaceport menu at once.
LandedExit RunBarDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                        const std::function<void()>& redraw);

}  // namespace game
