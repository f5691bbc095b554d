// The "mïsn" format: the mission template's fields, and a raw copy of its first bytes from which
// the missions code takes the event scripts and the other long strings. Big-endian; a 16-bit
// field past the end reads 0, so a short mission keeps only the defaults of the fields read above
// a size.
#include <algorithm>
#include <cstdint>

#include "core/byte_reader.hpp"
#include "scenario/record_fields.hpp"
#include "scenario/record_parsers.hpp"
#include "scenario/resource_text.hpp"

namespace game {

MissionDef MissionDef_Parse(ByteSpan bytes) {
    const std::uint64_t size = bytes.size();
    MissionDef mission;
    const std::size_t raw_size = std::min<std::size_t>(bytes.size(), kMissionRawSize);
    std::copy_n(bytes.begin(), raw_size, mission.raw.begin());

    mission.offer_stellar = Record_ReadI16(bytes, 0);
    mission.value_4 = Record_ReadI16(bytes, 4);
    mission.value_6 = Record_ReadI16(bytes, 6);
    mission.value_8 = Record_ReadI16(bytes, 8);
    mission.value_10 = Record_ReadI16(bytes, 10);
    mission.travel_locator = Record_ReadI16(bytes, 12);
    mission.return_locator = Record_ReadI16(bytes, 14);
    mission.cargo_quantity = Record_ReadI16(bytes, 18);
    mission.cargo_type = Record_ReadI16(bytes, 16);
    mission.value_90 = Record_ReadI16(bytes, 90);
    // Offsets 34 and 36 each feed two fields: the missions code reads them under either name.
    mission.value_36 = Record_ReadI16(bytes, 36);
    mission.ship_dude = Record_ReadI16(bytes, 36);
    mission.value_34 = Record_ReadI16(bytes, 34);
    mission.pickup_mode = Record_ReadI16(bytes, 20);
    mission.drop_off_mode = Record_ReadI16(bytes, 22);
    mission.scan_mask = Record_ReadI16(bytes, 24);
    mission.time_limit = Record_ReadI16(bytes, 64);
    if (size >= 1632) {
        mission.value_1630 = Record_ReadI16(bytes, 1630);
    }
    mission.pay = Bytes_ReadBeI32(bytes, 28);
    mission.value_80 = Record_ReadI16(bytes, 80);
    mission.value_82 = Record_ReadI16(bytes, 82);
    mission.flags_primary = Record_ReadI16(bytes, 80);
    mission.flags_secondary = Record_ReadI16(bytes, 82);
    mission.ship_count = Record_ReadI16(bytes, 32);
    mission.ship_system = Record_ReadI16(bytes, 34);
    mission.ship_goal = Record_ReadI16(bytes, 38);
    mission.ship_behavior = Record_ReadI16(bytes, 40);
    mission.ship_start = Record_ReadI16(bytes, 44);
    mission.value_46 = Record_ReadI16(bytes, 46);
    mission.value_48 = Record_ReadI16(bytes, 48);
    mission.value_42 = Record_ReadI16(bytes, 42);
    mission.value_50 = Record_ReadI16(bytes, 50);
    mission.second_ship_count = Record_ReadI16(bytes, 72);
    mission.second_ship_dude = Record_ReadI16(bytes, 74);
    mission.value_76 = Record_ReadI16(bytes, 76);
    // Any non-zero word allows aborting, not only 1.
    mission.can_abort = Resource_ReadBe16(bytes, 66) != 0;
    mission.value_52_copy = Record_ReadI16(bytes, 52);
    mission.value_52 = Record_ReadI16(bytes, 52);
    mission.value_54 = Record_ReadI16(bytes, 54);
    mission.cargo_loaded_text = Record_ReadI16(bytes, 56);
    mission.cargo_dropped_text = Record_ReadI16(bytes, 58);
    mission.value_60 = Record_ReadI16(bytes, 60);
    mission.value_62 = Record_ReadI16(bytes, 62);
    mission.value_68 = Record_ReadI16(bytes, 68);
    mission.value_88 = Record_ReadI16(bytes, 88);
    // Runs to its NUL or the end of the resource; the expression evaluator bounds what it reads.
    mission.availability_test = Resource_ReadCString(bytes, 92);
    if (size > 1625) {
        mission.require_bits_high = Bytes_ReadBeI32(bytes, 1622);
    }
    if (size >= 1630) {
        mission.require_bits_low = Bytes_ReadBeI32(bytes, 1626);
    }
    if (size > 1953) {
        mission.value_1952 = Record_ReadI16(bytes, 1952);
    }

    // Clamped after every read, so a short mission gets them too.
    // -32000 and below keep meaning "never offered"; the other negative codes mean anywhere.
    if (mission.offer_stellar > -32000 && mission.offer_stellar < -1) {
        mission.offer_stellar = -1;
    }
    mission.value_4 = std::max<std::int16_t>(mission.value_4, 0);
    return mission;
}

}  // namespace game
