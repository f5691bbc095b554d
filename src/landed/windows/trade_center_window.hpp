// The trade center, where the player buys and sells commodities at a stellar.
#pragma once

#include <functional>

#include "landed/landed_context.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;

// Runs the trade center of stellar `stellar_id` over the landed screen, which `redraw` draws: BackToMenu when the
// player leaves, Quit on a quit request. For now no window opens: the player is back at the spaceport menu at once.
LandedExit RunTradeCenterDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                                const std::function<void()>& redraw);

}  // namespace game
