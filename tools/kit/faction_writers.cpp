// Government, fleet and personality record writers.
#include "kit/faction_writers.hpp"

namespace kit {

namespace {

// Fills government, fleet and personality records, with one writer class for each resource type.
// The constructors hand the type code and a length to a record writer, and the setters then store
// values at fixed offsets and return the writer so that calls can be chained. Setters for separate
// fields can run in any order, and a repeated call writes to the same place. Indexes are not
// checked here, and many arrays sit directly against the next field, so an index that is too large
// lands in a neighbour.
constexpr game::ResType kGovernmentType = game::FourCC(0x67, game::kMacOUmlaut, 0x76, 0x74);   // gövt
constexpr game::ResType kFleetType = game::FourCC(0x66, 0x6C, game::kMacEUmlaut, 0x74);        // flët
constexpr game::ResType kPersonalityType = game::FourCC(0x70, game::kMacEUmlaut, 0x72, 0x73);  // përs

}  // namespace

// --- gövt ---

GovernmentWriter::GovernmentWriter(std::size_t length) : record_(kGovernmentType, length) {}
game::ResType GovernmentWriter::Type() {
    return kGovernmentType;
}

GovernmentWriter& GovernmentWriter::VoiceCode(std::uint16_t value) {
    record_.U16(0, value);
    return *this;
}
GovernmentWriter& GovernmentWriter::Flags(std::uint16_t primary, std::uint16_t secondary) {
    record_.U16(2, primary).U16(4, secondary);
    return *this;
}
GovernmentWriter& GovernmentWriter::ScanFine(std::int16_t value) {
    record_.I16(6, value);
    return *this;
}
GovernmentWriter& GovernmentWriter::CrimeTolerance(std::int16_t value) {
    record_.I16(8, value);
    return *this;
}
// Two-byte entries from 10, with room for five before the initial record at 20: index 4 lands at
// 18.
GovernmentWriter& GovernmentWriter::CrimePenalty(std::size_t index, std::int16_t value) {
    record_.I16(10 + 2 * index, value);
    return *this;
}
GovernmentWriter& GovernmentWriter::InitialRecord(std::int16_t value) {
    record_.I16(20, value);
    return *this;
}
GovernmentWriter& GovernmentWriter::MaxOdds(std::int16_t percent) {
    record_.I16(22, percent);
    return *this;
}
// Four slots from 24 to 31. Index 4 would land at 32, which is the first ally id.
GovernmentWriter& GovernmentWriter::ClassId(std::size_t index, std::int16_t value) {
    record_.I16(24 + 2 * index, value);
    return *this;
}
// Four slots again, ending where the enemy ids begin at 40.
GovernmentWriter& GovernmentWriter::AllyId(std::size_t index, std::int16_t value) {
    record_.I16(32 + 2 * index, value);
    return *this;
}
// Index 3 lands at 46, the last slot before the separate value at 48.
GovernmentWriter& GovernmentWriter::EnemyId(std::size_t index, std::int16_t value) {
    record_.I16(40 + 2 * index, value);
    return *this;
}
GovernmentWriter& GovernmentWriter::Value48(std::int16_t percent) {
    record_.I16(48, percent);
    return *this;
}
GovernmentWriter& GovernmentWriter::ScanMask(std::int16_t value) {
    record_.I16(50, value);
    return *this;
}
// There are 16 bytes before the next text at 68. No width is passed along, so the caller has to
// keep the text within that room.
GovernmentWriter& GovernmentWriter::Text52(std::string_view text) {
    record_.Text(52, text);
    return *this;
}
// Also 16 bytes of room, up to the 32-bit value at 84.
GovernmentWriter& GovernmentWriter::Text68(std::string_view text) {
    record_.Text(68, text);
    return *this;
}
GovernmentWriter& GovernmentWriter::Value84(std::int32_t value) {
    record_.I32(84, value);
    return *this;
}
GovernmentWriter& GovernmentWriter::Value88(std::int32_t value) {
    record_.I32(88, value);
    return *this;
}
// Four slots from 92; index 4 would land on the text at 100.
GovernmentWriter& GovernmentWriter::Jamming(std::size_t index, std::int16_t percent) {
    record_.I16(92 + 2 * index, percent);
    return *this;
}
GovernmentWriter& GovernmentWriter::Text100(std::string_view text) {
    record_.Text(100, text);
    return *this;
}
// Three single bytes at 165 to 167. The byte at 164 is not touched here, so it keeps whatever the
// record already holds.
GovernmentWriter& GovernmentWriter::Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    record_.U8(165, red).U8(166, green).U8(167, blue);
    return *this;
}
// The same shape four bytes further on, this time leaving 168 alone.
GovernmentWriter& GovernmentWriter::Colour2(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    record_.U8(169, red).U8(170, green).U8(171, blue);
    return *this;
}
GovernmentWriter& GovernmentWriter::InterfaceId(std::int16_t value) {
    record_.I16(172, value);
    return *this;
}
GovernmentWriter& GovernmentWriter::Value174(std::int16_t value) {
    record_.I16(174, value);
    return *this;
}

