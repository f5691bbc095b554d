// Writes QARN archives for tests, benchmarks and the demo data. Besides well-formed archives it
// can write the damaged ones the reader must refuse: each knob overrides one field as written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/four_cc.hpp"

namespace kit {

struct QarnResource {
    game::ResType type = 0;
    std::int16_t id = 0;
    std::vector<std::uint8_t> data;
    std::string name;  // up to 256 bytes; a 256-byte name fills its field with no NUL after it
    std::optional<std::uint32_t> region_number;  // written in place of the resource's own region
};

// Layout: the 24-byte header, the region table (one region per resource in the order added, then
// the map, then any raw regions; with MapFirst the map's region comes first), the resource data, the map. Type entries follow the order in
// which each type first appears; each type's records lie side by side.
class QarnWriter {
public:
    QarnWriter& Add(game::ResType type, std::int16_t id, std::span<const std::uint8_t> data,
                    std::string_view name = {});
    QarnWriter& Add(QarnResource resource);

    // Field overrides, written as given whatever the layout says.
    QarnWriter& DescriptorSizeField(std::uint32_t value);
    QarnWriter& RegionCountField(std::uint32_t value);
    QarnWriter& TypeListOffsetField(std::uint32_t value);
    QarnWriter& TypeCountField(std::uint32_t value);
    QarnWriter& ListOffsetField(std::size_t type_index, std::uint32_t value);
    QarnWriter& ResourceCountField(std::size_t type_index, std::uint32_t value);

    // A region-table record after the map's, with explicit values or relative to the file's end.
    QarnWriter& RawRegion(std::uint32_t offset, std::uint32_t length);
    QarnWriter& RawRegionFromFileEnd(std::int64_t offset_from_end, std::uint32_t length);

    // Extra type entries that repeat the first type's list (same offset and count), so the lists
    // overlap; their type codes count up from the first type's.
    QarnWriter& OverlappingTypeEntries(std::uint32_t copies);

    // Lists the map as region 1, before the resources' regions. The reader takes the first region
    // that passes the map tests as the map, so a small resource that happens to look like a map
    // header could otherwise hide the real one; data files written for use lead with the map.
    QarnWriter& MapFirst();

    QarnWriter& MapPadding(std::size_t bytes);  // zero bytes at the end of the map region
    QarnWriter& TruncateTo(std::size_t size);   // cut the finished file to this size

    // The map's region number (counting from 1), which records may name.
    std::uint32_t MapRegionNumber() const {
        return map_first_ ? 1 : static_cast<std::uint32_t>(resources_.size() + 1);
    }

    std::vector<std::uint8_t> Build() const;
    void WriteTo(const std::filesystem::path& path) const;

private:
    struct RawRegionRecord {
        std::int64_t offset = 0;
        std::uint32_t length = 0;
        bool from_end = false;
    };

    std::vector<QarnResource> resources_;
    std::optional<std::uint32_t> descriptor_size_;
    std::optional<std::uint32_t> region_count_;
    std::optional<std::uint32_t> type_list_offset_;
    std::optional<std::uint32_t> type_count_;
    std::vector<std::pair<std::size_t, std::uint32_t>> list_offsets_;
    std::vector<std::pair<std::size_t, std::uint32_t>> resource_counts_;
    std::vector<RawRegionRecord> raw_regions_;
    std::uint32_t overlapping_copies_ = 0;
    bool map_first_ = false;
    std::size_t map_padding_ = 0;
    std::optional<std::size_t> truncate_to_;
};

}  // namespace kit
