// Lookups of the data's texts: entries of 'STR#' string lists and single 'STR ' strings. Texts are
// the resources' own Mac OS Roman bytes; an absent result sends the caller to its English text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"

namespace game {

inline constexpr ResType kStrListResourceType = FourCC('S', 'T', 'R', '#');
inline constexpr ResType kStrResourceType = FourCC('S', 'T', 'R', ' ');

// The list whose entries label the windows' buttons.
inline constexpr std::int16_t kUiLabelListId = 150;

// Nothing here logs. A result is absent when the resource is missing, the index is 0 or above the
// declared count, or the data end inside the entry; a present empty text is a valid entry.

// Entry `index` (from 1) of the bytes of a 'STR#' resource.
std::optional<std::string> Str_ParseListEntry(ByteSpan bytes, std::uint16_t index);

// Entry `index` (from 1) of 'STR#' `listId`, from the last archive that holds the list.
std::optional<std::string> Str_GetListEntry(std::int16_t listId, std::uint16_t index);

// The count the list declares (not checked against its data); 0 when missing or under 2 bytes.
std::uint16_t Str_CountListEntries(std::int16_t listId);

// The text of 'STR ' `id`; absent when the resource is empty or its length byte runs past the end.
std::optional<std::string> Str_GetString(std::int16_t id);

// 'STR ' strBase + index - 1 (in 16 bits) when it exists, even empty; otherwise entry `index` of
// 'STR#' `listId`. Index 0 is absent.
std::optional<std::string> Str_GetStringOrListEntry(std::int16_t listId, std::uint16_t index, std::int16_t strBase);

// A window button's label: entry `index` of STR# 150 when present (empty included), else `fallback`.
std::string Str_UiLabelOrDefault(std::uint16_t index, std::string_view fallback);

}  // namespace game
