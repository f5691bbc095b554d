// The ship-class record: hull values, default armament and outfits, scripts, masks, prices and the
// sprite values of the same-id "shän" resource. A default record stands in for a missing class.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scenario/record_arrays.hpp"

namespace game {

// One default weapon of a ship class: a weapon id (-1 none), how many, and their ammunition.
struct ShipDefaultWeapon {
    std::int16_t weapon_id = -1;
    std::int16_t count = 0;
    std::int16_t ammunition = 0;

    bool operator==(const ShipDefaultWeapon&) const = default;
};

struct ShipClass {
    std::string name;
    std::array<std::string, 5> texts;
    std::int16_t cargo_space = 0;
    bool cargo_space_positive = true;
    std::int16_t max_shield = 0;
    std::int16_t max_armor = 0;
    std::int16_t max_fuel = 0;
    std::int16_t free_mass = 0;
    std::int16_t listed_free_mass = 0;
    std::int16_t mass = 0;
    std::int16_t value_64 = 0;
    std::int16_t tech_level = 0;
    std::int32_t price = 0;
    std::int16_t value_52 = 0;
    std::int16_t value_56 = -1;
    std::int16_t value_58 = -1;
    std::int16_t display_order = 0;
    float acceleration = 0.0f;
    float speed = 0.0f;
    float turn_rate = 0.0f;
    float shield_recharge = 0.0f;
    float armor_recharge = 0.0f;
    std::int16_t default_ai_behavior = 0;
    std::int16_t escort_group = 0;
    std::int16_t crew = 0;
    std::int16_t strength = 0;
    std::int16_t defence_government = -1;  // 0-based government index
    std::int16_t government = -1;          // 0-based government index
    std::uint16_t flags = 0;
    float size_factor = 1.0f;
    std::uint16_t flags2 = 0;
    std::uint16_t flags3 = 0;
    std::int16_t max_guns = 0;
    std::int16_t max_turrets = 0;
    std::int16_t value_76 = 0;
    std::int16_t value_96 = 0;
    std::int16_t fuel_regen = 0;
    std::int16_t ion_capacity = 0;
    std::int16_t linked_weapon = -1;  // weapon slot
    // The values flight and the AI read under their own names, set by the loader's one mapping
    // (ShipClass_MapFlightValues) from the fields above. The fighter class is the class slot of the
    // fighters that launch-linked weapons need aboard, derived from a linked fighter bay; -1 none.
    std::int16_t death_delay = 0;            // ticks; 0 or less: no delay
    std::int16_t small_explosion_type = -1;  // impact-effect type; 1000 and up a cluster; -1 none
    std::int16_t final_explosion_type = -1;
    std::int16_t combat_value = 0;
    std::int16_t fighter_class = -1;
    // The class whose formation spacing (px) the class's squads keep, and that spacing; no data
    // fills them, so squads keep the default spacing and fighters only their own class's bays.
    std::int16_t family_class = -1;
    std::int16_t formation_spacing = 0;
    std::int16_t animation_delay = 0;
    float shan_50_scaled = 0.0f;
    std::int16_t blink_mode = 0;
    std::array<std::int16_t, 4> blink_values{};
    std::int16_t shan_30 = 0;
    std::int16_t shan_22 = 0;
    std::int16_t sprite_share_index = -1;
    std::int16_t frames_per_set = 36;
    std::int16_t sprite_id = 0;
    std::int16_t sprite_width = 0;
    std::int16_t sprite_height = 0;
    bool has_shan = false;
    std::array<std::int16_t, 16> mount_x{};
    std::array<std::int16_t, 16> mount_y{};
    std::array<std::int16_t, 16> mount_z{};
    std::array<float, 4> shan_scales = Array_Filled<float, 4>(1.0f);
    float ion_dissipation_factor = 0.0f;
    std::int16_t sprite_flags = 0;
    std::int16_t animation_sets = 1;
    std::int16_t sprite_sets = 1;
    std::int16_t alt_sprite_id = 0;
    std::int16_t alt_sprite_sets = 0;
    std::int16_t shan_64 = 0;
    std::int16_t shan_38 = 0;
    std::int16_t pict5000_id = 0;
    std::int16_t pict3000_index = -1;
    std::array<std::int16_t, 8> default_outfit_ids = Array_Filled<std::int16_t, 8>(-1);
    std::array<std::int16_t, 8> default_outfit_counts{};
    std::array<ShipDefaultWeapon, 8> default_weapons{};
    std::string availability;
    std::string on_purchase;
    std::string on_capture;
    std::string on_retire;
    std::array<std::int32_t, 2> contribute_bits{};  // high half first
    std::array<std::int32_t, 2> require_bits{};     // high half first
    std::int16_t shipyard_chance = 0;
    std::int16_t hire_chance = 0;
    bool runtime_flag = false;
    std::int16_t upgrade_class = -1;  // ship-class slot
    std::int32_t upgrade_price = 0;
    std::int32_t escort_sell_price = 0;

    bool operator==(const ShipClass&) const = default;
};

}  // namespace game
