// Entering flight from the main menu.
#pragma once

#include <functional>

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;
struct TeskPreferences;

// The new-game intro that entering flight plays while the game's intro_shown is clear. It is a
// screen, and the rules draw nothing, so the application installs it; without one, flight starts
// without an intro. The answer (false when the player skipped it) is not needed here.
using SpaceflightIntro = std::function<bool(SdlPlatform&, SdlAudio&, GameState&, const TeskPreferences&)>;
void Spaceflight_SetIntro(SpaceflightIntro intro);

// Plays the new-game intro once per game, then runs the flight loop until the player leaves
// flight for the main menu or the pilot dies; the flight world's short-lived objects are cleared on
// the way out. For now there is no flight loop: it logs the way in and the way out and returns.
void Spaceflight_Run(SdlPlatform& platform, SdlAudio& audio, GameState& game, const TeskPreferences& prefs);

}  // namespace game
