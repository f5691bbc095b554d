// The pilot file writer of the kit: fields in either byte order at their offsets, writes past a
// short block cut, the container's length words as stated, and the key stream, its own inverse.
#include "kit/pilot_file_writer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using kit::PilotByteOrder;
using kit::PilotFileWriter;

// The range is not checked, so at + count must lie within the bytes; the tests assert the file's
// size before they slice it.
Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
}

TEST(PilotFileWriterTest, FieldsLandInTheFilesByteOrder) {
    // The same fields are set for both orders, so that any difference between the two files comes
    // from the byte order alone.
    const auto file = [](PilotByteOrder order) {
        return PilotFileWriter(order).Credits(0x01020304).ShipClass(0x0506).Nickname("Ace").ShipName("Hull").Build();
    };
    const Bytes little = file(PilotByteOrder::Little);
    const Bytes big = file(PilotByteOrder::Big);
    // Each block has a four-byte length word in front; the ship name follows the second block with
    // no length word, as 4 letters and a zero.
    ASSERT_EQ(little.size(), 4 + 59730 + 4 + 26366 + 5);
    EXPECT_EQ(Slice(little, 0, 4), (Bytes{0x52, 0xE9, 0, 0})) << "59730, always little-endian";
    EXPECT_EQ(Slice(big, 0, 4), (Bytes{0x52, 0xE9, 0, 0}));
    EXPECT_EQ(Slice(little, 4 + 59730, 4), (Bytes{0xFE, 0x66, 0, 0})) << "26366";
    // Offsets within block 1 are moved on by 4 for its length word; credits stand at 10266 in the
    // block and the ship class at 2.
    EXPECT_EQ(Slice(little, 4 + 10266, 4), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(Slice(big, 4 + 10266, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Slice(little, 4 + 2, 2), (Bytes{6, 5}));
    EXPECT_EQ(Slice(big, 4 + 2, 2), (Bytes{5, 6}));
    // Block 2 starts behind both length words and the whole of block 1.
    const std::size_t block2 = 8 + 59730;
    EXPECT_EQ(Slice(little, block2, 2), (Bytes{0x2C, 0x01})) << "version 300";
    EXPECT_EQ(Slice(big, block2, 2), (Bytes{0x01, 0x2C}));
    EXPECT_EQ(Slice(big, block2 + 23960, 4), (Bytes{'A', 'c', 'e', 0}));
    EXPECT_EQ(Slice(big, big.size() - 5, 5), (Bytes{'H', 'u', 'l', 'l', 0}));
}

TEST(PilotFileWriterTest, ShortBlocksCutTheirFieldsAndLengthsMayLie) {
    // Block 1 ends one byte into the credits at 10266. Block 2 has room for the two-byte version
    // and one byte of the option. The stated lengths replace only the length words, so the file's
    // size still follows the real blocks.
    const Bytes file = PilotFileWriter(PilotByteOrder::Little, 10267, 3)
                           .Credits(0x01020304)
                           .Option(1)
                           .StatedLength1(7)
                           .StatedLength2(0xFFFFFFFF)
                           .Build();
    ASSERT_EQ(file.size(), 4 + 10267 + 4 + 3);
    EXPECT_EQ(Slice(file, 0, 4), (Bytes{7, 0, 0, 0}));
    EXPECT_EQ(file[4 + 10266], 4) << "the credits' first byte, the rest cut";
    EXPECT_EQ(Slice(file, 4 + 10267, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Slice(file, 8 + 10267, 3), (Bytes{0x2C, 0x01, 1})) << "the option's second byte is cut";
}

TEST(PilotFileWriterTest, KeyStreamXorsGroupsMostSignificantByteFirstAndUndoesItself) {
    const kit::PilotKeyConstants key = {0x11223344, 0x01000000, 0x000000FF};
    Bytes bytes(10, 0);
    // Over zero bytes the result is the key stream itself. Ten bytes make two full groups and a
    // half one, which takes the upper two bytes of the third key.
    kit::PilotKeyStream_Apply(bytes, key);
    // Key 0x11223344, then (0x11223344 - 0x01000000) ^ 0xFF = 0x102233BB, then 0x0F223344.
    EXPECT_EQ(bytes, (Bytes{0x11, 0x22, 0x33, 0x44, 0x10, 0x22, 0x33, 0xBB, 0x0F, 0x22}));
    // The second pass undoes the first only because each call starts again from the first
    // constant.
    kit::PilotKeyStream_Apply(bytes, key);
    EXPECT_EQ(bytes, Bytes(10, 0));

    const Bytes plain = PilotFileWriter().Credits(5).Build();
    const Bytes scrambled = PilotFileWriter().Credits(5).Scramble(2, key).Build();
    // The compared part takes in block 2's length word, which stays readable; the key stream
    // begins at the block's first byte.
    EXPECT_EQ(Slice(scrambled, 0, 8 + 59730), Slice(plain, 0, 8 + 59730)) << "only block 2 changes";
    Bytes block2 = Slice(scrambled, 8 + 59730, 26366);
    kit::PilotKeyStream_Apply(block2, key);
    EXPECT_EQ(block2, Slice(plain, 8 + 59730, 26366));
}

}  // namespace
