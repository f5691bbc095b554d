// The character-template and interface-record writers: fields at the offsets of their formats,
// the texts cut to their widths, and the type codes as their Mac OS Roman bytes. The offsets are
// checked against the formats here, apart from the parsers that read the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/char_writer.hpp"
#include "kit/interface_layout_writer.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// These writers are built without a length, so each case checks its field in a record of full size
// and relies on the bytes not set being zero, such as the NUL after a short text.
TEST(TemplateWritersTest, NamedFieldsLandAtTheirOffsets) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::size_t offset;
        Bytes expected;
    };
    // Values given together may be stored apart: the third government is at 18 and its record at
    // 26, the fourth picture at 38 and its time at 46. OnStart is stored with a length byte in
    // front. Default changes just the low bit of the flags, so 0x0101 cleared gives 0x0100; it is
    // called after Flags to act on the value set there. The date prefix is 16 bytes wide from 314,
    // so of 18 letters O and P land at 328 and 329, and the suffix starts at 330 with no NUL
    // between.
    const std::vector<Case> cases = {
        {"credits", kit::CharWriter().Credits(0x01020304).Build(), 0, {1, 2, 3, 4}},
        {"ship class", kit::CharWriter().ShipClass(0x0102).Build(), 4, {1, 2}},
        {"fourth start system", kit::CharWriter().StartSystem(3, 0x0102).Build(), 12, {1, 2}},
        {"third government and record", kit::CharWriter().Government(2, 0x0102, 0x0304).Build(), 18, {1, 2}},
        {"third government's record", kit::CharWriter().Government(2, 0x0102, 0x0304).Build(), 26, {3, 4}},
        {"combat rating", kit::CharWriter().CombatRating(-2).Build(), 30, {0xFF, 0xFE}},
        {"fourth intro picture", kit::CharWriter().IntroPicture(3, 0x0102, 0x0304).Build(), 38, {1, 2}},
        {"fourth intro time", kit::CharWriter().IntroPicture(3, 0x0102, 0x0304).Build(), 46, {3, 4}},
        {"intro text", kit::CharWriter().IntroText(0x0102).Build(), 48, {1, 2}},
        {"OnStart", kit::CharWriter().OnStart("G141").Build(), 50, {4, 'G', '1', '4', '1', 0}},
        {"default mark", kit::CharWriter().Flags(0x0100).Default(true).Build(), 306, {1, 1}},
        {"default mark cleared", kit::CharWriter().Flags(0x0101).Default(false).Build(), 306, {1, 0}},
        {"start date", kit::CharWriter().StartDate(1, 2, 3).Build(), 308, {0, 1, 0, 2, 0, 3}},
        {"short prefix", kit::CharWriter().DatePrefix("AB").Build(), 314, {'A', 'B', 0}},
        {"full prefix, no NUL",
         kit::CharWriter().DatePrefix("ABCDEFGHIJKLMNOPQR").DateSuffix("S").Build(),
         328,
         {'O', 'P', 'S', 0}},
        {"radar",
         kit::InterfaceLayoutWriter().Radar({1, 2, 3, 4}, 0x00050607, 0x00080900).Build(),
         8,
         {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 6, 7, 0, 8, 9, 0}},
        {"fuel colours",
         kit::InterfaceLayoutWriter().FuelGauge({}, 0x00010203, 0x00040506).Build(),
         56,
         {0, 1, 2, 3, 0, 4, 5, 6}},
        {"cargo panel", kit::InterfaceLayoutWriter().CargoPanel({1, 2, 3, 4}).Build(), 88, {0, 1, 0, 2, 0, 3, 0, 4}},
        {"font", kit::InterfaceLayoutWriter().StatusFont("Geneva", 9).Build(), 96, {'G', 'e', 'n', 'e', 'v', 'a', 0}},
        {"font size", kit::InterfaceLayoutWriter().StatusFont("Geneva", 9).Build(), 160, {0, 9}},
        {"cockpit",
         kit::InterfaceLayoutWriter().SubtitleFontSize(-1).BackgroundPict(0x0102).Build(),
         162,
         {0xFF, 0xFF, 1, 2}},
    };
    for (const Case& c : cases) {
        // This guards the two iterators below, which must not be formed past the end of the
        // record.
        ASSERT_LE(c.offset + c.expected.size(), c.bytes.size()) << c.name;
        EXPECT_EQ(Bytes(c.bytes.begin() + static_cast<std::ptrdiff_t>(c.offset),
                        c.bytes.begin() + static_cast<std::ptrdiff_t>(c.offset + c.expected.size())),
                  c.expected)
            << c.name;
    }
    // A suffix of 40 letters is cut to its field, so the record keeps its fixed length.
    EXPECT_EQ(kit::CharWriter().DateSuffix(std::string(40, 'x')).Build().size(), kit::kCharRecordLength);
    // The two cockpit fields at 162 and 164 are the last ones, which gives 166 bytes even when
    // nothing is set. The font name starts at 96 and its field is 64 bytes wide, so byte 159 is
    // its last and must stay zero for a reader that looks for the NUL.
    EXPECT_EQ(kit::InterfaceLayoutWriter().Build().size(), 166u);
    // A long font name keeps its NUL inside the 64-byte field.
    EXPECT_EQ(kit::InterfaceLayoutWriter().StatusFont(std::string(80, 'f'), 9).Build()[159], 0);
}

TEST(TemplateWritersTest, TypeCodesAreTheMacRomanBytes) {
    // In Mac OS Roman 0x8A is ä and 0x95 is ï. In the second code the accented letter comes first,
    // so the top bit of the 32-bit value is set and the literal has to be unsigned.
    EXPECT_EQ(kit::CharWriter::Type(), 0x63688A72u);
    EXPECT_EQ(kit::InterfaceLayoutWriter::Type(), 0x956E7466u);
}

}  // namespace
