// Placement arithmetic: fitting the canvas and dialog boxes into the window and refitting on resize.
#include "platform/placement.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using game::Placement;
using game::PlacementMode;

// Expected origin, size and scale in window units, in the order in which the cases list them.
struct Box {
    float x, y, w, h, scale;
};

// Compares only the resulting geometry; the fields that record how a placement was made have their
// own test.
void ExpectBox(const Placement& p, const Box& box) {
    EXPECT_FLOAT_EQ(p.origin_x, box.x);
    EXPECT_FLOAT_EQ(p.origin_y, box.y);
    EXPECT_FLOAT_EQ(p.width, box.w);
    EXPECT_FLOAT_EQ(p.height, box.h);
    EXPECT_FLOAT_EQ(p.scale, box.scale);
}

// Holds a finished placement: the fit functions run while the case list is built, before the test
// body.
struct FitCase {
    std::string name;
    Placement placement;
    Box expected;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

// A manually made placement sitting near the window's right edge, as a parent for clamping.
Placement NearRightEdge() {
    // Mode and scale keep their defaults, and the default mode is Fixed. The centre is (950, 60),
    // close enough to the right and top edges that a larger dialog centred there would stick out.
    Placement parent;
    parent.origin_x = 900.0f;
    parent.origin_y = 10.0f;
    parent.width = 100.0f;
    parent.height = 100.0f;
    parent.available_width = 1024.0f;
    parent.available_height = 768.0f;
    return parent;
}

// The 1024 x 768 canvas with a maximum scale of 1, so it can shrink in a small window but does not
// grow in a large one.
Placement Canvas(float window_width, float window_height) {
    return game::Placement_FitLogicalCanvas(1024.0f, 768.0f, window_width, window_height, 1.0f);
}

class PlacementFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PlacementFitTest, GivesTheExpectedBox) {
    ExpectBox(GetParam().placement, GetParam().expected);
}

