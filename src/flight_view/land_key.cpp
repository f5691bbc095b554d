// The land key (a stand-in for now).
#include "flight_view/land_key.hpp"

namespace game {

int Player_UseStellarOrGate(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, SpaceflightView& /*view*/,
                            HudRenderer& /*hud*/, GameState& /*game*/, const TeskPreferences& /*prefs*/) {
    return 0;
}

}  // namespace game
