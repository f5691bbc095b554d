// Reader of classic Macintosh resource forks: the 16-byte header, the resource map and the data
// area, turned into the one archive form the database uses. Only read, never written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"
#include "core/resource_archive.hpp"

namespace game {

// A fork can never be smaller: the 16-byte header and a 28-byte map header.
inline constexpr std::uint64_t kResourceForkMinimumSize = 44;
inline constexpr std::uint64_t kResourceForkMinimumMapLength = 28;
inline constexpr std::uint8_t kResourceAttributeCompressed = 0x01;

// The four 32-bit header fields, held in 64 bits so that sums of them never wrap.
struct ResourceForkHeader {
    std::uint64_t data_offset = 0;
    std::uint64_t map_offset = 0;
    std::uint64_t data_length = 0;
    std::uint64_t map_length = 0;
};

struct ForkEntry {
    ResType type = 0;
    std::int16_t id = 0;
    std::uint8_t attributes = 0;
    std::string name;               // raw Mac OS Roman bytes, possibly empty
    std::uint64_t data_offset = 0;  // in the image's bytes, just after the length word
    std::uint64_t data_length = 0;
};

// A parsed fork: its own copy of the fork's bytes and the references, in map order. Every
// entry's data lie inside `bytes`.
struct ResourceForkImage {
    std::vector<std::uint8_t> bytes;
    std::vector<ForkEntry> entries;
};

// The header fields, when they describe a data area and a map that both lie inside `total`
// bytes (which may be more than `bytes` holds: the loader checks a file's head against its size).
std::optional<ResourceForkHeader> ResourceFork_ReadHeader(ByteSpan bytes, std::uint64_t total);

// Whether a file's head starts like a bare fork of a file of `file_size` bytes.
bool ResourceFork_IsHeader(ByteSpan head, std::uint64_t file_size);

// Reads a whole fork; nothing when its header or map is unusable. References whose data or
// name lie outside the fork are dropped or left unnamed; the fork's bytes are copied once.
std::optional<ResourceForkImage> ResourceFork_Parse(ByteSpan fork);

// Takes the image over (its bytes are moved, not copied). Compressed resources are left out with
// one Todo line each, naming `path`, which the archive also keeps.
ResourceArchive ResourceArchive_FromFork(ResourceForkImage image, const std::filesystem::path& path);

}  // namespace game
