// The main menu's pure rules: where the row reveals start, how fast the preview fades, how the
// preview is composed over the backdrop, the loading bar's geometry, the legal-status categories,
// the death line and the master volume.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <cstdint>
#include <vector>

#include "app/game_session.hpp"
#include "app/main_menu_layout.hpp"
#include "app/main_menu_panel.hpp"
#include "core/string_lookup.hpp"
#include "kit/text_writers.hpp"
#include "main_menu_fixture.hpp"

namespace {

TEST(MainMenuRows, EachRowStartsWhenTheOneBeforeIsHalfway) {
    struct Case {
        std::size_t n0;
        std::size_t n1;
        std::array<std::int32_t, 3> starts;
    };
    const Case cases[] = {
        {10, 6, {-1, -6, -9}},  // the data's own counts
        {0, 0, {-1, -1, -1}},   // empty rows add no wait
        {1, 1, {-1, -2, -3}},   // half of 1 rounds up
        {3, 5, {-1, -3, -6}},   // 1.5 and 2.5 round away from zero
        {7, 0, {-1, -5, -5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::MainMenu_RowStartFrames(c.n0, c.n1), c.starts) << c.n0 << "," << c.n1;
    }
}

TEST(MainMenuPreview, FadeStepIsFourPerMillisecondCappedAtAHundredAndAtLeastOne) {
    const std::pair<std::uint64_t, int> cases[] = {{0, 1}, {1, 4}, {16, 64}, {99, 396}, {100, 400}, {5000, 400}};
    for (const auto& [elapsed, step] : cases) {
        EXPECT_EQ(game::MainMenu_PreviewFadeStep(elapsed), step) << elapsed;
    }
}

// A 3 × 2 backdrop and a 2 × 2 frame placed at (-1, 1): only the frame's right column lands on
// the backdrop's bottom row, the rest stays transparent.
TEST(MainMenuPreview, CompositeOrsAtFiveBitsAndCopiesTheBackdropUnderTransparentPixels) {
    const std::vector<std::uint8_t> backdrop = {
        1, 2, 3,  255, 4,   5,  6, 255, 7,  8,  9,  255,  // row 0
        0, 0, 64, 255, 200, 17, 3, 255, 10, 20, 30, 255,  // row 1
    };
    const std::vector<std::uint8_t> frame = {
        255, 255, 255, 255, 9, 9, 9, 0,    // row 0: lands on backdrop (-1, 1) and (0, 1)
        255, 0,   0,   255, 1, 2, 3, 255,  // row 1: below the backdrop
    };
    const std::vector<std::uint8_t> out = game::MainMenu_ComposePreview(backdrop, 3, 2, frame, 2, 2, -1, 1);
    const std::vector<std::uint8_t> expected = {
        0, 0, 0, 0, 0, 0, 64, 255,  // (-1, 1) is off the backdrop; (0, 1) copies it
        0, 0, 0, 0, 0, 0, 0,  0,    // rows below stay transparent
    };
    EXPECT_EQ(out, expected);

    // Both colours combined: (200 | 255) >> 3 = 31 -> 255; (17 | 8) >> 3 = 3 -> 24 | 0;
    // (3 | 64) >> 3 = 8 -> 64 | 2.
    const std::vector<std::uint8_t> tinted = {255, 8, 64, 255};
    const std::vector<std::uint8_t> one = game::MainMenu_ComposePreview(backdrop, 3, 2, tinted, 1, 1, 1, 1);
    EXPECT_EQ(one, (std::vector<std::uint8_t>{255, 24, 66, 255}));

    // A frame wholly off the backdrop, or a backdrop short of its pixels, gives a transparent frame.
    EXPECT_EQ(game::MainMenu_ComposePreview(backdrop, 3, 2, tinted, 1, 1, -5, -5),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(game::MainMenu_ComposePreview(std::vector<std::uint8_t>(8), 3, 2, tinted, 1, 1, 0, 0),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(MainMenuProgressBar, RectangleAndFillEnd) {
    game::ColrStyle none;
    const game::MenuBarRect built_in = game::MainMenu_ProgressBarRectFor(832, 624, none);
    EXPECT_EQ(built_in.top, 592);
    EXPECT_EQ(built_in.left, 316);
    EXPECT_EQ(built_in.bottom, 602);
    EXPECT_EQ(built_in.right, 516);

    game::ColrStyle style;
    style.valid = true;
    style.progress_rect = {10, -50, 30, 40};
    const game::MenuBarRect styled = game::MainMenu_ProgressBarRectFor(641, 481, style);  // halves are 320, 240
    EXPECT_EQ(styled.top, 250);
    EXPECT_EQ(styled.left, 270);
    EXPECT_EQ(styled.bottom, 270);
    EXPECT_EQ(styled.right, 360);

    struct Case {
        std::int32_t left;
        std::int32_t right;
        double p;
        std::int32_t x;
    };
    const Case cases[] = {
        {316, 516, 0.0, 317}, {316, 516, 1.0, 515},
        {316, 516, 0.5, 416}, {316, 516, 1.0 / 396.0, 318},  // 0.5 rounds away from zero
        {0, 100, 1.0, 99},                                   // never past the right edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::MainMenu_ProgressFillX(c.left, c.right, c.p), c.x) << c.left << " " << c.p;
    }
}

TEST(MainMenuPanel, LegalCategoriesFollowEveryTestThatHolds) {
    struct Case {
        std::int16_t v;
        std::int16_t t;
        int category;
    };
    const Case cases[] = {
        {0, 5, 1},
        {3, 5, 10},
        {19, 5, 10},
        {20, 5, 11},
        {81, 5, 12},
        {321, 5, 13},
        {1281, 5, 14},
        {5121, 5, 15},
        {-1, 5, 2},
        {-6, 5, 3},
        {-21, 5, 4},
        {-81, 5, 5},
        {-321, 5, 6},
        {-1281, 5, 7},
        {-5121, 5, 8},
        {-20481, 5, 9},
        // The positive tests apply whatever the sign: with no tolerance every record is "at least 0".
        {0, 0, 11},
        {-3, 0, 9},
        {7, 0, 15},
        // A negative tolerance turns the tests round.
        {-1, -1, 15},
        // Products are 32-bit: 32767 × 4096 does not wrap.
        {-32768, 32767, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::MainMenu_LegalCategory(c.v, c.t), c.category) << "v=" << c.v << " t=" << c.t;
    }
}

TEST(MainMenuSession, MasterVolumeFromTheSoundVolume) {
    const std::pair<std::int32_t, float> cases[] = {{20, 1.0f}, {8, 0.5f},  {-1, 0.0f}, {0, 0.0f},
                                                    {4, 0.25f}, {16, 1.0f}, {33, 1.0f}};
    for (const auto& [volume, master] : cases) {
        EXPECT_FLOAT_EQ(game::Session_MasterVolume(volume), master) << volume;
    }
}

class DeathLineTest : public menutest::MainMenuTest {};

TEST_F(DeathLineTest, OnlyTheExactNameWithoutACallsignGetsTheSpecialLine) {
    kit::QarnWriter core;
    kit::StrListWriter list;
    for (int i = 1; i <= 277; ++i) {
        list.Entry(i == 277 ? "is no more" : "");
    }
    core.Add(game::kStrListResourceType, 2002, list.Build());
    Install(core);
    EXPECT_EQ(game::MainMenu_DeathLine("Jorvy", ""), "Oh my God! They killed Jorvy!");
    EXPECT_EQ(game::MainMenu_DeathLine("Jorvy", "Ace"), "Jorvy Ace is no more");
    EXPECT_EQ(game::MainMenu_DeathLine("jorvy", ""), "jorvy is no more");
    EXPECT_EQ(game::MainMenu_DeathLine("Mara Voss", ""), "Mara Voss is no more");
}

TEST_F(DeathLineTest, WithoutTheDataEntryTheEnglishTextStandsIn) {
    kit::QarnWriter core;
    core.Add(game::kStrListResourceType, 2002, kit::StrListWriter().Entry("first").Build());
    Install(core);
    EXPECT_EQ(game::MainMenu_DeathLine("Mara", "Ace"), "Mara Ace has been killed");
    EXPECT_EQ(game::MainMenu_DeathLine("Jorvy", ""), "Oh my God! They killed Jorvy!");
}

}  // namespace
