// Writes classic resource forks for tests, benchmarks and the demo data. Besides well-formed
// forks it can write the damaged ones the reader must refuse: each knob overrides one field as
// written, whatever the layout says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/four_cc.hpp"

namespace kit {

struct ForkResource {
    game::ResType type = 0;
    std::int16_t id = 0;
    std::vector<std::uint8_t> data;
    std::string name;                          // empty: no name (offset 0xFFFF); longer than 255 bytes: cut
    std::uint8_t attributes = 0;               // bit 0: compressed
    std::optional<std::uint16_t> name_offset;  // written in place of the name's own offset
    std::optional<std::uint32_t> data_offset;  // 24 bits, in place of the data's own offset
    std::optional<std::uint32_t> length_word;  // in place of the data's length
};

// Layout, as the Mac lays a fork out: the 16-byte header, reserved bytes up to 256, the data
// area (a length word and the bytes of each resource, in the order added), then the map: a copy
// of the header and reserved bytes (28 in all), the type list (types in the order each first
// appears), every type's reference list side by side, and the name list.
class ForkWriter {
public:
    ForkWriter& Add(game::ResType type, std::int16_t id, std::span<const std::uint8_t> data, std::string_view name = {},
                    std::uint8_t attributes = 0);
    ForkWriter& Add(ForkResource resource);

    // Header fields.
    ForkWriter& DataOffsetField(std::uint32_t value);
    ForkWriter& MapOffsetField(std::uint32_t value);
    ForkWriter& DataLengthField(std::uint32_t value);
    ForkWriter& MapLengthField(std::uint32_t value);

    // Map fields. Counts are written as stored: the number minus one. Computed offsets past
    // 65,535 wrap, as the 16-bit fields do.
    ForkWriter& TypeListOffsetField(std::uint16_t value);
    ForkWriter& NameListOffsetField(std::uint16_t value);
    ForkWriter& TypeCountField(std::uint16_t value);
    ForkWriter& ReferenceCountField(std::size_t type_index, std::uint16_t value);
    ForkWriter& ReferenceListOffsetField(std::size_t type_index, std::uint16_t value);

    // Extra type entries that all point at the first type's reference list with its count, so
    // the lists are shared; their type codes count up from the first type's.
    ForkWriter& SharedTypeEntries(std::uint32_t copies);

    ForkWriter& MapPadding(std::size_t bytes);  // zero bytes at the end of the map, counted in its length
    ForkWriter& TruncateTo(std::size_t size);   // cut the finished fork to this size

    std::vector<std::uint8_t> Build() const;
    void WriteTo(const std::filesystem::path& path) const;

private:
    std::vector<ForkResource> resources_;
    std::optional<std::uint32_t> data_offset_;
    std::optional<std::uint32_t> map_offset_;
    std::optional<std::uint32_t> data_length_;
    std::optional<std::uint32_t> map_length_;
    std::optional<std::uint16_t> type_list_offset_;
    std::optional<std::uint16_t> name_list_offset_;
    std::optional<std::uint16_t> type_count_;
    std::vector<std::pair<std::size_t, std::uint16_t>> reference_counts_;
    std::vector<std::pair<std::size_t, std::uint16_t>> reference_list_offsets_;
    std::uint32_t shared_copies_ = 0;
    std::size_t map_padding_ = 0;
    std::optional<std::size_t> truncate_to_;
};

}  // namespace kit
