// List widget: rows per page and scrolling, the row under a point, row rectangles, the scrollbar's
// parts and geometry, and drawing rows and the scrollbar, read back from the window.
#include "ui/list_control.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/fonts.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::ScrollbarPart;
using game::TeskListControl;

// Checks a list's scrolling, hit testing, scrollbar geometry and drawing against numbers worked
// out by hand. This helper builds the lists on a fixed rectangle at (10, 20), 200 wide, so tests
// vary the height, row height, row count and first row. Most checks are pure arithmetic that
// builds up: rows per page gives the scroll range, both give the thumb, and the thumb divides the
// bar into parts. The drawing tests then start a headless platform and read back pixels at places
// taken from that same geometry.
TeskListControl List(float height, float row_height, std::size_t rows, std::int32_t first = 0) {
    return TeskListControl{SDL_FRect{10, 20, 200, height}, row_height, rows, first};
}

// max_scroll is the largest first row: the row count less one page, with 0 as its floor, so 12 − 5
// = 7 and 3 − 5 gives 0.
struct PageCase {
    std::string name;
    TeskListControl list;
    std::int32_t rows_per_page;
    std::int32_t max_scroll;
};

// GoogleTest finds this overload by the argument's namespace when it prints a parameter; without
// it the struct would appear as raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class ListPageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(ListPageTest, RowsPerPageAndMaxScroll) {
    const PageCase& c = GetParam();
    EXPECT_EQ(c.list.RowsPerPage(), c.rows_per_page);
    EXPECT_EQ(c.list.MaxScroll(), c.max_scroll);
}

// The page is the height over the row height, cut to whole rows: 45 / 20 = 2.25 gives 2, while 10
// / 20 would give 0 and is raised to 1. A zero, negative or NaN row height gives a page of 0, so
// the scroll range equals the row count. 100 / 1e-30 is beyond an int32, so the page stops at
// 2147483647. 2^40 rows are first cut to that same limit, and taking off the page of 5 leaves
// 2147483642.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListPageTest,
    ::testing::Values(PageCase{"hundred_high_rows_of_twenty", List(100, 20, 12), 5, 7},
                      PageCase{"truncated_45_over_20", List(45, 20, 12), 2, 10},
                      PageCase{"at_least_one_row", List(10, 20, 12), 1, 11},
                      PageCase{"row_height_zero", List(100, 0, 12), 0, 12},
                      PageCase{"negative_row_height", List(100, -20, 3), 0, 3},
                      PageCase{"nan_row_height", List(100, std::numeric_limits<float>::quiet_NaN(), 3), 0, 3},
                      PageCase{"all_rows_fit", List(100, 20, 3), 5, 0},
                      PageCase{"no_rows", List(100, 20, 0), 5, 0},
                      PageCase{"tiny_rows_stay_in_range", List(100, 1.0e-30f, 12), 2147483647, 0},
                      PageCase{"more_rows_than_an_offset_holds",
                               List(100, 20, std::size_t{1} << 40), 5, 2147483642}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// The starting row goes into the list as given, even out of range, such as 50 or −4; the action
// has to bring it back.
struct ScrollCase {
    std::string name;
    std::int32_t first;
    std::function<void(TeskListControl&)> action;
    std::int32_t expected_first;
};

void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << c.name;
}

class ListScrollTest : public ::testing::TestWithParam<ScrollCase> {};

// 12 rows, 5 per page, scrolling 0..7.
TEST_P(ListScrollTest, ScrollsWithinRange) {
    const ScrollCase& c = GetParam();
    TeskListControl list = List(100, 20, 12, c.first);
    c.action(list);
    EXPECT_EQ(list.first_visible_row, c.expected_first);
}

// For steps whose plain 32-bit sum would overflow: 6 + kMaxInt and −1 + kMinInt.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

