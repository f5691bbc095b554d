// Mission and dude record writers.
#include "kit/mission_writers.hpp"

namespace kit {

namespace {

constexpr game::ResType kMissionType = game::FourCC(0x6D, 0x95, 0x73, 0x6E);  // mïsn
constexpr game::ResType kDudeType = game::FourCC(0x64, 0x9F, 0x64, 0x65);     // düde

}  // namespace

MissionWriter::MissionWriter(std::size_t length) : record_(kMissionType, length) {}
game::ResType MissionWriter::Type() {
    return kMissionType;
}

MissionWriter& MissionWriter::TravelLocator(std::int16_t value) {
    record_.I16(12, value);
    return *this;
}
MissionWriter& MissionWriter::ReturnLocator(std::int16_t value) {
    record_.I16(14, value);
    return *this;
}
MissionWriter& MissionWriter::ShipGroup(std::int16_t dude_id, std::int16_t count) {
    record_.I16(36, dude_id).I16(32, count);
    return *this;
}
MissionWriter& MissionWriter::SecondShipGroup(std::int16_t dude_id, std::int16_t count) {
    record_.I16(74, dude_id).I16(72, count);
    return *this;
}

DudeWriter::DudeWriter(std::size_t length) : record_(kDudeType, length) {}
game::ResType DudeWriter::Type() {
    return kDudeType;
}

DudeWriter& DudeWriter::Government(std::int16_t id) {
    record_.I16(2, id);
    return *this;
}
DudeWriter& DudeWriter::ShipClass(std::size_t index, std::int16_t ship_id, std::int16_t probability) {
    record_.I16(8 + 2 * index, ship_id).I16(40 + 2 * index, probability);
    return *this;
}

}  // namespace kit
