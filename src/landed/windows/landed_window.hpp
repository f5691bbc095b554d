// The spaceport screen shown while the player is landed.
#pragma once

#include "landed/landed_context.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
class HudRenderer;
struct GameState;
struct TeskPreferences;

// Runs the landed window until the player launches or asks to quit. For now no window opens: the
// player launches at once.
LandedExit TeskLanded_RunWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game, LandedContext& context,
                                const TeskPreferences& prefs, HudRenderer& hud);

}  // namespace game
