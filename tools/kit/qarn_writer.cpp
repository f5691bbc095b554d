// QARN writer: header and region table little-endian, the map big-endian. Fields the reader
// ignores are filled with a pattern, so a reader that depends on them shows up in the tests.
#include "kit/qarn_writer.hpp"

#include <algorithm>

#include "kit/byte_writer.hpp"

namespace kit {

namespace {

// Collects resources and field overrides, then lays them out as one archive in Build. Resources
// are grouped by type for the map, but keep the order they were added in for the region table and
// the data. Build first makes the map, as its length goes into the region table, then fixes the
// offsets and writes header, table, data and map. Overrides replace only the written number; the
// layout itself is always computed from the real contents. The setters just store values, so their
// order among themselves matters only for repeated calls.
constexpr std::uint32_t kUnreadPattern = 0xA5C3A5C3;
// Region number 4, unread word 4, id 2 and name field 256 bytes. It must match what the record
// loop in Build writes, because the list offsets are computed from it.
constexpr std::size_t kRecordSize = 266;
constexpr std::size_t kNameField = 256;

struct TypeGroup {
    game::ResType type = 0;
    std::vector<std::size_t> resources;  // indices into the writer's resources
};

// Groups stand in order of first appearance: types A, B, A give A with {0, 2} and B with {1}. A
// group's position is the type_index that the list overrides use.
std::vector<TypeGroup> GroupByType(const std::vector<QarnResource>& resources) {
    std::vector<TypeGroup> groups;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const TypeGroup& g) { return g.type == resources[i].type; });
        if (it == groups.end()) {
            groups.push_back(TypeGroup{resources[i].type, {}});
            // push_back may move the vector's storage, so the iterator has to be taken again.
            it = groups.end() - 1;
        }
        it->resources.push_back(i);
    }
    return groups;
}

// The first entry for an index wins, so a repeated override of the same type has no effect. An
// index with no type entry is never looked up.
std::optional<std::uint32_t> Override(const std::vector<std::pair<std::size_t, std::uint32_t>>& list,
                                      std::size_t index) {
    for (const auto& [at, value] : list) {
        if (at == index) return value;
    }
    return std::nullopt;
}

}  // namespace

QarnWriter& QarnWriter::Add(game::ResType type, std::int16_t id, std::span<const std::uint8_t> data,
                            std::string_view name) {
    return Add(QarnResource{type, id, {data.begin(), data.end()}, std::string(name), std::nullopt});
}

// The position in resources_ decides the resource's region number, so the order of the Add calls
// shows in the output.
QarnWriter& QarnWriter::Add(QarnResource resource) {
    resources_.push_back(std::move(resource));
    return *this;
}

QarnWriter& QarnWriter::DescriptorSizeField(std::uint32_t value) {
    descriptor_size_ = value;
    return *this;
}

QarnWriter& QarnWriter::RegionCountField(std::uint32_t value) {
    region_count_ = value;
    return *this;
}

QarnWriter& QarnWriter::TypeListOffsetField(std::uint32_t value) {
    type_list_offset_ = value;
    return *this;
}

QarnWriter& QarnWriter::TypeCountField(std::uint32_t value) {
    type_count_ = value;
    return *this;
}

QarnWriter& QarnWriter::ListOffsetField(std::size_t type_index, std::uint32_t value) {
    list_offsets_.emplace_back(type_index, value);
    return *this;
}

QarnWriter& QarnWriter::ResourceCountField(std::size_t type_index, std::uint32_t value) {
    resource_counts_.emplace_back(type_index, value);
    return *this;
}

QarnWriter& QarnWriter::RawRegion(std::uint32_t offset, std::uint32_t length) {
    raw_regions_.push_back(RawRegionRecord{offset, length, false});
    return *this;
}

// A negative offset points back into the file: -10 in a 500-byte file gives 490.
QarnWriter& QarnWriter::RawRegionFromFileEnd(std::int64_t offset_from_end, std::uint32_t length) {
    raw_regions_.push_back(RawRegionRecord{offset_from_end, length, true});
    return *this;
}

QarnWriter& QarnWriter::OverlappingTypeEntries(std::uint32_t copies) {
    overlapping_copies_ = copies;
    return *this;
}

QarnWriter& QarnWriter::MapFirst() {
    map_first_ = true;
    return *this;
}

QarnWriter& QarnWriter::MapPadding(std::size_t bytes) {
    map_padding_ = bytes;
    return *this;
}

QarnWriter& QarnWriter::TruncateTo(std::size_t size) {
    truncate_to_ = size;
    return *this;
}

