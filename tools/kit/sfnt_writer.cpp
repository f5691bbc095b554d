// sfnt font file writer for fixtures.
#include "kit/sfnt_writer.hpp"

#include <algorithm>
#include <bit>

#include "core/byte_reader.hpp"
#include "kit/byte_writer.hpp"

namespace kit {

namespace {

// Lays out sfnt files with the directory first, so table offsets are worked out from sizes alone
// before the data is written with the same 4-byte padding. The offset sums and the later writing
// loops must stay in step. Sfnt_Write starts from tables only; Sfnt_AppendTables turns an existing
// directory into Records, moves their offsets and merges in new ones. Both go through the same
// header, record and checksum helpers.
struct Record {
    std::uint32_t tag = 0;
    std::uint32_t checksum = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

void WriteHeader(ByteWriter& out, std::uint32_t version, std::size_t table_count) {
    // searchRange = 16 × the largest power of two ≤ count; entrySelector = its log2.
    const auto count = static_cast<std::uint16_t>(table_count);
    const std::uint16_t power = count == 0 ? 0 : static_cast<std::uint16_t>(std::bit_floor(count));
    // Zero is handled apart because bit_width(0) - 1 would turn into 65535 in 16 bits. Ten tables
    // give power 8, selector 3, search range 128 and a last field of 160 - 128 = 32.
    const std::uint16_t selector = power == 0 ? 0 : static_cast<std::uint16_t>(std::bit_width(power) - 1);
    const auto search_range = static_cast<std::uint16_t>(power * 16);
    out.U32BE(version).U16BE(count).U16BE(search_range).U16BE(selector).U16BE(
        static_cast<std::uint16_t>(count * 16 - search_range));
}

void WriteRecord(ByteWriter& out, const Record& record) {
    out.U32BE(record.tag).U32BE(record.checksum).U32BE(record.offset).U32BE(record.length);
}

}  // namespace

std::uint32_t Sfnt_Checksum(std::span<const std::uint8_t> data) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Bytes past the end count as zero, so 01 02 03 04 05 sums 0x01020304 and 0x05000000
            // to 0x06020304. The sum wraps at 32 bits.
            word = (word << 8) | (i + k < data.size() ? data[i + k] : 0);
        }
        sum += word;
    }
    return sum;
}

std::vector<std::uint8_t> Sfnt_Write(std::uint32_t version, const std::vector<SfntTable>& tables) {
    ByteWriter out;
    WriteHeader(out, version, tables.size());
    std::size_t offset = Sfnt_RecordOffset(tables.size());
    for (const SfntTable& table : tables) {
        WriteRecord(out, Record{table.tag, Sfnt_Checksum(table.data), static_cast<std::uint32_t>(offset),
                                static_cast<std::uint32_t>(table.data.size())});
        // The record holds the unpadded length, but the next offset is rounded up to match
        // Align(4) below. Of two tables the first sits at 44; if it has 5 bytes, the second sits
        // at 52.
        offset += (table.data.size() + 3) & ~std::size_t{3};
    }
    for (const SfntTable& table : tables) {
        out.Bytes(table.data).Align(4);
    }
    return out.Take();
}

std::vector<SfntTable> Sfnt_ReadTables(std::span<const std::uint8_t> font) {
    std::vector<SfntTable> tables;
    const std::uint16_t count = game::Bytes_ReadBe16(font, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = Sfnt_RecordOffset(i);
        const std::uint32_t offset = game::Bytes_ReadBe32(font, at + 8);
        const std::uint32_t length = game::Bytes_ReadBe32(font, at + 12);
        // The copy below forms iterators from these numbers, so both the record and its data must
        // lie inside the font.
        if (!game::Bytes_Fits(font, at, kSfntRecordSize) || !game::Bytes_Fits(font, offset, length)) {
            continue;
        }
        SfntTable table;
        table.tag = game::Bytes_ReadBe32(font, at);
        table.checksum = game::Bytes_ReadBe32(font, at + 4);
        table.data.assign(font.begin() + offset, font.begin() + offset + length);
        tables.push_back(std::move(table));
    }
    return tables;
}

std::vector<std::uint8_t> Sfnt_AppendTables(std::span<const std::uint8_t> font, const std::vector<SfntTable>& extra) {
    const std::uint16_t count = game::Bytes_ReadBe16(font, 4);
    const std::size_t shift = kSfntRecordSize * extra.size();
    const std::size_t old_directory_end = Sfnt_RecordOffset(count);

    std::vector<Record> records;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = Sfnt_RecordOffset(i);
        // The old table bytes do not change, so checksum and length carry over. The shift is a
        // multiple of 16, which keeps aligned tables aligned.
        records.push_back(Record{game::Bytes_ReadBe32(font, at), game::Bytes_ReadBe32(font, at + 4),
                                 static_cast<std::uint32_t>(game::Bytes_ReadBe32(font, at + 8) + shift),
                                 game::Bytes_ReadBe32(font, at + 12)});
    }
    // The extra data goes after the whole old file, moved down by the new records.
    std::size_t offset = (font.size() + shift + 3) & ~std::size_t{3};
    for (const SfntTable& table : extra) {
        records.push_back(Record{table.tag, Sfnt_Checksum(table.data), static_cast<std::uint32_t>(offset),
                                 static_cast<std::uint32_t>(table.data.size())});
        offset += (table.data.size() + 3) & ~std::size_t{3};
    }
    // Only the directory is sorted: offsets are already set, so data stays in the order of extra.
    // Old records were pushed first, and the stable sort keeps them ahead of new ones with an
    // equal tag.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.tag < b.tag; });

    ByteWriter out;
    WriteHeader(out, game::Bytes_ReadBe32(font, 0), records.size());
    for (const Record& record : records) {
        WriteRecord(out, record);
    }
    // subspan needs a start within the font, hence the min for a directory that claims to end
    // beyond it.
    out.Bytes(font.subspan(std::min(old_directory_end, font.size())));
    out.Align(4);
    for (const SfntTable& table : extra) {
        out.Bytes(table.data).Align(4);
    }
    return out.Take();
}

}  // namespace kit
