// Stellar, system and nebula record writers.
#include "kit/galaxy_writers.hpp"

namespace kit {

namespace {

// The codes are spelled as Mac Roman bytes, where 0x9A is ö, 0xD8 is ÿ and 0x91 is ë. In UTF-8
// those letters take two bytes each, which would not fit a four-byte type.
constexpr game::ResType kStellarType = game::FourCC(0x73, 0x70, 0x9A, 0x62);  // spöb
constexpr game::ResType kSystemType = game::FourCC(0x73, 0xD8, 0x73, 0x74);   // sÿst
constexpr game::ResType kNebulaType = game::FourCC(0x6E, 0x91, 0x62, 0x75);   // nëbu

// The eight slots are not contiguous: 0 to 2 lie at 14, 16 and 18, just before the government at
// 20, and 3 to 7 at 1092 to 1100. Index 3 gives 1092, and index 7 ends at 1102, the complete
// record's length.
std::size_t SpecialTechOffset(std::size_t index) {
    return index < 3 ? 14 + 2 * index : 1092 + 2 * (index - 3);
}

}  // namespace

// The type is fixed here and only the length varies. The setters write at absolute offsets, so
// they may be called in any order.
StellarWriter::StellarWriter(std::size_t length) : record_(kStellarType, length) {}
game::ResType StellarWriter::Type() {
    return kStellarType;
}

StellarWriter& StellarWriter::Position(std::int16_t x, std::int16_t y) {
    record_.I16(0, x).I16(2, y);
    return *this;
}
StellarWriter& StellarWriter::Graphic(std::int16_t value) {
    record_.I16(4, value);
    return *this;
}
// A 32-bit field on bytes 6 to 9, which is why the next one starts at 10.
StellarWriter& StellarWriter::Flags(std::int32_t value) {
    record_.I32(6, value);
    return *this;
}
StellarWriter& StellarWriter::Tribute(std::int16_t value) {
    record_.I16(10, value);
    return *this;
}
StellarWriter& StellarWriter::TechLevel(std::int16_t value) {
    record_.I16(12, value);
    return *this;
}
// A record has to reach past byte 1092 to hold slots 3 to 7; the first three sit near its start.
StellarWriter& StellarWriter::SpecialTech(std::size_t index, std::int16_t value) {
    record_.I16(SpecialTechOffset(index), value);
    return *this;
}
StellarWriter& StellarWriter::Government(std::int16_t id) {
    record_.I16(20, id);
    return *this;
}
StellarWriter& StellarWriter::LandingMinimum(std::int16_t value) {
    record_.I16(22, value);
    return *this;
}
StellarWriter& StellarWriter::CustomPicture(std::int16_t pict_id) {
    record_.I16(24, pict_id);
    return *this;
}
StellarWriter& StellarWriter::Value26(std::int16_t value) {
    record_.I16(26, value);
    return *this;
}
StellarWriter& StellarWriter::Index28(std::int16_t id) {
    record_.I16(28, id);
    return *this;
}
StellarWriter& StellarWriter::DefenceCount(std::int16_t listed) {
    record_.I16(30, listed);
    return *this;
}
StellarWriter& StellarWriter::Flags2(std::uint16_t value) {
    record_.U16(32, value);
    return *this;
}
// Eight ids of two bytes fill 38 to 53, right up to the text at 54.
StellarWriter& StellarWriter::IdList(std::size_t index, std::int16_t id) {
    record_.I16(38 + 2 * index, id);
    return *this;
}
// The next text starts at 309, which leaves 255 bytes for this one.
StellarWriter& StellarWriter::Text54(std::string_view text) {
    record_.Text(54, text);
    return *this;
}
// Also 255 bytes of room, 309 to 563, ahead of the landing fee at 564.
StellarWriter& StellarWriter::Text309(std::string_view text) {
    record_.Text(309, text);
    return *this;
}
StellarWriter& StellarWriter::LandingFee(std::int32_t credits) {
    record_.I32(564, credits);
    return *this;
}
StellarWriter& StellarWriter::Strength(std::int32_t value) {
    record_.I32(572, value);
    return *this;
}
StellarWriter& StellarWriter::DestroyedGraphic(std::int16_t value) {
    record_.I16(576, value);
    return *this;
}
StellarWriter& StellarWriter::AnimationDelay(std::int16_t value) {
    record_.I16(34, value);
    return *this;
}
StellarWriter& StellarWriter::Gravity(std::int16_t value) {
    record_.I16(36, value);
    return *this;
}
StellarWriter& StellarWriter::DefenceWeapon(std::int16_t weapon_id) {
    record_.I16(568, weapon_id);
    return *this;
}
StellarWriter& StellarWriter::DestructionExplosion(std::int16_t type) {
    record_.I16(570, type);
    return *this;
}
StellarWriter& StellarWriter::RegenDays(std::int16_t value) {
    record_.I16(578, value);
    return *this;
}
// The previous setter's field ends at 580, so bytes 580 and 581 have no named setter and are
// reached through Raw().
StellarWriter& StellarWriter::OnDestroy(std::string_view text) {
    record_.Text(582, text);
    return *this;
}
// The text's 255 bytes end at 1092, exactly where slot 3 of SpecialTech begins.
StellarWriter& StellarWriter::ScheduleScript(std::string_view text) {
    record_.Text(837, text);
    return *this;
}

SystemWriter::SystemWriter(std::size_t length) : record_(kSystemType, length) {}
game::ResType SystemWriter::Type() {
    return kSystemType;
}

SystemWriter& SystemWriter::Position(std::int16_t x, std::int16_t y) {
    record_.I16(0, x).I16(2, y);
    return *this;
}
// Sixteen links fill 4 to 35, and the stellars follow from 36 to 67. An index of 16 here would
// land on the first stellar.
SystemWriter& SystemWriter::Link(std::size_t index, std::int16_t system_id) {
    record_.I16(4 + 2 * index, system_id);
    return *this;
}
SystemWriter& SystemWriter::Stellar(std::size_t index, std::int16_t stellar_id) {
    record_.I16(36 + 2 * index, stellar_id);
    return *this;
}
// Ids and probabilities are two parallel arrays, not pairs: eight ids from 68, then eight
// probabilities from 84. Index 2 writes its id at 72 and its probability at 88.
SystemWriter& SystemWriter::Dude(std::size_t index, std::int16_t dude_id, std::int16_t probability) {
    record_.I16(68 + 2 * index, dude_id).I16(84 + 2 * index, probability);
    return *this;
}
// The same parallel layout as Dude, 16 bytes apart: ids from 110, probabilities from 126. The last
// probability ends just before the colour bytes at 142.
SystemWriter& SystemWriter::Personality(std::size_t index, std::int16_t id, std::int16_t probability) {
    record_.I16(110 + 2 * index, id).I16(126 + 2 * index, probability);
    return *this;
}
SystemWriter& SystemWriter::AvgShips(std::int16_t value) {
    record_.I16(100, value);
    return *this;
}
SystemWriter& SystemWriter::Government(std::int16_t id) {
    record_.I16(102, id);
    return *this;
}
// Three single bytes at 142 to 144. Byte 145 has no setter, and the next 16-bit field starts at
// 146.
SystemWriter& SystemWriter::ColourBytes(std::uint8_t b142, std::uint8_t b143, std::uint8_t b144) {
    record_.U8(142, b142).U8(143, b143).U8(144, b144);
    return *this;
}
SystemWriter& SystemWriter::MessageId(std::int16_t id) {
    record_.I16(104, id);
    return *this;
}
SystemWriter& SystemWriter::Asteroids(std::int16_t count, std::uint16_t type_mask) {
    record_.I16(106, count).U16(108, type_mask);
    return *this;
}
SystemWriter& SystemWriter::Interference(std::int16_t value) {
    record_.I16(146, value);
    return *this;
}
SystemWriter& SystemWriter::Murk(std::int16_t value) {
    record_.I16(148, value);
    return *this;
}
SystemWriter& SystemWriter::Index406(std::int16_t id) {
    record_.I16(406, id);
    return *this;
}
SystemWriter& SystemWriter::Value408(std::int16_t value) {
    record_.I16(408, value);
    return *this;
}
// The last field: two bytes at 410 end the record at 412, which is kSystemRecordLength.
SystemWriter& SystemWriter::Value410(std::int16_t value) {
    record_.I16(410, value);
    return *this;
}
// The text has the 256 bytes from 150 to 405, up to the id at 406.
SystemWriter& SystemWriter::Text150(std::string_view text) {
    record_.Text(150, text);
    return *this;
}

NebulaWriter::NebulaWriter(std::size_t length) : record_(kNebulaType, length) {}
game::ResType NebulaWriter::Type() {
    return kNebulaType;
}

// Stored as a corner and a size, not as two corners, in four 16-bit fields on bytes 0 to 7.
NebulaWriter& NebulaWriter::Rect(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
    record_.I16(0, x).I16(2, y).I16(4, width).I16(6, height);
    return *this;
}
NebulaWriter& NebulaWriter::ActiveTest(std::string_view text) {
    record_.Text(8, text);
    return *this;
}
// Starts 255 bytes after the text at 8, and 255 more bytes end at 518, the complete nebula record.
NebulaWriter& NebulaWriter::OnExplore(std::string_view text) {
    record_.Text(263, text);
    return *this;
}

}  // namespace kit
