// Container detection for resource archives, and the whole-file reads it relies on.
#include "core/resource_archive.hpp"

#include <algorithm>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/log.hpp"
#include "core/mac_containers.hpp"
#include "core/qarn_archive.hpp"
#include "core/resource_fork.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// Enough for every container header the loader recognises.
constexpr std::uint64_t kArchiveHeadSize = 128;

// Only regular files (links followed) are read: a folder reads nothing and a pipe or device
// would block or never end.
bool IsReadableFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec)) && !ec;
}

bool HasQarnMagic(ByteSpan head) {
    return head.size() >= 4 && head[0] == 'Q' && head[1] == 'A' && head[2] == 'R' && head[3] == 'N';
}

}  // namespace

ByteSpan ResourceArchive_EntryBytes(const ResourceArchive& archive, const ResourceEntry& entry) {
    if (entry.region >= archive.regions.size()) {
        return {};
    }
    const ResourceRegion& region = archive.regions[entry.region];
    const ByteSpan bytes(archive.bytes);
    if (!Bytes_Fits(bytes, region.offset, region.length)) {
        return {};
    }
    return bytes.subspan(region.offset, region.length);
}

const ResourceEntry* ResourceArchive_FindEntry(const ResourceArchive& archive, ResType type, std::int16_t id) {
    for (const ResourceEntry& entry : archive.entries) {
        if (entry.type == type && entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<ResourceArchive> ResourceArchive_Load(const fs::path& path) {
    // The size the fork headers are checked against; the query follows links.
    std::error_code ec;
    std::uint64_t file_size = fs::file_size(path, ec);
    if (ec) {
        file_size = 0;
    }
    const std::optional<std::vector<std::uint8_t>> head = File_ReadHead(path, kArchiveHeadSize);

    if (head && HasQarnMagic(*head)) {
        std::optional<std::vector<std::uint8_t>> whole = File_ReadAll(path);
        if (!whole) {
            Log_Warn("archive is unreadable: {}", path.string());
            return std::nullopt;
        }
        return QarnArchive_Parse(std::move(*whole), path);
    }

    if (head) {
        const bool mac_binary = MacBinary_IsHeader(*head, file_size);
        if (mac_binary || AppleSingle_IsHeader(*head) || ResourceFork_IsHeader(*head, file_size)) {
            std::optional<ResourceForkImage> image;
            if (const std::optional<std::vector<std::uint8_t>> whole = File_ReadAll(path)) {
                image = mac_binary ? MacBinary_ExtractFork(*whole) : AppleSingle_ExtractFork(*whole);
            }
            if (image) {
                return ResourceArchive_FromFork(std::move(*image), path);
            }
            Log_Warn("resource-fork image could not be parsed: {}", path.string());
            return std::nullopt;
        }
    }

    // A file of no known form (often an empty data file) may have its fork in a sidecar.
    if (std::optional<ResourceForkImage> image = ResourceFork_LoadSidecar(path)) {
        return ResourceArchive_FromFork(std::move(*image), path);
    }

    Log_Write(kLogDebug, "skipping non-archive file " + path.string());
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> File_ReadHead(const fs::path& path, std::uint64_t count) {
    if (count == 0 || !IsReadableFile(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Grown chunk by chunk, so a large count costs no more than the file holds.
    constexpr std::uint64_t kChunk = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, count - bytes.size()));
        const std::size_t old_size = bytes.size();
        bytes.resize(old_size + want);
        in.read(reinterpret_cast<char*>(bytes.data() + old_size), static_cast<std::streamsize>(want));
        const std::size_t got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
        bytes.resize(old_size + got);
        if (got < want) {
            break;
        }
    }
    if (bytes.empty()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> File_ReadAll(const fs::path& path) {
    if (!IsReadableFile(path)) {
        return std::nullopt;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    try {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
            return std::nullopt;
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // a file larger than memory is reported as unreadable
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

}  // namespace game
