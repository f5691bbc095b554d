// Entering flight from the main menu.
#pragma once

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;
struct TeskPreferences;

// Plays the new-game intro once per game, then runs the flight loop until the player leaves
// flight for the main menu or the pilot dies; the flight world's short-lived objects are cleared on
// the way out. For now there is no flight loop: it logs the way in and the way out and returns.
void Spaceflight_Run(SdlPlatform& platform, SdlAudio& audio, GameState& game, const TeskPreferences& prefs);

}  // namespace game
