// Resource-fork writer, all fields big-endian. Fields the reader ignores (the map's copy of the
// header, its handle and file fields, the references' last four bytes) hold a pattern, so a
// reader that depends on them shows up in the tests.
#include "kit/fork_writer.hpp"

#include <algorithm>

#include "kit/byte_writer.hpp"

namespace kit {

namespace {

constexpr std::uint32_t kUnreadPattern = 0xA5C3A5C3;
// Both the padding after the header and the default data and map offsets use this value, so they
// have to change together.
constexpr std::size_t kDataStart = 256;
// The sum of what Build() writes ahead of the type count: 16 bytes for the header copy, 4 + 2 + 2
// more, then the two 16-bit list offsets. The type list therefore starts at 28.
constexpr std::size_t kMapHeaderSize = 28;
// A four-byte type, a two-byte count and a two-byte list offset.
constexpr std::size_t kTypeEntrySize = 8;
// Id 2, name offset 2, attributes 1, data offset 3 and the unread 4 bytes.
constexpr std::size_t kReferenceSize = 12;
// A Pascal string keeps its length in one byte, so no longer name can be stored.
constexpr std::size_t kMaxNameLength = 255;
constexpr std::uint16_t kNoName = 0xFFFF;

struct TypeGroup {
    game::ResType type = 0;
    std::vector<std::size_t> resources;  // indices into the writer's resources
};

// Groups keep the order in which types first appear, and each group keeps the order of adding.
// Types A, B, A give A{0, 2} and B{1}. A group's position here is the type_index that the per-type
// overrides refer to.
std::vector<TypeGroup> GroupByType(const std::vector<ForkResource>& resources) {
    std::vector<TypeGroup> groups;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const TypeGroup& g) { return g.type == resources[i].type; });
        if (it == groups.end()) {
            groups.push_back(TypeGroup{resources[i].type, {}});
            // push_back may move the groups and invalidates the end iterator, so the position of
            // the new group is taken afresh.
            it = groups.end() - 1;
        }
        it->resources.push_back(i);
    }
    return groups;
}

