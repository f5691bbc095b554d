// Writes scenario records: a zero-filled resource of an explicit total length with big-endian
// fields and C strings put at byte offsets. Whatever would land past the length is cut, so a
// record one byte short of a size threshold is the same builder with a different length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/four_cc.hpp"

namespace kit {

class RecordWriter {
public:
    RecordWriter(game::ResType type, std::size_t length);

    RecordWriter& U8(std::size_t offset, std::uint8_t value);
    RecordWriter& I16(std::size_t offset, std::int16_t value);
    RecordWriter& U16(std::size_t offset, std::uint16_t value);
    RecordWriter& I32(std::size_t offset, std::int32_t value);
    RecordWriter& U32(std::size_t offset, std::uint32_t value);
    RecordWriter& Bytes(std::size_t offset, std::span<const std::uint8_t> bytes);
    RecordWriter& Fill(std::size_t offset, std::size_t count, std::uint8_t value);
    // The text's bytes, then one NUL.
    RecordWriter& Text(std::size_t offset, std::string_view text);

    game::ResType Type() const { return type_; }
    std::size_t Length() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Data() const { return bytes_; }

private:
    game::ResType type_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace kit
