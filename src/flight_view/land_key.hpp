// The land key in flight: landing on the selected stellar, or using a hypergate or wormhole.
#pragma once

namespace game {

class SdlPlatform;
class SdlAudio;
class SpaceflightView;
class HudRenderer;
struct GameState;
struct TeskPreferences;

// 0 nothing more to do, 1 the application is quitting, 2 a window or transit happened (the flight
// loop re-reads its clock and ends the frame's steps). For now nothing happens: 0.
int Player_UseStellarOrGate(SdlPlatform& platform, SdlAudio& audio, SpaceflightView& view, HudRenderer& hud,
                            GameState& game, const TeskPreferences& prefs);

}  // namespace game
