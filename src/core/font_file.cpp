// Reading font files and removing their embedded bitmap strikes.
#include "core/font_file.hpp"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "core/four_cc.hpp"
#include "core/resource_archive.hpp"

namespace game {

namespace {

constexpr std::uint64_t kHeaderSize = 12;
constexpr std::uint64_t kRecordSize = 16;

// Bitmap strikes whose advances can disagree with the outlines; FreeType prefers them at small
// sizes, which makes text drawn from the classic faces uneven.
constexpr std::array<std::uint32_t, 5> kBitmapTableTags = {
    FourCC('E', 'B', 'D', 'T'), FourCC('E', 'B', 'L', 'C'), FourCC('E', 'B', 'S', 'C'),
    FourCC('b', 'd', 'a', 't'), FourCC('b', 'l', 'o', 'c'),
};

bool IsBitmapTable(std::uint32_t tag) {
    for (const std::uint32_t bitmap_tag : kBitmapTableTags) {
        if (tag == bitmap_tag) return true;
    }
    return false;
}

bool IsStrippableVersion(std::uint32_t version) {
    return version == 0x00010000 || version == FourCC('O', 'T', 'T', 'O') || version == FourCC('t', 'r', 'u', 'e');
}

void PutBe16(std::vector<std::uint8_t>& out, std::uint64_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint64_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// The space a table takes in the rebuilt file: its length padded to a multiple of 4.
std::uint64_t PaddedLength(std::uint64_t length) {
    return (length + 3) & ~std::uint64_t{3};
}

}  // namespace

FontStripOutcome Font_StripBitmapTables(std::vector<std::uint8_t>& bytes) {
    const ByteSpan in(bytes);
    if (in.size() < kHeaderSize || !IsStrippableVersion(Bytes_ReadBe32(in, 0))) {
        return FontStripOutcome::Unchanged;
    }
    const std::uint64_t table_count = Bytes_ReadBe16(in, 4);
    if (!Bytes_Fits(in, kHeaderSize, kRecordSize * table_count)) {
        return FontStripOutcome::DamagedDirectory;
    }

    std::vector<std::uint64_t> kept;  // directory offsets of the records that stay
    kept.reserve(table_count);
    for (std::uint64_t i = 0; i < table_count; ++i) {
        const std::uint64_t record = kHeaderSize + kRecordSize * i;
        if (!IsBitmapTable(Bytes_ReadBe32(in, record))) {
            kept.push_back(record);
        }
    }
    if (kept.size() == table_count) {
        return FontStripOutcome::Unchanged;
    }

    // Every table must lie inside the file before anything is copied, and the kept tables together
    // cannot exceed it: overlapping records would otherwise make the rebuilt file many times larger.
    std::uint64_t kept_total = 0;
    for (std::uint64_t i = 0; i < table_count; ++i) {
        const std::uint64_t record = kHeaderSize + kRecordSize * i;
        if (!Bytes_Fits(in, Bytes_ReadBe32(in, record + 8), Bytes_ReadBe32(in, record + 12))) {
            return FontStripOutcome::DamagedDirectory;
        }
    }
    for (const std::uint64_t record : kept) {
        kept_total += PaddedLength(Bytes_ReadBe32(in, record + 12));
    }
    const std::uint64_t directory_end = kHeaderSize + kRecordSize * kept.size();
    // Table offsets are 32-bit; a rebuilt file past that could not point at its own tables.
    if (kept_total > in.size() || directory_end + kept_total > 0xFFFFFFFFu) {
        return FontStripOutcome::DamagedDirectory;
    }

    std::vector<std::uint8_t> out(directory_end + kept_total, 0);
    std::memcpy(out.data(), in.data(), 4);
    PutBe16(out, 4, static_cast<std::uint16_t>(kept.size()));
    // searchRange, entrySelector and rangeShift stay 0: the readers we feed do not use them.

    std::uint64_t data_offset = directory_end;
    std::uint64_t slot = kHeaderSize;
    for (const std::uint64_t record : kept) {
        const std::uint32_t offset = Bytes_ReadBe32(in, record + 8);
        const std::uint32_t length = Bytes_ReadBe32(in, record + 12);
        std::memcpy(out.data() + slot, in.data() + record, kRecordSize);
        PutBe32(out, slot + 8, static_cast<std::uint32_t>(data_offset));
        if (length > 0) {
            std::memcpy(out.data() + data_offset, in.data() + offset, length);
        }
        data_offset += PaddedLength(length);
        slot += kRecordSize;
    }
    bytes = std::move(out);
    return FontStripOutcome::Stripped;
}

FontFileBytes Font_ReadFileStrippingBitmaps(const std::filesystem::path& path, bool strip) {
    FontFileBytes result;
    std::optional<std::vector<std::uint8_t>> whole = File_ReadAll(path);
    if (!whole) {
        return result;
    }
    result.bytes = std::move(*whole);
    if (strip) {
        result.outcome = Font_StripBitmapTables(result.bytes);
    }
    return result;
}

}  // namespace game
