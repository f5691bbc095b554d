// The scrolling text box: its measures, scrolling by action and by key, the held-arrow auto-repeat
// against an explicit clock, and its drawing read back from the window.
#include "ui/text_scroll_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/string_lookup.hpp"
#include "kit/qarn_writer.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

using game::TextScrollAction;
using game::TeskTextScrollView;

// The expected pads fit 13 minus the ascent with a floor of 2: 13 - 9 = 4, 13 - 11 = 2, and an
// ascent of 14 still yields 2. The pad joins the range only once the content is taller than the
// view, so 110 in 100 gives 10 + 4 = 14, while 100 in 100 gives 0 and not 4.
TEST(TextScrollMeasureTest, PadAndRange) {
    EXPECT_FLOAT_EQ(game::TextScroll_PadForAscent(9), 4.0f);
    EXPECT_FLOAT_EQ(game::TextScroll_PadForAscent(11), 2.0f);
    EXPECT_FLOAT_EQ(game::TextScroll_PadForAscent(14), 2.0f) << "a tall font adds no room";
    EXPECT_FLOAT_EQ(game::TextScroll_PadForAscent(0), 13.0f);
    EXPECT_FLOAT_EQ(game::TextScroll_RangeFor(110, 100, 4), 14.0f);
    EXPECT_FLOAT_EQ(game::TextScroll_RangeFor(100, 100, 4), 0.0f) << "a text that fits does not scroll";
    EXPECT_FLOAT_EQ(game::TextScroll_RangeFor(33, 200, 4), 0.0f);
    EXPECT_FLOAT_EQ(game::TextScroll_RangeFor(0, 0, 4), 0.0f);
}

// A view whose lines, range and offset are set by hand; no font is needed.
struct Stage {
    // Declared ahead of the view because members are built in declaration order and the view's
    // constructor takes this cache.
    game::TeskFontCache fonts;
    TeskTextScrollView view{fonts, "", SDL_FRect{0, 0, 100, 100}};

    Stage(float range, float offset) {
        // Set after construction, so these replace whatever the constructor worked out for the
        // empty text. The offset may lie beyond the range; two of the cases below need that.
        view.scroll_range = range;
        view.scroll_offset = offset;
    }
};

struct ScrollCase {
    std::string name;
    float range;
    float offset;
    TextScrollAction action;
    float expected_offset;
    // Scroll's return value: true when the offset moved, even by less than a full step.
    bool changed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type.
void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << c.name;
}

class TextScrollActionTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(TextScrollActionTest, MovesWithinTheRange) {
    const ScrollCase& c = GetParam();
    Stage stage(c.range, c.offset);
    EXPECT_EQ(stage.view.Scroll(c.action), c.changed);
    EXPECT_FLOAT_EQ(stage.view.scroll_offset, c.expected_offset);
}

// A line step is 10 and a page step 250, as 100 to 350 shows, and a step is cut at either end: 10
// + 10 with a range of 14 ends on 14. Offsets beyond the range depend on the direction. LineUp
// from 50 would reach 40 and is clamped to 14, which counts as a change; PageDown from 50 finds no
// room below, leaves 50 alone and reports false.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextScrollActionTest,
    ::testing::Values(ScrollCase{"page_down_from_the_top", 14, 0, TextScrollAction::PageDown, 14, true},
                      ScrollCase{"page_down_at_the_end", 14, 14, TextScrollAction::PageDown, 14, false},
                      ScrollCase{"page_down_in_a_long_text", 1000, 100, TextScrollAction::PageDown, 350, true},
                      ScrollCase{"page_up_stops_at_the_top", 1000, 100, TextScrollAction::PageUp, 0, true},
                      ScrollCase{"line_down", 100, 0, TextScrollAction::LineDown, 10, true},
                      ScrollCase{"line_down_stops_at_the_end", 14, 10, TextScrollAction::LineDown, 14, true},
                      ScrollCase{"line_up", 100, 25, TextScrollAction::LineUp, 15, true},
                      ScrollCase{"line_up_at_the_top", 100, 0, TextScrollAction::LineUp, 0, false},
                      ScrollCase{"top", 100, 42, TextScrollAction::Top, 0, true},
                      ScrollCase{"top_at_the_top", 100, 0, TextScrollAction::Top, 0, false},
                      ScrollCase{"bottom", 100, 42, TextScrollAction::Bottom, 100, true},
                      ScrollCase{"bottom_at_the_end", 100, 100, TextScrollAction::Bottom, 100, false},
                      ScrollCase{"none", 100, 42, TextScrollAction::None, 42, false},
                      ScrollCase{"nothing_to_scroll", 0, 0, TextScrollAction::PageDown, 0, false},
                      ScrollCase{"an_offset_past_a_shrunken_range_is_pulled_back", 14, 50, TextScrollAction::LineUp,
                                 14, true},
                      ScrollCase{"no_move_down_from_past_the_range", 14, 50, TextScrollAction::PageDown, 50, false}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return info.param.name; });