// The page shows rows first to first + 4. A row above it becomes the first one; a row from first +
// 5 on becomes the last one, first = row − 5 + 1, so 9 gives 5, and 7 from 2 gives 3. Row 6 from 2
// is already the last visible one. The result is then held in 0..7: row 40 gives 36 and ends at 7.
// The two extreme steps must stop at the nearer limit instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListScrollTest,
    ::testing::Values(
        ScrollCase{"to_row_9_from_0", 0, [](auto& l) { l.ScrollToRow(9); }, 5},
        ScrollCase{"to_row_2_from_5", 5, [](auto& l) { l.ScrollToRow(2); }, 2},
        ScrollCase{"to_a_visible_row_stays", 2, [](auto& l) { l.ScrollToRow(6); }, 2},
        ScrollCase{"to_the_row_just_below", 2, [](auto& l) { l.ScrollToRow(7); }, 3},
        ScrollCase{"to_a_row_past_the_end", 0, [](auto& l) { l.ScrollToRow(40); }, 7},
        ScrollCase{"to_a_negative_row", 4, [](auto& l) { l.ScrollToRow(-5); }, 0},
        ScrollCase{"to_the_largest_row", 0, [](auto& l) { l.ScrollToRow(kMaxInt); }, 7},
        ScrollCase{"by_minus_3_at_the_top", 0, [](auto& l) { l.ScrollBy(-3); }, 0},
        ScrollCase{"by_2", 1, [](auto& l) { l.ScrollBy(2); }, 3},
        ScrollCase{"by_past_the_end", 6, [](auto& l) { l.ScrollBy(5); }, 7},
        ScrollCase{"by_the_largest_step", 6, [](auto& l) { l.ScrollBy(kMaxInt); }, 7},
        ScrollCase{"by_the_smallest_step", -1, [](auto& l) { l.ScrollBy(kMinInt); }, 0},
        ScrollCase{"clamp_from_above", 50, [](auto& l) { l.ClampScroll(); }, 7},
        ScrollCase{"clamp_from_below", -4, [](auto& l) { l.ClampScroll(); }, 0}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return info.param.name; });

TEST(ListScrollZeroHeightTest, ScrollToRowWithoutAPageScrollsPastTheRow) {
    // A row height of 0 makes the page 0 rows and the scroll range 0..12, so the formula that puts
    // a row last on the page lands one past it.
    TeskListControl list = List(100, 0, 12);
    list.ScrollToRow(9);  // 9 ≥ 0 + 0: first = 9 − 0 + 1, clamped to 12
    EXPECT_EQ(list.first_visible_row, 10);
}

