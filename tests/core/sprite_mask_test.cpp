// Collision masks: built from the alpha of rlëD frames, cached per sprite (failures included),
// frame clamping, and the pixel and circle collision tests.
#include "core/sprite_mask.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/rled_writer.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using game::SpriteMask;
using game::SpriteMaskPlacement;

// A sheet of `frames` frames of width × height in which frame k has only pixel k % (w × h) opaque.
Bytes OnePixelPerFrameSheet(std::uint16_t width, std::uint16_t height, int frames) {
    // The sheet is built from whole RGBA frames. Since frame k has one opaque pixel at a known
    // index, the bit set in a mask later tells which frame it was built from.
    kit::RledWriter writer(width, height);
    for (int k = 0; k < frames; ++k) {
        Bytes rgba(static_cast<std::size_t>(width) * height * 4, 0);
        // The index wraps at the pixel count, so 36 frames of 6 × 6 light each pixel once: frame 7
        // gives pixel 7, which is column 1 of row 1. The cast comes before the product because two
        // 16-bit sizes multiplied as int can overflow.
        const std::size_t pixel = static_cast<std::size_t>(k) % (static_cast<std::size_t>(width) * height);
        // Red at offset 0 and alpha at offset 3. The other pixels stay at alpha 0 and so give
        // clear bits.
        rgba[pixel * 4] = 255;
        rgba[pixel * 4 + 3] = 255;
        writer.ImageFrame(rgba);
    }
    return writer.Take();
}

// Indices of the set bits of a mask.
std::vector<std::size_t> SetBits(const SpriteMask& mask) {
    // The indices come out in ascending order, so a test can compare the whole vector: a stray
    // extra bit fails as surely as a missing one.
    std::vector<std::size_t> set;
    for (std::size_t i = 0; i < mask.bits.size(); ++i) {
        if (mask.bits[i] != 0) set.push_back(i);
    }
    return set;
}

// Makes a mask by hand, without a sheet or the database. Bits are stored row by row, so index = y
// × width + x, and 44 in a 10-wide mask is pixel (4, 4).
SpriteMask MaskWithBits(std::int32_t width, std::int32_t height, std::vector<std::size_t> set) {
    SpriteMask mask{width, height, Bytes(static_cast<std::size_t>(width) * height, 0)};
    // at() throws on an index outside the mask, so a mistyped index stops the test instead of
    // writing past the buffer.
    for (std::size_t i : set) mask.bits.at(i) = 1;
    return mask;
}

// The frame size given here is only what the descriptor says. The sheet carries its own, and the
// two can be made to disagree.
game::SpinSpec Spin(std::uint16_t image_id, std::uint16_t frame_width, std::uint16_t frame_height) {
    return game::SpinSpec{image_id, 0, frame_width, frame_height, 6, 6};
}

