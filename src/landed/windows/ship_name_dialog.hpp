// The prompt that names a ship before the shipyard sells it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace game {

class SdlPlatform;
struct GameState;
struct ShipClass;

// The name the player gives the new ship of the class, over what `redraw` draws; nothing when the
// player cancels or quits. For now no prompt opens: the class's title names the ship.
std::optional<std::string> RunShipNameDialog(SdlPlatform& platform, GameState& game, const ShipClass& ship_class,
                                             const std::function<void()>& redraw);

}  // namespace game
