// Factions and the ship populations drawn from them: governments, fleets, dudes (weighted mixes of
// ship classes) and personalities (named character ships).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/resource_loaders.hpp"
#include "scenario/record_arrays.hpp"

namespace game {

struct Government {
    std::string name;
    std::string text_68;
    std::string text_52;
    std::string text_100;
    std::int16_t voice = -1;
    std::int16_t fixed_variant = -1;  // 0 or 1, or -1 for a random variant per ship
    std::uint16_t flags_primary = 0;
    std::uint16_t flags2 = 0;
    std::int16_t scan_mask = 0;
    std::array<std::int16_t, 4> class_ids = Array_Filled<std::int16_t, 4>(-1);
    std::array<std::int16_t, 4> ally_ids = Array_Filled<std::int16_t, 4>(-1);
    std::array<std::int16_t, 4> enemy_ids = Array_Filled<std::int16_t, 4>(-1);
    std::int16_t interface_id = -1;
    std::int16_t value_174 = -1;
    std::int16_t scan_fine = 0;  // positive credits, negative a percentage of the player's credits
    std::int16_t crime_tol = 0;
    std::array<std::int16_t, 5> crime_penalties{};
    std::int16_t initial_record = 0;
    std::array<std::int16_t, 4> jamming_percents{};
    float max_odds = 0.01f;
    float factor_48 = 1.0f;
    std::int32_t value_84 = 0;
    std::int32_t value_88 = 0;
    TeskRgbColor colour;
    TeskRgbColor colour2;
    bool colour_flag = false;  // stellars of the government are drawn in `colour`
    bool rank_no_auto_attack = false;
    bool rank_always_land = false;
    bool runtime_spare = false;
    bool iff_scrambler_active = false;
    bool loaded = false;

    bool operator==(const Government&) const = default;
};

struct FleetDef {
    std::int16_t lead_class = -1;  // ship-class slot
    std::int16_t government = -1;  // 0-based government index
    std::array<std::int16_t, 4> escort_classes = Array_Filled<std::int16_t, 4>(-1);
    std::array<std::int16_t, 4> escort_min{};
    std::array<std::int16_t, 4> escort_max{};
    std::int16_t value_28 = 0;
    std::int16_t value_286 = 0;
    std::string text_30;
    std::int16_t value_288 = 0;
    bool runtime_flag = false;

    bool operator==(const FleetDef&) const = default;
};

struct DudeDef {
    std::int16_t value_0 = -1;
    std::int16_t government = -1;
    std::array<std::int16_t, 16> ship_classes = Array_Filled<std::int16_t, 16>(-1);
    std::array<std::int16_t, 16> probabilities{};
    std::int16_t value_4 = 0;
    std::int16_t value_6 = 0;
    bool loaded = false;

    bool operator==(const DudeDef&) const = default;
};

struct Personality {
    bool loaded = false;
    std::int16_t value_fixed_1 = 0;  // the first state flag: 1 after loading; the pilot file keeps it
    std::int16_t grudge_mark = 0;    // the personality's second state flag; the pilot file keeps it
    std::int16_t value_0 = -1;
    std::int16_t government = -1;  // 0-based government index
    std::int16_t value_4 = -1;
    std::int16_t value_6 = 0;
    std::int16_t value_8 = 0;
    std::int16_t ship_class = -1;                   // ship-class slot
    std::array<std::int16_t, 256> weapon_counts{};  // by weapon slot
    std::array<std::int16_t, 256> weapon_ammo{};    // by weapon slot
    std::int32_t flags = 0;
    float factor_40 = 0.0f;
    std::int16_t value_42 = -1;
    std::int16_t value_44 = 0;
    std::int16_t value_46 = 0;
    std::int16_t index_48 = -1;
    std::int16_t value_50 = 0;
    std::int16_t value_382 = 0;
    std::string text_52;
    std::int16_t hail_value_308 = -1;
    std::int16_t hail_percent_312 = 0;
    std::int16_t hail_value_310 = 0;
    std::int16_t group_index = -1;  // slot of the first personality with the same name
    TeskRgbColor colour_5bit;       // each channel 0..31
    std::string name;
    std::string text_314;
    // Whether its activation expression held when the visible systems were last recomputed.
    bool active = false;

    bool operator==(const Personality&) const = default;
};

}  // namespace game
