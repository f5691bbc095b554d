// The starmap's layout over DITL 2000, its button hits, labels and enabled states.
#include "flight/starmap_layout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/four_cc.hpp"
#include "kit/interface_writers.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using game::StarmapLayout;
using game::StarmapRect;

// Edges go in as top, left, bottom, right, while the expected StarmapRect values read x, y, width,
// height: Item(400, 300, 420, 380) comes out as {300, 400, 80, 20}.
game::DitlItem Item(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    game::DitlItem item;
    item.top = top;
    item.left = left;
    item.bottom = bottom;
    item.right = right;
    return item;
}

// A list's position decides what an item sets: 0 is button 5, 1 the status line, 2 the map.
// Comparing with a default layout that has just those three changed also catches a short list
// disturbing anything else.
TEST(StarmapLayoutTest, ThreeItemsMoveOnlyDoneStatusAndMap) {
    const std::vector<game::DitlItem> items = {Item(400, 300, 420, 380), Item(300, 5, 330, 500),
                                               Item(20, 30, 220, 330)};
    const StarmapLayout layout = game::Starmap_LayoutFromItems(items);
    StarmapLayout expected;
    expected.buttons[5] = StarmapRect{300.0f, 400.0f, 80.0f, 20.0f};
    expected.status = StarmapRect{5.0f, 300.0f, 495.0f, 30.0f};
    expected.map = StarmapRect{30.0f, 20.0f, 300.0f, 200.0f};
    EXPECT_EQ(layout, expected);
}

TEST(StarmapLayoutTest, EveryItemInItsPlaceAndItemSixUnused) {
    std::vector<game::DitlItem> items;
    // Left i and top 10 * i differ for each item while the size stays 7 by 5, so a rectangle tells
    // which item it came from: item 4 sits at x 4, y 40.
    for (std::int16_t i = 0; i < 10; ++i) {
        items.push_back(Item(static_cast<std::int16_t>(10 * i), static_cast<std::int16_t>(i),
                             static_cast<std::int16_t>(10 * i + 5), static_cast<std::int16_t>(i + 7)));
    }
    const StarmapLayout layout = game::Starmap_LayoutFromItems(items);
    const auto rect_of = [](std::int16_t i) {
        return StarmapRect{static_cast<float>(i), static_cast<float>(10 * i), 7.0f, 5.0f};
    };
    EXPECT_EQ(layout.buttons[5], rect_of(0));
    EXPECT_EQ(layout.status, rect_of(1));
    EXPECT_EQ(layout.map, rect_of(2));
    EXPECT_EQ(layout.buttons[3], rect_of(3));
    EXPECT_EQ(layout.buttons[4], rect_of(4));
    EXPECT_EQ(layout.panel, rect_of(5));
    // Items 7, 8 and 9 go to buttons 1, 0 and 2, not in button order. Item 6 would show up as x 6,
    // y 60, which no rectangle checked here has.
    EXPECT_EQ(layout.buttons[1], rect_of(7));
    EXPECT_EQ(layout.buttons[0], rect_of(8));
    EXPECT_EQ(layout.buttons[2], rect_of(9));
    // The window keeps its own size whatever the items say; the next test uses that size as the
    // limit for an item.
    EXPECT_EQ(layout.window, (StarmapRect{0.0f, 0.0f, 601.0f, 513.0f}));
}

TEST(StarmapLayoutTest, EmptyAndOversizedItemsKeepTheirDefaults) {
    // The capture has to exist before the layout is built, because the warnings are logged during
    // that call.
    testkit::LogCapture log;
    const std::vector<game::DitlItem> items = {
        Item(400, 300, 420, 300),       // left = right
        Item(300, 5, 300, 500),         // top = bottom
        Item(0, -16000, 30000, 16767),  // 32767 wide: would size the territory image in gigabytes
        Item(10, 10, 30, 5),            // right before left
        Item(0, 0, 513, 601),           // exactly the window: taken
        Item(0, 0, 514, 10),            // one row too tall
    };
    const StarmapLayout layout = game::Starmap_LayoutFromItems(items);
    StarmapLayout expected;
    // Only item 4 passes. The size limit is inclusive, so 601 by 513 is accepted and 514 rows are
    // not.
    expected.buttons[4] = StarmapRect{0.0f, 0.0f, 601.0f, 513.0f};
    EXPECT_EQ(layout, expected);
    EXPECT_TRUE(log.Contains("[WARN] starmap layout: DITL 2000 item 2 is larger than the window; default kept"));
    EXPECT_TRUE(log.Contains("[WARN] starmap layout: DITL 2000 item 5 is larger than the window; default kept"));
    // Exactly two lines: the empty and reversed items 0, 1 and 3 keep their defaults without a
    // warning.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(StarmapLayoutTest, LoadedFromTheDataOrDefault) {
    {
        // This archive holds a string list but no DITL, so loading falls back to the default
        // layout. The braces destroy it before the second archive is built.
        testkit::StringArchive archive;
        archive.List(1, {{1, "x"}}).Open();
        EXPECT_EQ(game::Starmap_LoadLayout(), StarmapLayout{});
    }
    kit::DitlWriter ditl;
    // The writer takes edges in the same order as Item, so {450, 470, 470, 560} becomes x 470, y
    // 450, 90 wide and 20 high. With only two items written, the map has none and stays at its
    // default.
    ditl.TextItem(4, {450, 470, 470, 560}, "Done").OtherItem(0, {440, 8, 480, 594});
    const std::vector<std::uint8_t> bytes = ditl.Build();
    testkit::StringArchive archive;
    archive.Resource(game::FourCC('D', 'I', 'T', 'L'), 2000, bytes).Open();
    const StarmapLayout layout = game::Starmap_LoadLayout();
    EXPECT_EQ(layout.buttons[5], (StarmapRect{470.0f, 450.0f, 90.0f, 20.0f}));
    EXPECT_EQ(layout.status, (StarmapRect{8.0f, 440.0f, 586.0f, 40.0f}));
    EXPECT_EQ(layout.map, StarmapLayout{}.map);
}

