// The stores of a spaceport: the outfitter, the shipyard, and the escorts for hire that the bar lists.
#pragma once

#include <functional>

#include "landed/landed_context.hpp"
#include "landed/landed_services.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;

// Runs the outfitter (service Outfitter) or the shipyard (any other service; with `hire` the escorts for hire) of
// stellar `stellar_id` over what `redraw` draws: BackToMenu when the player leaves, Quit on a quit request, never
// Launch. For now no window opens: the player is back at the spaceport menu at once.
LandedExit RunStoreDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, LandedService service,
                          short stellar_id, const std::function<void()>& redraw, bool hire);

}  // namespace game
