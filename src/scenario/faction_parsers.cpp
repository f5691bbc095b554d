// Governments, fleets, dudes and personalities: the "gövt", "flët", "düde" and "përs" formats. All
// big-endian; a 16-bit field past the end reads 0, so only the fields read above a size keep their
// defaults in a short resource.
#include <algorithm>
#include <cstdint>

#include "core/byte_reader.hpp"
#include "scenario/record_fields.hpp"
#include "scenario/record_parsers.hpp"
#include "scenario/resource_text.hpp"

namespace game {

namespace {

// A ship class that the data marks as never to be used; references to it count as none.
constexpr std::int16_t kRetiredTechLevel = -9999;

constexpr std::size_t kDudeMinimumSize = 88;
constexpr std::size_t kPersonalityMinimumSize = 384;

constexpr std::uint16_t kVoiceCount = 8;
constexpr std::uint16_t kVoiceWithVariant1 = 1000;
constexpr std::uint16_t kVoiceWithVariant0 = 2000;

constexpr std::uint64_t kGovernmentClassIds = 24;
constexpr std::uint64_t kGovernmentAllyIds = 32;
constexpr std::uint64_t kGovernmentEnemyIds = 40;
constexpr std::uint64_t kGovernmentCrimePenalties = 10;
constexpr std::uint64_t kGovernmentJamming = 92;

constexpr std::uint64_t kFleetEscortClasses = 2;
constexpr std::uint64_t kFleetEscortMin = 10;
constexpr std::uint64_t kFleetEscortMax = 18;

constexpr std::uint64_t kDudeShipClasses = 8;
constexpr std::uint64_t kDudeProbabilities = 40;

constexpr std::uint64_t kPersonalityWeapons = 12;
constexpr std::uint64_t kPersonalityWeaponCounts = 20;
constexpr std::uint64_t kPersonalityWeaponAmmo = 28;

// Government references of dudes and personalities: ids 128..383.
bool IsGovernmentId(std::int16_t id) {
    return id >= kFirstScenarioId && id < kFirstScenarioId + static_cast<int>(kGovernmentSlots);
}

// Ids 128..895 name ship-class slots; the unsigned difference catches both sides at once.
bool IsShipClassId(std::int16_t id) {
    return static_cast<std::uint16_t>(id - kFirstScenarioId) < kShipClassSlots;
}

// The slot of a ship-class id known to be in range, or -1 when that class is retired.
std::int16_t UsableShipClassSlot(const ScenarioTables& tables, std::int16_t id) {
    const ShipClass* ship_class = Scenario_FindShipClass(tables, id);
    if (ship_class != nullptr && ship_class->tech_level == kRetiredTechLevel) {
        return -1;
    }
    return static_cast<std::int16_t>(id - kFirstScenarioId);
}

// A reference id kept only when it names a resource (128 or more).
std::int16_t IdOrNone(std::int16_t id) {
    return id >= kFirstScenarioId ? id : std::int16_t{-1};
}

void SetGovernmentVoice(Government& government, ByteSpan bytes) {
    if (bytes.size() < 2) {
        government.voice = 0;
        government.fixed_variant = -1;
        return;
    }
    // The thousands pick how the ships of the government look: all one variant, or each its own.
    const std::uint16_t code = Resource_ReadBe16(bytes, 0);
    if (code < kVoiceCount) {
        government.voice = static_cast<std::int16_t>(code);
        government.fixed_variant = -1;
    } else if (code >= kVoiceWithVariant1 && code < kVoiceWithVariant1 + kVoiceCount) {
        government.voice = static_cast<std::int16_t>(code - kVoiceWithVariant1);
        government.fixed_variant = 1;
    } else if (code >= kVoiceWithVariant0 && code < kVoiceWithVariant0 + kVoiceCount) {
        government.voice = static_cast<std::int16_t>(code - kVoiceWithVariant0);
        government.fixed_variant = 0;
    } else {
        government.voice = -1;
        government.fixed_variant = -1;
    }
}

TeskRgbColor ReadRgbBytes(ByteSpan bytes, std::uint64_t offset) {
    return {Bytes_ReadU8(bytes, offset), Bytes_ReadU8(bytes, offset + 1), Bytes_ReadU8(bytes, offset + 2)};
}

// The top five bits of each colour byte of 0x00RRGGBB.
TeskRgbColor FiveBitColour(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>((rgb >> 19) & 0x1F), static_cast<std::uint8_t>((rgb >> 11) & 0x1F),
            static_cast<std::uint8_t>((rgb >> 3) & 0x1F)};
}

}  // namespace