// The expected row is an index into the whole list, not a position on the page; no value means the
// point hits no row.
struct RowCase {
    std::string name;
    std::size_t rows;
    float x;
    float y;
    std::optional<std::size_t> row;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class ListRowAtPointTest : public ::testing::TestWithParam<RowCase> {};

// The list at (10, 20), 200 × 100, rows of 20, scrolled to row 3.
TEST_P(ListRowAtPointTest, HalfOpenEdges) {
    const RowCase& c = GetParam();
    EXPECT_EQ(List(100, 20, c.rows, 3).RowAtPoint(c.x, c.y), c.row);
}

// The row is 3 + (y − 20) / 20, cut to a whole number: y 40 gives 4 and y 119.9 gives 7. Left and
// top edges belong to the list, right (210) and bottom (120) do not. With 5 rows, y 100 gives 7,
// which does not exist, while 59.9 gives 4, the last. Five rows fit on one page, yet the first row
// stays 3 there: the lookup takes the stored offset without clamping it.
INSTANTIATE_TEST_SUITE_P(Cases, ListRowAtPointTest,
                         ::testing::Values(RowCase{"top_left_corner_inside", 12, 10, 20, 3},
                                           RowCase{"second_row", 12, 50, 40, 4},
                                           RowCase{"last_visible_row", 12, 209.9f, 119.9f, 7},
                                           RowCase{"right_edge_outside", 12, 210, 50, std::nullopt},
                                           RowCase{"bottom_edge_outside", 12, 50, 120, std::nullopt},
                                           RowCase{"above_outside", 12, 50, 19.99f, std::nullopt},
                                           RowCase{"left_outside", 12, 9.99f, 50, std::nullopt},
                                           RowCase{"past_the_last_row", 5, 50, 100, std::nullopt},
                                           RowCase{"the_last_row", 5, 50, 59.9f, 4}),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(ListRowTest, ZeroRowHeightHitsNothingAndRowRectsFollowTheScroll) {
    // The point lies inside the list, but a row height of 0 leaves nothing to divide by.
    EXPECT_EQ(List(100, 0, 12).RowAtPoint(50, 50), std::nullopt);
    const TeskListControl list = List(100, 20, 12, 3);
    // The top is 20 + (5 − 3) × 20 = 60. Row 1 gives 20 + (1 − 3) × 20 = −20, because the
    // rectangle is not clipped to the list.
    const SDL_FRect fifth = list.RowRect(5);
    // SDL_FRect has no comparison operator, so the fields go into vectors, which compare and print
    // as a whole.
    EXPECT_EQ((std::vector<float>{fifth.x, fifth.y, fifth.w, fifth.h}), (std::vector<float>{10, 60, 200, 20}));
    EXPECT_EQ(list.RowRect(1).y, -20.0f);  // scrolled out above
}

struct BarCase {
    std::string name;
    TeskListControl list;
    SDL_FRect bar;
    float x;
    float y;
    ScrollbarPart part;
};

void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollbarHitTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(ScrollbarHitTest, Parts) {
    const BarCase& c = GetParam();
    EXPECT_EQ(c.list.HitTestScrollbar(c.bar, c.x, c.y), c.part);
}

// Bar (200, 0, 16, 100) beside 12 rows of 5 per page: arrows of 16, a track of 68, a thumb of
// 5 × 68 / 12 = 28.33 whose top moves from 16 (row 0) to 55.67 (row 7).
constexpr SDL_FRect kBar{200, 0, 16, 100};

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollbarHitTest,
    ::testing::Values(
        BarCase{"up_arrow_top", List(100, 20, 12), kBar, 205, 0, ScrollbarPart::UpArrow},
        BarCase{"up_arrow_bottom", List(100, 20, 12), kBar, 205, 15.9f, ScrollbarPart::UpArrow},
        BarCase{"thumb_top", List(100, 20, 12), kBar, 205, 16, ScrollbarPart::Thumb},
        BarCase{"thumb_bottom", List(100, 20, 12), kBar, 205, 44.3f, ScrollbarPart::Thumb},
        BarCase{"below_thumb", List(100, 20, 12), kBar, 205, 44.4f, ScrollbarPart::TrackBelow},
        BarCase{"track_end", List(100, 20, 12), kBar, 205, 83.9f, ScrollbarPart::TrackBelow},
        BarCase{"down_arrow", List(100, 20, 12), kBar, 205, 84, ScrollbarPart::DownArrow},
        BarCase{"down_arrow_bottom", List(100, 20, 12), kBar, 205, 99.9f, ScrollbarPart::DownArrow},
        BarCase{"bottom_edge_outside", List(100, 20, 12), kBar, 205, 100, ScrollbarPart::None},
        BarCase{"right_edge_outside", List(100, 20, 12), kBar, 216, 50, ScrollbarPart::None},
        BarCase{"left_edge_inside", List(100, 20, 12), kBar, 200, 50, ScrollbarPart::TrackBelow},
        BarCase{"left_of_the_bar", List(100, 20, 12), kBar, 199.9f, 50, ScrollbarPart::None},
        BarCase{"above_thumb_at_the_end", List(100, 20, 12, 7), kBar, 205, 50, ScrollbarPart::TrackAbove},
        BarCase{"thumb_at_the_end", List(100, 20, 12, 7), kBar, 205, 83.9f, ScrollbarPart::Thumb},
        // Row 3 of 7: top 16 + 39.67 × 3 / 7 = 33.
        BarCase{"above_thumb_midway", List(100, 20, 12, 3), kBar, 205, 32.9f, ScrollbarPart::TrackAbove},
        BarCase{"thumb_midway", List(100, 20, 12, 3), kBar, 205, 33, ScrollbarPart::Thumb},
        // 1000 rows: the thumb is never shorter than an arrow.
        BarCase{"long_list_thumb", List(100, 20, 1000), kBar, 205, 31.9f, ScrollbarPart::Thumb},
        BarCase{"long_list_below_thumb", List(100, 20, 1000), kBar, 205, 32, ScrollbarPart::TrackBelow},
        // A bar 20 high: arrows of 10 fill it.
        BarCase{"short_bar_up", List(100, 20, 12), {0, 0, 16, 20}, 5, 9.9f, ScrollbarPart::UpArrow},
        BarCase{"short_bar_down", List(100, 20, 12), {0, 0, 16, 20}, 5, 10, ScrollbarPart::DownArrow},
        // A bar 4 wide: arrows as high as the bar is wide.
        BarCase{"thin_bar_arrow", List(100, 20, 12), {0, 0, 4, 100}, 1, 3.9f, ScrollbarPart::UpArrow},
        BarCase{"thin_bar_thumb", List(100, 20, 12), {0, 0, 4, 100}, 1, 4, ScrollbarPart::Thumb},
        BarCase{"all_rows_fit", List(100, 20, 5), kBar, 205, 5, ScrollbarPart::None},
        BarCase{"all_rows_fit_mid", List(100, 20, 3), kBar, 205, 50, ScrollbarPart::None},
        BarCase{"zero_width_bar", List(100, 20, 12), {200, 0, 0, 100}, 200, 50, ScrollbarPart::None},
        BarCase{"negative_height_bar", List(100, 20, 12), {200, 100, 16, -100}, 205, 50, ScrollbarPart::None}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return info.param.name; });

TEST(ScrollbarGeometryTest, ArrowsTrackAndThumb) {
    // Row 7 is the end of the scroll range, so the thumb's bottom must meet the track's: 16 + 68 −
    // 28.33 = 55.67 for its top.
    const auto geometry = game::ListScrollbar_Geometry(List(100, 20, 12, 7), kBar);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_FLOAT_EQ(geometry->arrow, 16.0f);
    EXPECT_FLOAT_EQ(geometry->track, 68.0f);
    EXPECT_FLOAT_EQ(geometry->thumb, 5.0f * 68.0f / 12.0f);
    EXPECT_FLOAT_EQ(geometry->thumb_top, 16.0f + 68.0f - 5.0f * 68.0f / 12.0f);
    // No page (row height 0): the thumb takes the arrow's height.
    const auto no_page = game::ListScrollbar_Geometry(List(100, 0, 12, 0), kBar);
    ASSERT_TRUE(no_page.has_value());
    EXPECT_FLOAT_EQ(no_page->thumb, 16.0f);
    // Five rows fill the page exactly, so the scroll range is 0 and there is no geometry.
    EXPECT_FALSE(game::ListScrollbar_Geometry(List(100, 20, 5), kBar).has_value());
}

TEST(ScrollbarArrowTest, RowsWidenTowardTheBase) {
    struct Case {
        std::string name;
        SDL_FRect bar;
        float arrow;
        bool up;
        std::vector<SDL_FRect> rows;
    };
    // Strips run from tip to base in both directions. Strip i is 2 × (i + 1) wide and centred on
    // the bar, so x = 208 − (i + 1) for kBar. s is a quarter of the arrow and gives both the
    // number of strips and the distance from the centre line to the tip: 8 − 4 = 4 upward, 92 + 4
    // = 96 downward.
    const std::vector<Case> cases = {
        // Centre line at 8, s = 4: four rows from y 4, the tip at the top.
        {"up", kBar, 16, true, {{207, 4, 2, 1}, {206, 5, 4, 1}, {205, 6, 6, 1}, {204, 7, 8, 1}}},
        // Centre line at 92: the tip at the bottom.
        {"down", kBar, 16, false, {{207, 96, 2, 1}, {206, 95, 4, 1}, {205, 94, 6, 1}, {204, 93, 8, 1}}},
        // s is at least 2.
        {"small", {0, 0, 4, 100}, 4, true, {{1, 0, 2, 1}, {0, 1, 4, 1}}},
        // s = 2.5 keeps its fraction in the rows' positions but gives two rows.
        {"fractional", {0, 0, 10, 100}, 10, true, {{4, 2.5f, 2, 1}, {3, 3.5f, 4, 1}}},
    };
    for (const Case& c : cases) {
        const auto rows = game::ListScrollbar_ArrowRows(c.bar, c.arrow, c.up);
        // The sizes have to agree before the loop, which indexes both vectors with one counter.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ((std::vector<float>{rows[i].x, rows[i].y, rows[i].w, rows[i].h}),
                      (std::vector<float>{c.rows[i].x, c.rows[i].y, c.rows[i].w, c.rows[i].h}))
                << c.name << " row " << i;
        }
    }
}

