// Until the name prompt is built, a new ship takes its class's title.
#include "landed/windows/ship_name_dialog.hpp"

#include "scenario/ship_class.hpp"

namespace game {

std::optional<std::string> RunShipNameDialog(SdlPlatform& /*platform*/, GameState& /*game*/,
                                             const ShipClass& ship_class, const std::function<void()>& /*redraw*/) {
    return ship_class.texts[2];
}

}  // namespace game
