// Texts of scenario resources: display names and NUL-terminated strings inside resource bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/byte_reader.hpp"

namespace game {

// The display name of a scenario resource: the name cut before its first ';' with the blanks in
// front of the ';' dropped. A name without ';' stays whole, trailing blanks included.
std::string Resource_StripNameComment(std::string_view name);

// The bytes from `offset` up to the first NUL or the end; empty when `offset` is at or past the end.
std::string Resource_ReadCString(ByteSpan bytes, std::uint64_t offset);

// The same, also stopping before byte `end` (a text field of bounded size).
std::string Resource_ReadCStringBefore(ByteSpan bytes, std::uint64_t offset, std::uint64_t end);

// A length-prefixed text: the length byte at `offset`, then that many bytes, cut at the end of the
// data. Empty when `offset` is at or past the end.
std::string Resource_ReadPascalString(ByteSpan bytes, std::uint64_t offset);

}  // namespace game
