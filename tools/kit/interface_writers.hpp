// Writes the interface resources: 'DLOG' windows, 'DITL' item lists, 'MENU' menus, 'spïn' sprite
// descriptions and the 'cölr' colour scheme, laid out as the classic resources lay them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/resource_loaders.hpp"
#include "kit/byte_writer.hpp"

namespace kit {

struct DlogWriter {
    // Bounds, a plain dialog-box window (visible, no close box), the item list's id and the title.
    static std::vector<std::uint8_t> Build(const game::DlogResource& dlog, std::string_view title = {});
};

struct DitlRect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
};

// A 'DITL': the count word (the last item's index), then each item as 4 unused bytes, the
// rectangle, the type byte, a data length byte and the data, padded to an even length.
class DitlWriter {
public:
    // A button, check box, radio button, static or edit text; `type_byte` may carry the disabled bit.
    DitlWriter& TextItem(std::uint8_t type_byte, DitlRect rect, std::string_view text);
    // The same with a declared text length that need not match the text written.
    DitlWriter& TextItemWithLength(std::uint8_t type_byte, DitlRect rect, std::uint8_t length, std::string_view text);
    // A control, icon or picture: the data length (2 in well-formed lists) and the resource id.
    DitlWriter& ResourceItem(std::uint8_t type_byte, DitlRect rect, std::int16_t resource_id,
                             std::uint8_t data_length = 2);
    // Any other item, such as a user item: a data length byte and the data as given.
    DitlWriter& OtherItem(std::uint8_t type_byte, DitlRect rect, std::span<const std::uint8_t> data = {});
    // The count word as given; by default the number of items written minus one.
    DitlWriter& CountField(std::uint16_t value);

    std::vector<std::uint8_t> Build() const;

private:
    void Header(std::uint8_t type_byte, DitlRect rect);

    ByteWriter items_;
    std::uint16_t item_count_ = 0;
    std::optional<std::uint16_t> count_field_;
};

// A 'MENU': the 14-byte header (id, size, definition, enable flags), the title, the items (text,
// then no icon, key, mark or style) and the zero byte that ends the list.
class MenuWriter {
public:
    explicit MenuWriter(std::int16_t id, std::string_view title = {});
    MenuWriter& Item(std::string_view text);
    MenuWriter& WithoutEndByte();  // leave the list unterminated

    std::vector<std::uint8_t> Build() const;

private:
    std::int16_t id_;
    ByteWriter title_and_items_;
    bool end_byte_ = true;
};

struct SpinWriter {
    // The six fields, then zeros up to `length` (or cut to it).
    static std::vector<std::uint8_t> Build(const game::SpinSpec& spin, std::size_t length = 12);
};

struct ColrWriter {
    // Every field of the style at its offset in a 244-byte scheme, cut to `length`. Bytes the
    // loader does not read (the first 76, each colour's first byte, 158 to 223) hold `filler`.
    static std::vector<std::uint8_t> Build(const game::ColrStyle& style, std::size_t length = 244,
                                           std::uint8_t filler = 0);
};

}  // namespace kit
