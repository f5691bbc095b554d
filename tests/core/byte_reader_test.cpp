// The bounds rule every parser relies on: a read that leaves the span yields 0.
#include "core/byte_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

// Reads small arrays through the big-endian and little-endian readers, the fit check and the
// slicer, at offsets inside, across and far beyond the end. Results outside the span are 0 or an
// empty slice, so callers get no partial value.
TEST(ByteReaderTest, ReadsInsideTheSpanAndZeroOutside) {
    const std::array<std::uint8_t, 3> data = {0x12, 0x34, 0x56};
    const game::ByteSpan bytes(data);
    EXPECT_EQ(game::Resource_ReadBe16(bytes, 1), 0x3456);
    // One byte is left at offset 2, yet the result is 0 and not a value built from 0x56.
    EXPECT_EQ(game::Resource_ReadBe16(bytes, 2), 0);
    EXPECT_EQ(game::Bytes_ReadBe24(bytes, 0), 0x123456u);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 0), 0u);
    EXPECT_EQ(game::Bytes_ReadLe16(bytes, 0), 0x3412);
    EXPECT_EQ(game::Bytes_ReadU8(bytes, 3), 0);
    EXPECT_EQ(game::Bytes_ReadBeI16(bytes, 0), 0x1234);
}

TEST(ByteReaderTest, HugeOffsetsDoNotWrapAround) {
    const std::array<std::uint8_t, 4> data = {0xFF, 0xFE, 0xFD, 0xFC};
    const game::ByteSpan bytes(data);
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // In 64 bits this offset plus 2 wraps to 1, which a plain sum compared with the size would
    // accept.
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, huge), 0);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, huge - 1), 0u);
    EXPECT_FALSE(game::Bytes_Fits(bytes, 2, huge));
    EXPECT_TRUE(game::Bytes_Fits(bytes, 4, 0));
    EXPECT_EQ(game::Bytes_ReadBeI32(bytes, 0), static_cast<std::int32_t>(0xFFFEFDFCu));
}

TEST(ByteReaderTest, SliceIsAllOrNothing) {
    const std::array<std::uint8_t, 4> data = {1, 2, 3, 4};
    const game::ByteSpan bytes(data);
    const game::ByteSpan middle = game::Bytes_Slice(bytes, 1, 2);
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_EQ(middle[0], 2);
    EXPECT_EQ(middle[1], 3);
    EXPECT_EQ(game::Bytes_Slice(bytes, 4, 0).size(), 0u);
    // Bytes 3 to 4 are asked for and only byte 3 exists; the slice is empty, not shortened.
    EXPECT_TRUE(game::Bytes_Slice(bytes, 3, 2).empty());
    EXPECT_TRUE(game::Bytes_Slice(bytes, std::numeric_limits<std::uint64_t>::max(), 1).empty());
}

}  // namespace
