// Pilot file writer.
#include "kit/pilot_file_writer.hpp"

#include <algorithm>

namespace kit {

// Assembles a pilot file in memory from two byte blocks and a tail. The named setters turn each
// field into a write at a fixed offset in a block, and multi-byte writes break down into U8, which
// holds the one bounds check. Stated lengths and keys are only remembered when set; Build lays out
// length, block, length, block, tail and applies them there. Setters may therefore come in any
// order, and a later write to the same bytes wins.
PilotBlockWriter::PilotBlockWriter(std::size_t length, PilotByteOrder order) : bytes_(length, 0), order_(order) {}

PilotBlockWriter& PilotBlockWriter::U8(std::size_t offset, std::uint8_t value) {
    if (offset < bytes_.size()) {
        bytes_[offset] = value;
    }
    return *this;
}

// Works on the unsigned bit pattern, so negative values keep their two's complement bytes. 300 is
// 0x012C: Big stores 01 2C, Little stores 2C 01. Each byte is checked apart, so a field across the
// block's end keeps its first byte.
PilotBlockWriter& PilotBlockWriter::I16(std::size_t offset, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    const auto high = static_cast<std::uint8_t>(bits >> 8);
    const auto low = static_cast<std::uint8_t>(bits);
    const bool big = order_ == PilotByteOrder::Big;
    return U8(offset, big ? high : low).U8(offset + 1, big ? low : high);
}

// Both the halves and the bytes inside them follow the order, I16 doing the second part.
// 0x00010203 in Little gives 03 02, then 01 00.
PilotBlockWriter& PilotBlockWriter::I32(std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const auto high = static_cast<std::int16_t>(bits >> 16);
    const auto low = static_cast<std::int16_t>(bits);
    const bool big = order_ == PilotByteOrder::Big;
    return I16(offset, big ? high : low).I16(offset + 2, big ? low : high);
}

PilotBlockWriter& PilotBlockWriter::Bytes(std::size_t offset, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        U8(offset + i, bytes[i]);
    }
    return *this;
}

