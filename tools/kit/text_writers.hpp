// Writes the text resources: 'STR#' string lists, single 'STR ' strings and 'dësc' descriptions.
// Besides well-formed resources each writer can declare lengths and counts the data do not hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kit/byte_writer.hpp"

namespace kit {

// A 'STR#': the entry count, then each entry as a length byte and its text, packed.
class StrListWriter {
public:
    StrListWriter& Entry(std::string_view text);  // at most 255 bytes are written
    // A length byte as given, then the text: a length above the text's runs into what follows.
    StrListWriter& EntryWithLength(std::uint8_t length, std::string_view text);
    // The count word as given; by default the number of entries written.
    StrListWriter& CountField(std::uint16_t count);

    std::vector<std::uint8_t> Build() const;

private:
    ByteWriter entries_;
    std::uint16_t entry_count_ = 0;
    std::optional<std::uint16_t> count_field_;
};

struct StrWriter {
    // A 'STR ': a length byte and the text (at most 255 bytes).
    static std::vector<std::uint8_t> Build(std::string_view text);
    // A length byte as given, then the text.
    static std::vector<std::uint8_t> WithLength(std::uint8_t length, std::string_view text);
};

struct DescWriter {
    // A 'dësc': the text and a NUL, the value, then the tail text and, unless told otherwise, a NUL.
    static std::vector<std::uint8_t> Build(std::string_view text, std::int16_t value, std::string_view tail,
                                           bool end_tail_with_nul = true);
};

}  // namespace kit
