// The mission board of a spaceport: the missions on offer there, and those the player carries.
#pragma once

#include <functional>

#include "landed/landed_context.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;

// Runs the mission board of stellar `stellar_id` over the landed screen, which `redraw` draws: BackToMenu when the
// player leaves, Quit on a quit request. For now no window opens: the player is back at the spaceport menu at once.
LandedExit RunMissionBbsDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                               const std::function<void()>& redraw);

}  // namespace game
