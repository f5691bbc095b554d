// The prompt that names a ship before the shipyard sells it, drawn over the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace game {

class SdlPlatform;
struct GameState;
struct ShipClass;

inline constexpr std::int16_t kShipNameDialogId = 3001;
inline constexpr std::size_t kShipNameAcceptItem = 1;
inline constexpr std::size_t kShipNamePromptItem = 3;
inline constexpr std::size_t kShipNameFieldItem = 5;
inline constexpr std::size_t kShipNameCancelItem = 6;

// Asks for the name of a new ship of the class over what `redraw` draws, proposing the class's
// title and three random digits: the name, or nothing when the player cancels or quits or the
// dialog's layout is missing (then nothing is drawn and the generator is left alone).
std::optional<std::string> RunShipNameDialog(SdlPlatform& platform, GameState& game, const ShipClass& ship_class,
                                             const std::function<void()>& redraw);

}  // namespace game
