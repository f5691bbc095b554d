// Character template writer.
#include "kit/char_writer.hpp"

#include <algorithm>
#include <span>

namespace kit {

namespace {

// Fills one character record through setters that write to fixed offsets and return the writer for
// chaining. Order matters where fields overlap: Flags writes the whole 16-bit word whose low byte
// Default edits, so call Default after Flags. The indexed setters pass their index on unchecked.
constexpr game::ResType kCharType = game::FourCC(0x63, 0x68, 0x8A, 0x72);  // chär

}  // namespace

CharWriter::CharWriter(std::size_t length) : record_(kCharType, length) {}
game::ResType CharWriter::Type() {
    return kCharType;
}

CharWriter& CharWriter::Credits(std::int32_t value) {
    record_.I32(0, value);
    return *this;
}
CharWriter& CharWriter::ShipClass(std::int16_t ship_id) {
    record_.I16(4, ship_id);
    return *this;
}
CharWriter& CharWriter::StartSystem(std::size_t index, std::int16_t system_id) {
    record_.I16(6 + 2 * index, system_id);
    return *this;
}
// Two parallel arrays of four: index 2 puts the id at 18 and the record at 26. Index 4 would put
// its id at 22, on top of the first legal record.
CharWriter& CharWriter::Government(std::size_t index, std::int16_t government_id, std::int16_t legal_record) {
    record_.I16(14 + 2 * index, government_id).I16(22 + 2 * index, legal_record);
    return *this;
}
CharWriter& CharWriter::CombatRating(std::int16_t value) {
    record_.I16(30, value);
    return *this;
}
CharWriter& CharWriter::IntroPicture(std::size_t index, std::int16_t pict_id, std::int16_t ticks) {
    record_.I16(32 + 2 * index, pict_id).I16(40 + 2 * index, ticks);
    return *this;
}
CharWriter& CharWriter::IntroText(std::int16_t desc_id) {
    record_.I16(48, desc_id);
    return *this;
}
CharWriter& CharWriter::OnStart(std::string_view script) {
    // The length byte at 50 and 255 script bytes from 51 end just before the flags at 306, so the
    // cap also protects them.
    const std::size_t length = std::min<std::size_t>(script.size(), 255);
    record_.U8(50, static_cast<std::uint8_t>(length));
    record_.Bytes(51, std::span(reinterpret_cast<const std::uint8_t*>(script.data()), length));
    return *this;
}
CharWriter& CharWriter::Flags(std::uint16_t value) {
    record_.U16(306, value);
    return *this;
}
CharWriter& CharWriter::Default(bool is_default) {
    // Reads the byte back so that the other seven bits survive. A record too short to hold it
    // counts as 0.
    const std::uint8_t low = record_.Length() > 307 ? record_.Data()[307] : 0;
    record_.U8(307, static_cast<std::uint8_t>(is_default ? (low | 0x01) : (low & 0xFE)));
    return *this;
}
CharWriter& CharWriter::StartDate(std::int16_t day, std::int16_t month, std::int16_t year) {
    record_.I16(308, day).I16(310, month).I16(312, year);
    return *this;
}
CharWriter& CharWriter::DatePrefix(std::string_view text) {
    return FixedText(314, 16, text);
}
CharWriter& CharWriter::DateSuffix(std::string_view text) {
    return FixedText(330, 32, text);
}

CharWriter& CharWriter::FixedText(std::size_t offset, std::size_t width, std::string_view text) {
    // Clearing the full width first removes what a longer earlier text left behind. A text that
    // fills the width gets no NUL.
    record_.Fill(offset, width, 0);
    const std::size_t length = std::min(text.size(), width);
    record_.Bytes(offset, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), length));
    return *this;
}

}  // namespace kit
