// The interface record: decoding at and around its minimum length, the field order of rectangles
// and colours, the picture id floor, the font name without a NUL, the read with its log lines, and
// the panel and gauge geometry.
#include "scenario/interface_layout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "kit/interface_layout_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::HudFloatRect;
using game::InterfaceLayout;
using game::InterfaceRect;

// Fills a record of the given length with values that differ between the rectangles, so a field
// read from the wrong offset shows up. Rectangles are given in stored order: top, left, bottom,
// right.
kit::InterfaceLayoutWriter FullWriter(std::size_t length) {
    kit::InterfaceLayoutWriter writer(length);
    writer.TextColours(0x01E0F0FF, 0x0060A0D0)
        .Radar({10, 20, 30, 40}, 0x00FFFFFF, 0x0080C080)
        .ShieldGauge({164, 60, 172, 184}, 0x004080FF)
        .ArmorGauge({192, 60, 200, 184}, 0x00C0C0C0)
        .FuelGauge({220, 60, 228, 184}, 0x00F0C040, 0x00806020)
        .NavPanel({256, 10, 324, 184})
        .WeaponPanel({352, 10, 420, 184})
        .TargetPanel({432, 10, 620, 184})
        .CargoPanel({642, 10, 710, 184})
        .StatusFont("Geneva", 9)
        .SubtitleFontSize(-3)
        .BackgroundPict(7200);
    return writer;
}

// A record of 166 bytes is the shortest that decodes, and bytes beyond that are ignored. Decoded
// rectangles are in the order left, top, right, bottom, so the stored radar {10, 20, 30, 40}
// becomes {20, 10, 40, 30}.
TEST(InterfaceLayoutDecodeTest, LengthsAroundTheMinimum) {
    struct Case {
        std::size_t length;
        bool decodes;
    };
    for (const Case c : {Case{0, false}, Case{165, false}, Case{166, true}, Case{176, true}}) {
        SCOPED_TRACE(c.length);
        const std::vector<std::uint8_t> bytes = FullWriter(c.length).Build();
        const std::optional<InterfaceLayout> layout = game::InterfaceLayout_Decode(bytes);
        ASSERT_EQ(layout.has_value(), c.decodes);
        // The decoder returned no layout for a short record, so there are no fields to read.
        if (!c.decodes) continue;
        EXPECT_EQ(layout->radar_rect, (InterfaceRect{20, 10, 40, 30}));
        EXPECT_EQ(layout->shield_rect, (InterfaceRect{60, 164, 184, 172}));
        EXPECT_EQ(layout->armor_rect, (InterfaceRect{60, 192, 184, 200}));
        EXPECT_EQ(layout->fuel_rect, (InterfaceRect{60, 220, 184, 228}));
        EXPECT_EQ(layout->nav_rect, (InterfaceRect{10, 256, 184, 324}));
        EXPECT_EQ(layout->weapon_rect, (InterfaceRect{10, 352, 184, 420}));
        EXPECT_EQ(layout->target_rect, (InterfaceRect{10, 432, 184, 620}));
        EXPECT_EQ(layout->cargo_rect, (InterfaceRect{10, 642, 184, 710}));
        // Byte 0 is kept as stored, red, green and blue follow it.
        EXPECT_EQ(layout->text_bright_color.bytes, (std::array<std::uint8_t, 4>{1, 0xE0, 0xF0, 0xFF}));
        EXPECT_EQ(layout->text_dim_color.Red(), 0x60);
        EXPECT_EQ(layout->radar_bright_color.Blue(), 0xFF);
        EXPECT_EQ(layout->radar_dim_color.Green(), 0xC0);
        EXPECT_EQ(layout->shield_color.Blue(), 0xFF);
        EXPECT_EQ(layout->armor_color.Red(), 0xC0);
        EXPECT_EQ(layout->fuel_full_color.Green(), 0xC0);
        EXPECT_EQ(layout->fuel_partial_color.Red(), 0x80);
        EXPECT_EQ(layout->status_font_name, "Geneva");
        EXPECT_EQ(layout->status_font_size, 9);
        EXPECT_EQ(layout->subtitle_font_size, -3);
        EXPECT_EQ(layout->background_pict_id, 7200);
    }
}

