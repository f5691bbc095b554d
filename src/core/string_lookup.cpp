// 'STR#' lists are a count word and packed Pascal strings; 'STR ' is one Pascal string. Every entry
// is checked against the end of the data as it is read, so a short list gives its complete entries.
#include "core/string_lookup.hpp"

#include <vector>

#include "core/resource_db.hpp"

namespace game {

namespace {

constexpr std::uint64_t kListFirstEntry = 2;

// `length` bytes from `begin` as text; empty when they do not all lie inside the span.
std::string TextOf(ByteSpan bytes, std::uint64_t begin, std::uint64_t length) {
    if (!Bytes_Fits(bytes, begin, length)) {
        return {};
    }
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(begin);
    return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

}  // namespace

std::optional<std::string> Str_ParseListEntry(ByteSpan bytes, std::uint16_t index) {
    const std::uint64_t size = bytes.size();
    if (size < kListFirstEntry) {
        return std::nullopt;
    }
    const std::uint16_t count = Bytes_ReadBe16(bytes, 0);
    if (index == 0 || index > count) {
        return std::nullopt;
    }
    std::uint64_t pos = kListFirstEntry;
    for (std::uint16_t skipped = 1; skipped < index; ++skipped) {
        if (pos >= size) {
            return std::nullopt;
        }
        pos += 1 + std::uint64_t{Bytes_ReadU8(bytes, pos)};
        if (pos > size) {
            return std::nullopt;
        }
    }
    if (pos >= size) {
        return std::nullopt;
    }
    const std::uint64_t length = Bytes_ReadU8(bytes, pos);
    if (pos + 1 + length > size) {
        return std::nullopt;
    }
    return TextOf(bytes, pos + 1, length);
}

std::optional<std::string> Str_GetListEntry(std::int16_t listId, std::uint16_t index) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kStrListResourceType, listId);
    if (!bytes) {
        return std::nullopt;
    }
    return Str_ParseListEntry(*bytes, index);
}

std::uint16_t Str_CountListEntries(std::int16_t listId) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kStrListResourceType, listId);
    if (!bytes) {
        return 0;
    }
    // Fewer than 2 bytes read as 0.
    return Bytes_ReadBe16(*bytes, 0);
}

std::optional<std::string> Str_GetString(std::int16_t id) {
    const std::optional<std::vector<std::uint8_t>> found = Resource_GetBytes(kStrResourceType, id);
    if (!found || found->empty()) {
        return std::nullopt;
    }
    const ByteSpan bytes(*found);
    const std::uint64_t length = Bytes_ReadU8(bytes, 0);
    if (length > bytes.size() - 1) {
        return std::nullopt;
    }
    return TextOf(bytes, 1, length);
}

std::optional<std::string> Str_GetStringOrListEntry(std::int16_t listId, std::uint16_t index, std::int16_t strBase) {
    if (index == 0) {
        return std::nullopt;
    }
    // Resource ids are 16-bit: a base near the top of the range wraps round to negative ids.
    const auto id = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint16_t>(strBase) + index - 1u));
    if (std::optional<std::string> text = Str_GetString(id)) {
        return text;
    }
    return Str_GetListEntry(listId, index);
}

std::string Str_UiLabelOrDefault(std::uint16_t index, std::string_view fallback) {
    if (std::optional<std::string> label = Str_GetListEntry(kUiLabelListId, index)) {
        return std::move(*label);
    }
    return std::string(fallback);
}

}  // namespace game
