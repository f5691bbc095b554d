// Writers of the timed-event ("crön"), disaster ("öops"), junk ("jünk"), rank ("ränk"), asteroid
// ("röid") and impact-effect ("bööm") records, with their fields by name at their offsets and an
// explicit total length. Raw() reaches any other offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/record_writer.hpp"

namespace kit {

// Lengths of the complete formats: every field present.
inline constexpr std::size_t kCronRecordLength = 822;
// Five 16-bit numbers, then 256 bytes for the activation test: 10 + 256 = 266.
inline constexpr std::size_t kDisasterRecordLength = 266;
// The last text starts at 421 and has 255 bytes: 421 + 255 = 676.
inline constexpr std::size_t kJunkRecordLength = 676;
// Two 64-byte titles follow the numbers: 24 + 64 + 64 = 152.
inline constexpr std::size_t kRankRecordLength = 152;
// The last field is the 16-bit value at 22, so the record ends at 24.
inline constexpr std::size_t kAsteroidRecordLength = 24;
inline constexpr std::size_t kImpactRecordLength = 6;

// Its layout is numbers, three texts and then three arrays of four entries. The arrays lie behind
// the texts, so their offsets depend on the text sizes.
class CronWriter {
public:
    // There is no default length: the caller chooses the complete format or some other size.
    // Explicit keeps a bare number from turning into a writer.
    explicit CronWriter(std::size_t length);
    // Static, so the type code can be had without building a record.
    static game::ResType Type();

    CronWriter& FirstDate(std::int16_t day, std::int16_t month, std::int16_t year);
    CronWriter& LastDate(std::int16_t day, std::int16_t month, std::int16_t year);
    CronWriter& Timing(std::int16_t start_chance, std::int16_t duration, std::int16_t start_delay,
                       std::int16_t hold_off);
    // Named by its offset, like other setters of this kind: the number in the name is the byte
    // position and must change with it.
    CronWriter& Value20(std::int16_t value);
    CronWriter& Flags(std::int16_t value);
    CronWriter& EnableTest(std::string_view text);
    CronWriter& OnStart(std::string_view text);
    CronWriter& OnEnd(std::string_view text);
    CronWriter& Bits(std::size_t index, std::int32_t value);  // index 0..3
    // index 0..3: the entry of `indexes` and the entry of `values`.
    CronWriter& IndexAndValue(std::size_t index, std::int16_t id, std::int16_t value);

    // Hands out the writer's own record, not a copy, so changes made through it show up in Build.
    // The reference is valid only while this writer lives.
    RecordWriter& Raw() { return record_; }
    // Returns the bytes by value and leaves the writer as it was, so a test can build, change one
    // field and build again.
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

// Short numbers come first and the single text last, so the text's room depends on the record's
// length alone.
class DisasterWriter {
public:
    explicit DisasterWriter(std::size_t length);
    static game::ResType Type();

    DisasterWriter& Stellar(std::int16_t id);
    DisasterWriter& Commodity(std::int16_t value);
    DisasterWriter& Value4(std::int16_t value);
    DisasterWriter& Timing(std::int16_t duration_days, std::int16_t daily_chance);
    DisasterWriter& ActivationTest(std::string_view text);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

// Two arrays of eight ids come first, then three numbers and four texts. SoldAt and BoughtAt set
// one slot per call and leave the other slots alone.
class JunkWriter {
public:
    explicit JunkWriter(std::size_t length);
    static game::ResType Type();

    JunkWriter& SoldAt(std::size_t index, std::int16_t id);    // index 0..7
    JunkWriter& BoughtAt(std::size_t index, std::int16_t id);  // index 0..7
    // Sets three neighbouring fields together; to change just one, use Raw() or pass the other two
    // again.
    JunkWriter& Values32To36(std::int16_t value_32, std::int16_t value_34, std::int16_t value_36);
    // A text at one of its four offsets: 38, 102, 166 or 421.
    JunkWriter& Text(std::size_t offset, std::string_view text);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

// The one writer here besides CronWriter with signed 32-bit fields: the salary pair and the two
// bit halves.
class RankWriter {
public:
    explicit RankWriter(std::size_t length);
    static game::ResType Type();

    RankWriter& Weight(std::int16_t value);
    RankWriter& Government(std::int16_t id);
    RankWriter& PricePercent(std::int16_t value);
    RankWriter& Salary(std::int32_t salary, std::int32_t ceiling);
    // Two int32 arguments of the same type, so a swapped pair compiles; the high half goes first.
    RankWriter& ContributeBits(std::int32_t high, std::int32_t low);
    RankWriter& Flags(std::int16_t value);
    RankWriter& Title(std::string_view text);
    RankWriter& SecondTitle(std::string_view text);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

// Numbers only, with no text or array, so every setter has a fixed place in the 24 bytes.
class AsteroidWriter {
public:
    explicit AsteroidWriter(std::size_t length);
    static game::ResType Type();

    AsteroidWriter& Value0(std::int16_t value);
    // The caller does the scaling: pass 25 for a quarter.
    AsteroidWriter& Factor2(std::int16_t hundredths);
    AsteroidWriter& Values4And6(std::uint16_t value_4, std::int16_t value_6);
    AsteroidWriter& Value8(std::int16_t value);
    AsteroidWriter& Colour(std::uint32_t rgb);  // the whole 32-bit field
    AsteroidWriter& Indexes(std::uint16_t at_14, std::uint16_t at_16);
    AsteroidWriter& Value18(std::int16_t value);
    AsteroidWriter& Value20(std::int16_t value);
    AsteroidWriter& Value22(std::int16_t value);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

// The smallest of the records: its two setters between them cover all six bytes, so Raw() is
// needed only for a longer record or a single value.
class ImpactWriter {
public:
    explicit ImpactWriter(std::size_t length);
    static game::ResType Type();

    ImpactWriter& Factor(std::int16_t hundredths);
    ImpactWriter& Values(std::int16_t value_2, std::int16_t value_4);

    RecordWriter& Raw() { return record_; }
    // Ends a chain: setters return a reference to the writer, so on a temporary one Build must be
    // called in the same expression.
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

}  // namespace kit