// The floor compares ids as unsigned: 127 is raised to 128, but 0x8000 and 0xFFFF are kept. A
// signed comparison would take those two as negative and raise them as well.
TEST(InterfaceLayoutDecodeTest, PictureIdsBelow128BecomeIt) {
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> cases = {
        {0, 128}, {127, 128}, {128, 128}, {200, 200}, {0x8000, 0x8000}, {0xFFFF, 0xFFFF}};
    for (const auto& [stored, expected] : cases) {
        const auto layout = game::InterfaceLayout_Decode(FullWriter(166).BackgroundPict(stored).Build());
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->background_pict_id, expected) << stored;
    }
}

TEST(InterfaceLayoutDecodeTest, NameWithoutNulRunsToTheRecordsEnd) {
    kit::InterfaceLayoutWriter writer = FullWriter(166);
    // The name starts at byte 96. Filling 64 bytes and then the three 16-bit values after them
    // leaves no NUL up to byte 166, so the name takes in those six bytes as "BCDEFG". The picture
    // id still reads its own two bytes at 164.
    writer.Raw().Fill(96, 64, 'A').U16(160, 0x4243).U16(162, 0x4445).U16(164, 0x4647);
    const auto layout = game::InterfaceLayout_Decode(writer.Build());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->status_font_name, std::string(64, 'A') + "BCDEFG");
    EXPECT_EQ(layout->background_pict_id, 0x4647);
}

TEST(InterfaceLayoutDecodeTest, RectangleValuesPastTheDataReadZero) {
    // Seven bytes hold three whole big-endian values and half of a fourth. Top 10, left 20 and
    // bottom 30 are read; the right edge is 0, not a value made from the single byte left.
    const std::vector<std::uint8_t> bytes = {0, 10, 0, 20, 0, 30, 0};
    EXPECT_EQ(game::InterfaceLayout_ReadRect(bytes, 0), (InterfaceRect{20, 10, 0, 30}));
    EXPECT_EQ(game::InterfaceLayout_ReadRect(bytes, 100), InterfaceRect{});
}

TEST(InterfaceLayoutReadTest, LogsTheLayoutOrItsAbsence) {
    testkit::TempInstallRoot install;
    kit::QarnWriter core;
    // Record 128 is valid, 129 is one byte too short, and 130 is not added at all.
    core.Add(kit::InterfaceLayoutWriter::Type(), 128, FullWriter(166).Build())
        .Add(kit::InterfaceLayoutWriter::Type(), 129, FullWriter(165).Build());
    install.WriteCore(core.Build());
    install.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();

    // Capture starts after the database is open, which keeps any lines from opening it out of the
    // checks.
    testkit::LogCapture log;
    ASSERT_TRUE(game::InterfaceLayout_Read(128));
    EXPECT_TRUE(log.Contains(
        "[INFO] gameplay interface layout 0x80: radar (20,10)-(40,30), shield (60,164)-(184,172), armor "
        "(60,192)-(184,200), fuel (60,220)-(184,228), target (10,432)-(184,620), bg PICT 7200, font 'Geneva' 9"));
    log.Clear();
    // A record that exists but is too short fails without a log line. Only an absent record is
    // reported, as for 130 (0x82).
    EXPECT_FALSE(game::InterfaceLayout_Read(129));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(game::InterfaceLayout_Read(130));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"[INFO] gameplay interface layout: no 'interface' record for interface 0x82"});
}