TEST(StarmapLayoutTest, ButtonHitsAreHalfOpen) {
    const StarmapLayout layout;
    // Left and top edges belong to a button, right and bottom edges do not: 483 hits, while x 582
    // and y 508 already miss and give -1.
    EXPECT_EQ(game::Starmap_HitButton(layout, 483.0f, 483.0f), 5);
    EXPECT_EQ(game::Starmap_HitButton(layout, 581.9f, 507.9f), 5);
    EXPECT_EQ(game::Starmap_HitButton(layout, 582.0f, 490.0f), -1);
    EXPECT_EQ(game::Starmap_HitButton(layout, 500.0f, 508.0f), -1);
    EXPECT_EQ(game::Starmap_HitButton(layout, 408.0f, 483.0f), 3);
    EXPECT_EQ(game::Starmap_HitButton(layout, 433.0f, 490.0f), -1);  // between the zoom buttons
    EXPECT_EQ(game::Starmap_HitButton(layout, 200.0f, 200.0f), -1);
}

TEST(StarmapLayoutTest, LabelsFromTheListOrBuiltIn) {
    struct Case {
        int button;
        bool borders;
        std::string with_list;
        std::string built_in;
    };
    // Each row is checked twice, against the built-in text and against the string list. Button 0
    // names what a press would do, so borders already shown give "Hide". Numbers outside 0 to 5
    // give "?" from either source.
    const std::vector<Case> cases = {
        {0, false, "show", "Show Borders"},
        {0, true, "hide", "Hide Borders"},
        {1, false, "clear", "Clear Route"},
        {2, false, "find", "Find"},
        {3, false, "out", "-"},
        {4, false, "in", "+"},
        {5, false, "done", "Done"},
        {6, false, "?", "?"},
        {-1, true, "?", "?"},
    };
    {
        testkit::StringArchive archive;
        archive.List(1, {{1, "x"}}).Open();
        for (const Case& c : cases) {
            EXPECT_EQ(game::Starmap_ButtonLabel(c.button, c.borders), c.built_in) << c.button;
        }
    }
    testkit::StringArchive archive;
    // Entry numbers do not follow button order: button 0 reads 56 or 57, button 1 reads 49, and
    // buttons 2 to 5 read 60, 17, 18 and 5.
    archive.List(150, {{5, "done"}, {17, "out"}, {18, "in"}, {49, "clear"}, {56, "show"}, {57, "hide"}, {60, "find"}})
        .Open();
    for (const Case& c : cases) {
        EXPECT_EQ(game::Starmap_ButtonLabel(c.button, c.borders), c.with_list) << c.button;
    }
}

TEST(StarmapLayoutTest, EnabledButtons) {
    EXPECT_TRUE(game::Starmap_ButtonEnabled(0, false, 1.0f));
    EXPECT_TRUE(game::Starmap_ButtonEnabled(2, false, 1.0f));
    EXPECT_TRUE(game::Starmap_ButtonEnabled(5, false, 1.0f));
    // Button 1, Clear Route, is the one that depends on the second argument here; the zoom is the
    // same in both checks.
    EXPECT_FALSE(game::Starmap_ButtonEnabled(1, false, 1.0f));
    EXPECT_TRUE(game::Starmap_ButtonEnabled(1, true, 1.0f));
    // Buttons 3 and 4 zoom out and in, and go dead exactly at the spans 2.0 and 0.5 where
    // Starmap_ZoomOut and Starmap_ZoomIn refuse a step. A span just inside the limit, such as
    // 1.9999, still enables them.
    EXPECT_FALSE(game::Starmap_ButtonEnabled(3, false, 2.0f));
    EXPECT_TRUE(game::Starmap_ButtonEnabled(3, false, 1.9999f));
    EXPECT_FALSE(game::Starmap_ButtonEnabled(4, false, 0.5f));
    EXPECT_TRUE(game::Starmap_ButtonEnabled(4, false, 0.5001f));
}

}  // namespace
