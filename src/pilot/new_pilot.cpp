// The new-pilot flow.
#include "pilot/new_pilot.hpp"

#include "core/log.hpp"

namespace game {

bool Pilot_CreateNew(SdlPlatform& /*platform*/, GameState& /*game*/, bool /*ship_animation_sets*/,
                     const std::function<void()>& /*redraw_behind*/) {
    Log_Todo("new pilot: the new-pilot flow is not built yet; no pilot was created");
    return false;
}

}  // namespace game