// A started platform with "Geneva.ttf" (family 3) a copy of DejaVu Sans in the install root.
class ListDrawTest : public testkit::HeadlessPlatformTest {
protected:
    // The base class starts the platform that ClearBlack draws on, so it goes first. A failed
    // assertion here makes GoogleTest skip the test body, so no drawing test runs without its
    // font.
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        const auto dejavu = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
        ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
        install.WriteCore(std::vector<std::uint8_t>{'x'});
        testkit::WriteFile(install.Root() / "Geneva.ttf", dejavu);
        install.ConfigureRoot();
        ClearBlack();
    }

    // Members are destroyed after TearDown has returned, so the font cache is released by hand
    // while the platform is still up.
    void TearDown() override {
        fonts.reset();
        HeadlessPlatformTest::TearDown();
    }

    void ClearBlack() {
        SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(platform->Renderer());
    }

    std::vector<int> Pixel(int x, int y) {
        const SDL_Color c = testkit::ReadWindowPixel(platform->Renderer(), x, y);
        return {c.r, c.g, c.b};
    }

    testkit::TempInstallRoot install;
    testkit::FontSandbox font_sandbox;
    std::unique_ptr<game::TeskFontCache> fonts = std::make_unique<game::TeskFontCache>();
};

TEST_F(ListDrawTest, ScrollbarColoursAndArrows) {
    game::DrawListScrollbar(*platform, List(100, 20, 12), kBar);
    const std::vector<int> track{48, 48, 48}, edge{192, 192, 192}, thumb{128, 128, 128};
    // The bar covers x 200 to 215, so its frame is in those two columns and 216 must stay black.
    EXPECT_EQ(Pixel(200, 50), edge);    // the bar's frame
    EXPECT_EQ(Pixel(215, 50), edge);
    EXPECT_EQ(Pixel(208, 70), track);   // below the thumb
    EXPECT_EQ(Pixel(208, 30), thumb);   // thumb from 16 to 44.33
    EXPECT_EQ(Pixel(201, 30), edge);    // the thumb's frame at bar.x + 1
    EXPECT_EQ(Pixel(208, 16), edge);
    // The pixels follow the arrow strips: the tip {207, 4, 2, 1} covers 207 and 208, the base
    // {204, 7, 8, 1} covers 204 to 211, and the neighbours 206 and 203 must still be track.
    EXPECT_EQ(Pixel(207, 4), edge);     // up arrow: the tip row, 2 wide
    EXPECT_EQ(Pixel(208, 4), edge);
    EXPECT_EQ(Pixel(206, 4), track);
    EXPECT_EQ(Pixel(204, 7), edge);     // its base row, 8 wide
    EXPECT_EQ(Pixel(211, 7), edge);
    EXPECT_EQ(Pixel(203, 7), track);
    EXPECT_EQ(Pixel(207, 96), edge);    // down arrow: the tip at the bottom
    EXPECT_EQ(Pixel(206, 96), track);
    EXPECT_EQ(Pixel(204, 93), edge);
    EXPECT_EQ(Pixel(216, 50), (std::vector<int>{0, 0, 0}));

    // Nothing to scroll: nothing drawn.
    ClearBlack();
    game::DrawListScrollbar(*platform, List(100, 20, 5), kBar);
    for (int y = 0; y < 100; y += 3) {
        for (int x = 200; x < 216; ++x) ASSERT_EQ(Pixel(x, y), (std::vector<int>{0, 0, 0})) << x << "," << y;
    }
}