// --- flët ---

FleetWriter::FleetWriter(std::size_t length) : record_(kFleetType, length) {}
game::ResType FleetWriter::Type() {
    return kFleetType;
}

FleetWriter& FleetWriter::LeadClass(std::int16_t ship_id) {
    record_.I16(0, ship_id);
    return *this;
}
// One escort is spread over three parallel arrays of four: index 1 writes its ship id at 4, its
// minimum at 12 and its maximum at 20. Index 4 would overwrite the first minimum at 10 and the
// government at 26.
FleetWriter& FleetWriter::Escort(std::size_t index, std::int16_t ship_id, std::int16_t min, std::int16_t max) {
    record_.I16(2 + 2 * index, ship_id).I16(10 + 2 * index, min).I16(18 + 2 * index, max);
    return *this;
}
FleetWriter& FleetWriter::Government(std::int16_t id) {
    record_.I16(26, id);
    return *this;
}
FleetWriter& FleetWriter::Value28(std::int16_t value) {
    record_.I16(28, value);
    return *this;
}
// The next field starts at 286, which leaves 256 bytes for this text.
FleetWriter& FleetWriter::Text30(std::string_view text) {
    record_.Text(30, text);
    return *this;
}
FleetWriter& FleetWriter::Value286(std::int16_t value) {
    record_.I16(286, value);
    return *this;
}
FleetWriter& FleetWriter::Value288(std::int16_t value) {
    record_.I16(288, value);
    return *this;
}

// --- përs ---

PersonalityWriter::PersonalityWriter(std::size_t length) : record_(kPersonalityType, length) {}
game::ResType PersonalityWriter::Type() {
    return kPersonalityType;
}

PersonalityWriter& PersonalityWriter::Value0(std::int16_t value) {
    record_.I16(0, value);
    return *this;
}
PersonalityWriter& PersonalityWriter::Government(std::int16_t id) {
    record_.I16(2, id);
    return *this;
}
PersonalityWriter& PersonalityWriter::Values4To8(std::int16_t value_4, std::int16_t value_6, std::int16_t value_8) {
    record_.I16(4, value_4).I16(6, value_6).I16(8, value_8);
    return *this;
}
PersonalityWriter& PersonalityWriter::ShipClass(std::int16_t ship_id) {
    record_.I16(10, ship_id);
    return *this;
}
// Three parallel arrays of four, as with fleet escorts: index 3 writes at 18, 26 and 34. Index 4
// would put its ammunition at 36, inside the flags.
PersonalityWriter& PersonalityWriter::Weapon(std::size_t index, std::int16_t weapon_id, std::int16_t count,
                                             std::int16_t ammunition) {
    record_.I16(12 + 2 * index, weapon_id).I16(20 + 2 * index, count).I16(28 + 2 * index, ammunition);
    return *this;
}
// One 32-bit value filling 36 to 39, unlike the government's two separate 16-bit flag words.
PersonalityWriter& PersonalityWriter::Flags(std::int32_t value) {
    record_.I32(36, value);
    return *this;
}
// Stored as passed, with no scaling here, so a factor of 1.5 has to arrive as 150.
PersonalityWriter& PersonalityWriter::Factor40(std::int16_t hundredths) {
    record_.I16(40, hundredths);
    return *this;
}
PersonalityWriter& PersonalityWriter::Value42(std::int16_t value) {
    record_.I16(42, value);
    return *this;
}
PersonalityWriter& PersonalityWriter::Values44And46(std::int16_t value_44, std::int16_t value_46) {
    record_.I16(44, value_44).I16(46, value_46);
    return *this;
}
PersonalityWriter& PersonalityWriter::Index48(std::int16_t id) {
    record_.I16(48, id);
    return *this;
}
PersonalityWriter& PersonalityWriter::Value50(std::int16_t value) {
    record_.I16(50, value);
    return *this;
}
// Has 256 bytes before the first hail value at 308.
PersonalityWriter& PersonalityWriter::Text52(std::string_view text) {
    record_.Text(52, text);
    return *this;
}
// Three adjacent 16-bit values that end exactly where the text at 314 begins.
PersonalityWriter& PersonalityWriter::Hail(std::int16_t value_308, std::int16_t value_310, std::int16_t percent_312) {
    record_.I16(308, value_308).I16(310, value_310).I16(312, percent_312);
    return *this;
}
// Has 64 bytes before the colour at 378.
PersonalityWriter& PersonalityWriter::Text314(std::string_view text) {
    record_.Text(314, text);
    return *this;
}
// The colour is a single 32-bit value here, not three separate bytes as in the government record.
// It fills 378 to 381, right up to the last field.
PersonalityWriter& PersonalityWriter::Colour(std::uint32_t rgb) {
    record_.U32(378, rgb);
    return *this;
}
PersonalityWriter& PersonalityWriter::Value382(std::int16_t value) {
    record_.I16(382, value);
    return *this;
}

}  // namespace kit
