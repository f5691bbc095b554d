// The outfit and weapon records: what a ship can carry and what its launchers fire.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

// Plain value records whose default member initialisers make a new object a blank entry, and whose
// copies share no storage. An outfit's behaviour sits in four numbered kind and value pairs, which
// Outfit_EffectPairs gathers in order 1 to 4; a lookup takes the first pair of the wanted kind.
// Outfits refer to weapons by number: a pair of kind 1 or 3 holds a weapon index.
struct Outfit {
    std::string name;
    std::string availability;
    std::string on_purchase;
    std::string on_sell;
    std::int16_t display_order = 0;
    std::int16_t mass = 0;
    std::int16_t tech_level = 0;
    // Kind 0 matches no OutfitEffectKind, so an unused pair is never found. Kind 2 with value 10
    // means 10 tons of cargo space per copy.
    std::int16_t effect_kind_1 = 0;
    std::int16_t effect_value_1 = 0;
    // Kinds 2 to 4 are declared before their values, so a positional initialiser would not follow
    // the pairs.
    std::int16_t effect_kind_2 = 0;
    std::int16_t effect_kind_3 = 0;
    std::int16_t effect_kind_4 = 0;
    std::int16_t effect_value_2 = 0;
    std::int16_t effect_value_3 = 0;
    std::int16_t effect_value_4 = 0;
    std::int16_t max_count = 0;
    // Tested with the kOutfitFlag masks: 0x0005 is a gun (0x0001) that cannot be resold (0x0004).
    std::uint16_t flags = 0;
    std::int32_t price = 0;
    std::array<std::int32_t, 2> contribute_bits{};  // high half first
    std::array<std::int32_t, 2> require_bits{};     // high half first
    std::int16_t value_1004 = 0;
    std::int16_t outfitter_chance = 0;
    std::int16_t value_1006 = 0;
    std::int16_t government_code = -1;
    bool persistent = false;
    std::int16_t group_index = -1;  // outfit slot
    std::string store_label;
    std::string group_text;
    std::string text_939;

    bool operator==(const Outfit&) const = default;
};

// Colours are 0xRRGGBB in the low 24 bits.
struct Weapon {
    std::string name;
    std::int16_t value_0 = 30;
    std::int16_t duration = 30;
    std::int16_t value_4 = 0;
    std::int16_t value_6 = 0;
    // Stored apart from guidance; writing one leaves the other unchanged.
    std::int16_t listed_guidance = 0;
    std::int16_t guidance = 0;
    float speed = 0.0f;
    float range = 0.0f;
    std::int16_t ammo_type = -1;
    std::int16_t value_14 = 0;
    std::int16_t value_16 = 0;
    std::int16_t sound = -1;
    std::int16_t value_20 = 0;
    std::int16_t value_22 = -1;
    std::int16_t value_24 = 0;
    std::int16_t value_26 = 0;
    std::int16_t value_76 = 0;
    std::int16_t value_78 = 0;
    float value_80 = 0.0f;
    // 0xFF8000 is red 255, green 128, blue 0.
    std::uint32_t colour_82 = 0;
    std::int16_t particle_count = 0;
    float particle_speed = 0.0f;
    std::int16_t particle_value_40 = 0;
    std::int16_t particle_value_42 = 0;
    std::uint32_t particle_colour = 0;
    std::array<float, 8> shade_speeds{};
    std::array<std::uint32_t, 8> shade_colours{};
    std::int16_t value_32 = 0;
    std::int16_t effective_52 = 0;
    std::int16_t value_34 = 0;
    std::int16_t value_70 = 0;
    std::int16_t value_74 = 0;
    std::uint32_t colour_114 = 0;
    std::uint16_t flags = 0;
    std::int16_t value_30 = 0;
    std::uint16_t flags2 = 0;
    std::uint16_t flags3 = 0;
    std::int16_t beam_length = 0;
    std::int16_t value_50 = 0;
    std::int16_t value_52 = 0;
    std::int16_t value_110 = 0;
    std::int16_t value_112 = 0;
    std::uint32_t colour_54 = 0;
    std::uint32_t colour_58 = 0;
    float value_106 = 0.0f;
    std::int16_t value_86 = 0;
    std::int16_t value_88 = -1;
    std::int16_t value_90 = 0;
    std::int16_t value_92 = 0;
    std::int16_t value_104 = 0;
    std::int16_t max_ammo = -1;
    std::int16_t submunition_count = 0;
    // Slot numbers start at 0, so the unset value has to be -1.
    std::int16_t submunition_weapon = -1;  // weapon slot
    std::int16_t value_66 = 0;
    std::int16_t submunition_limit = 0;
    std::array<std::int16_t, 4> percents{};

    // Floats are compared exactly, so a NaN in one makes a weapon unequal even to itself.
    bool operator==(const Weapon&) const = default;
};

}  // namespace game
