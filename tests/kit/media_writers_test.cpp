// The sprite and sound writers must put every field where the resource formats have it, checked
// byte by byte here so that the decoder tests do not lean on a writer that shares their mistakes.
#include <gtest/gtest.h>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"
#include "kit/rled_writer.hpp"
#include "kit/snd_writer.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A one-frame sheet with one line of each kind. Line counts are known only once a line's last
// opcode is written, so the writer has to go back and fill them in.
TEST(RledWriterBytesTest, WritesTheHeaderAndFillsInLineCounts) {
    const std::uint16_t px[] = {0x7C00};
    const Bytes sheet = kit::RledWriter(3, 2)
                            .BeginFrame()
                            .Line().Skip(2).Pixels(px)
                            .Line().Repeat(3, 0x001F, 0x03E0)
                            .EndFrame()
                            .Take();
    // A line's count takes in the opcode words and the padding: 4 for the skip, 4 for the pixel
    // opcode, 2 of pixel and 2 of padding make 12. The pixel opcode's own count of 2 leaves the
    // padding out. The repeat's count is the 6 bytes it expands to, though only one pair of
    // pixels, 4 bytes, is stored.
    const Bytes expected = {
        0x00, 0x03, 0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0,  // header
        0x01, 0x00, 0x00, 0x0C,                                                      // line: 12 bytes follow
        0x03, 0x00, 0x00, 0x02,                                                      // skip 2
        0x02, 0x00, 0x00, 0x02, 0x7C, 0x00, 0x00, 0x00,                              // pixels, padded
        0x01, 0x00, 0x00, 0x08,                                                      // line: 8 bytes follow
        0x04, 0x00, 0x00, 0x06, 0x00, 0x1F, 0x03, 0xE0,                              // repeat 3 pixels
        0x00, 0x00, 0x00, 0x00,                                                      // end
    };
    EXPECT_EQ(sheet, expected);
}

TEST(RledWriterBytesTest, ExplicitCountsAndHeaderOverridesAreKeptAsWritten) {
    // There is no EndFrame, so the sheet stops after the 16-byte header and the single line
    // opcode, 20 bytes. The frame count of 9 and the line's count match nothing in the sheet and
    // must stay as given.
    const Bytes sheet = kit::RledWriter(1, 1).SetDepth(8).SetFrameCount(9).BeginFrame().LineWithCount(0x123456).Take();
    const game::ByteSpan bytes(sheet);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 4), 8);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 8), 9);
    // The opcode, 1 for a line, is the top byte, and the count fills the 24 bits below it.
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 16), 0x01123456u);
    EXPECT_EQ(sheet.size(), 20u);
}

TEST(Rgb555Test, InvertsTheWideningOfEveryFiveBitValue) {
    for (std::uint16_t c = 0; c < 32; ++c) {
        // The division rounds down, so 1 widens to 8. Scaling back with 8 * 31 / 255 would give 0,
        // which is why every value is tried and not just the ends of the range.
        const auto wide = static_cast<std::uint8_t>(c * 255 / 31);
        EXPECT_EQ(kit::Rgb555_FromRgb(wide, 0, 0), c << 10);
        EXPECT_EQ(kit::Rgb555_FromRgb(0, wide, 0), c << 5);
        EXPECT_EQ(kit::Rgb555_FromRgb(0, 0, wide), c);
    }
}

TEST(SndWriterBytesTest, Format1PutsTheStandardHeaderAt20) {
    const Bytes samples = {0x10, 0x20, 0x30};
    const Bytes snd = kit::SndWriter::Format1Standard(kit::SndRate(22254, 0x5D1D), samples);
    const game::ByteSpan bytes(snd);
    // The sound header starts at 20 and its samples 22 bytes further on, at 42; three samples end
    // the resource at 45.
    ASSERT_EQ(snd.size(), 45u);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 0), 1);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 12), 0x8051);      // buffer command
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 16), 20u);         // its header offset
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 24), 3u);          // length
    // The whole part of the rate is the upper half, 22254 = 0x56EE, and the fraction the lower.
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 28), 0x56EE5D1Du); // 16.16 rate
    EXPECT_EQ(game::Bytes_ReadU8(bytes, 40), 0);             // standard encoding
    EXPECT_EQ(Bytes(snd.begin() + 42, snd.end()), samples);
}

// The compressed header also starts at 20 but is 64 bytes long, so the packets start at 84. Its
// field at 24 holds the channel count, where the standard header has the length.
TEST(SndWriterBytesTest, Format1CompressedPutsEachCheckedFieldInPlace) {
    kit::SndCompressedHeader header;
    header.channels = 2;
    header.rate = kit::SndRate(11025, 0x1234);
    header.format = game::FourCC('M', 'A', 'C', '3');
    header.sample_size = 8;
    const Bytes packets(68, 0xAB);
    const Bytes snd = kit::SndWriter::Format1Compressed(header, packets);
    const game::ByteSpan bytes(snd);
    ASSERT_EQ(snd.size(), 84u + 68);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 24), 2u);
    // The rate is read as two halves, so a writer that swapped the whole part and the fraction
    // would fail on both lines.
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 28), 11025);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 30), 0x1234);
    // The encoding byte stands at 40 in the standard header too, where it is 0; a reader can tell
    // the two apart there before it trusts any field that differs.
    EXPECT_EQ(game::Bytes_ReadU8(bytes, 40), 0xFE);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 42), 2u);          // packets
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 60), game::FourCC('M', 'A', 'C', '3'));
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 82), 8);
    EXPECT_EQ(Bytes(snd.begin() + 84, snd.end()), packets);
}

TEST(SndWriterBytesTest, Format2ListsItsCommandsBeforeTheBody) {
    // The second command's parameter is the body's offset, which depends on how many commands
    // there are: 6 bytes in front of the list and 2 * 8 for the commands give 22. The count handed
    // to Format2BodyOffset must therefore match the array's length.
    const kit::SndCommand commands[] = {{0x0003, 7, 0x01020304}, {0x8051, 0, kit::SndWriter::Format2BodyOffset(2)}};
    const Bytes body = {0xEE};
    const Bytes snd = kit::SndWriter::Format2(commands, body);
    const game::ByteSpan bytes(snd);
    ASSERT_EQ(snd.size(), 23u);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 0), 2);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 4), 2);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 6), 0x0003);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 8), 7);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 10), 0x01020304u);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 14), 0x8051);
    // The second command starts at 14, and its parameter follows the two-byte command and the
    // two-byte first argument.
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 18), 22u);
    EXPECT_EQ(snd[22], 0xEE);
}

}  // namespace
