// The in-game calendar date. A default date is all zero, as an unset deadline is; the game state
// starts its own date at 1900-01-01.
#pragma once

#include <cstdint>

namespace game {

struct GameDate {
    std::int16_t year = 0;
    std::int16_t month = 0;  // 1..12
    std::int16_t day = 0;    // 1..31

    bool operator==(const GameDate&) const = default;
};

}  // namespace game
