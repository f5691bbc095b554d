// Timed events, disasters, junk, ranks, asteroid types and impact effects: the "crön", "öops",
// "jünk", "ränk", "röid" and "bööm" formats. All big-endian; a 16-bit field past the end reads 0,
// so only the fields read above a size keep their defaults in a short resource. A text "from A to
// B" stops at its first NUL, at B or at the end of the resource.
#include <algorithm>
#include <cstdint>

#include "core/byte_reader.hpp"
#include "scenario/record_fields.hpp"
#include "scenario/record_parsers.hpp"
#include "scenario/resource_text.hpp"

namespace game {

namespace {

constexpr std::uint64_t kCronBits = 790;
constexpr std::uint64_t kCronIndexes = 806;
constexpr std::uint64_t kCronValues = 814;

constexpr std::int16_t kLastCommodity = 5;

constexpr std::uint64_t kJunkSoldAt = 0;
constexpr std::uint64_t kJunkBoughtAt = 16;

constexpr std::size_t kAsteroidMinimumSize = 24;
// röid 4 keeps 0..6 and 1000..1127; anything else means none.
constexpr std::uint16_t kAsteroidLastSmallCode = 6;
constexpr std::uint16_t kAsteroidFirstId = 1000;
constexpr std::uint16_t kAsteroidLastId = 1127;
constexpr std::uint16_t kAsteroidNone = 0xFFFF;

// röid 14 and 16: a slot of the 16 asteroid types, named by id (128..143) or directly (0..15).
std::int16_t AsteroidTypeIndex(std::uint16_t value) {
    if (value >= 128 && value < 128 + kAsteroidTypeSlotsRead) {
        return static_cast<std::int16_t>(value - 128);
    }
    if (value < kAsteroidTypeSlotsRead) {
        return static_cast<std::int16_t>(value);
    }
    return -1;
}

// röid 20: 0..63 or 1000..1063; anything above or between means none.
std::int16_t AsteroidValue20(std::int16_t value) {
    if (value > 1063 || (value >= 64 && value <= 999)) {
        return -1;
    }
    return value;
}

}  // namespace

CronEvent CronEvent_Parse(ByteSpan bytes) {
    const std::uint64_t size = bytes.size();
    CronEvent cron;
    cron.first_day = Record_ReadI16(bytes, 0);
    cron.first_month = Record_ReadI16(bytes, 2);
    cron.first_year = Record_ReadI16(bytes, 4);
    cron.last_day = Record_ReadI16(bytes, 6);
    cron.last_month = Record_ReadI16(bytes, 8);
    cron.last_year = Record_ReadI16(bytes, 10);
    cron.start_chance = Record_ReadI16(bytes, 12);
    cron.duration = Record_ReadI16(bytes, 14);
    cron.start_delay = Record_ReadI16(bytes, 16);
    cron.hold_off = Record_ReadI16(bytes, 18);
    cron.flags = Record_ReadI16(bytes, 22);
    if (size > 24) {
        cron.enable_test = Resource_ReadCStringBefore(bytes, 24, 279);
    }
    if (size >= 280) {
        cron.on_start = Resource_ReadCStringBefore(bytes, 279, 534);
    }
    if (size > 534) {
        cron.on_end = Resource_ReadCStringBefore(bytes, 534, 789);
    }
    for (std::uint64_t k = 0; k < cron.bits.size(); ++k) {
        cron.bits[k] = Bytes_ReadBeI32(bytes, kCronBits + 4 * k);
    }
    for (std::uint64_t k = 0; k < cron.indexes.size(); ++k) {
        const std::uint64_t index_offset = kCronIndexes + 2 * k;
        if (Record_Reaches(bytes, index_offset)) {
            cron.indexes[k] = Record_SlotOfId(Record_ReadI16(bytes, index_offset));
        }
        // An unread value reads 0 like any absent field; only an unread index keeps its -1.
        const std::uint64_t value_offset = kCronValues + 2 * k;
        cron.values[k] =
            Record_Reaches(bytes, value_offset) ? std::max<std::int16_t>(Record_ReadI16(bytes, value_offset), -1) : 0;
    }
    cron.value_20 = Record_ReadI16(bytes, 20);
    return cron;
}

Disaster Disaster_Parse(ByteSpan bytes) {
    Disaster disaster;
    disaster.stellar = Record_ReadI16(bytes, 0);
    const std::int16_t commodity = Record_ReadI16(bytes, 2);
    disaster.commodity = commodity < 0 ? std::int16_t{-1} : std::min(commodity, kLastCommodity);
    disaster.value_4 = Record_ReadI16(bytes, 4);
    disaster.duration_days = Record_ReadI16(bytes, 6);
    disaster.daily_chance = Record_ReadI16(bytes, 8);
    disaster.activation_test = Resource_ReadCStringBefore(bytes, 10, 265);
    return disaster;
}

JunkDef JunkDef_Parse(ByteSpan bytes) {
    JunkDef junk;
    for (std::uint64_t k = 0; k < junk.sold_at.size(); ++k) {
        const std::uint64_t sold_offset = kJunkSoldAt + 2 * k;
        if (Record_Reaches(bytes, sold_offset)) {
            // Only the first place is stored as a stellar slot; the others stay ids.
            const std::int16_t id = Record_ReadI16(bytes, sold_offset);
            junk.sold_at[k] = k == 0 ? Record_SlotOfId(id) : id;
        }
        const std::uint64_t bought_offset = kJunkBoughtAt + 2 * k;
        if (Record_Reaches(bytes, bought_offset)) {
            junk.bought_at[k] = Record_ReadI16(bytes, bought_offset);
        }
    }
    junk.value_32 = std::max<std::int16_t>(Record_ReadI16(bytes, 32), 0);
    junk.value_34 = Record_ReadI16(bytes, 34);
    junk.value_36 = Record_ReadI16(bytes, 36);
    // The four texts overlap in the resource; each ends at its own NUL.
    junk.text_38 = Resource_ReadCStringBefore(bytes, 38, 293);
    junk.text_102 = Resource_ReadCStringBefore(bytes, 102, 357);
    junk.text_166 = Resource_ReadCStringBefore(bytes, 166, 421);
    junk.text_421 = Resource_ReadCStringBefore(bytes, 421, 676);
    return junk;
}

Rank Rank_Parse(ByteSpan bytes) {
    Rank rank;
    rank.weight = Record_ReadI16(bytes, 0);
    rank.government = Record_SlotOfId(Record_ReadI16(bytes, 2));
    const std::int16_t price_percent = Record_ReadI16(bytes, 4);
    rank.price_percent = price_percent > 0 ? price_percent : std::int16_t{100};
    rank.salary = Bytes_ReadBeI32(bytes, 6);
    rank.salary_ceiling = Bytes_ReadBeI32(bytes, 10);
    rank.contribute_bits = {Bytes_ReadBeI32(bytes, 14), Bytes_ReadBeI32(bytes, 18)};
    rank.flags = Record_ReadI16(bytes, 22);
    rank.title = Resource_ReadCStringBefore(bytes, 24, 88);
    rank.second_title = Resource_ReadCStringBefore(bytes, 88, 152);
    return rank;
}

AsteroidType AsteroidType_Parse(ByteSpan bytes) {
    AsteroidType asteroid;
    if (bytes.size() < kAsteroidMinimumSize) {
        return asteroid;
    }
    asteroid.loaded = true;
    asteroid.value_0 = Record_ReadI16(bytes, 0);
    asteroid.value_6 = Record_ReadI16(bytes, 6);
    asteroid.value_4 = Resource_ReadBe16(bytes, 4);
    const bool unusable = asteroid.value_4 > kAsteroidLastId ||
                          (asteroid.value_4 > kAsteroidLastSmallCode && asteroid.value_4 < kAsteroidFirstId);
    // The two travel together: one out of range drops both.
    if (asteroid.value_6 < 0 || unusable) {
        asteroid.value_6 = 0;
        asteroid.value_4 = kAsteroidNone;
    }
    // Every field below lies inside the minimum size, so none needs a size test of its own.
    asteroid.index_14 = AsteroidTypeIndex(Resource_ReadBe16(bytes, 14));
    asteroid.index_16 = AsteroidTypeIndex(Resource_ReadBe16(bytes, 16));
    asteroid.value_18 = std::max<std::int16_t>(Record_ReadI16(bytes, 18), 0);
    asteroid.value_8 = std::max<std::int16_t>(Record_ReadI16(bytes, 8), 0);
    asteroid.value_22 = Record_ReadI16(bytes, 22);
    asteroid.value_20 = AsteroidValue20(Record_ReadI16(bytes, 20));
    asteroid.factor_2 = Record_ReadScaled(bytes, 2, 0.01f);
    asteroid.colour = Bytes_ReadBe32(bytes, 10) & 0xFFFFFFu;
    return asteroid;
}

ImpactEffect ImpactEffect_Parse(ByteSpan bytes) {
    // A found effect too short for its factor is all zeros, unlike a missing one, which keeps the
    // table's defaults (the loader leaves its entry alone).
    if (bytes.size() < 2) {
        return {0.0f, 0, 0};
    }
    ImpactEffect effect;
    effect.factor = Record_ReadScaled(bytes, 0, 0.01f);
    effect.value_2 = Record_ReadI16(bytes, 2);
    effect.value_4 = Record_ReadI16(bytes, 4);
    return effect;
}

}  // namespace game
