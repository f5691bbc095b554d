// The prompt that asks how many units to buy or sell, up to a maximum, over the caller's screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace game {

class SdlPlatform;

// The layout: item 1 accepts (Return), 2 is the prompt, 3 the count, 4 cancels (Escape).
inline constexpr std::int16_t kQuantityDialogId = 1003;
// The typed count may not pass this; longer numbers are left in the field for the player to mend.
inline constexpr std::int32_t kQuantityTypedLimit = 1000000;

// The count typed in the field: decimal digits only, never passing the limit after any digit. Nothing for
// anything else (an empty text included, which the dialog treats on its own).
std::optional<std::int32_t> QuantityDialog_ParseCount(std::string_view text);

// Asks for a count from 0 to `maximum`, drawing `redraw` behind the dialog each frame. 0 when the player
// cancels, closes the program or the layout is missing: the caller then trades nothing.
std::uint16_t RunQuantityDialog(SdlPlatform& platform, std::int16_t maximum, const std::function<void()>& redraw);

}  // namespace game
