// Builds sfnt font files (the container of TrueType and OpenType fonts) for fixtures: a file from
// a list of tables, or a copy of a real font with extra tables appended after its data.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kit {

inline constexpr std::uint32_t kSfntVersionTrueType = 0x00010000;
inline constexpr std::size_t kSfntHeaderSize = 12;
inline constexpr std::size_t kSfntRecordSize = 16;

struct SfntTable {
    std::uint32_t tag = 0;
    std::vector<std::uint8_t> data;
    std::uint32_t checksum = 0;  // as read or as written (Sfnt_Write computes it)
};

// The sum of the table's big-endian 32-bit words, the last one padded with zeros.
std::uint32_t Sfnt_Checksum(std::span<const std::uint8_t> data);

// The directory offset of record `index`.
constexpr std::size_t Sfnt_RecordOffset(std::size_t index) {
    return kSfntHeaderSize + kSfntRecordSize * index;
}

// A file of the given version: the header with its search fields filled in, one record per table in
// the given order, then each table's data in the same order, each at a 4-aligned offset.
std::vector<std::uint8_t> Sfnt_Write(std::uint32_t version, const std::vector<SfntTable>& tables);

// The tables of a well-formed sfnt file, in directory order (the fixture's own input, not a parser
// for untrusted files: records outside the file are skipped).
std::vector<SfntTable> Sfnt_ReadTables(std::span<const std::uint8_t> font);

// A copy of `font` with the extra tables' records inserted into its directory in tag order and
// their data appended after everything the file held, each at a 4-aligned offset. The original
// tables keep their bytes; their offsets move by the size of the new records.
std::vector<std::uint8_t> Sfnt_AppendTables(std::span<const std::uint8_t> font, const std::vector<SfntTable>& extra);

}  // namespace kit