// The mapped codes are not one unbroken run: 0x63 and 0x64 lie between them and must give None, as
// must 0x68 just past the last one.
TEST(TextScrollKeyTest, NavigationKeysMapToActions) {
    EXPECT_EQ(game::TextScroll_ActionForKey(0x60), TextScrollAction::Top);
    EXPECT_EQ(game::TextScroll_ActionForKey(0x61), TextScrollAction::LineUp);
    EXPECT_EQ(game::TextScroll_ActionForKey(0x62), TextScrollAction::PageUp);
    EXPECT_EQ(game::TextScroll_ActionForKey(0x65), TextScrollAction::Bottom);
    EXPECT_EQ(game::TextScroll_ActionForKey(0x66), TextScrollAction::LineDown);
    EXPECT_EQ(game::TextScroll_ActionForKey(0x67), TextScrollAction::PageDown);
    for (const game::PcKeyCode other : {0x63, 0x64, 0x68, 0x1C, 0x39, 0x00, 0xFFFF}) {
        EXPECT_EQ(game::TextScroll_ActionForKey(other), TextScrollAction::None) << other;
    }
}

// ---------------------------------------------------------------------------------------------
// Auto-repeat

struct RepeatStep {
    // The button and the clock are fed to Advance; the three fields after them must hold once it
    // returns.
    bool button_down;
    std::uint64_t now_ms;
    float offset;  // after the step
    bool changed;
    bool active;
};

struct RepeatCase {
    std::string name;
    float range;
    float offset;
    bool up;
    std::uint64_t begin_ms;
    // Begin moves one pixel by itself, so this is one away from the starting offset unless the
    // view already stands at that end.
    float offset_after_begin;
    bool active_after_begin;
    // Played in order on one view and one repeat, so each expected offset builds on the step
    // before. Empty when Begin alone is under test.
    std::vector<RepeatStep> steps;
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollAutoRepeatTest : public ::testing::TestWithParam<RepeatCase> {};

// Movement follows the ticks that have passed, not the number of calls: a single Advance that
// spans sixty ticks moves sixty pixels.
TEST_P(ScrollAutoRepeatTest, StepsOncePerTick) {
    const RepeatCase& c = GetParam();
    Stage stage(c.range, c.offset);
    game::ScrollAutoRepeat repeat;
    repeat.Begin(stage.view, c.up, c.begin_ms);
    EXPECT_FLOAT_EQ(stage.view.scroll_offset, c.offset_after_begin) << "one step at once";
    EXPECT_EQ(repeat.active, c.active_after_begin);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const RepeatStep& s = c.steps[i];
        EXPECT_EQ(repeat.Advance(stage.view, s.button_down, s.now_ms), s.changed) << "step " << i;
        EXPECT_FLOAT_EQ(stage.view.scroll_offset, s.offset) << "step " << i;
        EXPECT_EQ(repeat.active, s.active) << "step " << i;
    }
}

