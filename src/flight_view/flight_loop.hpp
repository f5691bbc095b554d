// Spaceflight as a screen: the modal loop from ENTER SHIP back to the main menu, with its frames,
// drawing and windows. The rules of each step live in flight/flight_step.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;
struct TeskPreferences;

// The new-game intro that entering flight plays while the game's intro_shown is clear. It is a
// screen of the application, which installs it; without one, flight starts without an intro. The
// answer (false when the player skipped it) is not needed here.
using SpaceflightIntro = std::function<bool(SdlPlatform&, SdlAudio&, GameState&, const TeskPreferences&)>;
void Spaceflight_SetIntro(SpaceflightIntro intro);

// Plays the new-game intro once per game, then runs the flight loop until the player leaves flight
// for the main menu or the pilot dies; on the way out a finished chatter line is freed, the chatter
// request dropped and the flight world's short-lived objects cleared.
void Spaceflight_Run(SdlPlatform& platform, SdlAudio& audio, GameState& game, const TeskPreferences& prefs);

// The loop itself: returns once `quit` is set (the quit key, a window's quit, the end of the
// player's death, a request to leave flight) or the platform reports a request to quit.
void TeskFrame_SpaceflightLoop(SdlPlatform& platform, SdlAudio& audio, GameState& game, bool& quit,
                               const TeskPreferences& prefs);

// The display name of the key bound to key-map slot `slot` of `prefs`, as the flight hints name it:
// empty for an unbound slot (255 or -1) or a slot outside the map. Flight publishes it to the rules.
std::string Spaceflight_KeyNameForSlot(const TeskPreferences& prefs, std::size_t slot);

}  // namespace game