PilotBlockWriter& PilotBlockWriter::Text(std::size_t offset, std::string_view text) {
    return Bytes(offset, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

PilotFileWriter::PilotFileWriter(PilotByteOrder order, std::size_t block1, std::size_t block2)
    : block1_(block1, order), block2_(block2, order) {
    // Runs after both blocks exist, since it writes into block2_. A later Version call replaces
    // it.
    Version(300);
}

PilotFileWriter& PilotFileWriter::StartStellar(std::int16_t index) {
    block1_.I16(kPilotStartStellarAt, index);
    return *this;
}
PilotFileWriter& PilotFileWriter::ShipClass(std::int16_t index) {
    block1_.I16(kPilotShipClassAt, index);
    return *this;
}
// The cast only carries the bits through I16: 40000 passes as a negative number but is stored as
// 0x9C40.
PilotFileWriter& PilotFileWriter::Fuel(std::uint16_t value) {
    block1_.I16(kPilotFuelAt, static_cast<std::int16_t>(value));
    return *this;
}
// The arguments run year, month, day, while the layout holds month, day, year; the named offsets
// do the reordering.
PilotFileWriter& PilotFileWriter::Date(std::int16_t year, std::int16_t month, std::int16_t day) {
    block1_.I16(kPilotYearAt, year).I16(kPilotMonthAt, month).I16(kPilotDayAt, day);
    return *this;
}
PilotFileWriter& PilotFileWriter::Credits(std::int32_t value) {
    block1_.I32(kPilotCreditsAt, value);
    return *this;
}
PilotFileWriter& PilotFileWriter::CombatRating(std::int32_t value) {
    block1_.I32(kPilotCombatRatingAt, value);
    return *this;
}
PilotFileWriter& PilotFileWriter::Version(std::int16_t value) {
    block2_.I16(kPilotVersionAt, value);
    return *this;
}
PilotFileWriter& PilotFileWriter::Option(std::int16_t value) {
    block2_.I16(kPilotOptionAt, value);
    return *this;
}
PilotFileWriter& PilotFileWriter::Gender(std::int16_t value) {
    block2_.I16(kPilotGenderAt, value);
    return *this;
}
// The cut at 64 keeps the text from running into the tint, which starts 64 bytes on. A shorter
// nickname set later does not clear the rest of a longer one.
PilotFileWriter& PilotFileWriter::Nickname(std::string_view text) {
    block2_.Text(kPilotNicknameAt, text.substr(0, 64));
    return *this;
}
// The length byte is written as given and need not match the text. It takes one of the field's 64
// bytes, leaving 63 for characters.
PilotFileWriter& PilotFileWriter::NicknamePrefixed(std::uint8_t length, std::string_view text) {
    block2_.U8(kPilotNicknameAt, length).Text(kPilotNicknameAt + 1, text.substr(0, 63));
    return *this;
}
PilotFileWriter& PilotFileWriter::Tint(std::int16_t red, std::int16_t green, std::int16_t blue) {
    block2_.I16(kPilotTintAt, red).I16(kPilotTintAt + 2, green).I16(kPilotTintAt + 4, blue);
    return *this;
}
// Sixteen bytes reach exactly to the suffix field at 24302, so a longer prefix would overwrite it.
PilotFileWriter& PilotFileWriter::DatePrefix(std::string_view text) {
    block2_.Text(kPilotDatePrefixAt, text.substr(0, 16));
    return *this;
}
PilotFileWriter& PilotFileWriter::DateSuffix(std::string_view text) {
    block2_.Text(kPilotDateSuffixAt, text.substr(0, 16));
    return *this;
}
PilotFileWriter& PilotFileWriter::Tail(std::span<const std::uint8_t> bytes) {
    tail_.assign(bytes.begin(), bytes.end());
    return *this;
}
// Replaces the whole tail, as Tail does, so the last of the two calls decides what follows block
// 2.
PilotFileWriter& PilotFileWriter::ShipName(std::string_view name) {
    tail_.assign(name.begin(), name.end());
    tail_.push_back(0);
    return *this;
}
PilotFileWriter& PilotFileWriter::StatedLength1(std::uint32_t length) {
    stated1_ = length;
    return *this;
}
PilotFileWriter& PilotFileWriter::StatedLength2(std::uint32_t length) {
    stated2_ = length;
    return *this;
}
// Any block number other than 1 selects block 2. A second call for the same block replaces its key
// rather than adding another pass.
PilotFileWriter& PilotFileWriter::Scramble(int block, const PilotKeyConstants& key) {
    (block == 1 ? scramble1_ : scramble2_) = key;
    return *this;
}

std::vector<std::uint8_t> PilotFileWriter::Build() const {
    std::vector<std::uint8_t> out;
    const auto put_length = [&out](std::uint32_t length) {
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<std::uint8_t>(length >> shift));  // always little-endian
        }
    };
    // Takes the block by value: the key stream changes this copy, so the writer keeps its plain
    // bytes and Build can be called again with the same result.
    const auto put_block = [&out](std::vector<std::uint8_t> block, const std::optional<PilotKeyConstants>& key) {
        if (key) {
            PilotKeyStream_Apply(block, *key);
        }
        out.insert(out.end(), block.begin(), block.end());
    };
    // A stated length changes this word alone; the full block still follows. The length words stay
    // outside the key stream.
    put_length(stated1_.value_or(static_cast<std::uint32_t>(block1_.Data().size())));
    put_block(block1_.Data(), scramble1_);
    put_length(stated2_.value_or(static_cast<std::uint32_t>(block2_.Data().size())));
    put_block(block2_.Data(), scramble2_);
    out.insert(out.end(), tail_.begin(), tail_.end());
    return out;
}

// The key restarts at key.start for each call and never depends on the data. With start
// 0x01020304, step 1 and mix 0, six bytes are XORed with 01 02 03 04, then with 01 02 from
// 0x01020303.
void PilotKeyStream_Apply(std::span<std::uint8_t> bytes, const PilotKeyConstants& key) {
    std::uint32_t value = key.start;
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        const std::uint8_t group[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                       static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
        // The second test ends a last group shorter than four bytes, which uses the key's top
        // bytes first.
        for (std::size_t k = 0; k < 4 && at + k < bytes.size(); ++k) {
            bytes[at + k] ^= group[k];
        }
        // The subtraction must come before the XOR, and it wraps modulo 2^32.
        value = (value - key.step) ^ key.mix;
    }
}

}  // namespace kit
