// The docked service frame: runs a docked service's own dialog over the landed screen.
#pragma once

#include <cstdint>
#include <functional>

#include "landed/landed_context.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;

// Runs the dialog of `service` (trade center, outfitter, shipyard, mission board or bar) with the
// landed screen's redraw behind it and returns its result unchanged; any other service logs that it
// has no dialog and gives BackToMenu. The placement current before the call is current after it.
LandedExit TeskLanded_RunDockedSubWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game, std::uint8_t service,
                                         short stellar_id, const std::function<void()>& redraw);

}  // namespace game
