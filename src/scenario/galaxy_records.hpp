// The galaxy's records: stellars (planets and stations), star systems with their links and
// traffic, and nebulae. System and stellar lists keep resource ids; governments are 0-based indexes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/sprite_mask.hpp"
#include "scenario/record_arrays.hpp"

namespace game {

struct Stellar {
    std::string name;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t graphic = 0;
    std::int16_t destroyed_graphic = -1;
    std::int32_t flags = 0;  // the defined flags word
    std::uint16_t flags2 = 0;
    std::int32_t live_flags = 0;  // the flags word in play: the defined one, or -1 while destroyed
    std::int16_t tribute = 0;  // credits a dominated stellar pays each day
    std::int16_t tech_level = 0;
    std::array<std::int16_t, 8> special_techs{};
    std::int16_t government = -1;  // 0-based government index
    std::int16_t value_22 = 0;
    std::int16_t value_24 = 0;
    std::int16_t value_26 = -1;
    std::int16_t gate_value = 0;
    bool gate_flag = false;
    std::int16_t index_28 = -1;
    std::int16_t value_34 = 0;
    std::int16_t value_36 = 0;
    std::array<std::int16_t, 8> id_list = Array_Filled<std::int16_t, 8>(-1);
    std::int32_t value_564 = 0;
    std::int16_t value_568 = 0;
    std::int16_t value_570 = -1;
    std::int32_t current_strength = 0;
    std::int32_t strength = 0;
    std::int16_t system_index = -1;  // the first system that lists the stellar, set by the flight code
    bool present = false;
    // Present, and marked by the second flag word's 0x20.
    bool second_present = false;
    bool loaded = false;  // found, and listed by some system
    bool dominated = false;
    std::int16_t regen_countdown = 0;
    std::int32_t defence_count = 0;
    std::int32_t defence_count_listed = 0;
    std::int16_t regen_days = 0;  // negative: never comes back
    std::string schedule_script;
    std::int16_t tribute_days = 0;
    bool defence_launched = false;
    // The sprite animation the flight view runs: the frame on the way and the one after it, the time
    // since the last change (in 1/30 s), the sheet's frame count and the frame shown now.
    std::int32_t anim_frame = 0;
    std::int32_t anim_next_frame = 0;
    float anim_timer = 0.0f;
    std::int16_t anim_frame_count = 0;
    std::int16_t sprite_frame = 0;
    // A door's open frame (outside 1..count - 2: half the count) and how many delays frame 0 (or a
    // door's open frame) is held; 0 holds nothing longer.
    std::int16_t anim_open_frame = 0;
    std::int16_t anim_hold_factor = 0;
    // The defence weapon: ticks until it may fire again (it fires on the step after this reaches 0),
    // and the shots fired so far in the current burst.
    float defence_reload_timer = 0.0f;
    std::int16_t defence_burst_counter = 0;
    std::string on_destroy;
    std::string text_54;
    std::string text_309;
    SpriteMaskPlacement mask;  // the collision mask of the flight world; null: none

    bool operator==(const Stellar&) const = default;
};

// Copied whole by the starmap, so it stays a plain copyable value.
struct StarSystem {
    std::string name;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::array<std::int16_t, 16> links{};  // system ids; -1 (or below 128) for none after a load
    std::array<std::int16_t, 16> stellars = Array_Filled<std::int16_t, 16>(-1);  // stellar ids
    std::array<std::int16_t, 8> dude_indexes = Array_Filled<std::int16_t, 8>(-1);
    std::array<std::int16_t, 8> dude_probabilities{};
    std::array<std::int16_t, 8> personality_indexes{};
    std::array<std::int16_t, 8> personality_probabilities{};
    std::int16_t avg_ships = 0;
    std::int16_t government = -1;  // 0-based government index
    std::int16_t value_104 = -1;
    std::int16_t value_106 = 0;
    std::int16_t value_108 = 0;
    std::uint32_t colour = 0;
    std::int16_t value_146 = 0;
    std::int16_t value_148 = 0;
    std::int16_t index_406 = -1;
    std::int16_t value_408 = 0;
    std::int16_t value_410 = 0;
    std::string text_150;
    std::array<std::int16_t, 8> indirect_values = Array_Filled<std::int16_t, 8>(-1);
    std::array<std::int16_t, 8> indirect_probabilities{};
    std::int16_t indirect_count = 0;
    std::int16_t indirect_probability_sum = 0;
    std::int16_t next_twin = -1;    // system slot
    std::int16_t twin_leader = -1;  // system slot
    bool visible = false;
    bool present = false;
    std::int16_t explored_level = 0;  // 0 unexplored; only ever raised
    bool known_on_map = false;        // recomputed from explored levels and links

    bool operator==(const StarSystem&) const = default;
};

struct Nebula {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::string active_test;
    std::string on_explore;
    bool active = false;
    bool explored = false;

    bool operator==(const Nebula&) const = default;
};

}  // namespace game
