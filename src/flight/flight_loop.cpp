// Entering and leaving flight.
#include "flight/flight_loop.hpp"

#include "core/log.hpp"

namespace game {

void Spaceflight_Run(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, GameState& /*game*/,
                     const TeskPreferences& /*prefs*/) {
    Log_Info("entering spaceflight mode");
    Log_Info("leaving spaceflight mode to the main menu");
}

}  // namespace game
