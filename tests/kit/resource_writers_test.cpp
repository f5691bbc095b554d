// The interface and text writers must put every field where the classic layouts have it, checked
// byte by byte here so that the loader tests do not lean on a writer that shares their mistakes.
#include <gtest/gtest.h>

#include "core/byte_reader.hpp"
#include "kit/interface_writers.hpp"
#include "kit/text_writers.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns a literal into bytes for comparison. The view made from a plain literal stops at the first
// NUL, so expected bytes that contain a NUL are spelled out as a Bytes list instead.
Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(InterfaceWritersBytesTest, DialogWindowAndItemList) {
    // The bounds are signed 16-bit values, so -1 becomes FF FF and 300 becomes 01 2C. The title
    // follows the item list id as a length byte and its letters.
    const Bytes dlog = kit::DlogWriter::Build({-1, 2, 300, 400, 129}, "Hi");
    const Bytes expected_dlog = {0xFF, 0xFF, 0x00, 0x02, 0x01, 0x2C, 0x01, 0x90,  // bounds
                                 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0, 0, 0, 0,  // definition, flags, refCon
                                 0x00, 0x81,                                      // item list id at 18
                                 0x02, 'H', 'i'};
    EXPECT_EQ(dlog, expected_dlog);

    // Three items give a leading count of 2, the last index. An item is 4 zero bytes, 8 bytes of
    // rectangle, a type byte, a length byte and its data: the first takes 14 + 5 = 19 bytes, is
    // padded to 20, and so puts the second at 2 + 20 = 22. The second takes 14 + 2 = 16 bytes and
    // puts the third at 38.
    const Bytes ditl = kit::DitlWriter()
                           .TextItem(0x88, {1, 2, 3, 4}, "Hello")
                           .ResourceItem(64, {5, 6, 7, 8}, -2, 2)
                           .OtherItem(0, {9, 10, 11, 12})
                           .Build();
    const Bytes expected_ditl = {
        0x00, 0x02,                                                    // last index
        0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0x88, 5, 'H', 'e', 'l', 'l', 'o', 0x00,  // padded to 22
        0, 0, 0, 0, 0, 5, 0, 6, 0, 7, 0, 8, 64, 2, 0xFF, 0xFE,         // picture at 22
        0, 0, 0, 0, 0, 9, 0, 10, 0, 11, 0, 12, 0, 0,                   // user item at 38
    };
    EXPECT_EQ(ditl, expected_ditl);
    // One item would store 0 as its last index; CountField puts 7 there instead, so a test can
    // make a list that claims more items than it holds.
    EXPECT_EQ(game::Bytes_ReadBe16(kit::DitlWriter().TextItem(4, {}, "a").CountField(7).Build(), 0), 7);
}

TEST(InterfaceWritersBytesTest, MenuSpriteDescriptionAndColourScheme) {
    // The title starts at 14 as a length byte and letters. The item has the same form with four
    // zero bytes after it, and a single zero byte ends the menu.
    const Bytes menu = kit::MenuWriter(300, "T").Item("ab").Build();
    const Bytes expected_menu = {0x01, 0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // header
                                 0x01, 'T',                                                // title at 14
                                 0x02, 'a', 'b', 0, 0, 0, 0,                               // one item
                                 0x00};
    EXPECT_EQ(menu, expected_menu);
    // The 14-byte header and the length byte of an empty title make 15; the closing zero is what
    // is left out.
    EXPECT_EQ(kit::MenuWriter(1).WithoutEndByte().Build().size(), 15u);

    // Six 16-bit fields fill 12 bytes, so a length of 13 leaves one zero byte at the end.
    const Bytes spin = kit::SpinWriter::Build({0x1234, -1, 0x0102, 0x0304, 0x0506, 0x0708}, 13);
    EXPECT_EQ(spin, (Bytes{0x12, 0x34, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0}));

    // Every value set here is different, so two swapped fields would show up in the reads below.
    game::ColrStyle style;
    style.menu_font_size = 0x0A0B;
    style.menu_bright = {0x11, 0x12, 0x13};
    style.grid_dim = {0x21, 0x22, 0x23};
    style.progress_rect = {0x0102, 0x0304, 0x0506, 0x0708};
    style.menu_button_pos[5] = {0x0C0D, 0x0E0F};
    style.hud_highlight = {0x31, 0x32, 0x33};
    style.menu_top_anim_pos = {0x4142, 0x4344};
    style.menu_row_anim_pos[2] = {0x5152, 0x5354};
    // The third argument fills the bytes that no field covers, which lets the checks below tell a
    // gap from a field that was written as zero.
    const Bytes colr = kit::ColrWriter::Build(style, 244, 0xEE);
    const game::ByteSpan bytes(colr);
    ASSERT_EQ(colr.size(), 244u);
    EXPECT_EQ(game::Bytes_ReadU8(bytes, 0), 0xEE);
    EXPECT_EQ(game::Bytes_ReadU8(bytes, 75), 0xEE);
    EXPECT_EQ(game::Bytes_ReadBe16(bytes, 76), 0x0A0B);
    // A colour takes four bytes, of which the first is left at the filler: EE, then 11 12 13.
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 78), 0xEE111213u);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 90), 0xEE212223u);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 94), 0x01020304u);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 98), 0x05060708u);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 134), 0x0C0D0E0Fu);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 154), 0xEE313233u);
    EXPECT_EQ(game::Bytes_ReadU8(bytes, 158), 0xEE);
    EXPECT_EQ(game::Bytes_ReadU8(bytes, 223), 0xEE);
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 224), 0x41424344u);
    // The last position checked covers 240 to 243 and so ends exactly at the record length of 244.
    EXPECT_EQ(game::Bytes_ReadBe32(bytes, 240), 0x51525354u);
    // A length of 138 ends the record right after the button position at 134, so the fields from
    // 154 on are dropped.
    EXPECT_EQ(kit::ColrWriter::Build(style, 138).size(), 138u);
}

TEST(TextWritersBytesTest, ListsStringsAndDescriptions) {
    // The count is 3 although the last entry is malformed: EntryWithLength writes 9 as the length
    // but adds just the one letter. An empty entry is a single zero byte.
    EXPECT_EQ(kit::StrListWriter().Entry("ab").Entry("").EntryWithLength(9, "c").Build(),
              (Bytes{0x00, 0x03, 2, 'a', 'b', 0, 9, 'c'}));
    // The count claims 258 entries while one follows, the shape a loader needs to be tried on.
    EXPECT_EQ(kit::StrListWriter().Entry("x").CountField(0x0102).Build(), (Bytes{0x01, 0x02, 1, 'x'}));
    EXPECT_EQ(kit::StrListWriter().Build(), (Bytes{0x00, 0x00}));
    // The escape \x03 ends before the H, which is not a hex digit, so the first byte is the length
    // 3.
    EXPECT_EQ(kit::StrWriter::Build("Hey"), Text("\x03Hey"));
    EXPECT_EQ(kit::StrWriter::WithLength(7, "a"), (Bytes{7, 'a'}));
    // A 16-bit value sits between the two texts, right after the first NUL with no padding; here
    // it starts at offset 3. Passing false leaves out the NUL of the second text.
    EXPECT_EQ(kit::DescWriter::Build("ab", -2, "t"), (Bytes{'a', 'b', 0, 0xFF, 0xFE, 't', 0}));
    EXPECT_EQ(kit::DescWriter::Build("", 1, "t", false), (Bytes{0, 0, 1, 't'}));
}

}  // namespace
