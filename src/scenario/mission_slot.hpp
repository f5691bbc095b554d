// The active missions of a running game: one slot per accepted mission, the status header beside
// it, and the targets resolved for each mission definition before it is offered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "scenario/game_date.hpp"
#include "scenario/mission_def.hpp"

namespace game {

inline constexpr std::size_t kMissionSlotCount = 16;
inline constexpr std::size_t kMissionEventCount = 6;
// A mission without a deadline carries this many days left.
inline constexpr std::int16_t kNoTimeLimit = -32000;
// The slot's block: the mission's entry as a pilot file stores it, or the definition an acceptance
// copied (the rest zero). Bytes the live members do not model survive a load and a save in it.
inline constexpr std::size_t kMissionSlotBlockSize = 2278;

// One active mission. A default slot is the empty slot that every population starts from: no
// stellars, ships, systems, cargo or texts, and no deadline.
struct MissionSlot {
    std::int16_t travel_stellar_id = -1;  // stellar index (id - 128)
    std::int16_t return_stellar_id = -1;  // stellar index
    std::int16_t ship_count = 0;
    std::int16_t ship_dude_index = -1;
    std::int16_t ship_goal = 0;
    std::int16_t ship_behavior = 0;
    std::int16_t ship_start = 0;
    std::int16_t ship_system = -1;  // system index, -6 wherever the player is
    std::int16_t cargo_type_id = -1;
    std::int16_t cargo_qty_tons = 0;
    std::int16_t pickup_mode = -1;
    std::int16_t drop_off_mode = -1;
    std::int16_t scan_mask = 0;
    std::int16_t completion_government = -1;  // government index
    std::int16_t completion_reward = 0;
    std::int16_t date_post_increment = 0;
    std::int32_t reward = 0;
    std::int16_t ships_destroyed = 0;
    std::int16_t ships_boarded = 0;
    std::int16_t ships_disabled = 0;
    std::int16_t goal_count_remaining = 0;
    std::int16_t ships_chased_off = 0;
    std::int16_t goal_target_count = 0;
    bool can_abort = false;
    bool carrying_resources = false;
    std::int16_t template_id = 0;  // definition index (mission id - 128)
    std::int16_t aux_ship_count = 0;
    std::int16_t aux_ship_dude_index = -1;
    std::int16_t aux_ship_system = -1;
    std::int16_t aux_ships_spawned = 0;
    std::int16_t aux_spawn_countdown = 0;
    std::int16_t aux_ships_remaining = 0;
    std::string ship_display_name;
    std::string ship_display_subtitle;
    std::uint16_t flags_primary = 0;
    std::uint16_t flags_secondary = 0;
    std::int16_t ship_class_choice = -1;
    std::int16_t ship_name_list_id = 0;
    std::int16_t ship_name_index = -1;  // 1-based entry of the list
    std::int16_t ship_subtitle_list_id = 0;
    std::int16_t ship_subtitle_index = -1;
    std::int16_t ship_spawn_delay = -1;
    std::int16_t brief_text_raw = 0;
    std::int16_t brief_text_id = 0;
    std::int16_t quick_brief_text_id = 0;
    std::int16_t cargo_loaded_text_id = 0;
    std::int16_t cargo_dropped_text_id = 0;
    std::int16_t completion_text_id = 0;
    std::int16_t failure_text_id = 0;
    std::int16_t refuse_text_id = 0;
    std::int16_t ship_done_text_id = 0;
    std::int16_t time_limit_days_remaining = kNoTimeLimit;
    // Accept, refuse, success, failure, abort, ship done; NUL-terminated unless all 255 bytes are used.
    std::array<std::array<char, kMissionScriptSize>, kMissionEventCount> event_scripts{};
    std::array<std::uint8_t, kMissionSlotBlockSize> raw_definition{};

    bool operator==(const MissionSlot&) const = default;
};

// The header of a mission slot; all zero until a mission is accepted into the slot.
struct MissionSlotStatus {
    bool active = false;
    bool travel_done = false;
    bool objective_complete = false;
    bool failed = false;
    std::uint16_t flags_primary = 0;  // 0x0400 keeps the mission out of the info window
    GameDate deadline;                // set only for a mission with a time limit
    std::array<std::int16_t, 4> working_values{};  // the mission code's own; kept in the pilot file

    bool operator==(const MissionSlotStatus&) const = default;
};

// The targets resolved for one mission definition: what an offer shows and an acceptance copies.
struct MissionDefTargets {
    std::int16_t travel_stellar_id = -1;
    std::int16_t travel_system_id = -1;
    std::int16_t return_stellar_id = -1;
    std::int16_t return_system_id = -1;
    std::int16_t cargo_type_id = -1;
    std::int16_t cargo_qty_tons = 0;
    std::int32_t reward = 0;
    GameDate deadline;

    bool operator==(const MissionDefTargets&) const = default;
};

// Puts every given slot back to the default slot (texts released, scripts and raw block zeroed).
void MissionSlot_DefaultConstructArray(std::span<MissionSlot> slots);

}  // namespace game
