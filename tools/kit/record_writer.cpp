// Scenario record writer.
#include "kit/record_writer.hpp"

namespace kit {

// Builds one record in a buffer whose length is fixed here. Wider integers split into halves, high
// part first, until U8 checks and stores each byte, so a later write replaces an earlier one.
RecordWriter::RecordWriter(game::ResType type, std::size_t length) : type_(type), bytes_(length, 0) {}

RecordWriter& RecordWriter::U8(std::size_t offset, std::uint8_t value) {
    if (offset < bytes_.size()) {
        bytes_[offset] = value;
    }
    return *this;
}

RecordWriter& RecordWriter::I16(std::size_t offset, std::int16_t value) {
    return U16(offset, static_cast<std::uint16_t>(value));
}

RecordWriter& RecordWriter::U16(std::size_t offset, std::uint16_t value) {
    return U8(offset, static_cast<std::uint8_t>(value >> 8)).U8(offset + 1, static_cast<std::uint8_t>(value));
}

RecordWriter& RecordWriter::I32(std::size_t offset, std::int32_t value) {
    return U32(offset, static_cast<std::uint32_t>(value));
}

// In a 5-byte record, 0x01020304 at offset 2 stores 01 02 03 and loses the 04.
RecordWriter& RecordWriter::U32(std::size_t offset, std::uint32_t value) {
    return U16(offset, static_cast<std::uint16_t>(value >> 16)).U16(offset + 2, static_cast<std::uint16_t>(value));
}

RecordWriter& RecordWriter::Bytes(std::size_t offset, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        U8(offset + i, bytes[i]);
    }
    return *this;
}

RecordWriter& RecordWriter::Fill(std::size_t offset, std::size_t count, std::uint8_t value) {
    for (std::size_t i = 0; i < count; ++i) {
        U8(offset + i, value);
    }
    return *this;
}

// The NUL goes right after the text, overwriting whatever stood there, so write a neighbouring
// field afterwards. Text that reaches the record's end loses its NUL.
RecordWriter& RecordWriter::Text(std::size_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        U8(offset + i, static_cast<std::uint8_t>(text[i]));
    }
    return U8(offset + text.size(), 0);
}

}  // namespace kit
