// Bevelled boxes and scoped clip rectangles, read back from the window.
#include "ui/bevel_box.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/platform/headless_platform.hpp"
#include "ui/render_clip_scope.hpp"

namespace {

class DrawHelperTest : public testkit::HeadlessPlatformTest {
protected:
    // Sets the renderer's draw colour and leaves it set, so a test that draws after this has to
    // choose its own colour again. The alpha of the argument is ignored.
    void Clear(SDL_Color colour) {
        SDL_SetRenderDrawColor(platform->Renderer(), colour.r, colour.g, colour.b, 255);
        SDL_RenderClear(platform->Renderer());
    }
    SDL_Color Pixel(int x, int y) { return testkit::ReadWindowPixel(platform->Renderer(), x, y); }
};

constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kRed{255, 0, 0, 255};

// Turns a pixel into one letter so that a whole box can be compared as rows of text. A colour
// outside the test's palette becomes '?', which matches no expected row and shows where it lies.
char Classify(SDL_Color c) {
    if (c.r == 10 && c.g == 20 && c.b == 30) return 'F';
    if (c.r == 200 && c.g == 210 && c.b == 220) return 'L';
    if (c.r == 40 && c.g == 50 && c.b == 60) return 'D';
    if (c.r == 0 && c.g == 0 && c.b == 0) return '.';
    return '?';
}

TEST_F(DrawHelperTest, BevelBoxLinesLieOnePixelInsideAndDarkOverridesLight) {
    Clear(kBlack);
    // The box covers columns 10 to 17 and rows 20 to 25, with its bevel lines one pixel inside. At
    // the top right, (16, 21), the dark line replaces the light one, and at the bottom left, (11,
    // 24), it does so again. The bottom right, (16, 24), keeps the fill because neither dark line
    // reaches it.
    game::Ui_DrawBevelBox(platform->Renderer(), SDL_FRect{10, 20, 8, 6}, {10, 20, 30}, {200, 210, 220}, {40, 50, 60});
    // An 8 x 6 box with one pixel of background around it.
    const std::vector<std::string> expected = {
        "..........",
        ".FFFFFFFF.",
        ".FLLLLLDF.",
        ".FLFFFFDF.",
        ".FLFFFFDF.",
        ".FDDDDDFF.",
        ".FFFFFFFF.",
        "..........",
    };
    std::vector<std::string> actual;
    for (int y = 19; y <= 26; ++y) {
        std::string row;
        for (int x = 9; x <= 18; ++x) row += Classify(Pixel(x, y));
        actual.push_back(row);
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(DrawHelperTest, ClipScopesNarrowAndRestore) {
    SDL_Renderer* renderer = platform->Renderer();
    ASSERT_FALSE(SDL_RenderClipEnabled(renderer));
    {
        // 10.5 is floored to 10 and 20.2 is raised to 21, so the clip covers pixels 10 to 30.
        game::RenderClipScope outer(renderer, SDL_FRect{10.5f, 10.5f, 20.2f, 20.2f});
        SDL_Rect clip{};
        SDL_GetRenderClipRect(renderer, &clip);
        EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.w, clip.h}), (std::vector<int>{10, 10, 21, 21}))
            << "origin floored, size ceiled";
        {
            // The request spans 25 to 74, but the outer clip ends after pixel 30, which leaves 30
            // - 25 + 1 = 6 pixels each way.
            game::RenderClipScope inner(renderer, SDL_FRect{25, 25, 50, 50});
            SDL_GetRenderClipRect(renderer, &clip);
            EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.w, clip.h}), (std::vector<int>{25, 25, 6, 6}));
            // SDL's clear ignores the clip rectangle and blackens the whole window, whereas the
            // fill after it is held to the clip. Any red outside the 6 x 6 square would therefore
            // mean that the clip had failed.
            Clear(kBlack);
            SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
            SDL_RenderFillRect(renderer, nullptr);
        }
        SDL_GetRenderClipRect(renderer, &clip);
        EXPECT_TRUE(SDL_RenderClipEnabled(renderer));
        EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.w, clip.h}), (std::vector<int>{10, 10, 21, 21}))
            << "the inner scope gives the outer clip back";
    }
    EXPECT_FALSE(SDL_RenderClipEnabled(renderer)) << "no clip before, none after";

    // The pairs test both corners of the clip and the pixels just past its edges: 30 is the last
    // one inside and 31 the first one outside.
    for (const auto& [x, y, inside] : std::vector<std::tuple<int, int, bool>>{
             {25, 25, true}, {30, 30, true}, {24, 25, false}, {31, 30, false}, {30, 31, false}, {50, 50, false}}) {
        const SDL_Color c = Pixel(x, y);
        EXPECT_EQ(c.r == 255, inside) << x << "," << y;
    }
}

TEST_F(DrawHelperTest, EmptyIntersectionKeepsClippingOnAndDrawsNothing) {
    SDL_Renderer* renderer = platform->Renderer();
    Clear(kBlack);
    {
        game::RenderClipScope outer(renderer, SDL_FRect{0, 0, 10, 10});
        game::RenderClipScope inner(renderer, SDL_FRect{20, 20, 5, 5});
        // An empty clip has to stay enabled. Were clipping switched off for it, the fill below
        // would paint the whole window.
        EXPECT_TRUE(SDL_RenderClipEnabled(renderer));
        // Starts at non-zero values so that the zero sizes checked next can only come from the
        // renderer.
        SDL_Rect clip{1, 1, 1, 1};
        SDL_GetRenderClipRect(renderer, &clip);
        EXPECT_EQ(clip.w, 0);
        EXPECT_EQ(clip.h, 0);
        SDL_SetRenderDrawColor(renderer, kRed.r, kRed.g, kRed.b, 255);
        SDL_RenderFillRect(renderer, nullptr);
        SDL_RenderLine(renderer, 0, 0, 100, 100);
    }
    // The diagonal line would cross the first four points, and an unclipped fill would reach all
    // five, including the one far from both rectangles.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {22, 22}, {50, 50}, {600, 400}}) {
        EXPECT_EQ(Pixel(x, y).r, 0) << x << "," << y;
    }
    // A scope with a negative size clips to nothing too, rather than switching clipping off.
    {
        game::RenderClipScope negative(renderer, SDL_FRect{5, 5, -10, 4});
        EXPECT_TRUE(SDL_RenderClipEnabled(renderer));
        SDL_SetRenderDrawColor(renderer, kRed.r, kRed.g, kRed.b, 255);
        SDL_RenderFillRect(renderer, nullptr);
    }
    EXPECT_EQ(Pixel(5, 5).r, 0);
    EXPECT_FALSE(SDL_RenderClipEnabled(renderer));
}

}  // namespace