// A sandboxed install root whose core archive holds the sheets and descriptors below.
class SpriteMaskStoreTest : public ::testing::Test {
protected:
    // The order matters: the archive has to be on disk and the root configured before the database
    // opens, or it would not find these resources.
    void SetUp() override {
        kit::QarnWriter core;
        // Ids 303, 404, 500 and 999 are left out on purpose of the tests that need a missing
        // resource, so nothing should be added under them here.
        core.Add(game::kRledResourceType, 300, OnePixelPerFrameSheet(6, 6, 36))
            .Add(game::kRledResourceType, 301, OnePixelPerFrameSheet(48, 48, 2))
            .Add(game::kRledResourceType, 302, Bytes{0, 4, 0, 4, 0, 8})  // 8-bit depth: refused
            .Add(game::kSpinResourceType, 400, kit::SpinWriter::Build(Spin(300, 6, 6)))
            .Add(game::kSpinResourceType, 401, kit::SpinWriter::Build(Spin(301, 64, 64)))
            .Add(game::kSpinResourceType, 402, kit::SpinWriter::Build(Spin(999, 6, 6)))
            .Add(game::kSpinResourceType, 403, Bytes{0, 1});
        install.WriteCore(core.Build());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    // Opens one more archive, as if a plug-in appeared, holding a good sheet under `rled_id`.
    void AddLateSheet(std::int16_t rled_id) {
        // The database is already open at this point, so the file is handed to it directly. The
        // sheet has two frames, which lets a test ask for frame 1 and expect pixel 1.
        kit::QarnWriter late;
        late.Add(game::kRledResourceType, rled_id, OnePixelPerFrameSheet(6, 6, 2));
        game::ResourceDb::Instance().AddArchiveFile(install.WritePlugin("late.rez", late.Build()));
    }

    // GoogleTest makes a new fixture object for each test, so each one gets its own install root.
    testkit::TempInstallRoot install;
};

TEST_F(SpriteMaskStoreTest, FrameMasksFollowTheAlphaAndClampTheFrameIndex) {
    game::SpriteMaskStore store;
    struct FrameCase {
        std::int32_t frame;
        std::size_t expected_pixel;
    };
    // Frames past the end give the last one and negative frames the first. Wrapping would show up
    // here: 36 % 36 would give pixel 0 and 99 % 36 pixel 27, where 35 is expected for both.
    for (const FrameCase& c : std::vector<FrameCase>{{0, 0}, {7, 7}, {35, 35}, {99, 35}, {36, 35}, {-4, 0}}) {
        const SpriteMask* mask = store.RledFrameMask(300, c.frame);
        ASSERT_NE(mask, nullptr) << c.frame;
        EXPECT_EQ(mask->width, 6);
        EXPECT_EQ(mask->height, 6);
        ASSERT_EQ(mask->bits.size(), 36u);
        EXPECT_EQ(SetBits(*mask), std::vector<std::size_t>{c.expected_pixel}) << "frame " << c.frame;
    }
    // Masks are built once: the same frame is the same object, and it stays put as the cache grows.
    const SpriteMask* first = store.RledFrameMask(300, 5);
    // A lookup of another id comes between the two requests for frame 5, so the pointer comparison
    // below also covers a store that has handled a further sprite.
    EXPECT_EQ(store.RledFrameMask(60000, 0), nullptr);
    EXPECT_EQ(store.RledFrameMask(300, 5), first);
    EXPECT_EQ(store.FindOrLoadRledMasks(300).size(), 36u);
}

TEST_F(SpriteMaskStoreTest, SpinMasksComeFromTheSheetTheDescriptorNames) {
    game::SpriteMaskStore store;
    EXPECT_EQ(store.SpinFrameCount(400), 36);
    // The descriptor holds no pixels of its own. Pixel 12 for frame 12 can only come from sheet
    // 300, which descriptor 400 names.
    const SpriteMask* mask = store.SpinFrameMask(400, 12);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(SetBits(*mask), std::vector<std::size_t>{12});
}

TEST_F(SpriteMaskStoreTest, UnusableSpritesGiveNoMasks) {
    // Capturing starts before the first lookup, so the check at the end covers all of them: a
    // sprite that cannot be used gives no masks and writes no log line.
    testkit::LogCapture log;
    game::SpriteMaskStore store;
    struct SpinCase {
        std::string name;
        std::uint16_t spin_id;
    };
    // Four separate ways to fail: the sheet exists but its 48-pixel frames contradict the
    // descriptor's 64, the named sheet 999 is absent, the descriptor has only two bytes, and there
    // is no descriptor at all. A size mismatch refuses the whole sprite; nothing is cropped.
    for (const SpinCase& c : std::vector<SpinCase>{{"frames_48_against_64", 401},
                                                   {"sheet_missing", 402},
                                                   {"descriptor_too_short", 403},
                                                   {"descriptor_missing", 404}}) {
        EXPECT_EQ(store.SpinFrameCount(c.spin_id), 0) << c.name;
        EXPECT_EQ(store.SpinFrameMask(c.spin_id, 0), nullptr) << c.name;
    }
    EXPECT_EQ(store.RledFrameMask(302, 0), nullptr);  // malformed sheet
    EXPECT_EQ(store.RledFrameMask(303, 0), nullptr);  // missing sheet
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpriteMaskStoreTest, AFailedSpriteIsNotLookedUpAgain) {
    game::SpriteMaskStore store;
    // The first request records the failure for the sprite as a whole, so other frame numbers,
    // including a negative one that would clamp to 0, get null as well.
    for (std::int32_t frame : {0, 1, 5, -1}) {
        EXPECT_EQ(store.RledFrameMask(500, frame), nullptr);
    }
    // The sheet appears in the database: the store keeps its remembered failure, a new store sees it.
    AddLateSheet(500);
    EXPECT_EQ(store.RledFrameMask(500, 0), nullptr);
    // The list lookup shares the remembered failure and reports it as an empty list.
    EXPECT_TRUE(store.FindOrLoadRledMasks(500).empty());
    // The memory belongs to one store object. That the new store finds frame 1 also proves the
    // late sheet is good, so the nulls above come from the cache alone.
    game::SpriteMaskStore fresh;
    ASSERT_NE(fresh.RledFrameMask(500, 1), nullptr);
    EXPECT_EQ(SetBits(*fresh.RledFrameMask(500, 1)), std::vector<std::size_t>{1});
}

TEST(SpriteMaskBuildTest, ShortFramesGetEmptyMasksAndEmptySheetsFail) {
    game::DecodedRled decoded;
    decoded.width = 2;
    decoded.height = 1;
    // A 2 × 1 frame needs 8 bytes. The first has alphas 0 and 1, so any non-zero alpha sets a bit
    // and the colour 9 counts for nothing. The second has only 4 bytes. The third has one byte too
    // many, which is ignored, and alphas 7 and 0.
    decoded.frames = {Bytes{9, 9, 9, 0, 9, 9, 9, 1}, Bytes{9, 9, 9, 255}, Bytes{0, 0, 0, 7, 0, 0, 0, 0, 5}};
    // The list starts with a leftover entry. Ending with three masks and not four shows that the
    // build replaces the contents.
    game::SpriteMaskList masks{SpriteMask{}};
    ASSERT_TRUE(game::SpriteMask_BuildFromFrames(decoded, masks));
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(masks[0].bits, (Bytes{0, 1}));
    // The short frame keeps its place as an empty mask, so the frames after it keep their numbers.
    EXPECT_EQ(masks[1].width, 0);
    EXPECT_TRUE(masks[1].bits.empty());
    EXPECT_EQ(masks[2].bits, (Bytes{1, 0}));

    // On the first pass the list still holds the three masks from above, so this also checks that
    // a failed build clears its output.
    for (auto [width, height] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-1, 4}}) {
        decoded.width = width;
        decoded.height = height;
        EXPECT_FALSE(game::SpriteMask_BuildFromFrames(decoded, masks));
        EXPECT_TRUE(masks.empty());
    }
}

