// One opened resource archive file, whatever its container, and the loader that recognises the
// containers. Every format reader produces this one form; the database only ever sees it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"

namespace game {

// A byte range of an archive's bytes.
struct ResourceRegion {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct ResourceEntry {
    ResType type = 0;
    std::int16_t id = 0;
    std::uint64_t region = 0;  // index into the archive's regions
    std::string name;          // raw Mac OS Roman bytes, possibly empty
};

// Invariant, kept by every format reader: each region lies inside `bytes` and each entry's
// region is an index into `regions`.
struct ResourceArchive {
    std::vector<std::uint8_t> bytes;  // the whole archive file, or the whole resource fork
    std::vector<ResourceRegion> regions;
    std::vector<ResourceEntry> entries;  // in archive (map) order
    std::filesystem::path path;          // the file it was opened from, for tools and log lines
};

// The bytes of an entry's region; empty when the entry breaks the invariant.
ByteSpan ResourceArchive_EntryBytes(const ResourceArchive& archive, const ResourceEntry& entry);

// The first entry of the archive, in archive order, with this type and id; nullptr when none.
const ResourceEntry* ResourceArchive_FindEntry(const ResourceArchive& archive, ResType type, std::int16_t id);

// Decides what a file is and opens it. The forms are tried in a fixed order: a QARN archive
// (by its magic), then the resource-fork containers, then a "._" sidecar beside the file.
// Every refusal is logged here; nothing when the file is not opened.
std::optional<ResourceArchive> ResourceArchive_Load(const std::filesystem::path& path);

// The bytes at the start of a regular file, at most `count`; nothing when it cannot be opened or
// yields no byte.
std::optional<std::vector<std::uint8_t>> File_ReadHead(const std::filesystem::path& path, std::uint64_t count);

// A whole regular file; nothing when it cannot be opened, is empty or a read fails.
std::optional<std::vector<std::uint8_t>> File_ReadAll(const std::filesystem::path& path);

}  // namespace game