Government Government_Parse(ByteSpan bytes) {
    const std::uint64_t size = bytes.size();
    Government government;
    government.text_68 = Resource_ReadCString(bytes, 68);
    government.text_52 = Resource_ReadCString(bytes, 52);
    government.text_100 = Resource_ReadCString(bytes, 100);
    SetGovernmentVoice(government, bytes);
    government.flags_primary = Resource_ReadBe16(bytes, 2);
    government.flags2 = Resource_ReadBe16(bytes, 4);
    government.scan_mask = Record_ReadI16(bytes, 50);
    for (std::uint64_t k = 0; k < 4; ++k) {
        government.class_ids[k] = Record_ReadI16(bytes, kGovernmentClassIds + 2 * k);
        government.ally_ids[k] = Record_ReadI16(bytes, kGovernmentAllyIds + 2 * k);
        government.enemy_ids[k] = Record_ReadI16(bytes, kGovernmentEnemyIds + 2 * k);
    }
    if (size >= 174) {
        government.interface_id = IdOrNone(Record_ReadI16(bytes, 172));
    }
    if (size >= 176) {
        government.value_174 = IdOrNone(Record_ReadI16(bytes, 174));
    }
    government.scan_fine = Record_ReadI16(bytes, 6);
    government.crime_tol = Record_ReadI16(bytes, 8);
    for (std::uint64_t k = 0; k < government.crime_penalties.size(); ++k) {
        government.crime_penalties[k] = Record_ReadI16(bytes, kGovernmentCrimePenalties + 2 * k);
    }
    government.initial_record = Record_ReadI16(bytes, 20);
    for (std::uint64_t k = 0; k < government.jamming_percents.size(); ++k) {
        government.jamming_percents[k] =
            std::clamp<std::int16_t>(Record_ReadI16(bytes, kGovernmentJamming + 2 * k), 0, 100);
    }
    // Never below one percent, whatever the data lists.
    government.max_odds = std::max(Record_ReadScaled(bytes, 22, 0.01f), 0.01f);
    if (size >= 50) {
        const std::int16_t listed = Record_ReadI16(bytes, 48);
        if (listed > 0) {
            government.factor_48 = static_cast<float>(listed) * 0.01f;
        }
    }
    government.value_84 = Bytes_ReadBeI32(bytes, 84);
    government.value_88 = Bytes_ReadBeI32(bytes, 88);
    government.colour = ReadRgbBytes(bytes, 165);
    government.colour2 = ReadRgbBytes(bytes, 169);
    return government;
}

FleetDef FleetDef_Parse(ByteSpan bytes) {
    const std::uint64_t size = bytes.size();
    FleetDef fleet;
    fleet.lead_class = Record_SlotOfId(Record_ReadI16(bytes, 0));
    if (size > 27) {
        fleet.government = Record_SlotOfId(Record_ReadI16(bytes, 26));
    }
    for (std::uint64_t k = 0; k < fleet.escort_classes.size(); ++k) {
        fleet.escort_classes[k] = Record_SlotOfId(Record_ReadI16(bytes, kFleetEscortClasses + 2 * k));
        // An escort without a class brings no ships, whatever counts the data lists for it.
        if (fleet.escort_classes[k] >= 0) {
            fleet.escort_min[k] = Record_ReadI16(bytes, kFleetEscortMin + 2 * k);
            fleet.escort_max[k] = Record_ReadI16(bytes, kFleetEscortMax + 2 * k);
        }
    }
    if (size >= 30) {
        fleet.value_28 = Record_ReadI16(bytes, 28);
    }
    if (size >= 288) {
        fleet.value_286 = Record_ReadI16(bytes, 286);
    }
    fleet.text_30 = Resource_ReadCString(bytes, 30);
    if (size >= 290) {
        fleet.value_288 = Record_ReadI16(bytes, 288);
    }
    return fleet;
}