struct CircleCase {
    std::string name;
    float ax, ay;
    std::int32_t a_radius;
    float bx, by;
    std::int32_t b_radius;
    bool collide;
};

// GoogleTest finds this overload by argument type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const CircleCase& c, std::ostream* os) {
    *os << c.name;
}

class CircleCollisionTest : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleCollisionTest, Circles) {
    const CircleCase& c = GetParam();
    // A default placement carries no mask, so the circles have to decide even when the last
    // argument asks for masks.
    const SpriteMaskPlacement none;
    // The two calls swap the objects and also flip the last argument. Neither may change the
    // answer.
    EXPECT_EQ(game::SpriteMask_TestCollision(none, c.ax, c.ay, c.a_radius, none, c.bx, c.by, c.b_radius, true),
              c.collide);
    EXPECT_EQ(game::SpriteMask_TestCollision(none, c.bx, c.by, c.b_radius, none, c.ax, c.ay, c.a_radius, false),
              c.collide);
}

// Two of these add up to 4294967294, which no longer fits in 32 bits, and the square of that sum
// is beyond a signed 64-bit integer.
constexpr std::int32_t kMaxRadius = std::numeric_limits<std::int32_t>::max();

// The limit is inclusive: 9 + 16 = 25 touches radii 2 and 3, 9 + 25 = 34 does not. 2.5 becomes 3
// and 9 exceeds 4, while 2.49 becomes 2 and 4 is just reached. A radius of -50 must become 0
// before adding, since (-50 + 4)² = 2116 would look like a hit. In the last case the distance of
// 6e38 is itself too large for a float.
INSTANTIATE_TEST_SUITE_P(
    Cases, CircleCollisionTest,
    ::testing::Values(
        // 3-4-5: dx² + dy² equals (r1 + r2)².
        CircleCase{"touching", 0.0f, 0.0f, 2, 3.0f, 4.0f, 3, true},
        CircleCase{"one_pixel_apart", 0.0f, 0.0f, 2, 3.0f, 5.0f, 3, false},
        CircleCase{"negative_radii_count_as_zero", 10.0f, 10.0f, -5, 10.0f, 10.0f, -7, true},
        CircleCase{"negative_radius_does_not_shrink_the_other", 0.0f, 0.0f, -5, 3.0f, 4.0f, 5, true},
        CircleCase{"negative_radius_adds_nothing", 0.0f, 0.0f, -50, 3.0f, 4.0f, 4, false},
        // The distance is rounded to whole pixels, halves away from zero.
        CircleCase{"half_rounds_up", 0.0f, 0.0f, 1, 2.5f, 0.0f, 1, false},
        CircleCase{"below_half_rounds_down", 0.0f, 0.0f, 1, 2.49f, 0.0f, 1, true},
        CircleCase{"diagonal_rounding", 0.0f, 0.0f, 3, 2.4f, 3.6f, 2, true},
        // Radii and distances past the 32-bit range stay exact.
        CircleCase{"huge_radii_reach", 0.0f, 0.0f, kMaxRadius, 4.0e9f, 1.0e9f, kMaxRadius, true},
        CircleCase{"huge_radii_fall_short", 0.0f, 0.0f, kMaxRadius, 4.0e9f, 2.0e9f, kMaxRadius, false},
        CircleCase{"far_beyond_everything", -3.0e38f, 0.0f, kMaxRadius, 3.0e38f, 0.0f, kMaxRadius, false}),
    [](const ::testing::TestParamInfo<CircleCase>& info) { return info.param.name; });

