// The record through which the probe harness would hand the flight loop an automation goal. Kept
// apart from the harness's state so that the goal's rules can read it without the harness.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// A goal the harness would hand the flight loop.
struct AutomationGoalCommand {
    std::int32_t kind = 0;        // 0 land_at, 1 jump_to, 2 destroy, 3 cancel
    std::string target;           // a stellar, a system or a ship, by name or number
    std::int64_t timeout = 0;     // milliseconds of simulated time allowed
    std::int16_t ship_slot = -1;  // destroy: a ship slot asked for directly
    std::uint8_t option = 0;      // destroy: a target already gone counts as success
};

}  // namespace game
