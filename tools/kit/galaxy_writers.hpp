// Writers of the galaxy's records: stellars ("spöb"), star systems ("sÿst") and nebulae ("nëbu"),
// each with its fields by name at their offsets and an explicit total length. Raw() reaches any
// other offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/record_writer.hpp"

namespace kit {

// Lengths of the complete formats: every field present.
inline constexpr std::size_t kStellarRecordLength = 1102;
// Ends with the two-byte field that Value410 writes, at 410 and 411.
inline constexpr std::size_t kSystemRecordLength = 412;
// Four 16-bit fields and two texts of 255 bytes: 8 + 510 = 518.
inline constexpr std::size_t kNebulaRecordLength = 518;

// Setters return the writer, so calls chain, for example
// StellarWriter(kStellarRecordLength).Position(10, 20).Government(128).Build(). Setting a field
// again writes to the same offset.
class StellarWriter {
public:
    // The length is in bytes. Choose it to cover the fields the test sets: the landing fee, for
    // example, takes bytes 564 to 567 and so needs a length of at least 568.
    explicit StellarWriter(std::size_t length);
    static game::ResType Type();

    StellarWriter& Position(std::int16_t x, std::int16_t y);
    StellarWriter& Graphic(std::int16_t value);
    StellarWriter& Flags(std::int32_t value);
    StellarWriter& Tribute(std::int16_t value);
    StellarWriter& TechLevel(std::int16_t value);
    // Slots 3 to 7 lie at the far end of the record, after the texts, so a record cut before byte
    // 1092 has room for the first three only.
    StellarWriter& SpecialTech(std::size_t index, std::int16_t value);  // index 0..7
    StellarWriter& Government(std::int16_t id);
    // value_22: the legal record the player needs to land; 0x7fff never, -0x7fff always.
    StellarWriter& LandingMinimum(std::int16_t value);
    StellarWriter& CustomPicture(std::int16_t pict_id);  // value_24
    StellarWriter& Value26(std::int16_t value);  // the ambient snd while landed
    StellarWriter& Index28(std::int16_t id);
    StellarWriter& DefenceCount(std::int16_t listed);
    // A separate unsigned 16-bit word at 32, not a continuation of the 32-bit Flags at 6.
    StellarWriter& Flags2(std::uint16_t value);
    StellarWriter& IdList(std::size_t index, std::int16_t id);  // index 0..7
    StellarWriter& Text54(std::string_view text);
    StellarWriter& Text309(std::string_view text);
    StellarWriter& LandingFee(std::int32_t credits);  // value_564
    StellarWriter& Strength(std::int32_t value);
    StellarWriter& DestroyedGraphic(std::int16_t value);
    StellarWriter& AnimationDelay(std::int16_t value);       // value_34
    StellarWriter& Gravity(std::int16_t value);              // value_36
    StellarWriter& DefenceWeapon(std::int16_t weapon_id);    // value_568
    StellarWriter& DestructionExplosion(std::int16_t type);  // value_570
    StellarWriter& RegenDays(std::int16_t value);
    StellarWriter& OnDestroy(std::string_view text);
    StellarWriter& ScheduleScript(std::string_view text);

    // Returns a live reference to the record inside this writer. Use it while the writer exists,
    // and call Build() on the writer afterwards.
    RecordWriter& Raw() { return record_; }
    // Returns the bytes by value; later setter calls do not alter a vector already returned.
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

// The indexed setters each fill one slot of a fixed table whose neighbours follow without a gap,
// so the index ranges noted below are limits the caller has to keep.
class SystemWriter {
public:
    explicit SystemWriter(std::size_t length);
    static game::ResType Type();

    SystemWriter& Position(std::int16_t x, std::int16_t y);
    SystemWriter& Link(std::size_t index, std::int16_t system_id);                            // index 0..15
    SystemWriter& Stellar(std::size_t index, std::int16_t stellar_id);                        // index 0..15
    // Writes the id and its probability together, so that a slot does not get one without the
    // other.
    SystemWriter& Dude(std::size_t index, std::int16_t dude_id, std::int16_t probability);    // index 0..7
    SystemWriter& Personality(std::size_t index, std::int16_t id, std::int16_t probability);  // index 0..7
    SystemWriter& AvgShips(std::int16_t value);
    SystemWriter& Government(std::int16_t id);
    SystemWriter& ColourBytes(std::uint8_t b142, std::uint8_t b143, std::uint8_t b144);
    SystemWriter& MessageId(std::int16_t id);                              // value_104
    // The count is signed, while the mask is an unsigned set of 16 bits.
    SystemWriter& Asteroids(std::int16_t count, std::uint16_t type_mask);  // value_106, value_108
    SystemWriter& Interference(std::int16_t value);                        // value_146
    SystemWriter& Murk(std::int16_t value);                                // value_148
    SystemWriter& Index406(std::int16_t id);
    SystemWriter& Value408(std::int16_t value);
    SystemWriter& Value410(std::int16_t value);
    SystemWriter& Text150(std::string_view text);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

// The smallest of the three layouts: a rectangle followed by two texts.
class NebulaWriter {
public:
    // A length of 263 stops after the first text, and kNebulaRecordLength takes in both.
    explicit NebulaWriter(std::size_t length);
    static game::ResType Type();

    NebulaWriter& Rect(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
    NebulaWriter& ActiveTest(std::string_view text);
    NebulaWriter& OnExplore(std::string_view text);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

}  // namespace kit
