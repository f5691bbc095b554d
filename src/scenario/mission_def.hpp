// The mission template: where it is offered and leads, its ships, cargo, pay and limits, and a raw
// copy of the resource's first bytes, from which the missions code takes the event scripts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace game {

inline constexpr std::size_t kMissionRawSize = 1970;

// Offsets in `raw` of the six event scripts, each kMissionScriptSize bytes, in the order they are
// copied into an active mission: accept, decline, success, failure, abort, ship done.
inline constexpr std::array<std::size_t, 6> kMissionScriptOffsets = {347, 602, 857, 1112, 1367, 1632};
inline constexpr std::size_t kMissionScriptSize = 255;

struct MissionDef {
    bool loaded = false;
    std::int16_t offer_stellar = -1;  // a stellar id or a code
    std::int16_t value_4 = 0;
    std::int16_t value_6 = 0;
    std::int16_t value_8 = -1;
    std::int16_t value_10 = 0;
    std::int16_t travel_locator = -1;
    std::int16_t return_locator = -1;
    std::int16_t cargo_quantity = 0;
    std::int16_t cargo_type = -1;
    std::int16_t value_90 = -1;
    std::int16_t value_36 = -1;
    std::int16_t ship_dude = -1;  // dude id of the mission's ship group
    std::int16_t value_34 = -1;
    std::int16_t pickup_mode = -1;
    std::int16_t drop_off_mode = -1;
    std::int16_t scan_mask = 0;
    std::int16_t time_limit = 0;  // days; below 1 none
    std::int16_t value_1630 = 0;
    std::int32_t pay = 0;
    std::int16_t value_80 = 0;
    std::int16_t value_82 = 0;
    std::int16_t flags_primary = 0;
    std::int16_t flags_secondary = 0;
    std::int16_t ship_count = 0;
    std::int16_t ship_system = -1;
    std::int16_t ship_goal = 0;
    std::int16_t ship_behavior = 0;
    std::int16_t ship_start = 0;
    std::int16_t value_46 = -1;
    std::int16_t value_48 = 0;
    std::int16_t value_42 = -1;
    std::int16_t value_50 = -1;
    std::int16_t second_ship_count = 0;
    std::int16_t second_ship_dude = -1;  // dude id of the second ship group
    std::int16_t value_76 = 0;
    std::int16_t spare = -1;  // not in the resource
    bool can_abort = false;
    std::int16_t value_52_copy = -1;
    std::int16_t value_52 = 0;
    std::int16_t value_54 = 0;
    std::int16_t cargo_loaded_text = 0;
    std::int16_t cargo_dropped_text = 0;
    std::int16_t value_60 = 0;
    std::int16_t value_62 = 0;
    std::int16_t value_68 = -1;
    std::int16_t value_88 = -1;
    std::string availability_test;
    bool runtime_byte = false;  // not in the resource
    std::int32_t require_bits_high = 0;
    std::int32_t require_bits_low = 0;
    std::int16_t value_1952 = 0;
    std::string name;
    std::array<std::uint8_t, kMissionRawSize> raw{};

    bool operator==(const MissionDef&) const = default;
};

}  // namespace game