// The scale is the smallest of the width ratio, the height ratio and the maximum; the rest is
// centred. In a 512 x 768 window that is min(0.5, 1, 1) = 0.5, so the canvas is 512 x 384 with y =
// (768 - 384) / 2 = 192. Clamping comes after centring: 300 x 200 around (950, 60) would start at
// (800, -40), and is moved to 1024 - 300 = 724 and to 0. A canvas or rectangle fit without a size
// gives an empty box with scale 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementFitTest,
    ::testing::Values(
        FitCase{"CanvasInLargeWindowKeepsMaxScale", Canvas(2048, 1536), {512, 384, 1024, 768, 1}},
        FitCase{"CanvasGrowsToMaxScale",
                game::Placement_FitLogicalCanvas(1024, 768, 2048, 1536, 4.0f),
                {0, 0, 2048, 1536, 2}},
        FitCase{"CanvasInWideWindowIsCentred", Canvas(1280, 768), {128, 0, 1024, 768, 1}},
        FitCase{"CanvasShrinksInSmallWindow", Canvas(512, 768), {0, 192, 512, 384, 0.5f}},
        FitCase{"CanvasWithoutSizeIsEmpty", Canvas(0, 768), {0, 0, 0, 0, 1}},
        FitCase{"ScaledWindowCoversWindow", game::Placement_ScaledWindow(1280, 720, 2.0f), {0, 0, 1280, 720, 2}},
        FitCase{"FitRectCentresInRect",
                game::Placement_FitRect(SDL_FRect{10, 20, 200, 100}, 100, 100, 4.0f),
                {60, 20, 100, 100, 1}},
        FitCase{"FitRectWithoutSizeSitsAtRectCorner",
                game::Placement_FitRect(SDL_FRect{10, 20, 200, 100}, 0, 100, 4.0f),
                {10, 20, 0, 0, 1}},
        FitCase{"DialogCentredOverCanvas",
                game::Placement_FitRectClamped(Canvas(1280, 768), 200, 100, 1.0f),
                {540, 334, 200, 100, 1}},
        FitCase{"DialogLargerThanWindowShrinksToOrigin",
                game::Placement_FitRectClamped(Canvas(1024, 768), 2048, 384, 1.0f),
                {0, 288, 1024, 192, 0.5f}},
        FitCase{"DialogNearEdgeIsClampedInside",
                game::Placement_FitRectClamped(NearRightEdge(), 300, 200, 1.0f),
                {724, 0, 300, 200, 1}},
        // Without a usable size the box keeps the maximum scale for its size (the scale field stays 1).
        FitCase{"DialogWithoutSizeUsesMaxScale",
                game::Placement_FitRectClamped(Placement{}, 100, 50, 2.0f),
                {0, 0, 200, 100, 1}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// Checks the recorded inputs, which Resolve needs later to repeat the fit for another window size.
TEST(PlacementTest, FitRecordsHowItWasMade) {
    const Placement canvas = Canvas(1280, 768);
    EXPECT_EQ(canvas.mode, PlacementMode::FitLogicalCanvas);
    EXPECT_FLOAT_EQ(canvas.max_scale, 1.0f);
    EXPECT_FLOAT_EQ(canvas.logical_width, 1024.0f);
    EXPECT_FLOAT_EQ(canvas.available_width, 1280.0f);
    EXPECT_FALSE(canvas.has_parent);

    const Placement window = game::Placement_ScaledWindow(1280, 720, 2.0f);
    EXPECT_EQ(window.mode, PlacementMode::ScaledWindow);
    // The logical size is the window divided by the scale: 1280 / 2 = 640 and 720 / 2 = 360.
    EXPECT_FLOAT_EQ(window.logical_width, 640.0f);
    EXPECT_FLOAT_EQ(window.logical_height, 360.0f);
    // A scale of 0 is treated as 1, which avoids a division by zero.
    EXPECT_FLOAT_EQ(game::Placement_ScaledWindow(1280, 720, 0.0f).logical_width, 1280.0f);

    const Placement dialog = game::Placement_FitRectClamped(NearRightEdge(), 300, 200, 1.0f);
    EXPECT_EQ(dialog.mode, PlacementMode::FitRect);
    EXPECT_EQ(dialog.parent_mode, PlacementMode::Fixed);
    // A Fixed parent does not set has_parent, while the canvas parent below does.
    EXPECT_FALSE(dialog.has_parent);
    // The anchor is the parent's centre as a fraction of the available size, taken before
    // clamping. The clamped dialog's own centre would be at 724 + 150 = 874, not 950.
    EXPECT_FLOAT_EQ(dialog.anchor_x, 950.0f / 1024.0f);
    EXPECT_FLOAT_EQ(dialog.anchor_y, 60.0f / 768.0f);
    EXPECT_FLOAT_EQ(dialog.parent_rect.x, 900.0f);

    const Placement over_canvas = game::Placement_FitRectClamped(canvas, 200, 100, 1.5f);
    EXPECT_EQ(over_canvas.parent_mode, PlacementMode::FitLogicalCanvas);
    EXPECT_TRUE(over_canvas.has_parent);
    // The parent's own limit of 1 is stored here, not the 1.5 given for the dialog, so that the
    // parent can be refitted by its own rule.
    EXPECT_FLOAT_EQ(over_canvas.parent_max_scale, 1.0f);
    EXPECT_FLOAT_EQ(over_canvas.parent_logical_width, 1024.0f);
    // The parent's rectangle is kept in window units: (1280 - 1024) / 2 = 128.
    EXPECT_FLOAT_EQ(over_canvas.parent_rect.x, 128.0f);
    EXPECT_FLOAT_EQ(over_canvas.parent_rect.w, 1024.0f);
}

// Each edge and size is divided by the scale, rounded to a whole number and multiplied back.
// SnapToPixels returns a new placement and leaves p as it was, which the second half relies on.
TEST(PlacementTest, SnapToPixelsMakesWholeLogicalUnits) {
    Placement p;
    p.scale = 1.5f;
    p.origin_x = 100.0f;  // 100 / 1.5 = 66.7 rounds to 67, and 67 x 1.5 = 100.5
    p.origin_y = 0.74f;   // 0.49 rounds to 0
    p.width = 1000.0f;    // 666.7 rounds to 667
    p.height = 0.75f;     // 0.5 rounds away from zero, to 1
    ExpectBox(p.SnapToPixels(), {100.5f, 0.0f, 1000.5f, 1.5f, 1.5f});

    // The values other than the scale and origin_x are still the unsnapped ones: 0.74 and 0.75
    // both round to 1, and the width stays 1000. The scale is handed through as 0.
    p.scale = 0.0f;  // no usable scale: whole window units
    p.origin_x = 10.4f;
    ExpectBox(p.SnapToPixels(), {10.0f, 1.0f, 1000.0f, 1.0f, 0.0f});
}

TEST(PlacementTest, MapRectScalesThenOffsets) {
    const Placement canvas = game::Placement_FitLogicalCanvas(1024, 768, 2048, 1636, 4.0f);  // origin (0, 50), scale 2
    // The position is scaled and then offset, y = 20 * 2 + 50 = 90, while the size is only scaled,
    // 30 * 2 = 60. The nonzero y origin tells this order from offsetting first, which would give
    // 140.
    const SDL_FRect mapped = canvas.MapRect(SDL_FRect{10, 20, 30, 40});
    EXPECT_FLOAT_EQ(mapped.x, 20.0f);
    EXPECT_FLOAT_EQ(mapped.y, 90.0f);
    EXPECT_FLOAT_EQ(mapped.w, 60.0f);
    EXPECT_FLOAT_EQ(mapped.h, 80.0f);
}

// A placement made for one window, the size of the new window, and the box expected after
// refitting.
struct ResolveCase {
    std::string name;
    Placement placement;
    float window_width;
    float window_height;
    Box expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

// A scale of 3 that fits neither the size nor the window, so any recalculation by Resolve would
// show.
Placement Fixed() {
    Placement p = NearRightEdge();
    p.scale = 3.0f;
    return p;
}

// A dialog over a dialog over the canvas: only its anchor says where it belongs.
Placement DialogOverDialog() {
    // The outer dialog sits at (440, 234), so its centre and that of the inner dialog are the
    // window's centre, (640, 384).
    const Placement outer = game::Placement_FitRectClamped(Canvas(1280, 768), 400, 300, 1.0f);
    return game::Placement_FitRectClamped(outer, 200, 100, 1.0f);
}

Placement DialogOverScaledWindow() {
    return game::Placement_FitRectClamped(game::Placement_ScaledWindow(1024, 768, 1.0f), 200, 100, 2.0f);
}

// Clears the parent flag and supplies a 400 x 300 parent rectangle at (0, 0). Resolve then has to
// centre in that rectangle and not at the anchor (0.5, 0.5) left over from the dialog it started
// from.
Placement FitRectWithoutParentFlag() {
    Placement p = DialogOverDialog();
    p.has_parent = false;
    p.parent_rect = SDL_FRect{0, 0, 400, 300};
    p.parent_logical_width = 400;
    p.parent_logical_height = 300;
    p.parent_max_scale = 1.0f;
    return p;
}

class PlacementResolveTest : public ::testing::TestWithParam<ResolveCase> {};

// Resolve leaves the stored placement untouched and returns the refitted one.
TEST_P(PlacementResolveTest, RefitsByMode) {
    const ResolveCase& c = GetParam();
    ExpectBox(c.placement.Resolve(c.window_width, c.window_height), c.expected);
}

// The recorded mode and parent choose the rule. The canvas is fitted anew: (1600 - 1024) / 2 = 288
// and (900 - 768) / 2 = 66. The dialog over the scaled window uses its maximum of 2, becoming 400
// x 200 at (600, 350). In a window 100 wide the anchored dialog shrinks to 100 / 200 = 0.5. The
// rebuilt parent has its centre at (200, 150), which puts a 200 x 100 box at (100, 100); the
// window size plays no part there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementResolveTest,
    ::testing::Values(
        ResolveCase{"FixedNeverMoves", Fixed(), 1600, 900, {900, 10, 100, 100, 3}},
        ResolveCase{"CanvasRecentres", Canvas(1024, 768), 1600, 900, {288, 66, 1024, 768, 1}},
        ResolveCase{"ScaledWindowCoversNewWindow",
                    game::Placement_ScaledWindow(1024, 768, 2.0f),
                    1600,
                    900,
                    {0, 0, 1600, 900, 2}},
        // Over the canvas a dialog keeps its centre at the window's centre.
        ResolveCase{"DialogOverCanvasFollowsCanvas",
                    game::Placement_FitRectClamped(Canvas(1024, 768), 200, 100, 1.0f),
                    1600,
                    900,
                    {700, 400, 200, 100, 1}},
        ResolveCase{"DialogOverScaledWindowRescales", DialogOverScaledWindow(), 1600, 900, {600, 350, 400, 200, 2}},
        // The inner dialog was centred at (640, 384) in 1280 x 768: anchor (0.5, 0.5).
        ResolveCase{"DialogOverDialogKeepsAnchor", DialogOverDialog(), 1600, 900, {700, 400, 200, 100, 1}},
        ResolveCase{"DialogOverDialogShrinksInSmallWindow", DialogOverDialog(), 100, 900, {0, 425, 100, 50, 0.5f}},
        ResolveCase{"FitRectRebuildsParentFromRect", FitRectWithoutParentFlag(), 1600, 900, {100, 100, 200, 100, 1}},
        ResolveCase{"PlainFitRectIgnoresWindow",
                    game::Placement_FitRect(SDL_FRect{10, 20, 200, 100}, 100, 100, 4.0f),
                    1600,
                    900,
                    {60, 20, 100, 100, 1}}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

TEST(PlacementTest, AnchoredDialogKeepsCentreFraction) {
    // A dialog fitted over an off-centre parent sits at 3/4 of the width; it stays there.
    Placement parent;
    // The parent's centre is 700 + 136 / 2 = 768 across and 300 + 168 / 2 = 384 down, which gives
    // the fractions 768 / 1024 = 0.75 and 384 / 768 = 0.5.
    parent.origin_x = 700.0f;
    parent.origin_y = 300.0f;
    parent.width = 136.0f;
    parent.height = 168.0f;
    parent.available_width = 1024.0f;
    parent.available_height = 768.0f;
    // With a FitRect parent the dialog is refitted by its anchor; the default Fixed mode would not
    // state that the parent is itself a dialog.
    parent.mode = PlacementMode::FitRect;
    const Placement dialog = game::Placement_FitRectClamped(parent, 100, 100, 1.0f);
    EXPECT_FLOAT_EQ(dialog.anchor_x, 0.75f);
    EXPECT_FLOAT_EQ(dialog.anchor_y, 0.5f);

    const Placement resized = dialog.Resolve(2048, 1000);
    // The fraction applies to the centre, not the corner: 0.75 * 2048 = 1536 and 0.5 * 1000 = 500.
    EXPECT_FLOAT_EQ(resized.origin_x + resized.width * 0.5f, 1536.0f);
    EXPECT_FLOAT_EQ(resized.origin_y + resized.height * 0.5f, 500.0f);
    // The result records the new window and keeps its mode, so it describes the size it was just
    // fitted to.
    EXPECT_FLOAT_EQ(resized.available_width, 2048.0f);
    EXPECT_EQ(resized.mode, PlacementMode::FitRect);
}

}  // namespace
