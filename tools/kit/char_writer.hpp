// Writer of the character template ('chär'): how a new pilot starts, with its fields by name at
// their offsets and an explicit total length. Raw() reaches any other offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/record_writer.hpp"

namespace kit {

// The complete format: every field present, the date suffix ending at 362.
inline constexpr std::size_t kCharRecordLength = 362;

class CharWriter {
public:
    explicit CharWriter(std::size_t length = kCharRecordLength);
    static game::ResType Type();

    CharWriter& Credits(std::int32_t value);
    CharWriter& ShipClass(std::int16_t ship_id);
    CharWriter& StartSystem(std::size_t index, std::int16_t system_id);  // index 0..3
    // index 0..3: a government id and the legal record that goes with it.
    CharWriter& Government(std::size_t index, std::int16_t government_id, std::int16_t legal_record);
    CharWriter& CombatRating(std::int16_t value);
    // index 0..3: an intro picture and how long it stays up, in 60 ms units.
    CharWriter& IntroPicture(std::size_t index, std::int16_t pict_id, std::int16_t ticks);
    CharWriter& IntroText(std::int16_t desc_id);
    // A length byte and at most 255 bytes of script.
    CharWriter& OnStart(std::string_view script);
    CharWriter& Flags(std::uint16_t value);
    // Bit 0 of the flags' low byte.
    CharWriter& Default(bool is_default);
    CharWriter& StartDate(std::int16_t day, std::int16_t month, std::int16_t year);
    // At most 16 and 32 bytes, NUL-ended when shorter.
    CharWriter& DatePrefix(std::string_view text);
    CharWriter& DateSuffix(std::string_view text);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    CharWriter& FixedText(std::size_t offset, std::size_t width, std::string_view text);

    RecordWriter record_;
};

}  // namespace kit
