// Builds binary fixtures and data files: integers of either byte order, C and Pascal strings,
// padding, and patches at earlier offsets. Shared by the tests and the data tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

class ByteWriter {
public:
    ByteWriter& U8(std::uint8_t value);
    ByteWriter& I8(std::int8_t value) { return U8(static_cast<std::uint8_t>(value)); }
    ByteWriter& U16BE(std::uint16_t value);
    ByteWriter& I16BE(std::int16_t value) { return U16BE(static_cast<std::uint16_t>(value)); }
    ByteWriter& U24BE(std::uint32_t value);
    ByteWriter& U32BE(std::uint32_t value);
    ByteWriter& I32BE(std::int32_t value) { return U32BE(static_cast<std::uint32_t>(value)); }
    ByteWriter& U64BE(std::uint64_t value);
    ByteWriter& U16LE(std::uint16_t value);
    ByteWriter& U32LE(std::uint32_t value);
    ByteWriter& I32LE(std::int32_t value) { return U32LE(static_cast<std::uint32_t>(value)); }
    ByteWriter& U64LE(std::uint64_t value);
    ByteWriter& F32BE(float value);
    ByteWriter& Bytes(std::span<const std::uint8_t> bytes);
    ByteWriter& Text(std::string_view text);     // the bytes alone, no terminator
    ByteWriter& CString(std::string_view text);  // the bytes, then one NUL
    ByteWriter& PString(std::string_view text);  // a length byte, then at most 255 bytes
    ByteWriter& Pad(std::size_t count, std::uint8_t value = 0);
    ByteWriter& PadTo(std::size_t offset, std::uint8_t value = 0);  // no-op when already past
    ByteWriter& Align(std::size_t multiple, std::uint8_t value = 0);

    // Overwrite bytes at an earlier offset, growing the buffer when needed.
    ByteWriter& PutU8(std::size_t offset, std::uint8_t value);
    ByteWriter& PutU16BE(std::size_t offset, std::uint16_t value);
    ByteWriter& PutU32BE(std::size_t offset, std::uint32_t value);
    ByteWriter& PutU16LE(std::size_t offset, std::uint16_t value);
    ByteWriter& PutU32LE(std::size_t offset, std::uint32_t value);
    ByteWriter& PutBytes(std::size_t offset, std::span<const std::uint8_t> bytes);

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Data() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void EnsureSize(std::size_t size);
    std::vector<std::uint8_t> bytes_;
};

// Writes a whole file, creating its parent folders; throws std::runtime_error when it cannot.
void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace kit
