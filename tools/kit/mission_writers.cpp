// Mission and dude record writers.
#include "kit/mission_writers.hpp"

namespace kit {

namespace {

// Builds the binary body of two record kinds by storing each value at a fixed byte offset in a
// RecordWriter created at the caller's length. Every setter returns its own writer, so calls
// chain, and since no offset depends on an earlier call their order is free. Fields without a
// setter are reached through Raw(), and Build() hands back the bytes. Type() gives the resource
// type the record is created under.
constexpr game::ResType kMissionType = game::FourCC(0x6D, 0x95, 0x73, 0x6E);  // mïsn
// 0x9F is ü in Mac Roman. The code is spelled in bytes because the letter takes two bytes in
// UTF-8, which would make five in all.
constexpr game::ResType kDudeType = game::FourCC(0x64, 0x9F, 0x64, 0x65);     // düde

// Starts of the six script texts. The first five lie 255 bytes apart, so slot 4 ends at 1367 + 255
// = 1622, where RequireBits begins; the sixth resumes at 1632, after those eight bytes and the two
// of Value1630.
constexpr std::size_t kMissionScriptOffsets[6] = {347, 602, 857, 1112, 1367, 1632};

}  // namespace

// The highest named field is the 16-bit one at 1952, so a length that holds them all is at least
// 1954.
MissionWriter::MissionWriter(std::size_t length) : record_(kMissionType, length) {}
game::ResType MissionWriter::Type() {
    return kMissionType;
}

MissionWriter& MissionWriter::OfferStellar(std::int16_t value) {
    record_.I16(0, value);
    return *this;
}
MissionWriter& MissionWriter::Value4(std::int16_t value) {
    record_.I16(4, value);
    return *this;
}
MissionWriter& MissionWriter::AvailabilityRules(std::int16_t record, std::int16_t rating, std::int16_t random) {
    record_.I16(6, record).I16(8, rating).I16(10, random);
    return *this;
}
MissionWriter& MissionWriter::ShipType(std::int16_t value) {
    record_.I16(90, value);
    return *this;
}
MissionWriter& MissionWriter::TravelLocator(std::int16_t value) {
    record_.I16(12, value);
    return *this;
}
MissionWriter& MissionWriter::ReturnLocator(std::int16_t value) {
    record_.I16(14, value);
    return *this;
}
MissionWriter& MissionWriter::Cargo(std::int16_t type, std::int16_t quantity) {
    record_.I16(16, type).I16(18, quantity);
    return *this;
}
MissionWriter& MissionWriter::CargoModes(std::int16_t pickup, std::int16_t drop_off) {
    record_.I16(20, pickup).I16(22, drop_off);
    return *this;
}
MissionWriter& MissionWriter::ScanMask(std::int16_t value) {
    record_.I16(24, value);
    return *this;
}
MissionWriter& MissionWriter::Pay(std::int32_t value) {
    record_.I32(28, value);
    return *this;
}
// The arguments are not in stored order: the count comes first at 32, ShipSystem's field sits
// between at 34, and the dude id follows at 36.
MissionWriter& MissionWriter::ShipGroup(std::int16_t dude_id, std::int16_t count) {
    record_.I16(36, dude_id).I16(32, count);
    return *this;
}
MissionWriter& MissionWriter::ShipSystem(std::int16_t value) {
    record_.I16(34, value);
    return *this;
}
// Offset 42 is skipped here because it holds the names list id that ShipNameLists writes.
MissionWriter& MissionWriter::ShipOrders(std::int16_t goal, std::int16_t behavior, std::int16_t start) {
    record_.I16(38, goal).I16(40, behavior).I16(44, start);
    return *this;
}
MissionWriter& MissionWriter::TimeLimit(std::int16_t days) {
    record_.I16(64, days);
    return *this;
}
MissionWriter& MissionWriter::CanAbort(std::uint16_t value) {
    record_.U16(66, value);
    return *this;
}
// Stored as count, dude id, system (72, 74, 76), unlike the first group's count, system, dude id,
// so the two layouts can't share offsets by a shift.
MissionWriter& MissionWriter::SecondShipGroup(std::int16_t dude_id, std::int16_t count) {
    record_.I16(74, dude_id).I16(72, count);
    return *this;
}
MissionWriter& MissionWriter::Flags(std::int16_t primary, std::int16_t secondary) {
    record_.I16(80, primary).I16(82, secondary);
    return *this;
}
MissionWriter& MissionWriter::ShipNameLists(std::int16_t names_list_id, std::int16_t subtitles_list_id) {
    record_.I16(42, names_list_id).I16(50, subtitles_list_id);
    return *this;
}
MissionWriter& MissionWriter::CompletionGovernment(std::int16_t government_id, std::int16_t record_change) {
    record_.I16(46, government_id).I16(48, record_change);
    return *this;
}
MissionWriter& MissionWriter::SecondShipSystem(std::int16_t value) {
    record_.I16(76, value);
    return *this;
}
MissionWriter& MissionWriter::BriefingText(std::int16_t id) {
    record_.I16(52, id);
    return *this;
}
MissionWriter& MissionWriter::QuickBriefingText(std::int16_t id) {
    record_.I16(54, id);
    return *this;
}
MissionWriter& MissionWriter::CargoTexts(std::int16_t loaded, std::int16_t dropped) {
    record_.I16(56, loaded).I16(58, dropped);
    return *this;
}
MissionWriter& MissionWriter::CompletionText(std::int16_t id) {
    record_.I16(60, id);
    return *this;
}
MissionWriter& MissionWriter::FailureText(std::int16_t id) {
    record_.I16(62, id);
    return *this;
}
MissionWriter& MissionWriter::ShipDoneText(std::int16_t id) {
    record_.I16(68, id);
    return *this;
}
MissionWriter& MissionWriter::RefusalText(std::int16_t id) {
    record_.I16(88, id);
    return *this;
}
// The text's slot runs from 92 up to the first script at 347, which is 255 bytes.
MissionWriter& MissionWriter::AvailabilityTest(std::string_view text) {
    record_.Text(92, text);
    return *this;
}
// The index goes straight into the six-entry table, so it must be 0..5; index 5 writes at 1632.
MissionWriter& MissionWriter::Script(std::size_t index, std::string_view text) {
    record_.Text(kMissionScriptOffsets[index], text);
    return *this;
}
MissionWriter& MissionWriter::RequireBits(std::int32_t high, std::int32_t low) {
    record_.I32(1622, high).I32(1626, low);
    return *this;
}
MissionWriter& MissionWriter::Value1630(std::int16_t value) {
    record_.I16(1630, value);
    return *this;
}
MissionWriter& MissionWriter::Value1952(std::int16_t value) {
    record_.I16(1952, value);
    return *this;
}

DudeWriter::DudeWriter(std::size_t length) : record_(kDudeType, length) {}
game::ResType DudeWriter::Type() {
    return kDudeType;
}

DudeWriter& DudeWriter::Value0(std::int16_t value) {
    record_.I16(0, value);
    return *this;
}
DudeWriter& DudeWriter::Government(std::int16_t id) {
    record_.I16(2, id);
    return *this;
}
DudeWriter& DudeWriter::Values4And6(std::int16_t value_4, std::int16_t value_6) {
    record_.I16(4, value_4).I16(6, value_6);
    return *this;
}
DudeWriter& DudeWriter::ShipClass(std::size_t index, std::int16_t ship_id, std::int16_t probability) {
    // Two parallel arrays of sixteen 16-bit values, ids from 8 and probabilities from 40. Index 15
    // writes at 38 and 70; index 16 would put its id at 40, over the first probability.
    record_.I16(8 + 2 * index, ship_id).I16(40 + 2 * index, probability);
    return *this;
}

}  // namespace kit