struct OverlapCase {
    std::string name;
    SpriteMask a;
    float ax, ay, a_half_width, a_half_height;
    SpriteMask b;
    float bx, by, b_half_width, b_half_height;
    bool overlap;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

// Two 64 × 64 masks that cover each other's gaps: a checkerboard and its complement.
std::pair<SpriteMask, SpriteMask> Checkerboards() {
    SpriteMask even{64, 64, Bytes(64 * 64, 0)};
    SpriteMask odd{64, 64, Bytes(64 * 64, 0)};
    // The parity of row plus column picks the mask: index 0 goes to even, index 1 and index 64 to
    // odd. Each index is set in exactly one of the two.
    for (std::size_t i = 0; i < even.bits.size(); ++i) {
        ((i / 64 + i % 64) % 2 == 0 ? even : odd).bits[i] = 1;
    }
    return {even, odd};
}

std::vector<OverlapCase> OverlapCases() {
    // A mask's corner is its position minus the half size, rounded. At 50 with half size 5 it
    // starts at 45, so pixel 4 lands on 49; moved to 51 it lands on 50 and the two no longer meet.
    const SpriteMask centre = MaskWithBits(10, 10, {44});  // pixel (4, 4)
    const SpriteMask dot = MaskWithBits(1, 1, {0});
    const SpriteMask full = MaskWithBits(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // In the same place the two share no pixel although their rectangles coincide. A shift by one
    // column flips the parity and makes set pixels meet.
    const auto [even, odd] = Checkerboards();
    // The last three cases must answer false without reading bits: a mask of size 0, one with 8
    // bits where 3 × 3 needs 9, and a position that is not a number. In the 8-bit case the set
    // pixels would otherwise overlap.
    return {
        {"single_pixels_in_place", centre, 50.0f, 50.0f, 5.0f, 5.0f, centre, 50.0f, 50.0f, 5.0f, 5.0f, true},
        // The rectangles still overlap by nine columns, the set pixels do not.
        {"single_pixels_one_apart", centre, 50.0f, 50.0f, 5.0f, 5.0f, centre, 51.0f, 50.0f, 5.0f, 5.0f, false},
        {"single_pixels_one_apart_vertically", centre, 50.0f, 50.0f, 5.0f, 5.0f, centre, 50.0f, 49.0f, 5.0f, 5.0f,
         false},
        // Corners round half away from zero: −0.5 lands on −1, 0.5 on 1.
        {"minus_half_places_at_minus_one", dot, -0.5f, 0.0f, 0.0f, 0.0f, dot, -1.0f, 0.0f, 0.0f, 0.0f, true},
        {"minus_half_is_not_zero", dot, -0.5f, 0.0f, 0.0f, 0.0f, dot, 0.0f, 0.0f, 0.0f, 0.0f, false},
        {"half_places_at_one", dot, 0.0f, 0.5f, 0.0f, 0.0f, dot, 0.0f, 1.0f, 0.0f, 0.0f, true},
        {"half_is_not_zero", dot, 0.0f, 0.5f, 0.0f, 0.0f, dot, 0.0f, 0.0f, 0.0f, 0.0f, false},
        // Half sizes centre the masks: the 3 × 3 block spans 9..11, the dot sits at 12 or 11.
        {"edge_is_exclusive", full, 10.0f, 10.0f, 1.0f, 1.0f, dot, 12.0f, 10.0f, 0.0f, 0.0f, false},
        {"last_column_inside", full, 10.0f, 10.0f, 1.0f, 1.0f, dot, 11.0f, 11.0f, 0.0f, 0.0f, true},
        {"complementary_checkerboards", even, 0.0f, 0.0f, 32.0f, 32.0f, odd, 0.0f, 0.0f, 32.0f, 32.0f, false},
        {"checkerboard_shifted_by_one", even, 0.0f, 0.0f, 32.0f, 32.0f, odd, 1.0f, 0.0f, 32.0f, 32.0f, true},
        {"empty_mask", SpriteMask{}, 0.0f, 0.0f, 0.0f, 0.0f, full, 0.0f, 0.0f, 1.0f, 1.0f, false},
        {"bits_shorter_than_the_size", SpriteMask{3, 3, Bytes(8, 1)}, 0.0f, 0.0f, 1.0f, 1.0f, full, 0.0f, 0.0f, 1.0f,
         1.0f, false},
        {"nan_position", full, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 1.0f, full, 0.0f, 0.0f, 1.0f,
         1.0f, false},
    };
}

class MaskOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(MaskOverlapTest, OverlapAndCollision) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(game::SpriteMask_TestOverlap(c.a, c.ax, c.ay, c.a_half_width, c.a_half_height, c.b, c.bx, c.by,
                                           c.b_half_width, c.b_half_height),
              c.overlap);
    // The same pair with the arguments swapped: overlap must not depend on which object comes
    // first.
    EXPECT_EQ(game::SpriteMask_TestOverlap(c.b, c.bx, c.by, c.b_half_width, c.b_half_height, c.a, c.ax, c.ay,
                                           c.a_half_width, c.a_half_height),
              c.overlap);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskOverlapTest, ::testing::ValuesIn(OverlapCases()),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

TEST(SpriteCollisionTest, MasksDecideOnlyWhenBothObjectsHaveOne) {
    const SpriteMask centre = MaskWithBits(10, 10, {44});
    // A placement stores only a pointer, so the mask has to outlive it. With half size 5, an
    // object at 0 has its corner at -5.
    const SpriteMaskPlacement with_mask{&centre, 0, 5.0f, 5.0f};
    const SpriteMask empty;
    const SpriteMaskPlacement empty_mask{&empty, 0, 5.0f, 5.0f};
    const SpriteMaskPlacement without_mask{nullptr, 0, 5.0f, 5.0f};
    // One pixel apart with radii 10: the circles meet, the set pixels do not.
    EXPECT_FALSE(game::SpriteMask_TestCollision(with_mask, 0.0f, 0.0f, 10, with_mask, 1.0f, 0.0f, 10, true));
    EXPECT_TRUE(game::SpriteMask_TestCollision(with_mask, 0.0f, 0.0f, 10, with_mask, 1.0f, 0.0f, 10, false));
    EXPECT_TRUE(game::SpriteMask_TestCollision(with_mask, 0.0f, 0.0f, 10, without_mask, 1.0f, 0.0f, 10, true));
    // An empty mask counts as no mask. The circles then decide, and a distance of 1 is well within
    // 10 + 10.
    EXPECT_TRUE(game::SpriteMask_TestCollision(empty_mask, 0.0f, 0.0f, 10, with_mask, 1.0f, 0.0f, 10, true));
    // With radii 0 the circles one pixel apart miss, but these masks share a pixel there.
    const SpriteMask right_of_centre = MaskWithBits(10, 10, {45});  // pixel (5, 4)
    const SpriteMaskPlacement shifted{&right_of_centre, 0, 5.0f, 5.0f};
    // Pixel 5 from corner -5 and pixel 4 from corner -4 both land on 0. The circle test therefore
    // must not be used to rule out a pair before its masks are compared.
    EXPECT_TRUE(game::SpriteMask_TestCollision(shifted, 0.0f, 0.0f, 0, with_mask, 1.0f, 0.0f, 0, true));
    EXPECT_FALSE(game::SpriteMask_TestCollision(shifted, 0.0f, 0.0f, 0, with_mask, 1.0f, 0.0f, 0, false));
}

}  // namespace
