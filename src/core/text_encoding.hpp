// Text encodings at the font library's boundary: the data's Mac OS Roman bytes to UTF-8, and a
// strict UTF-8 test for texts that may already be UTF-8 (log lines, probe answers).
#pragma once

#include <string>
#include <string_view>

namespace game {

// Bytes below 0x80 are copied; 0x80..0xFF go through the Mac OS Roman character set (0xDB is the
// currency sign U+00A4, 0xF0 the private-use U+F8FF) and become two or three UTF-8 bytes.
std::string Text_MacRomanToUtf8(std::string_view mac_roman);

// The other way: ASCII is copied, a character of the Mac OS Roman set becomes its byte, and
// anything else (a character outside the set, a malformed sequence) becomes one "?".
std::string Text_Utf8ToMacRoman(std::string_view utf8);

// True when every byte sequence is well-formed UTF-8: no stray continuation byte, no truncated
// sequence at the end, no overlong form, no surrogate and nothing above U+10FFFF.
bool Text_IsValidUtf8(std::string_view bytes);

// The bytes unchanged when they already are valid UTF-8, else their Mac OS Roman reading.
std::string Text_ToUtf8(std::string_view bytes);

}  // namespace game