// Both horizontal edges move by the width minus 194, and top and bottom stay. At 1024 the shift is
// 830, so 5 becomes 835 and 100 becomes 930. At width 0 the shift is -194 and the result is
// negative. 32000 + 830 = 32830 wraps to -32706.
TEST(InterfaceGeometryTest, AlignToPanelIn16Bits) {
    struct Case {
        InterfaceRect rect;
        std::uint16_t width;
        InterfaceRect aligned;
    };
    const std::vector<Case> cases = {
        {{5, 1, 100, 2}, 1024, {835, 1, 930, 2}},
        {{0, 0, 194, 767}, 194, {0, 0, 194, 767}},
        {{5, 1, 100, 2}, 1023, {834, 1, 929, 2}},
        {{32000, 0, 32767, 1}, 1024, {-32706, 0, -31939, 1}},  // wraps as 16-bit arithmetic does
        {{5, 0, 10, 1}, 0, {-189, 0, -184, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::InterfaceRect_AlignToPanel(c.rect, c.width), c.aligned) << c.width << " " << c.rect.left;
    }
}

// A section covers the part from a to b as left, top, width and height. Tall and square gauges
// fill upwards, wide ones to the right. Edges are rounded down: at 0.333 the vertical top edge is
// 66.7, cut to 66, which leaves a height of 34, while the horizontal width of 33.3 becomes 33.
TEST(InterfaceGeometryTest, GaugeSections) {
    struct Case {
        const char* name;
        InterfaceRect rect;
        double a;
        double b;
        HudFloatRect section;
    };
    const InterfaceRect vertical{0, 0, 10, 100};
    const InterfaceRect horizontal{0, 0, 100, 10};
    const std::vector<Case> cases = {
        {"vertical half from the bottom", vertical, 0.0, 0.5, {0, 50, 10, 50}},
        {"vertical rounds up", vertical, 0.0, 0.333, {0, 66, 10, 34}},
        {"vertical middle", vertical, 0.25, 0.5, {0, 50, 10, 25}},
        {"horizontal rounds down", horizontal, 0.0, 0.333, {0, 0, 33, 10}},
        {"horizontal middle", horizontal, 0.255, 0.5, {25, 0, 25, 10}},
        {"square counts as vertical", {0, 0, 10, 10}, 0.0, 0.5, {0, 5, 10, 5}},
        {"above one is full", vertical, 0.0, 1.7, {0, 0, 10, 100}},
        {"negative is nothing", vertical, 0.0, -0.5, {}},
        {"a equal to b is nothing", vertical, 0.4, 0.4, {}},
        {"a above b is nothing", vertical, 0.6, 0.4, {}},
        {"empty rectangle", {10, 0, 10, 100}, 0.0, 1.0, {}},
        {"offset rectangle", {830, 164, 954, 172}, 0.0, 0.5, {830, 164, 62, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::HudGauge_SectionRect(c.rect, c.a, c.b), c.section) << c.name;
    }
    // A fill is the section from 0 to the given fraction.
    EXPECT_EQ(game::HudGauge_FillRect(vertical, 0.5), (HudFloatRect{0, 50, 10, 50}));
}

// Only the fuel above the last full hundred is drawn, placed after the full hundreds: 250 of 400
// on a gauge 400 wide starts at 200 and is 50 wide. A remainder below one unit draws nothing, and
// neither does a capacity of 0, which can't be divided by.
TEST(InterfaceGeometryTest, PartialFuel) {
    const InterfaceRect gauge{0, 0, 400, 10};
    struct Case {
        float fuel;
        float capacity;
        HudFloatRect section;
    };
    const std::vector<Case> cases = {
        {250.0f, 400.0f, {200, 0, 50, 10}},
        {300.0f, 400.0f, {}},
        {300.5f, 400.0f, {}},  // less than one unit above a hundred
        {0.5f, 400.0f, {}},
        {0.0f, 400.0f, {}},
        {50.0f, 0.0f, {}},
        {150.0f, 400.0f, {100, 0, 50, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::HudGauge_PartialFuelRect(gauge, c.fuel, c.capacity), c.section) << c.fuel << "/" << c.capacity;
    }
}

}  // namespace
