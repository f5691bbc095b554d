// The scenario record writers: fields at their offsets in big-endian order, everything past the
// explicit length cut, and the type codes as their Mac OS Roman bytes.
#include "kit/record_writer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "kit/galaxy_writers.hpp"
#include "kit/mission_writers.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The writer gets a length of 12, and the four checks show that writes past it neither grow the
// data nor fail. I16 at 0 gives FF FE, U32 fills bytes 2 to 5, the text takes 6 and 7 with its NUL
// at 8, and the unwritten byte 9 reads as zero.
TEST(RecordWriterTest, PutsFieldsAtOffsetsAndCutsAtTheLength) {
    kit::RecordWriter w(game::FourCC('t', 'e', 's', 't'), 12);
    // The I32 at 10 would need bytes 10 to 13, so 0A 0B stay and 0C 0D are cut; the U8 at 40 is
    // dropped whole.
    w.I16(0, -2).U32(2, 0x01020304).Text(6, "ab").I32(10, 0x0A0B0C0D).U8(40, 0x77);
    const Bytes expected = {0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 'a', 'b', 0x00, 0x00, 0x0A, 0x0B};
    EXPECT_EQ(w.Data(), expected);
    EXPECT_EQ(w.Length(), 12u);
    EXPECT_EQ(w.Type(), game::FourCC('t', 'e', 's', 't'));
}

TEST(RecordWriterTest, ATextThatReachesTheEndLosesItsNul) {
    kit::RecordWriter w(0, 5);
    // Filling first makes untouched bytes visible. The letters take offsets 2 to 4, so the NUL
    // would fall on offset 5, which is the length, and is cut.
    w.Fill(0, 5, 0xEE).Text(2, "xyz");
    EXPECT_EQ(w.Data(), (Bytes{0xEE, 0xEE, 'x', 'y', 'z'}));
}

TEST(RecordWriterTest, NamedFieldsLandAtTheirOffsets) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t offset;
        Bytes expected;
    };
    // Paired values need not lie side by side: the id of system dude 7 is at 82 and its
    // probability at 98. SecondShipGroup(0x0102, 3) stores its second argument first, hence 0, 3,
    // 1, 2.
    const std::vector<Case> cases = {
        {"stellar tech level", kit::StellarWriter(20).TechLevel(0x1234).Build(), 12, {0x12, 0x34}},
        {"stellar special tech 3", kit::StellarWriter(1102).SpecialTech(3, 7).Build(), 1092, {0, 7}},
        {"stellar strength", kit::StellarWriter(576).Strength(0x01020304).Build(), 572, {1, 2, 3, 4}},
        {"system link 15", kit::SystemWriter(40).Link(15, 0x0102).Build(), 34, {1, 2}},
        {"system dude 7", kit::SystemWriter(100).Dude(7, 0x0102, 0x0304).Build(), 82, {1, 2}},
        {"system dude 7 probability", kit::SystemWriter(100).Dude(7, 0x0102, 0x0304).Build(), 98, {3, 4}},
        {"nebula on-explore", kit::NebulaWriter(300).OnExplore("q").Build(), 263, {'q', 0}},
        {"mission second ship dude", kit::MissionWriter(80).SecondShipGroup(0x0102, 3).Build(), 72, {0, 3, 1, 2}},
        {"dude ship class 15", kit::DudeWriter(88).ShipClass(15, 0x0102, 0x0304).Build(), 38, {1, 2}},
        {"dude ship class 15 probability", kit::DudeWriter(88).ShipClass(15, 0x0102, 0x0304).Build(), 70, {3, 4}},
    };
    for (const Case& c : cases) {
        // The range is checked first because the iterators below would otherwise run past the end
        // of the bytes; ASSERT leaves the test at the first record that is too short.
        ASSERT_LE(c.offset + c.expected.size(), c.bytes.size()) << c.name;
        EXPECT_EQ(Bytes(c.bytes.begin() + static_cast<std::ptrdiff_t>(c.offset),
                        c.bytes.begin() + static_cast<std::ptrdiff_t>(c.offset + c.expected.size())),
                  c.expected)
            << c.name;
    }
}

TEST(RecordWriterTest, TypeCodesAreTheMacRomanBytes) {
    // The accented letter takes one byte in Mac OS Roman, here 0x9A for ö. In UTF-8 it would take
    // two, and the code would no longer fit in four bytes.
    EXPECT_EQ(kit::StellarWriter::Type(), 0x73709A62u);
    EXPECT_EQ(kit::SystemWriter::Type(), 0x73D87374u);
    EXPECT_EQ(kit::NebulaWriter::Type(), 0x6E916275u);
    EXPECT_EQ(kit::MissionWriter::Type(), 0x6D95736Eu);
    EXPECT_EQ(kit::DudeWriter::Type(), 0x649F6465u);
}

}  // namespace