// The first match wins, so a second override for the same type index has no effect, whereas the
// single-value knobs keep the last value set. An index past the last group is never asked for.
std::optional<std::uint16_t> Override(const std::vector<std::pair<std::size_t, std::uint16_t>>& list,
                                      std::size_t index) {
    for (const auto& [at, value] : list) {
        if (at == index) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

// Copies the data and the name, so the caller's buffers may go away before Build(). The
// per-resource overrides stay empty; use the other overload to set them.
ForkWriter& ForkWriter::Add(game::ResType type, std::int16_t id, std::span<const std::uint8_t> data,
                            std::string_view name, std::uint8_t attributes) {
    ForkResource resource;
    resource.type = type;
    resource.id = id;
    resource.data.assign(data.begin(), data.end());
    resource.name = std::string(name);
    resource.attributes = attributes;
    return Add(std::move(resource));
}

ForkWriter& ForkWriter::Add(ForkResource resource) {
    resources_.push_back(std::move(resource));
    return *this;
}

// Changes only the number in the header and its copy in the map. The data itself still starts at
// kDataStart.
ForkWriter& ForkWriter::DataOffsetField(std::uint32_t value) {
    data_offset_ = value;
    return *this;
}

ForkWriter& ForkWriter::MapOffsetField(std::uint32_t value) {
    map_offset_ = value;
    return *this;
}

ForkWriter& ForkWriter::DataLengthField(std::uint32_t value) {
    data_length_ = value;
    return *this;
}

ForkWriter& ForkWriter::MapLengthField(std::uint32_t value) {
    map_length_ = value;
    return *this;
}

ForkWriter& ForkWriter::TypeListOffsetField(std::uint16_t value) {
    type_list_offset_ = value;
    return *this;
}

ForkWriter& ForkWriter::NameListOffsetField(std::uint16_t value) {
    name_list_offset_ = value;
    return *this;
}

// The value goes in as it stands, so 0 declares one type. The number of entries really written
// does not change.
ForkWriter& ForkWriter::TypeCountField(std::uint16_t value) {
    type_count_ = value;
    return *this;
}

ForkWriter& ForkWriter::ReferenceCountField(std::size_t type_index, std::uint16_t value) {
    reference_counts_.emplace_back(type_index, value);
    return *this;
}

ForkWriter& ForkWriter::ReferenceListOffsetField(std::size_t type_index, std::uint16_t value) {
    reference_list_offsets_.emplace_back(type_index, value);
    return *this;
}

ForkWriter& ForkWriter::SharedTypeEntries(std::uint32_t copies) {
    shared_copies_ = copies;
    return *this;
}

ForkWriter& ForkWriter::MapPadding(std::size_t bytes) {
    map_padding_ = bytes;
    return *this;
}

ForkWriter& ForkWriter::TruncateTo(std::size_t size) {
    truncate_to_ = size;
    return *this;
}

// The pieces are built in order of dependence: data and names first, since the map stores their
// offsets, then the map, then the header, which needs both sizes. Nothing in the writer changes,
// so it can be built repeatedly.
std::vector<std::uint8_t> ForkWriter::Build() const {
    // The data area, with each resource's offset in it.
    ByteWriter data;
    std::vector<std::size_t> data_offsets;
    for (const ForkResource& r : resources_) {
        data_offsets.push_back(data.Size());
        // An overridden length word does not change how many bytes follow, so later offsets stay
        // true. Resources of 5 and 3 bytes lie at offsets 0 and 9, as each has a 4-byte length
        // word in front.
        data.U32BE(r.length_word.value_or(static_cast<std::uint32_t>(r.data.size())));
        data.Bytes(r.data);
    }

    // The name list, in reference order, with each name's offset in it.
    const std::vector<TypeGroup> groups = GroupByType(resources_);
    ByteWriter names;
    // Indexed by position in resources_, not by reference order. Unnamed resources are skipped
    // below and keep kNoName.
    std::vector<std::uint16_t> name_offsets(resources_.size(), kNoName);
    for (const TypeGroup& group : groups) {
        for (std::size_t index : group.resources) {
            const ForkResource& r = resources_[index];
            if (r.name.empty()) {
                continue;
            }
            name_offsets[index] = static_cast<std::uint16_t>(names.Size());
            names.PString(std::string_view(r.name).substr(0, kMaxNameLength));
        }
    }

    // The map. Type-list offsets count from the type list, reference-list offsets from its count field.
    const std::size_t type_entries = groups.size() + (groups.empty() ? 0 : shared_copies_);
    // The 2 is the type count field. Two types give 2 + 16 = 18, the first reference list's
    // distance from that field.
    const std::size_t first_list = 2 + kTypeEntrySize * type_entries;
    std::size_t reference_bytes = 0;
    for (const TypeGroup& group : groups) {
        reference_bytes += kReferenceSize * group.resources.size();
    }
    // Counts from the start of the map: two types with three resources in all give 28 + 18 + 36 =
    // 82. Shared entries enlarge first_list but add no references.
    const std::size_t name_list = kMapHeaderSize + first_list + reference_bytes;

    ByteWriter map;
    // The 16 bytes hold the place of the header copy, which cannot be filled in until the map's
    // length is known.
    map.Pad(16).U32BE(kUnreadPattern).U16BE(static_cast<std::uint16_t>(kUnreadPattern)).U16BE(0);
    map.U16BE(type_list_offset_.value_or(static_cast<std::uint16_t>(kMapHeaderSize)));
    map.U16BE(name_list_offset_.value_or(static_cast<std::uint16_t>(name_list)));
    // An empty map stores its type count as 0xFFFF, one less than none.
    map.U16BE(type_count_.value_or(static_cast<std::uint16_t>(type_entries - 1)));
    std::size_t next_list = first_list;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        map.U32BE(groups[k].type);
        map.U16BE(Override(reference_counts_, k).value_or(static_cast<std::uint16_t>(groups[k].resources.size() - 1)));
        map.U16BE(Override(reference_list_offsets_, k).value_or(static_cast<std::uint16_t>(next_list)));
        // Advances by the real number of references even where the count or offset was overridden,
        // so one damaged entry leaves the later ones correct.
        next_list += kReferenceSize * groups[k].resources.size();
    }
    // The shared entries repeat the first type's count and list offset as written.
    for (std::size_t copy = 0; copy < type_entries - groups.size(); ++copy) {
        // The first entry follows the type count, at byte 30 of the map. Its count is at 34 and
        // its list offset at 36; reading them back carries any override into the copies.
        const std::size_t first_entry = kMapHeaderSize + 2;
        map.U32BE(static_cast<game::ResType>(groups[0].type + copy + 1));
        map.U16BE(static_cast<std::uint16_t>((map.Data()[first_entry + 4] << 8) | map.Data()[first_entry + 5]));
        map.U16BE(static_cast<std::uint16_t>((map.Data()[first_entry + 6] << 8) | map.Data()[first_entry + 7]));
    }
    // Has to visit groups and resources in the same order as the loops above, because next_list
    // and the name offsets assume it.
    for (const TypeGroup& group : groups) {
        for (std::size_t index : group.resources) {
            const ForkResource& r = resources_[index];
            map.I16BE(r.id);
            map.U16BE(r.name_offset.value_or(name_offsets[index]));
            map.U8(r.attributes);
            map.U24BE(r.data_offset.value_or(static_cast<std::uint32_t>(data_offsets[index])));
            map.U32BE(kUnreadPattern);
        }
    }
    map.Bytes(names.Data());
    // Added before map.Size() is read below, which is how the padding gets into the map length.
    map.Pad(map_padding_);

    const std::uint32_t data_offset = data_offset_.value_or(static_cast<std::uint32_t>(kDataStart));
    const std::uint32_t map_offset = map_offset_.value_or(static_cast<std::uint32_t>(kDataStart + data.Size()));
    const std::uint32_t data_length = data_length_.value_or(static_cast<std::uint32_t>(data.Size()));
    const std::uint32_t map_length = map_length_.value_or(static_cast<std::uint32_t>(map.Size()));
    ByteWriter header;
    header.U32BE(data_offset).U32BE(map_offset).U32BE(data_length).U32BE(map_length);
    map.PutBytes(0, header.Data());  // the map's unread copy of the header

    ByteWriter fork;
    fork.Bytes(header.Data()).PadTo(kDataStart).Bytes(data.Data()).Bytes(map.Data());
    std::vector<std::uint8_t> bytes = fork.Take();
    // Only ever shortens: without the size test, resize would extend a smaller fork with zeros.
    if (truncate_to_ && *truncate_to_ < bytes.size()) {
        bytes.resize(*truncate_to_);
    }
    return bytes;
}

void ForkWriter::WriteTo(const std::filesystem::path& path) const {
    WriteFileBytes(path, Build());
}

}  // namespace kit