DudeDef DudeDef_Parse(ByteSpan bytes, const ScenarioTables& tables) {
    DudeDef dude;
    // A short dude stays unloaded, so that missions naming it are reported.
    if (bytes.size() < kDudeMinimumSize) {
        return dude;
    }
    dude.loaded = true;
    dude.value_0 = Record_ReadI16(bytes, 0);
    // Values outside the government ids are kept as listed; their users tell them apart.
    const std::int16_t government = Record_ReadI16(bytes, 2);
    dude.government =
        IsGovernmentId(government) ? static_cast<std::int16_t>(government - kFirstScenarioId) : government;
    for (std::uint64_t k = 0; k < dude.ship_classes.size(); ++k) {
        // Values outside the ship-class ids are kept as listed, 0 included.
        const std::int16_t id = Record_ReadI16(bytes, kDudeShipClasses + 2 * k);
        dude.ship_classes[k] = IsShipClassId(id) ? UsableShipClassSlot(tables, id) : id;
        dude.probabilities[k] = Record_ReadI16(bytes, kDudeProbabilities + 2 * k);
    }
    dude.value_4 = Record_ReadI16(bytes, 4);
    dude.value_6 = Record_ReadI16(bytes, 6);
    return dude;
}

Personality Personality_Parse(ByteSpan bytes, const ScenarioTables& tables) {
    Personality personality;
    if (bytes.size() < kPersonalityMinimumSize) {
        return personality;
    }
    personality.loaded = true;
    personality.value_fixed_1 = 1;
    personality.value_0 = Record_ReadI16(bytes, 0);
    const std::int16_t government = Record_ReadI16(bytes, 2);
    personality.government =
        IsGovernmentId(government) ? static_cast<std::int16_t>(government - kFirstScenarioId) : std::int16_t{-1};
    personality.value_4 = Record_ReadI16(bytes, 4);
    personality.value_6 = Record_ReadI16(bytes, 6);
    personality.value_8 = Record_ReadI16(bytes, 8);
    // A class outside the ship-class ids falls back to the first class, not to none: a personality
    // always flies something.
    const std::int16_t ship_id = Record_ReadI16(bytes, 10);
    personality.ship_class = IsShipClassId(ship_id) ? UsableShipClassSlot(tables, ship_id) : std::int16_t{0};
    for (std::uint64_t k = 0; k < 4; ++k) {
        const std::int16_t weapon_id = Record_ReadI16(bytes, kPersonalityWeapons + 2 * k);
        if (weapon_id < kFirstScenarioId || weapon_id >= kFirstScenarioId + static_cast<int>(kWeaponSlots)) {
            continue;
        }
        // A weapon listed twice keeps the later entry.
        const auto slot = static_cast<std::size_t>(weapon_id - kFirstScenarioId);
        personality.weapon_counts[slot] = Record_ReadI16(bytes, kPersonalityWeaponCounts + 2 * k);
        personality.weapon_ammo[slot] = Record_ReadI16(bytes, kPersonalityWeaponAmmo + 2 * k);
    }
    personality.flags = Bytes_ReadBeI32(bytes, 36);
    personality.factor_40 = static_cast<float>(Record_ReadI16(bytes, 40)) / 100.0f;
    personality.value_42 = IdOrNone(Record_ReadI16(bytes, 42));
    personality.value_44 = Record_ReadI16(bytes, 44);
    personality.value_46 = Record_ReadI16(bytes, 46);
    personality.index_48 = Record_SlotOfId(Record_ReadI16(bytes, 48));
    personality.value_50 = Record_ReadI16(bytes, 50);
    personality.value_382 = Record_ReadI16(bytes, 382);
    personality.text_52 = Resource_ReadCStringBefore(bytes, 52, 307);
    personality.hail_value_308 = Record_ReadI16(bytes, 308);
    personality.hail_percent_312 = Record_ReadI16(bytes, 312);
    personality.hail_value_310 = Record_ReadI16(bytes, 310);
    if (personality.hail_value_308 > 0) {
        personality.hail_percent_312 = std::clamp<std::int16_t>(personality.hail_percent_312, 0, 100);
        personality.hail_value_310 = std::max<std::int16_t>(personality.hail_value_310, 0);
    } else {
        // Without a hail value the personality has nothing to say; its other hail fields go too.
        personality.hail_value_308 = -1;
        personality.hail_percent_312 = 0;
        personality.hail_value_310 = 0;
    }
    personality.colour_5bit = FiveBitColour(Bytes_ReadBe32(bytes, 378));
    personality.text_314 = Resource_ReadCStringBefore(bytes, 314, 377);
    return personality;
}

}  // namespace game
