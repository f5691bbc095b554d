// QARN archive parsing. Header and region table are little-endian, the map big-endian; every
// bound is computed in 64 bits so that no field value can wrap a test around.
#include "core/qarn_archive.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/byte_reader.hpp"
#include "core/log.hpp"

namespace game {

namespace {

constexpr std::uint64_t kMinimumFileSize = 28;
constexpr std::uint64_t kDescriptorStart = 12;
constexpr std::uint64_t kMapHeaderSize = 8;

// Whether a region can be the resource map: a sane type count, and a type list and every
// resource list that lie inside the region.
bool Qarn_IsMapRegion(ByteSpan file, const ResourceRegion& region) {
    if (region.length < kMapHeaderSize) {
        return false;
    }
    const ByteSpan map = file.subspan(region.offset, region.length);
    const std::uint64_t z = region.length;
    const std::uint64_t type_list = Bytes_ReadBe32(map, 0);
    const std::uint64_t type_count = Bytes_ReadBe32(map, 4);
    if (type_count < 1 || type_count > kQarnMaxTypeCount) {
        return false;
    }
    if (type_list > z || type_list + kQarnTypeEntrySize * type_count > z) {
        return false;
    }
    for (std::uint64_t k = 0; k < type_count; ++k) {
        const std::uint64_t entry = type_list + kQarnTypeEntrySize * k;
        const std::uint64_t list = Bytes_ReadBe32(map, entry + 4);
        const std::uint64_t count = Bytes_ReadBe32(map, entry + 8);
        if (list > z || list + kQarnResourceRecordSize * count > z) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<ResourceArchive> QarnArchive_Parse(std::vector<std::uint8_t> bytes, const std::filesystem::path& path) {
    const ByteSpan file(bytes);
    const std::uint64_t s = file.size();

    if (s < kMinimumFileSize) {
        Log_Warn("QARN archive is truncated: {}", path.string());
        return std::nullopt;
    }

    const std::uint64_t descriptor_size = Bytes_ReadLe32(file, 8);
    if (descriptor_size < 12 || kDescriptorStart + descriptor_size > s) {
        Log_Warn("QARN archive has an invalid descriptor blob: {}", path.string());
        return std::nullopt;
    }

    // The region table must fit inside the descriptor block, which lies inside the file.
    const std::uint64_t region_count = Bytes_ReadLe32(file, 20);
    if (region_count == 0 || region_count > (descriptor_size - 12) / kQarnRegionRecordSize) {
        Log_Warn("QARN archive has an invalid entry count: {}", path.string());
        return std::nullopt;
    }

    ResourceArchive archive;
    archive.regions.reserve(static_cast<std::size_t>(region_count));
    for (std::uint64_t j = 0; j < region_count; ++j) {
        const std::uint64_t record = kQarnHeaderSize + kQarnRegionRecordSize * j;
        const std::uint64_t offset = Bytes_ReadLe32(file, record);
        const std::uint64_t length = Bytes_ReadLe32(file, record + 4);
        if (offset > s || length > s - offset) {
            Log_Warn("QARN archive has an out-of-bounds region: {}", path.string());
            return std::nullopt;
        }
        archive.regions.push_back(ResourceRegion{offset, length});
    }

    // The first region that passes the map tests is the map, even when a later one would too.
    const ResourceRegion* map_region = nullptr;
    for (const ResourceRegion& region : archive.regions) {
        if (Qarn_IsMapRegion(file, region)) {
            map_region = &region;
            break;
        }
    }
    if (map_region == nullptr) {
        Log_Warn("QARN archive has no parseable resource.map: {}", path.string());
        return std::nullopt;
    }

    // Type lists may overlap, so their counts alone could claim far more records than the map
    // holds. A map of Z bytes holds at most Z / 266 records side by side; walking stops there.
    const std::uint64_t map_start = map_region->offset;
    const std::uint64_t record_limit = map_region->length / kQarnResourceRecordSize;
    const std::uint64_t type_list = map_start + Bytes_ReadBe32(file, map_start);
    const std::uint64_t type_count = Bytes_ReadBe32(file, map_start + 4);
    std::uint64_t records_walked = 0;
    bool over_limit = false;

    std::uint64_t listed = 0;
    for (std::uint64_t k = 0; k < type_count; ++k) {
        listed += Bytes_ReadBe32(file, type_list + kQarnTypeEntrySize * k + 8);
    }
    archive.entries.reserve(static_cast<std::size_t>(std::min(listed, record_limit)));

    for (std::uint64_t k = 0; k < type_count && !over_limit; ++k) {
        const std::uint64_t type_entry = type_list + kQarnTypeEntrySize * k;
        const ResType type = Bytes_ReadBe32(file, type_entry);
        const std::uint64_t list = map_start + Bytes_ReadBe32(file, type_entry + 4);
        const std::uint64_t count = Bytes_ReadBe32(file, type_entry + 8);
        for (std::uint64_t i = 0; i < count; ++i) {
            if (records_walked == record_limit) {
                over_limit = true;
                break;
            }
            ++records_walked;
            const std::uint64_t record = list + kQarnResourceRecordSize * i;
            const std::uint64_t region_number = Bytes_ReadBe32(file, record);
            if (region_number == 0 || region_number > region_count) {
                continue;  // no such region: the record is dropped without a line
            }
            ResourceEntry entry;
            entry.type = type;
            entry.id = Bytes_ReadBeI16(file, record + 8);
            entry.region = region_number - 1;
            // The name is bounded by the file, not by the map; it ends at the first NUL.
            const std::uint64_t name_start = record + 10;
            if (name_start < s) {
                const std::uint64_t field = std::min(s - name_start, kQarnNameFieldSize);
                const char* first = reinterpret_cast<const char*>(bytes.data() + name_start);
                const void* nul = std::memchr(first, 0, static_cast<std::size_t>(field));
                const std::size_t length =
                    nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - first)
                                   : static_cast<std::size_t>(field);
                entry.name.assign(first, length);
            }
            archive.entries.push_back(std::move(entry));
        }
    }
    if (over_limit) {
        Log_Warn("QARN archive lists more resources than its map holds: {}", path.string());
    }

    archive.bytes = std::move(bytes);
    archive.path = path;
    return archive;
}

}  // namespace game
