// The placement stack of a running platform, real resizes, and what lands where in the window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl_platform.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"

namespace {

using testkit::HeadlessPlatformTest;

// Compares field by field with non-fatal checks, so one failure reports every field that differs.
// The floats may differ by rounding in their last bits.
void ExpectSamePlacement(const game::Placement& actual, const game::Placement& expected) {
    EXPECT_FLOAT_EQ(actual.origin_x, expected.origin_x);
    EXPECT_FLOAT_EQ(actual.origin_y, expected.origin_y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
    EXPECT_FLOAT_EQ(actual.scale, expected.scale);
    EXPECT_EQ(actual.mode, expected.mode);
}

// The stack holds the placements below the current one, not the current one itself. So its size is
// the number of pushes still to be undone, and replacing the current placement must leave it
// alone.
TEST_F(HeadlessPlatformTest, PushPopAndSetKeepTheStackInStep) {
    const game::Placement start = platform->placement;
    const game::Placement canvas = game::Placement_FitLogicalCanvas(1024, 768, 1024, 768, 1.0f);
    // An unsnapped box at scale 1.5: pushing makes the snapped copy current.
    game::Placement box = game::Placement_FitRect(SDL_FRect{100, 0, 600, 600}, 400, 300, 1.5f);
    // At scale 1.5 the box is 400 * 1.5 = 600 wide and fills the rectangle exactly, so it starts
    // at 100.
    ASSERT_FLOAT_EQ(box.origin_x, 100.0f);

    platform->PushPlacement(canvas);
    EXPECT_EQ(platform->placement_stack.size(), 1u);
    platform->PushPlacement(box);
    EXPECT_EQ(platform->placement_stack.size(), 2u);
    // 100 is not a whole number of 1.5 steps; the nearest is 67 * 1.5 = 100.5. Pushing moved the
    // origin there, while the local box keeps its 100.
    EXPECT_FLOAT_EQ(platform->placement.origin_x, 100.5f);

    // Replaces the pushed box without saving it, so the pop further down goes back to the canvas
    // and not to the box.
    platform->SetPlacement(game::Placement_ScaledWindow(1024, 768, 2.0f));
    EXPECT_EQ(platform->placement_stack.size(), 2u);
    EXPECT_FLOAT_EQ(platform->placement.scale, 2.0f);
    platform->Relayout();
    EXPECT_EQ(platform->placement_stack.size(), 2u);

    platform->PopPlacement();
    ExpectSamePlacement(platform->placement, canvas);
    platform->PopPlacement();
    ExpectSamePlacement(platform->placement, start);
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(HeadlessPlatformTest, PopRestoresTheStoredPlacementWithoutSnapping) {
    game::Placement unsnapped = game::Placement_ScaledWindow(1024, 768, 1.5f);
    unsnapped.origin_x = 100.0f;
    // Assigned directly, because a pushed placement would be snapped on the way in and the test
    // needs an unsnapped one to be stored.
    platform->placement = unsnapped;
    platform->PushPlacement(game::Placement_ScaledWindow(1024, 768, 1.0f));
    platform->PopPlacement();
    // Snapping at scale 1.5 would have given 100.5, so 100 shows that the pop put back the stored
    // value untouched.
    EXPECT_FLOAT_EQ(platform->placement.origin_x, 100.0f);
}

TEST_F(HeadlessPlatformTest, PopOnEmptyStackWarnsEachTimeAndChangesNothing) {
    // Starts from a placement set on purpose, so the comparison at the end is with a known state.
    platform->SetPlacement(game::Placement_FitLogicalCanvas(1024, 768, 1024, 768, 1.0f));
    const game::Placement before = platform->placement;
    testkit::LogCapture log;
    platform->PopPlacement();
    EXPECT_EQ(log.Count("[WARN] placement stack underflow"), 1u);
    platform->PopPlacement();
    EXPECT_EQ(log.Count("[WARN] placement stack underflow"), 2u);
    // The capture began after the set-up, so the two warnings are the whole log and a pop on an
    // empty stack says nothing else.
    EXPECT_EQ(log.Lines().size(), 2u);
    ExpectSamePlacement(platform->placement, before);
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(HeadlessPlatformTest, PlacementScopePopsOnExit) {
    {
        // The inner block ends the scope object's life, and its destructor does the pop. Code that
        // leaves a block early gets the same undoing.
        game::PlacementScope scope(*platform, game::Placement_ScaledWindow(1024, 768, 2.0f));
        EXPECT_EQ(platform->placement_stack.size(), 1u);
        EXPECT_FLOAT_EQ(platform->placement.scale, 2.0f);
    }
    EXPECT_TRUE(platform->placement_stack.empty());
    EXPECT_FLOAT_EQ(platform->placement.scale, 1.0f);
}

TEST_F(HeadlessPlatformTest, ResizeRefitsEveryPlacementAndKeepsDialogCentre) {
    const game::Placement canvas = game::Placement_FitLogicalCanvas(1024, 768, 1024, 768, 1.0f);
    platform->PushPlacement(canvas);
    // A 200 by 100 dialog centred on the canvas starts at (1024 - 200) / 2 = 412 and (768 - 100) /
    // 2 = 334.
    platform->PushPlacement(game::Placement_FitRectClamped(platform->placement, 200, 100, 1.0f));
    ASSERT_FLOAT_EQ(platform->placement.origin_x, 412.0f);
    ASSERT_FLOAT_EQ(platform->placement.origin_y, 334.0f);
    ASSERT_TRUE(testkit::PushMouseMotion(712, 434));
    // Plain motion is taken in by the poll without an input event coming back. The mouse is then
    // at 712 - 412 = 300 on the dialog.
    EXPECT_FALSE(platform->PollEvent().has_value());
    EXPECT_FLOAT_EQ(platform->MousePosition().x, 300.0f);

    ASSERT_TRUE(testkit::ResizeWindow(*platform, 1600, 900));
    EXPECT_FALSE(platform->PollEvent().has_value());  // the poll sees the resize and relays out

    // The dialog's centre stays at the middle of the window, and the canvas under it is recentred.
    EXPECT_FLOAT_EQ(platform->placement.origin_x, 700.0f);
    // In the 1600 by 900 window the dialog starts at (1600 - 200) / 2 = 700 and (900 - 100) / 2 =
    // 400, and its size is unchanged.
    EXPECT_FLOAT_EQ(platform->placement.origin_y, 400.0f);
    EXPECT_FLOAT_EQ(platform->placement.width, 200.0f);
    ASSERT_EQ(platform->placement_stack.size(), 2u);
    // Entry 1 is the canvas pushed first, now with margins of (1600 - 1024) / 2 = 288 and (900 -
    // 768) / 2 = 66. Entry 0 is the placement from before any push, which takes the full new
    // width.
    EXPECT_FLOAT_EQ(platform->placement_stack[1].origin_x, 288.0f);
    EXPECT_FLOAT_EQ(platform->placement_stack[1].origin_y, 66.0f);
    EXPECT_FLOAT_EQ(platform->placement_stack[0].width, 1600.0f);
    // The mouse did not move in the window, so it moved on the dialog.
    EXPECT_FLOAT_EQ(platform->MousePosition().x, 12.0f);
    // The window position is still (712, 434), so relative to the moved dialog it is 712 - 700 =
    // 12 and 434 - 400 = 34.
    EXPECT_FLOAT_EQ(platform->MousePosition().y, 34.0f);
}

// One window size with the largest scale allowed, and what must follow from them: two window
// pixels to check and the resulting pixel scale.
struct ReadbackCase {
    std::string name;
    int window_width;
    int window_height;
    float max_scale;
    SDL_Point marked_window_pixel;    // where logical (0, 0) must land
    SDL_Point unmarked_window_pixel;  // just outside the canvas, must stay clear
    float pixel_scale;
};

// GoogleTest finds this by its name and signature and prints the case's name in failure messages
// in place of raw bytes.
void PrintTo(const ReadbackCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasReadbackTest : public HeadlessPlatformTest, public ::testing::WithParamInterface<ReadbackCase> {};

TEST_P(CanvasReadbackTest, LogicalOriginLandsOnPlacementOrigin) {
    const ReadbackCase& c = GetParam();
    // The window starts at 1024 by 768, so just the other sizes need a resize, and the poll after
    // it is what applies the new layout.
    if (c.window_width != 1024 || c.window_height != 768) {
        ASSERT_TRUE(testkit::ResizeWindow(*platform, c.window_width, c.window_height));
        EXPECT_FALSE(platform->PollEvent().has_value());
    }
    const game::FloatSize size = platform->WindowSize();
    // The scale is the largest that fits, up to max_scale. A 2048 by 1536 window allows 2: with a
    // cap of 4 the canvas fills it, with a cap of 1 it stays 1024 by 768 with margins of 512 and
    // 384.
    platform->PushPlacement(game::Placement_FitLogicalCanvas(1024, 768, size.width, size.height, c.max_scale));
    EXPECT_FLOAT_EQ(platform->PixelScale(), c.pixel_scale);

    SDL_Renderer* renderer = platform->Renderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
    // One logical pixel. At scale 2 it covers window pixels 0 and 1 each way, so (1, 1) is red and
    // (2, 2) is already outside.
    const SDL_FRect origin_pixel{0, 0, 1, 1};
    SDL_RenderFillRect(renderer, &origin_pixel);
    // Drawn left of and above the canvas: clipped away by the placement.
    SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
    // Reaches from x -10 to 0 and from y -10 to 10, so without clipping it would turn pixel (127,
    // 0) green in the wide window.
    const SDL_FRect outside{-10, -10, 10, 20};
    SDL_RenderFillRect(renderer, &outside);

    const SDL_Color marked = testkit::ReadWindowPixel(renderer, c.marked_window_pixel.x, c.marked_window_pixel.y);
    EXPECT_EQ(marked.r, 255);
    EXPECT_EQ(marked.g, 0);
    const SDL_Color unmarked = testkit::ReadWindowPixel(renderer, c.unmarked_window_pixel.x, c.unmarked_window_pixel.y);
    // Red here would mean that the origin pixel landed wrong or came out too large, green that the
    // clipping failed.
    EXPECT_EQ(unmarked.r, 0);
    EXPECT_EQ(unmarked.g, 0);
    // Comes after the readback, since SDL does not keep the drawn contents valid once they are
    // presented.
    platform->Present();
}

// The last argument turns each case's name into the test's name, so names have to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasReadbackTest,
                         ::testing::Values(ReadbackCase{"WideWindow", 1280, 768, 1.0f, {128, 0}, {127, 0}, 1.0f},
                                           ReadbackCase{"LargeWindow", 2048, 1536, 1.0f, {512, 384}, {511, 384}, 1.0f},
                                           ReadbackCase{"DoubleScale", 2048, 1536, 4.0f, {1, 1}, {2, 2}, 2.0f},
                                           ReadbackCase{"ExactFit", 1024, 768, 1.0f, {0, 0}, {1, 0}, 1.0f}),
                         [](const ::testing::TestParamInfo<ReadbackCase>& info) { return info.param.name; });

TEST_F(HeadlessPlatformTest, PresentHookDrivesAModalLoop) {
    // A tiny modal loop as every screen runs it: poll, draw, present, until Escape.
    std::vector<int> frame_colours;
    // Runs just before each present, while the drawn frame can still be read, and queues Escape at
    // the third. The loop reads it at the start of the fourth pass.
    platform->seams.before_present = [&frame_colours](game::SdlPlatform& p) {
        frame_colours.push_back(testkit::ReadWindowPixel(p.Renderer(), 10, 10).r);
        if (frame_colours.size() == 3) {
            testkit::PushKeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        }
    };
    int passes = 0;
    bool done = false;
    // The cap of 50 passes ends the test with a failure instead of a hang if Escape never arrives.
    while (!done && passes < 50) {
        ++passes;
        while (auto event = platform->PollEvent()) {
            // Once set, done stays set while the rest of the queue is emptied, so an event after
            // Escape cannot undo it.
            done = done || event->kind == game::UiInputKind::Escape;
        }
        // Leaves before drawing, so the pass that sees Escape adds no frame: four passes, three
        // colours.
        if (done) {
            break;
        }
        // Red is 40 times the pass number, which marks each frame with its pass: 40, 80, 120.
        SDL_SetRenderDrawColor(platform->Renderer(), static_cast<Uint8>(passes * 40), 0, 0, 255);
        SDL_RenderClear(platform->Renderer());
        platform->Present();
    }
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(frame_colours, (std::vector<int>{40, 80, 120}));
}

}  // namespace
