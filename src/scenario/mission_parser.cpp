// The "mïsn" format. So far only the fields the loader's reference checks need are read: the two
// stellar locators and the two ship groups (dude id and ship count).
#include "scenario/record_parsers.hpp"

namespace game {

namespace {

std::int16_t ReadI16(ByteSpan bytes, std::uint64_t offset) {
    return static_cast<std::int16_t>(Resource_ReadBe16(bytes, offset));
}

}  // namespace

MissionDef MissionDef_Parse(ByteSpan bytes) {
    MissionDef mission;
    mission.travel_locator = ReadI16(bytes, 12);
    mission.return_locator = ReadI16(bytes, 14);
    mission.ship_count = ReadI16(bytes, 32);
    mission.ship_dude = ReadI16(bytes, 36);
    mission.value_36 = mission.ship_dude;
    mission.second_ship_count = ReadI16(bytes, 72);
    mission.second_ship_dude = ReadI16(bytes, 74);
    return mission;
}

}  // namespace game