TEST_F(ListDrawTest, RowsFillAndDrawTheirText) {
    // Of the three colours only the text has red in it, so a threshold on red later tells glyphs
    // from either fill.
    const game::TeskRgbColor text{255, 255, 255}, normal{0, 0, 90}, highlighted{0, 90, 0};
    const SDL_FRect row{20, 200, 200, 20};
    game::DrawListRow(*platform, *fonts, row, "Hix", false, text, normal, highlighted);
    // A spot in the lower right of the row, away from the text at its left.
    EXPECT_EQ(Pixel(215, 215), (std::vector<int>{0, 0, 90}));
    game::DrawListRow(*platform, *fonts, SDL_FRect{20, 240, 200, 20}, "Hix", true, text, normal, highlighted);
    EXPECT_EQ(Pixel(215, 255), (std::vector<int>{0, 90, 0}));

    // The text starts at x + 4 and sits on the baseline y + 9.
    int left = 1000, right = -1, top = 1000, bottom = -1;
    // The scan takes in the first row and ten lines above it, but not the highlighted row from y
    // 240. The bounds start reversed, so with no glyph found left stays 1000 and right −1, and the
    // assertion after the loop stops the test.
    for (int y = 190; y < 220; ++y) {
        for (int x = 20; x < 220; ++x) {
            if (Pixel(x, y)[0] > 127) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, left) << "no text was drawn";
    // x + 4 is 24; two more columns are allowed for blank space before the first stroke.
    EXPECT_GE(left, 24);
    EXPECT_LE(left, 26);
    EXPECT_GE(bottom, 206);
    EXPECT_LE(bottom, 208);  // the glyphs rest on the baseline at row 209
    EXPECT_NEAR(right + 1 - left, fonts->TextWidth(game::kListRowFamily, 9.0f, 0, "Hix"), 2);
    EXPECT_GE(top, 198);
}

}  // namespace
