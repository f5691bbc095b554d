// Font files read for the text renderer: the whole file, with embedded bitmap strikes removed on
// request so that the classic faces render from their outlines. Font files come from the install
// folder and are untrusted: the rebuild reads only what its table directory proves to be there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/byte_reader.hpp"

namespace game {

enum class FontStripOutcome {
    Unchanged,         // not an sfnt font, a collection, or no bitmap table to drop
    Stripped,          // rebuilt without its bitmap tables
    DamagedDirectory,  // the table directory does not fit the file; the bytes are left as they were
};

// Rebuilds an sfnt font (version 00 01 00 00, "OTTO" or "true") without its "EBDT", "EBLC", "EBSC",
// "bdat" and "bloc" tables. The kept tables follow the new directory in directory order, each at a
// 4-aligned offset with zero padding; the header's search fields are 0 and every checksum is copied
// unchanged. `bytes` is replaced only when the outcome is Stripped.
FontStripOutcome Font_StripBitmapTables(std::vector<std::uint8_t>& bytes);

struct FontFileBytes {
    std::vector<std::uint8_t> bytes;  // empty when the file cannot be read or is empty
    FontStripOutcome outcome = FontStripOutcome::Unchanged;
};

// The whole file, stripped of its bitmap tables when `strip` is set.
FontFileBytes Font_ReadFileStrippingBitmaps(const std::filesystem::path& path, bool strip);

}  // namespace game
