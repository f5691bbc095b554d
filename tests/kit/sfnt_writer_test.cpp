// The sfnt writer must lay fonts out as the format has it, checked byte by byte here so that the
// font tests do not lean on a writer that shares their mistakes.
#include "kit/sfnt_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SfntWriterTest, WritesHeaderRecordsAndPaddedTables) {
    const Bytes font = kit::Sfnt_Write(0x00010000, {{0x41414141, {1, 2, 3, 4, 5}, 0}, {0x42424242, {9}, 0}});
    const Bytes expected = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00,  // 2 tables: range 32, selector 1
        'A', 'A', 'A', 'A', 0x06, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x05,
        'B', 'B', 'B', 'B', 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00, 0x01,
        1, 2, 3, 4, 5, 0, 0, 0,  // at 0x2C, padded to 4
        9, 0, 0, 0,              // at 0x34
    };
    EXPECT_EQ(font, expected);
    EXPECT_EQ(kit::Sfnt_Checksum(Bytes{1, 2, 3, 4, 5}), 0x01020304u + 0x05000000u);
}

TEST(SfntWriterTest, AppendedTablesGoAfterTheDataAndTheirRecordsInTagOrder) {
    const Bytes base = kit::Sfnt_Write(0x00010000, {{0x63636363, {7, 7, 7}, 0}});  // "cccc"
    const Bytes font = kit::Sfnt_AppendTables(base, {{0x61616161, {1, 2}, 0}});     // "aaaa"
    const Bytes expected = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00,
        'a', 'a', 'a', 'a', 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x02,
        'c', 'c', 'c', 'c', 0x07, 0x07, 0x07, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x03,
        7, 7, 7, 0,  // the old table, moved down by one record
        1, 2, 0, 0,  // the appended one
    };
    EXPECT_EQ(font, expected);
    const auto tables = kit::Sfnt_ReadTables(font);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[1].data, (Bytes{7, 7, 7}));
}

}  // namespace
