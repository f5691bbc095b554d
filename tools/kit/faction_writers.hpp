// Writers of the government ("gövt"), fleet ("flët") and personality ("përs") records, with their
// fields by name at their offsets and an explicit total length, so that a size threshold is the
// same builder with a length one byte apart. Raw() reaches any other offset. The dude writer is
// with the mission writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/record_writer.hpp"

namespace kit {

// Lengths of the complete formats: every field present.
inline constexpr std::size_t kGovernmentRecordLength = 176;
// The length is a count of bytes. inline lets several source files include this header and still
// share one constant.
inline constexpr std::size_t kFleetRecordLength = 290;
inline constexpr std::size_t kPersonalityRecordLength = 384;

// Each setter returns a GovernmentWriter reference, so calls chain into one expression that can
// end in Build(). Raw() leaves that chain: it returns the RecordWriter, so named setters cannot
// follow it.
class GovernmentWriter {
public:
    // The length is in bytes and the caller picks it: kGovernmentRecordLength for the complete
    // format, or a smaller number for a record that stops earlier. explicit keeps a bare number
    // from converting into a writer.
    explicit GovernmentWriter(std::size_t length);
    // Static, so a caller can name the resource type, for example to ForkWriter::Add, without
    // having a writer.
    static game::ResType Type();

    GovernmentWriter& VoiceCode(std::uint16_t value);
    GovernmentWriter& Flags(std::uint16_t primary, std::uint16_t secondary);
    GovernmentWriter& ScanFine(std::int16_t value);
    GovernmentWriter& CrimeTolerance(std::int16_t value);
    // One call sets one of five slots. The index counts from zero, so the last slot is
    // CrimePenalty(4, value).
    GovernmentWriter& CrimePenalty(std::size_t index, std::int16_t value);  // index 0..4
    GovernmentWriter& InitialRecord(std::int16_t value);
    GovernmentWriter& MaxOdds(std::int16_t percent);
    GovernmentWriter& ClassId(std::size_t index, std::int16_t value);  // index 0..3
    GovernmentWriter& AllyId(std::size_t index, std::int16_t value);   // index 0..3
    GovernmentWriter& EnemyId(std::size_t index, std::int16_t value);  // index 0..3
    GovernmentWriter& Value48(std::int16_t percent);
    GovernmentWriter& ScanMask(std::int16_t value);
    GovernmentWriter& Text52(std::string_view text);
    GovernmentWriter& Text68(std::string_view text);
    GovernmentWriter& Value84(std::int32_t value);
    GovernmentWriter& Value88(std::int32_t value);
    GovernmentWriter& Jamming(std::size_t index, std::int16_t percent);  // index 0..3
    GovernmentWriter& Text100(std::string_view text);
    GovernmentWriter& Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    GovernmentWriter& Colour2(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    GovernmentWriter& InterfaceId(std::int16_t value);
    GovernmentWriter& Value174(std::int16_t value);

    // The reference points into this writer and must not outlive it. What is written through it
    // shows in the next Build().
    RecordWriter& Raw() { return record_; }
    // Returns the bytes by value and leaves the writer as it was, so a test can build, change one
    // field, build again and compare the two results.
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

class FleetWriter {
public:
    // Pass kFleetRecordLength for the complete record. The length is fixed here, before any field
    // is set, and no setter takes another.
    explicit FleetWriter(std::size_t length);
    static game::ResType Type();

    FleetWriter& LeadClass(std::int16_t ship_id);
    // index 0..3
    FleetWriter& Escort(std::size_t index, std::int16_t ship_id, std::int16_t min, std::int16_t max);
    FleetWriter& Government(std::int16_t id);
    FleetWriter& Value28(std::int16_t value);
    FleetWriter& Text30(std::string_view text);
    FleetWriter& Value286(std::int16_t value);
    FleetWriter& Value288(std::int16_t value);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

class PersonalityWriter {
public:
    explicit PersonalityWriter(std::size_t length);
    static game::ResType Type();

    PersonalityWriter& Value0(std::int16_t value);
    PersonalityWriter& Government(std::int16_t id);
    PersonalityWriter& Values4To8(std::int16_t value_4, std::int16_t value_6, std::int16_t value_8);
    PersonalityWriter& ShipClass(std::int16_t ship_id);
    // index 0..3
    PersonalityWriter& Weapon(std::size_t index, std::int16_t weapon_id, std::int16_t count, std::int16_t ammunition);
    // One signed 32-bit word, unlike the two unsigned 16-bit words of GovernmentWriter::Flags, so
    // a mask with bit 31 set has to be passed as a negative number.
    PersonalityWriter& Flags(std::int32_t value);
    PersonalityWriter& Factor40(std::int16_t hundredths);
    PersonalityWriter& Value42(std::int16_t value);
    PersonalityWriter& Values44And46(std::int16_t value_44, std::int16_t value_46);
    PersonalityWriter& Index48(std::int16_t id);
    PersonalityWriter& Value50(std::int16_t value);
    PersonalityWriter& Text52(std::string_view text);
    // The three values go in together, so changing one of them later means passing the other two
    // again.
    PersonalityWriter& Hail(std::int16_t value_308, std::int16_t value_310, std::int16_t percent_312);
    PersonalityWriter& Text314(std::string_view text);
    // The caller packs the channels, where GovernmentWriter::Colour takes them apart: red 0x12,
    // green 0x34 and blue 0x56 go in as 0x00123456.
    PersonalityWriter& Colour(std::uint32_t rgb);  // the whole 32-bit field, 0x00RRGGBB
    PersonalityWriter& Value382(std::int16_t value);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

}  // namespace kit