std::vector<std::uint8_t> QarnWriter::Build() const {
    const std::vector<TypeGroup> groups = GroupByType(resources_);
    // The added one is the map's own region. Raw regions count too, since their records lengthen
    // the table and push the data back: two resources and no raw regions give 3 regions and data
    // from byte 60.
    const std::size_t region_count = resources_.size() + 1 + raw_regions_.size();
    const std::size_t data_start = 24 + 12 * region_count;

    // The map, laid out first so that its size is known.
    const std::size_t type_entries = groups.size() + (groups.empty() ? 0 : overlapping_copies_);
    // Offsets here count from the start of the map, whose first 8 bytes are the type list's offset
    // and the type count.
    const std::size_t type_list = 8;
    const std::size_t first_list = type_list + 12 * type_entries;
    ByteWriter map;
    map.U32BE(type_list_offset_.value_or(static_cast<std::uint32_t>(type_list)));
    map.U32BE(type_count_.value_or(static_cast<std::uint32_t>(type_entries)));
    std::vector<std::size_t> list_offsets;
    std::size_t next_list = first_list;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        list_offsets.push_back(next_list);
        map.U32BE(groups[k].type);
        map.U32BE(Override(list_offsets_, k).value_or(static_cast<std::uint32_t>(next_list)));
        map.U32BE(Override(resource_counts_, k).value_or(static_cast<std::uint32_t>(groups[k].resources.size())));
        // Advances by the real record count even when the written count or offset is overridden.
        // Two types with 2 and 1 resources have lists at 32 and 32 + 2 * 266 = 564.
        next_list += kRecordSize * groups[k].resources.size();
    }
    // Runs zero times without resources, so groups[0] is not touched then. The copies use the
    // computed offset and count, not the overrides for type 0.
    for (std::uint32_t copy = 0; copy < type_entries - groups.size(); ++copy) {
        map.U32BE(groups[0].type + copy + 1);
        map.U32BE(static_cast<std::uint32_t>(list_offsets[0]));
        map.U32BE(static_cast<std::uint32_t>(groups[0].resources.size()));
    }
    // Must go through groups and resources in the same order as the loop that computed the list
    // offsets.
    for (const TypeGroup& group : groups) {
        for (std::size_t index : group.resources) {
            const QarnResource& r = resources_[index];
            // Region numbers start at 1, so resource 0 is region 1, or 2 when the map takes the
            // first place.
            const std::size_t own_region = index + (map_first_ ? 2 : 1);
            map.U32BE(r.region_number.value_or(static_cast<std::uint32_t>(own_region)));
            map.U32BE(kUnreadPattern);
            map.I16BE(r.id);
            // Longer names are cut and shorter ones padded, which keeps each record at
            // kRecordSize.
            const std::size_t name_length = std::min(r.name.size(), kNameField);
            map.Text(std::string_view(r.name).substr(0, name_length));
            map.Pad(kNameField - name_length);
        }
    }
    map.Pad(map_padding_);

    // Data regions side by side after the table, then the map.
    std::vector<std::pair<std::size_t, std::size_t>> regions;
    std::size_t offset = data_start;
    for (const QarnResource& r : resources_) {
        regions.emplace_back(offset, r.data.size());
        offset += r.data.size();
    }
    const std::size_t map_offset = offset;
    // MapFirst moves only the table entry; the map's bytes still follow the data.
    regions.emplace(map_first_ ? regions.begin() : regions.end(), map_offset, map.Size());
    const std::size_t file_size = map_offset + map.Size();

    ByteWriter file;
    file.Text("QARN").U32LE(kUnreadPattern);
    // Counts the bytes after this field up to the table's end: 12 left of the header and 12 per
    // region. Three regions give 48, and 12 + 48 = 60 is where the data starts.
    file.U32LE(descriptor_size_.value_or(static_cast<std::uint32_t>(12 + 12 * region_count)));
    file.U32LE(kUnreadPattern).U32LE(kUnreadPattern);
    file.U32LE(region_count_.value_or(static_cast<std::uint32_t>(region_count)));
    for (const auto& [region_offset, length] : regions) {
        file.U32LE(static_cast<std::uint32_t>(region_offset)).U32LE(static_cast<std::uint32_t>(length));
        file.U32LE(kUnreadPattern);
    }
    for (const RawRegionRecord& raw : raw_regions_) {
        // file_size is the length before any truncation, so TruncateTo does not shift these
        // offsets.
        const std::int64_t at = raw.from_end ? static_cast<std::int64_t>(file_size) + raw.offset : raw.offset;
        file.U32LE(static_cast<std::uint32_t>(at)).U32LE(raw.length).U32LE(kUnreadPattern);
    }
    // Same order as the loop that assigned the offsets, or the table would point at the wrong
    // data.
    for (const QarnResource& r : resources_) {
        file.Bytes(r.data);
    }
    file.Bytes(map.Data());

    std::vector<std::uint8_t> bytes = file.Take();
    // Only shortens; a larger size leaves the file alone. Header and table go on describing the
    // uncut file.
    if (truncate_to_ && *truncate_to_ < bytes.size()) {
        bytes.resize(*truncate_to_);
    }
    return bytes;
}

void QarnWriter::WriteTo(const std::filesystem::path& path) const {
    WriteFileBytes(path, Build());
}

}  // namespace kit
