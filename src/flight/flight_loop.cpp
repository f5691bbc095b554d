// Entering and leaving flight.
#include "flight/flight_loop.hpp"

#include <utility>

#include "core/log.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

// Keeps one intro callback for the whole process, set through Spaceflight_SetIntro and called on
// entering flight while the game has not shown it.
SpaceflightIntro& InstalledIntro() {
    static SpaceflightIntro intro;
    return intro;
}

}  // namespace

void Spaceflight_SetIntro(SpaceflightIntro intro) {
    InstalledIntro() = std::move(intro);
}

void Spaceflight_Run(SdlPlatform& platform, SdlAudio& audio, GameState& game, const TeskPreferences& prefs) {
    Log_Info("entering spaceflight mode");
    if (!game.intro_shown) {
        if (const SpaceflightIntro& intro = InstalledIntro()) {
            intro(platform, audio, game, prefs);
        }
        // Set even when no intro is installed, so one installed later does not play for this game.
        game.intro_shown = true;
    }
    Log_Info("leaving spaceflight mode to the main menu");
}

}  // namespace game
