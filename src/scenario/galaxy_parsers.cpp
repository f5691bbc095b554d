// The "spöb", "sÿst" and "nëbu" formats: stellars, star systems and nebulae. All big-endian; a
// 16-bit field past the end reads 0, so only the fields read above a size keep their defaults.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/byte_reader.hpp"
#include "scenario/record_fields.hpp"
#include "scenario/record_parsers.hpp"
#include "scenario/resource_text.hpp"

namespace game {

namespace {

// Stellar pictures are numbered 0..255; anything else means none.
std::int16_t GraphicOrNone(std::int16_t value) {
    return value >= 0 && value < 256 ? value : std::int16_t{-1};
}

std::int16_t ClampToI16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

// Without a listed tribute a stellar pays a thousand credits per tech level. The product is kept
// inside the 16-bit field rather than wrapped, so a high tech level never turns into a charge.
std::int16_t TributeFromTechLevel(std::int16_t tech_level) {
    return ClampToI16(std::int32_t{tech_level} * 1000);
}

// Listed defence counts above 1000 encode a count in their tens, offset by 100 or 1000.
std::int32_t DefenceCountFromListed(std::int32_t listed) {
    if (listed <= 1000)
        return listed;
    if (listed <= 10000)
        return listed / 10 - 100;
    return listed / 10 - 1000;
}

constexpr std::uint64_t kStellarSpecialTechsLowOffset = 14;
constexpr std::uint64_t kStellarSpecialTechsHighOffset = 1092;
constexpr std::uint16_t kStellarGateKinds = 0x3000;

}  // namespace

Stellar Stellar_Parse(ByteSpan bytes) {
    const std::uint64_t size = bytes.size();
    Stellar stellar;
    stellar.x = Record_ReadI16(bytes, 0);
    stellar.y = Record_ReadI16(bytes, 2);
    stellar.graphic = GraphicOrNone(Record_ReadI16(bytes, 4));
    if (size >= 578) {
        stellar.destroyed_graphic = GraphicOrNone(Record_ReadI16(bytes, 576));
    }
    stellar.flags = Bytes_ReadBeI32(bytes, 6);
    stellar.flags2 = Resource_ReadBe16(bytes, 32);
    stellar.tech_level = Record_ReadI16(bytes, 12);
    stellar.tribute = Record_ReadI16(bytes, 10);
    if (stellar.tribute <= 0) {
        stellar.tribute = TributeFromTechLevel(stellar.tech_level);
    }
    for (std::uint64_t k = 0; k < 3; ++k) {
        stellar.special_techs[k] = Record_ReadI16(bytes, kStellarSpecialTechsLowOffset + 2 * k);
    }
    // The last five special techs were added to the format later and exist only in its long form.
    if (size > 1101) {
        for (std::uint64_t k = 3; k < stellar.special_techs.size(); ++k) {
            stellar.special_techs[k] = Record_ReadI16(bytes, kStellarSpecialTechsHighOffset + 2 * (k - 3));
        }
    }
    stellar.government = Record_SlotOfId(Record_ReadI16(bytes, 20));
    stellar.value_22 = Record_ReadI16(bytes, 22);
    stellar.value_24 = Record_ReadI16(bytes, 24);
    stellar.value_26 = Record_ReadI16(bytes, 26);
    if ((stellar.flags2 & kStellarGateKinds) != 0) {
        stellar.gate_value = stellar.value_26;
        stellar.gate_flag = true;
    }
    if (size >= 30) {
        stellar.index_28 = Record_SlotOfId(Record_ReadI16(bytes, 28));
    }
    if (size > 37) {
        stellar.value_34 = Record_ReadI16(bytes, 34);
        stellar.value_36 = Record_ReadI16(bytes, 36);
    }
    if (size > 53) {
        for (std::uint64_t k = 0; k < stellar.id_list.size(); ++k) {
            const std::int16_t id = Record_ReadI16(bytes, 38 + 2 * k);
            stellar.id_list[k] = id >= kFirstScenarioId ? id : std::int16_t{-1};
        }
    }
    if (size >= 568)
        stellar.value_564 = Bytes_ReadBeI32(bytes, 564);
    if (size >= 570)
        stellar.value_568 = Record_ReadI16(bytes, 568);
    if (size > 571)
        stellar.value_570 = Record_ReadI16(bytes, 570);
    if (size >= 576) {
        stellar.strength = Bytes_ReadBeI32(bytes, 572);
        stellar.current_strength = stellar.strength;
        stellar.defence_count_listed = Record_ReadI16(bytes, 30);
        stellar.defence_count = DefenceCountFromListed(stellar.defence_count_listed);
    }
    if (size >= 838)
        stellar.regen_days = Record_ReadI16(bytes, 578);
    if (size > 1092)
        stellar.schedule_script = Resource_ReadCStringBefore(bytes, 837, 1091);
    if (size >= 582)
        stellar.on_destroy = Resource_ReadCStringBefore(bytes, 582, 836);
    stellar.text_54 = Resource_ReadCStringBefore(bytes, 54, 308);
    if (size >= 310)
        stellar.text_309 = Resource_ReadCStringBefore(bytes, 309, 563);
    return stellar;
}

StarSystem StarSystem_Parse(ByteSpan bytes) {
    const std::uint64_t size = bytes.size();
    StarSystem system;
    system.x = Record_ReadI16(bytes, 0);
    system.y = Record_ReadI16(bytes, 2);
    for (std::uint64_t k = 0; k < system.links.size(); ++k) {
        system.links[k] = Record_ReadI16(bytes, 4 + 2 * k);
    }
    for (std::uint64_t k = 0; k < system.stellars.size(); ++k) {
        system.stellars[k] = Record_ReadI16(bytes, 36 + 2 * k);
    }

    // Dude entries: ids 128..639 name dudes directly; negative ids -128..-383 name them through
    // an indirection table and are kept apart with their own probabilities.
    std::int32_t probability_sum = 0;
    std::int32_t indirect_sum = 0;
    for (std::uint64_t j = 0; j < system.dude_indexes.size(); ++j) {
        const std::int16_t dude = Record_ReadI16(bytes, 68 + 2 * j);
        const std::int16_t probability = Record_ReadI16(bytes, 84 + 2 * j);
        if (dude >= 128 && dude <= 639) {
            system.dude_indexes[j] = static_cast<std::int16_t>(dude - 128);
            system.dude_probabilities[j] = probability;
            probability_sum += probability;
        } else if (dude >= -383 && dude <= -128) {
            if (system.indirect_count < static_cast<std::int16_t>(system.indirect_values.size())) {
                system.indirect_values[system.indirect_count] = static_cast<std::int16_t>(-dude - 128);
                system.indirect_probabilities[system.indirect_count] = probability;
                ++system.indirect_count;
                indirect_sum += probability;
            }
        }
    }
    system.indirect_probability_sum = static_cast<std::int16_t>(indirect_sum);
    // Probabilities are percentages; a list that does not add up to 100 is scaled to it.
    if (probability_sum != 0 && probability_sum != 100) {
        const float factor = 100.0f / static_cast<float>(probability_sum);
        for (std::int16_t& probability : system.dude_probabilities) {
            // Truncated toward zero; only absurd lists (a sum near 0 from mixed signs) need the clamp.
            const float scaled = std::trunc(static_cast<float>(probability) * factor);
            probability = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
        }
    }

    for (std::uint64_t j = 0; j < system.personality_indexes.size(); ++j) {
        const std::int16_t id = Record_ReadI16(bytes, 110 + 2 * j);
        system.personality_indexes[j] =
            id >= 128 && id <= 1150 ? static_cast<std::int16_t>(id - 128) : std::int16_t{-1};
        system.personality_probabilities[j] = std::clamp<std::int16_t>(Record_ReadI16(bytes, 126 + 2 * j), 0, 100);
    }
    system.avg_ships = Record_ReadI16(bytes, 100);
    const std::int16_t government = Record_ReadI16(bytes, 102);
    system.government =
        government >= 128 && government <= 383 ? static_cast<std::int16_t>(government - 128) : std::int16_t{-1};
    system.value_104 = Record_ReadI16(bytes, 104);
    system.value_106 = Record_ReadI16(bytes, 106);
    system.value_108 = Record_ReadI16(bytes, 108);
    if (size > 145) {
        system.colour = (std::uint32_t{Bytes_ReadU8(bytes, 144)} << 16) |
                        (std::uint32_t{Bytes_ReadU8(bytes, 143)} << 8) | Bytes_ReadU8(bytes, 142);
    }
    system.value_146 = Record_ReadI16(bytes, 146);
    system.value_148 = Record_ReadI16(bytes, 148);
    if (size >= 408) {
        system.index_406 = Record_SlotOfId(Record_ReadI16(bytes, 406));
    }
    system.value_408 = Record_ReadI16(bytes, 408);
    system.value_410 = Record_ReadI16(bytes, 410);
    if (system.index_406 != -1 && system.value_410 < 1) {
        system.value_410 = 1;
    }
    system.text_150 = Resource_ReadCString(bytes, 150);
    return system;
}

Nebula Nebula_Parse(ByteSpan bytes) {
    Nebula nebula;
    nebula.x = Record_ReadI16(bytes, 0);
    nebula.y = Record_ReadI16(bytes, 2);
    nebula.width = Record_ReadI16(bytes, 4);
    nebula.height = Record_ReadI16(bytes, 6);
    nebula.active_test = Resource_ReadCString(bytes, 8);
    nebula.on_explore = Resource_ReadCStringBefore(bytes, 263, 518);
    return nebula;
}

}  // namespace game
