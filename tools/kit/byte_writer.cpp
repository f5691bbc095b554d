// Byte writer for fixtures and data files.
#include "kit/byte_writer.hpp"

#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kit {

// Builds a byte buffer by appending, with patches at absolute offsets on the side. The multi-byte
// integer calls split their value into narrower halves until single bytes are stored, so the
// host's byte order has no effect on the result. The Put calls first grow the buffer to cover
// their target, then overwrite in place. Writing to disk is a separate function that takes a span
// of bytes.
ByteWriter& ByteWriter::U8(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::U16BE(std::uint16_t value) {
    return U8(static_cast<std::uint8_t>(value >> 8)).U8(static_cast<std::uint8_t>(value));
}

// The top byte of the argument is dropped: 0x12345678 is stored as 34 56 78.
ByteWriter& ByteWriter::U24BE(std::uint32_t value) {
    return U8(static_cast<std::uint8_t>(value >> 16)).U16BE(static_cast<std::uint16_t>(value));
}

ByteWriter& ByteWriter::U32BE(std::uint32_t value) {
    return U16BE(static_cast<std::uint16_t>(value >> 16)).U16BE(static_cast<std::uint16_t>(value));
}

ByteWriter& ByteWriter::U64BE(std::uint64_t value) {
    return U32BE(static_cast<std::uint32_t>(value >> 32)).U32BE(static_cast<std::uint32_t>(value));
}

ByteWriter& ByteWriter::U16LE(std::uint16_t value) {
    return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
}

ByteWriter& ByteWriter::U32LE(std::uint32_t value) {
    return U16LE(static_cast<std::uint16_t>(value)).U16LE(static_cast<std::uint16_t>(value >> 16));
}

ByteWriter& ByteWriter::U64LE(std::uint64_t value) {
    return U32LE(static_cast<std::uint32_t>(value)).U32LE(static_cast<std::uint32_t>(value >> 32));
}

// Keeps the float's bit pattern instead of converting its value, so an IEEE 1.0f is stored as 3F
// 80 00 00.
ByteWriter& ByteWriter::F32BE(float value) {
    return U32BE(std::bit_cast<std::uint32_t>(value));
}

ByteWriter& ByteWriter::Bytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Text(std::string_view text) {
    for (char c : text) {
        U8(static_cast<std::uint8_t>(c));
    }
    return *this;
}

ByteWriter& ByteWriter::CString(std::string_view text) {
    return Text(text).U8(0);
}

ByteWriter& ByteWriter::PString(std::string_view text) {
    // The length has to fit the single byte in front: a text of 300 bytes stores 255 and then its
    // first 255 bytes.
    const std::size_t length = text.size() > 255 ? 255 : text.size();
    return U8(static_cast<std::uint8_t>(length)).Text(text.substr(0, length));
}

ByteWriter& ByteWriter::Pad(std::size_t count, std::uint8_t value) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
}

ByteWriter& ByteWriter::PadTo(std::size_t offset, std::uint8_t value) {
    if (bytes_.size() < offset) {
        Pad(offset - bytes_.size(), value);
    }
    return *this;
}

ByteWriter& ByteWriter::Align(std::size_t multiple, std::uint8_t value) {
    // The first test also keeps a multiple of 0 away from the modulo. At size 10 with multiple 4
    // the remainder is 2, so 2 bytes are added.
    if (multiple > 1 && bytes_.size() % multiple != 0) {
        Pad(multiple - bytes_.size() % multiple, value);
    }
    return *this;
}

// Grows only, with zeros in the gap, so a patch inside the buffer leaves its size alone.
void ByteWriter::EnsureSize(std::size_t size) {
    if (bytes_.size() < size) {
        bytes_.resize(size, 0);
    }
}

ByteWriter& ByteWriter::PutU8(std::size_t offset, std::uint8_t value) {
    EnsureSize(offset + 1);
    bytes_[offset] = value;
    return *this;
}

ByteWriter& ByteWriter::PutU16BE(std::size_t offset, std::uint16_t value) {
    PutU8(offset, static_cast<std::uint8_t>(value >> 8));
    return PutU8(offset + 1, static_cast<std::uint8_t>(value));
}

ByteWriter& ByteWriter::PutU32BE(std::size_t offset, std::uint32_t value) {
    PutU16BE(offset, static_cast<std::uint16_t>(value >> 16));
    return PutU16BE(offset + 2, static_cast<std::uint16_t>(value));
}

ByteWriter& ByteWriter::PutU16LE(std::size_t offset, std::uint16_t value) {
    PutU8(offset, static_cast<std::uint8_t>(value));
    return PutU8(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

ByteWriter& ByteWriter::PutU32LE(std::size_t offset, std::uint32_t value) {
    PutU16LE(offset, static_cast<std::uint16_t>(value));
    return PutU16LE(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

ByteWriter& ByteWriter::PutBytes(std::size_t offset, std::span<const std::uint8_t> bytes) {
    EnsureSize(offset + bytes.size());
    // An empty span may hold a null pointer, which memcpy does not accept even for zero bytes. The
    // buffer has still grown to the offset by then.
    if (!bytes.empty()) {
        std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
    }
    return *this;
}

void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (path.has_parent_path()) {
        // A failure here throws filesystem_error, which derives from std::runtime_error, so one
        // catch covers it and the throw below.
        std::filesystem::create_directories(path.parent_path());
    }
    // Truncating drops the old content, so a shorter file keeps no tail of a longer one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("could not write " + path.string());
    }
}

}  // namespace kit
