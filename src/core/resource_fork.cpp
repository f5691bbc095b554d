// Resource-fork parsing. Every field is read big-endian through the bounds-checked reader and
// every bound is computed in 64 bits, so no field value can wrap a test around.
#include "core/resource_fork.hpp"

#include <utility>

#include "core/log.hpp"

namespace game {

namespace {

constexpr std::uint64_t kHeaderSize = 16;
constexpr std::uint64_t kTypeEntrySize = 8;
constexpr std::uint64_t kReferenceSize = 12;
constexpr std::uint16_t kNoName = 0xFFFF;

// A name is a length byte and that many bytes; one that would run past the fork is no name.
std::string Fork_ReadName(ByteSpan fork, std::uint64_t at) {
    const std::uint64_t n = fork.size();
    if (at >= n) {
        return {};
    }
    const std::uint64_t length = Bytes_ReadU8(fork, at);
    if (length > n - (at + 1)) {
        return {};
    }
    const ByteSpan name = fork.subspan(at + 1, length);
    return std::string(name.begin(), name.end());
}

}  // namespace

std::optional<ResourceForkHeader> ResourceFork_ReadHeader(ByteSpan bytes, std::uint64_t total) {
    if (bytes.size() < kHeaderSize) {
        return std::nullopt;
    }
    ResourceForkHeader header;
    header.data_offset = Bytes_ReadBe32(bytes, 0);
    header.map_offset = Bytes_ReadBe32(bytes, 4);
    header.data_length = Bytes_ReadBe32(bytes, 8);
    header.map_length = Bytes_ReadBe32(bytes, 12);
    if (header.data_offset == 0 || header.map_offset == 0 || header.map_length < kResourceForkMinimumMapLength) {
        return std::nullopt;
    }
    if (header.data_offset > total || header.data_length > total - header.data_offset) {
        return std::nullopt;
    }
    if (header.map_offset > total || header.map_length > total - header.map_offset) {
        return std::nullopt;
    }
    return header;
}

bool ResourceFork_IsHeader(ByteSpan head, std::uint64_t file_size) {
    return ResourceFork_ReadHeader(head, file_size).has_value();
}

std::optional<ResourceForkImage> ResourceFork_Parse(ByteSpan fork) {
    const std::uint64_t n = fork.size();
    if (n < kResourceForkMinimumSize) {
        return std::nullopt;
    }
    const std::optional<ResourceForkHeader> header = ResourceFork_ReadHeader(fork, n);
    if (!header) {
        return std::nullopt;
    }
    const std::uint64_t map = header->map_offset;
    const std::uint64_t map_end = map + header->map_length;  // inside the fork: the header says so
    const std::uint64_t type_list = map + Bytes_ReadBe16(fork, map + 24);
    const std::uint64_t name_list = map + Bytes_ReadBe16(fork, map + 26);

    // The type list only has to lie inside the fork, not inside the map.
    if (type_list > n || n - type_list < 2) {
        return std::nullopt;
    }
    const std::uint64_t type_count = std::uint64_t{Bytes_ReadBe16(fork, type_list)} + 1;
    if (kTypeEntrySize * type_count > n - (type_list + 2)) {
        return std::nullopt;
    }

    // Each reference list must lie inside the map. Lists may also overlap, so that a small fork
    // could name billions of references through one shared list; the references of a sound map
    // lie side by side inside it, so their total size is held to the map's length as well.
    std::uint64_t reference_bytes = 0;
    for (std::uint64_t k = 0; k < type_count; ++k) {
        const std::uint64_t type_entry = type_list + 2 + kTypeEntrySize * k;
        const std::uint64_t list = type_list + Bytes_ReadBe16(fork, type_entry + 6);
        const std::uint64_t count = std::uint64_t{Bytes_ReadBe16(fork, type_entry + 4)} + 1;
        if (list > map_end || kReferenceSize * count > map_end - list) {
            return std::nullopt;
        }
        reference_bytes += kReferenceSize * count;
        if (reference_bytes > header->map_length) {
            return std::nullopt;
        }
    }

    ResourceForkImage image;
    image.bytes.assign(fork.begin(), fork.end());
    image.entries.reserve(static_cast<std::size_t>(reference_bytes / kReferenceSize));

    // References may also share one name; in a sound map every name is stored once inside the fork,
    // so names that add up to more than the fork itself are refused rather than copied again and again.
    std::uint64_t name_bytes = 0;
    for (std::uint64_t k = 0; k < type_count; ++k) {
        const std::uint64_t type_entry = type_list + 2 + kTypeEntrySize * k;
        const ResType type = Bytes_ReadBe32(fork, type_entry);
        const std::uint64_t list = type_list + Bytes_ReadBe16(fork, type_entry + 6);
        const std::uint64_t count = std::uint64_t{Bytes_ReadBe16(fork, type_entry + 4)} + 1;
        for (std::uint64_t j = 0; j < count; ++j) {
            const std::uint64_t reference = list + kReferenceSize * j;
            const std::int16_t id = Bytes_ReadBeI16(fork, reference);
            const std::uint16_t name_offset = Bytes_ReadBe16(fork, reference + 2);
            const std::uint8_t attributes = Bytes_ReadU8(fork, reference + 4);

            // Data are checked against the whole fork, not against the data area the header
            // names: the header's data length is not relied on.
            const std::uint64_t data = header->data_offset + Bytes_ReadBe24(fork, reference + 5);
            if (data > n || n - data < 4) {
                continue;
            }
            const std::uint64_t length = Bytes_ReadBe32(fork, data);
            if (length > n - (data + 4)) {
                continue;
            }

            ForkEntry entry;
            entry.type = type;
            entry.id = id;
            entry.attributes = attributes;
            if (name_offset != kNoName) {
                entry.name = Fork_ReadName(fork, name_list + name_offset);
                name_bytes += 1 + entry.name.size();
                if (name_bytes > n) {
                    return std::nullopt;
                }
            }
            entry.data_offset = data + 4;
            entry.data_length = length;
            image.entries.push_back(std::move(entry));
        }
    }
    return image;
}

ResourceArchive ResourceArchive_FromFork(ResourceForkImage image, const std::filesystem::path& path) {
    ResourceArchive archive;
    archive.bytes = std::move(image.bytes);
    archive.path = path;
    archive.regions.reserve(image.entries.size());
    archive.entries.reserve(image.entries.size());
    for (ForkEntry& fork_entry : image.entries) {
        if ((fork_entry.attributes & kResourceAttributeCompressed) != 0) {
            // The id is printed as its unsigned 16-bit value, so -16000 reads 49536.
            Log_Todo("resource {:#010x}/{} in '{}' is dcmp-compressed; skipped", fork_entry.type,
                     static_cast<std::uint16_t>(fork_entry.id), path.string());
            continue;
        }
        archive.regions.push_back(ResourceRegion{fork_entry.data_offset, fork_entry.data_length});
        archive.entries.push_back(
            ResourceEntry{fork_entry.type, fork_entry.id, archive.regions.size() - 1, std::move(fork_entry.name)});
    }
    return archive;
}

}  // namespace game
