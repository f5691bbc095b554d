// The smaller scenario records: timed events, disasters, junk (special commodities), ranks,
// asteroid types and impact effects.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scenario/record_arrays.hpp"

namespace game {

// Date fields: 0 means any.
struct CronEvent {
    bool loaded = false;
    std::int16_t first_day = -1;
    std::int16_t first_month = -1;
    std::int16_t first_year = -1;
    std::int16_t last_day = -1;
    std::int16_t last_month = -1;
    std::int16_t last_year = -1;
    std::int16_t start_chance = -1;  // percent per day
    std::int16_t duration = -1;      // days; negative disables the event
    std::int16_t start_delay = 0;
    std::int16_t hold_off = 0;
    std::int16_t flags = 0;
    std::string enable_test;
    std::string on_start;
    std::string on_end;
    std::array<std::int32_t, 4> bits{};  // contribute high, low, then require high, low
    std::array<std::int16_t, 4> indexes = Array_Filled<std::int16_t, 4>(-1);
    std::array<std::int16_t, 4> values = Array_Filled<std::int16_t, 4>(-1);
    std::int16_t value_20 = -1;

    bool operator==(const CronEvent&) const = default;
};

struct Disaster {
    bool loaded = false;
    std::int16_t stellar = -1;  // a stellar id, or -1 for a random inhabited stellar
    std::int16_t commodity = -1;
    std::int16_t value_4 = 0;
    std::int16_t duration_days = -1;
    std::int16_t daily_chance = -1;  // percent
    std::string activation_test;
    std::string name;
    std::int16_t target_stellar = -1;  // run-time: the stellar index struck, -1 none
    std::int16_t days_left = -1;       // run-time

    bool operator==(const Disaster&) const = default;
};

struct JunkDef {
    bool loaded = false;
    std::array<std::int16_t, 8> sold_at = Array_Filled<std::int16_t, 8>(-1);
    std::array<std::int16_t, 8> bought_at = Array_Filled<std::int16_t, 8>(-1);
    std::int16_t value_32 = 0;
    std::int16_t value_34 = 0;
    std::int16_t value_36 = 0;
    std::string name;
    std::string text_38;
    std::string text_102;
    std::string text_166;
    std::string text_421;
    std::int32_t runtime_value = 0;

    bool operator==(const JunkDef&) const = default;
};

struct Rank {
    bool held = false;  // kept in the pilot file
    bool loaded = false;
    std::int16_t number = 0;  // the record's own table slot, written by the table reset
    std::int16_t weight = 0;
    std::int16_t government = -1;  // 0-based government index
    std::int16_t price_percent = 100;
    std::int32_t salary = 0;                        // credits per day while held
    std::int32_t salary_ceiling = 0;                // below 1: no limit
    std::array<std::int32_t, 2> contribute_bits{};  // high half first
    std::int16_t flags = 0;
    std::string name;
    std::string title;
    std::string second_title;

    bool operator==(const Rank&) const = default;
};

struct AsteroidType {
    std::int16_t value_0 = 0;
    std::int16_t value_6 = 0;
    std::uint16_t value_4 = 0;
    std::int16_t index_14 = -1;
    std::int16_t index_16 = -1;
    std::int16_t value_18 = 0;
    std::int16_t value_8 = 0;
    std::int16_t value_22 = 0;
    std::int16_t value_20 = -1;
    float factor_2 = 1.0f;
    std::uint32_t colour = 0;  // 0xRRGGBB
    bool loaded = false;

    bool operator==(const AsteroidType&) const = default;
};

struct ImpactEffect {
    float factor = 1.0f;
    std::int16_t value_2 = -1;
    std::int16_t value_4 = 0;

    bool operator==(const ImpactEffect&) const = default;
};

}  // namespace game