// Ticks are whole sixtieths of a second, rounded down: 1016 ms is still tick 60 and 1017 ms is
// tick 61. Going up from 500 to 600 ms spans ticks 30 to 36, so 49 drops to 43. Reaching the end
// clears the active flag in the same call that makes the last move, hence changed but inactive at
// 14. After a release, pressing again does not revive the repeat; that takes a new Begin.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollAutoRepeatTest,
    ::testing::Values(
        // 1000 ms is tick 60; 2000 ms tick 120: sixty pixels in one second.
        RepeatCase{"held_for_a_second_scrolls_sixty_pixels", 1000, 0, false, 1000, 1, true,
                   {{true, 2000, 61, true, true}}},
        RepeatCase{"same_tick_does_nothing", 1000, 0, false, 1000, 1, true,
                   {{true, 1016, 1, false, true}, {true, 1017, 2, true, true}}},
        RepeatCase{"released_button_ends_the_repeat", 1000, 0, false, 1000, 1, true,
                   {{false, 2000, 1, false, false}, {true, 3000, 1, false, false}}},
        RepeatCase{"stops_by_itself_at_the_end", 14, 10, false, 0, 11, true, {{true, 1000, 14, true, false}}},
        RepeatCase{"upwards", 100, 50, true, 500, 49, true, {{true, 600, 43, true, true}}},
        RepeatCase{"begun_at_the_end_does_nothing", 14, 14, false, 0, 14, false, {{true, 1000, 14, false, false}}},
        RepeatCase{"begun_at_the_top_going_up_does_nothing", 14, 0, true, 0, 0, false, {}}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// With a font

class TextScrollViewTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        // The override hides the base version, so it is called explicitly, and before Install,
        // which builds on the fixture.
        UiScreenTest::SetUp();
        kit::QarnWriter core;
        // Any archive: the install root it makes holds the fonts.
        core.Add(game::kStrListResourceType, 128, std::vector<std::uint8_t>{0, 0});
        Install(core);
    }
};

TEST_F(TextScrollViewTest, TenLinesInAHundredPixelView) {
    // Every figure below rests on this ascent, so the test stops here if the font differs. The pad
    // is 13 - 9 = 4, ten lines of 11 pixels make 110, and the range is 110 - 100 + 4 = 14.
    ASSERT_EQ(fonts->Ascent(game::kTextScrollFamily, game::kTextScrollFontSize, 0), 9)
        << "DejaVu Sans at 9 points has an ascent of 9 pixels";
    std::string text;
    for (int i = 0; i < 10; ++i) text += "line\r";
    TeskTextScrollView view(*fonts, text, SDL_FRect{10, 20, 200, 100});
    // The carriage return after the last line adds no eleventh, empty line.
    EXPECT_EQ(view.lines.size(), 10u);
    EXPECT_FLOAT_EQ(view.content_height, 110.0f);
    EXPECT_FLOAT_EQ(view.scroll_pad, 4.0f);
    EXPECT_FLOAT_EQ(view.scroll_range, 14.0f);
    EXPECT_FLOAT_EQ(view.scroll_offset, 0.0f);
    EXPECT_TRUE(view.Scroll(TextScrollAction::PageDown));
    EXPECT_FLOAT_EQ(view.scroll_offset, 14.0f);
    EXPECT_FALSE(view.Scroll(TextScrollAction::PageDown));

    // A taller view: the range follows, the offset does not.
    view.view_rect.h = 200;
    // The range is recomputed from the changed rectangle: 110 pixels of text fit in 200, so it
    // falls to 0. The offset stays at 14, now past the range, until a later scroll deals with it.
    view.UpdateScrollRange();
    EXPECT_FLOAT_EQ(view.scroll_range, 0.0f);
    EXPECT_FLOAT_EQ(view.scroll_offset, 14.0f);
}

