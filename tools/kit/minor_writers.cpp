// Timed-event, disaster, junk, rank, asteroid and impact-effect record writers.
#include "kit/minor_writers.hpp"

namespace kit {

namespace {

using game::kMacAUmlaut;
using game::kMacOUmlaut;
using game::kMacUUmlaut;

// Stores the fields of six small record types at fixed byte offsets. Each writer class wraps one
// RecordWriter, created with the type code and the caller's length. Its setters write straight
// into that record and return the writer, so calls chain in any order and nothing is held back
// until Build. Offsets are plain numbers repeated nowhere else in the class, so a layout change
// has to be made in the setter and in the matching length constant.
constexpr game::ResType kCronType = game::FourCC(0x63, 0x72, kMacOUmlaut, 0x6E);           // crön
// The accented letters are given as single-byte constants because a type code has room for four
// bytes, while ö alone takes two in UTF-8.
constexpr game::ResType kDisasterType = game::FourCC(kMacOUmlaut, 0x6F, 0x70, 0x73);       // öops
constexpr game::ResType kJunkType = game::FourCC(0x6A, kMacUUmlaut, 0x6E, 0x6B);           // jünk
constexpr game::ResType kRankType = game::FourCC(0x72, kMacAUmlaut, 0x6E, 0x6B);           // ränk
constexpr game::ResType kAsteroidType = game::FourCC(0x72, kMacOUmlaut, 0x69, 0x64);       // röid
constexpr game::ResType kImpactType = game::FourCC(0x62, kMacOUmlaut, kMacOUmlaut, 0x6D);  // bööm

}  // namespace

// --- crön ---

CronWriter::CronWriter(std::size_t length) : record_(kCronType, length) {}
// Returns the same constant the constructor gives the record, so the two cannot drift apart.
game::ResType CronWriter::Type() {
    return kCronType;
}

// Stored day, month, year, in the order of the arguments; LastDate repeats the pattern six bytes
// on.
CronWriter& CronWriter::FirstDate(std::int16_t day, std::int16_t month, std::int16_t year) {
    record_.I16(0, day).I16(2, month).I16(4, year);
    return *this;
}
CronWriter& CronWriter::LastDate(std::int16_t day, std::int16_t month, std::int16_t year) {
    record_.I16(6, day).I16(8, month).I16(10, year);
    return *this;
}
CronWriter& CronWriter::Timing(std::int16_t start_chance, std::int16_t duration, std::int16_t start_delay,
                               std::int16_t hold_off) {
    record_.I16(12, start_chance).I16(14, duration).I16(16, start_delay).I16(18, hold_off);
    return *this;
}
CronWriter& CronWriter::Value20(std::int16_t value) {
    record_.I16(20, value);
    return *this;
}
CronWriter& CronWriter::Flags(std::int16_t value) {
    record_.I16(22, value);
    return *this;
}
// The field has 255 bytes, 24 to 278, before the OnStart text begins at 279.
CronWriter& CronWriter::EnableTest(std::string_view text) {
    record_.Text(24, text);
    return *this;
}
CronWriter& CronWriter::OnStart(std::string_view text) {
    record_.Text(279, text);
    return *this;
}
// This text has the 256 bytes from 534 to 789 before the first Bits entry.
CronWriter& CronWriter::OnEnd(std::string_view text) {
    record_.Text(534, text);
    return *this;
}
// Four bytes per entry: index 3 goes to 790 + 12 = 802. Index 4 would give 806, where the first id
// of IndexAndValue sits, so the index must stay within 0 to 3.
CronWriter& CronWriter::Bits(std::size_t index, std::int32_t value) {
    record_.I32(790 + 4 * index, value);
    return *this;
}
// Fills one slot in each of two parallel arrays, not a pair side by side. Index 1 puts the id at
// 808 and the value at 816; index 3 ends the record at byte 821.
CronWriter& CronWriter::IndexAndValue(std::size_t index, std::int16_t id, std::int16_t value) {
    record_.I16(806 + 2 * index, id).I16(814 + 2 * index, value);
    return *this;
}

// --- öops ---

DisasterWriter::DisasterWriter(std::size_t length) : record_(kDisasterType, length) {}
game::ResType DisasterWriter::Type() {
    return kDisasterType;
}

DisasterWriter& DisasterWriter::Stellar(std::int16_t id) {
    record_.I16(0, id);
    return *this;
}
DisasterWriter& DisasterWriter::Commodity(std::int16_t value) {
    record_.I16(2, value);
    return *this;
}
DisasterWriter& DisasterWriter::Value4(std::int16_t value) {
    record_.I16(4, value);
    return *this;
}
// The two numbers lie just before the text at 10, which then runs to the end of the full record.
DisasterWriter& DisasterWriter::Timing(std::int16_t duration_days, std::int16_t daily_chance) {
    record_.I16(6, duration_days).I16(8, daily_chance);
    return *this;
}
DisasterWriter& DisasterWriter::ActivationTest(std::string_view text) {
    record_.Text(10, text);
    return *this;
}

// --- jünk ---

JunkWriter::JunkWriter(std::size_t length) : record_(kJunkType, length) {}
game::ResType JunkWriter::Type() {
    return kJunkType;
}

// Eight 16-bit slots from 0 to 15. Index 7 goes to 14; index 8 would give 16, the first BoughtAt
// slot.
JunkWriter& JunkWriter::SoldAt(std::size_t index, std::int16_t id) {
    record_.I16(2 * index, id);
    return *this;
}
// The second array of eight, from 16 to 31, directly before the value at 32.
JunkWriter& JunkWriter::BoughtAt(std::size_t index, std::int16_t id) {
    record_.I16(16 + 2 * index, id);
    return *this;
}
JunkWriter& JunkWriter::Values32To36(std::int16_t value_32, std::int16_t value_34, std::int16_t value_36) {
    record_.I16(32, value_32).I16(34, value_34).I16(36, value_36);
    return *this;
}
// The offset is passed on as given, so the caller picks the text field. The four fields have 64,
// 64, 255 and 255 bytes in a full record.
JunkWriter& JunkWriter::Text(std::size_t offset, std::string_view text) {
    record_.Text(offset, text);
    return *this;
}

// --- ränk ---

RankWriter::RankWriter(std::size_t length) : record_(kRankType, length) {}
game::ResType RankWriter::Type() {
    return kRankType;
}

RankWriter& RankWriter::Weight(std::int16_t value) {
    record_.I16(0, value);
    return *this;
}
RankWriter& RankWriter::Government(std::int16_t id) {
    record_.I16(2, id);
    return *this;
}
RankWriter& RankWriter::PricePercent(std::int16_t value) {
    record_.I16(4, value);
    return *this;
}
// Both amounts are 32 bits wide and start at 6 and 10: the layout is packed, with no padding to a
// multiple of four.
RankWriter& RankWriter::Salary(std::int32_t salary, std::int32_t ceiling) {
    record_.I32(6, salary).I32(10, ceiling);
    return *this;
}
// A 64-bit set passed as two halves, the high one stored first. Bits 32 and 1 set together are
// passed as high 1 and low 2.
RankWriter& RankWriter::ContributeBits(std::int32_t high, std::int32_t low) {
    record_.I32(14, high).I32(18, low);
    return *this;
}
RankWriter& RankWriter::Flags(std::int16_t value) {
    record_.I16(22, value);
    return *this;
}
// Has 64 bytes, 24 to 87, before the second title.
RankWriter& RankWriter::Title(std::string_view text) {
    record_.Text(24, text);
    return *this;
}
RankWriter& RankWriter::SecondTitle(std::string_view text) {
    record_.Text(88, text);
    return *this;
}

// --- röid ---

AsteroidWriter::AsteroidWriter(std::size_t length) : record_(kAsteroidType, length) {}
game::ResType AsteroidWriter::Type() {
    return kAsteroidType;
}

AsteroidWriter& AsteroidWriter::Value0(std::int16_t value) {
    record_.I16(0, value);
    return *this;
}
// Stored as passed, with no scaling here: 150 means a factor of 1.5.
AsteroidWriter& AsteroidWriter::Factor2(std::int16_t hundredths) {
    record_.I16(2, hundredths);
    return *this;
}
// The first value is unsigned and the second signed, so 40000 fits at 4 but not at 6.
AsteroidWriter& AsteroidWriter::Values4And6(std::uint16_t value_4, std::int16_t value_6) {
    record_.U16(4, value_4).I16(6, value_6);
    return *this;
}
AsteroidWriter& AsteroidWriter::Value8(std::int16_t value) {
    record_.I16(8, value);
    return *this;
}
// Takes four bytes, 10 to 13, which is why the next field is at 14.
AsteroidWriter& AsteroidWriter::Colour(std::uint32_t rgb) {
    record_.U32(10, rgb);
    return *this;
}
// Two separate unsigned fields, not one array with an index argument.
AsteroidWriter& AsteroidWriter::Indexes(std::uint16_t at_14, std::uint16_t at_16) {
    record_.U16(14, at_14).U16(16, at_16);
    return *this;
}
AsteroidWriter& AsteroidWriter::Value18(std::int16_t value) {
    record_.I16(18, value);
    return *this;
}
AsteroidWriter& AsteroidWriter::Value20(std::int16_t value) {
    record_.I16(20, value);
    return *this;
}
AsteroidWriter& AsteroidWriter::Value22(std::int16_t value) {
    record_.I16(22, value);
    return *this;
}

// --- bööm ---

ImpactWriter::ImpactWriter(std::size_t length) : record_(kImpactType, length) {}
game::ResType ImpactWriter::Type() {
    return kImpactType;
}

// Already in hundredths, as in the asteroid's Factor2: 100 means 1.
ImpactWriter& ImpactWriter::Factor(std::int16_t hundredths) {
    record_.I16(0, hundredths);
    return *this;
}
// These two follow the factor and complete the six-byte record.
ImpactWriter& ImpactWriter::Values(std::int16_t value_2, std::int16_t value_4) {
    record_.I16(2, value_2).I16(4, value_4);
    return *this;
}

}  // namespace kit