TEST_F(TextScrollViewTest, WrapsToTheViewWidth) {
    const std::string word = "wordy";
    const int word_width = fonts->TextWidth(game::kTextScrollFamily, game::kTextScrollFontSize, 0, word);
    // The blank is measured as the pair less its two words, so it is the width a blank takes up
    // inside a line.
    const int blank = fonts->TextWidth(game::kTextScrollFamily, game::kTextScrollFontSize, 0, "wordy wordy") - 2 * word_width;
    ASSERT_GT(word_width, 0);
    // Room for two words a line, not three.
    const float width = static_cast<float>(2 * word_width + blank + 1);
    TeskTextScrollView view(*fonts, "wordy wordy wordy wordy wordy", SDL_FRect{0, 0, width, 50});
    EXPECT_EQ(view.lines, (std::vector<std::string>{"wordy wordy", "wordy wordy", "wordy"}));
    // Three lines of 11 pixels; the view's height of 50 plays no part in the content height.
    EXPECT_FLOAT_EQ(view.content_height, 33.0f);
}

TEST_F(TextScrollViewTest, DrawsWhiteTextOnBlackInsideTheViewOnly) {
    std::string text;
    // Forty lines of 11 pixels far exceed the 50 pixel view, so there is text to cut off at the
    // bottom. H has no descender, which makes its last inked row mark the baseline.
    for (int i = 0; i < 40; ++i) text += "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH\r";
    TeskTextScrollView view(*fonts, text, SDL_FRect{100, 100, 200, 50});
    SDL_Renderer* renderer = platform->Renderer();

    const auto draw_and_read = [&] {
        // Blue differs from both the black box and the white text, so pixels the view left
        // untouched can be told apart.
        SDL_SetRenderDrawColor(renderer, 0, 0, 255, 255);
        SDL_RenderClear(renderer);
        view.Draw(*platform);
        return testkit::ReadWindowFrame(renderer);
    };
    // Both bounds are inclusive. Rows come out in ascending order and at most once each, so
    // front() is the topmost inked row and a count is 0 or 1.
    const auto bright_rows = [](const testkit::WindowFrame& frame, int x0, int x1, int y0, int y1) {
        std::vector<int> rows;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const SDL_Color c = frame.At(x, y);
                // Blue and black both lack red and green, so text alone passes.
                if (c.r > 128 && c.g > 128) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    };

    testkit::WindowFrame frame = draw_and_read();
    // A clip rectangle left behind would cut whatever is drawn next with this renderer.
    EXPECT_FALSE(SDL_RenderClipEnabled(renderer)) << "drawing leaves clipping off";
    // The view covers columns 100 to 299 and rows 100 to 149, so these probes sit directly outside
    // its edges.
    EXPECT_TRUE(uitest::SameRgb(frame.At(99, 120), uitest::kBlue)) << "nothing left of the view";
    EXPECT_TRUE(uitest::SameRgb(frame.At(150, 150), uitest::kBlue)) << "nothing below the view";
    EXPECT_TRUE(uitest::SameRgb(frame.At(150, 99), uitest::kBlue)) << "nothing above the view";
    // The first line stands on the baseline top + 11: its ink ends on row 110.
    std::vector<int> rows = bright_rows(frame, 100, 299, 100, 149);
    // Calling front() on an empty vector is undefined, so the test must stop here if no text was
    // drawn.
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 101) << "the first line starts below the view's top";
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 110), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 111), 0) << "the gap between the lines";

    // Scrolled by five pixels, every line moves up five rows and the text is cut at the view's top.
    view.scroll_offset = 5;
    frame = draw_and_read();
    rows = bright_rows(frame, 100, 299, 100, 149);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 100) << "the first line's lower part, cut at the top";
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 105), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 106), 0);
    EXPECT_TRUE(bright_rows(frame, 100, 299, 150, 160).empty()) << "nothing spills below";
}

}  // namespace
