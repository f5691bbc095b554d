// Three-state button art: strips and cap masks loaded from pictures, the pieces' geometry and
// fills, the labels' glyphs and text, and the hit test.
#include "platform/services_button_art.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "kit/pict_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "support/fonts.hpp"
#include "support/log_capture.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// SDL's four channels are red, green, blue, alpha. The tests use one colour per piece (red left
// cap, green middle, blue right cap on a black window), so a single pixel tells which piece was
// drawn there or that nothing was.
constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kFill = game::kButtonFlatFill;

// Alpha is left out of the comparison, so an expectation says nothing about the alpha that the
// window read-back returns.
bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string Describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A picture of one colour, except the listed pixels (x, y) → red byte; green and blue stay as given.
Bytes SolidPict(int width, int height, SDL_Color color, const std::map<std::pair<int, int>, std::uint8_t>& reds = {}) {
    // Pixels go in row by row, three bytes each, so the buffer ends at width × height × 3 bytes.
    // An entry in reds replaces just the red byte: over kBlack, {{0, 0}, 128} makes the top-left
    // pixel (128, 0, 0), which lets a mask test vary red alone.
    Bytes rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto found = reds.find({x, y});
            rgb.push_back(found != reds.end() ? found->second : color.r);
            rgb.push_back(color.g);
            rgb.push_back(color.b);
        }
    }
    return kit::Pict_WriteSimple(kit::PictBits_Direct32(width, height, rgb));
}

// A started platform over a sandboxed install root whose core archive is written by each test, with
// DejaVu Sans as the family-0 font.
class ButtonArtTest : public testkit::HeadlessPlatformTest {
protected:
    // The base SetUp has to come first, because it starts the platform that the tests draw on. The
    // font is copied into the sandboxed root under the file name Charcoal.ttf. If the system font
    // is absent, the fatal assertion ends SetUp and googletest skips the test body, so no label
    // test runs with a different font.
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        const auto dejavu = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
        ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
        testkit::WriteFile(install.Root() / "Charcoal.ttf", dejavu);
    }

    // As members, both objects would otherwise live until the fixture is destroyed, which is after
    // TearDown. The strips hold pieces uploaded through the platform's renderer, so they are
    // released here, before the base class takes the platform down.
    void TearDown() override {
        fonts.reset();
        art.reset();
        HeadlessPlatformTest::TearDown();
    }

    // The order matters: the archive must be on disk before the root is configured, and the
    // database is opened last so that it finds the archive. Tests that count log lines call this
    // before they create their LogCapture, which keeps the lines of opening the database out of
    // their counts.
    void WritePictures(const std::map<std::int16_t, Bytes>& pictures) {
        kit::QarnWriter core;
        for (const auto& [id, bytes] : pictures) core.Add(game::kPictResourceType, id, bytes);
        install.WriteCore(core.Build());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    // This also sets the renderer's draw colour to opaque black. A test that inspects the draw
    // colour after DrawButton therefore knows that any other value came from the drawing.
    void ClearBlack() {
        SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(platform->Renderer());
    }

    SDL_Color Pixel(int x, int y) { return testkit::ReadWindowPixel(platform->Renderer(), x, y); }

    // The check is non-fatal, so one run reports every wrong pixel of a test. The message carries
    // the coordinates and both colours because googletest would otherwise point at this helper and
    // not at the pixel that failed.
    void ExpectPixel(int x, int y, SDL_Color expected) {
        const SDL_Color actual = Pixel(x, y);
        EXPECT_TRUE(SameColor(actual, expected))
            << "at " << x << "," << y << ": " << Describe(actual) << " instead of " << Describe(expected);
    }

    testkit::TempInstallRoot install;
    testkit::FontSandbox font_sandbox;
    // Both are held by pointer so that TearDown can destroy them at a chosen moment; font_sandbox
    // and install stay until the fixture itself goes.
    std::unique_ptr<game::TeskFontCache> fonts = std::make_unique<game::TeskFontCache>();
    std::unique_ptr<game::ServicesButtonArt> art = std::make_unique<game::ServicesButtonArt>();
};

// The pictures 7500, 7501 and 7502 are the left cap, middle and right cap of the Normal strip, and
// a cap's mask has the cap's id plus 100. The middle has no mask. Masks 7600 and 7602 are black
// apart from a few red values on both sides of the 127 / 128 limit.
TEST_F(ButtonArtTest, CapMasksCutTheCapsAtRed128) {
    WritePictures({
        {7500, SolidPict(13, 20, kRed)},
        // Red 128 and 255 cut the pixel out, 127 keeps it.
        {7600, SolidPict(13, 20, kBlack, {{{0, 0}, 128}, {{1, 0}, 127}, {{2, 0}, 255}, {{12, 19}, 128}})},
        {7501, SolidPict(4, 20, kGreen)},
        {7502, SolidPict(13, 20, kBlue)},
        {7602, SolidPict(13, 20, kBlack, {{{12, 19}, 200}})},
    });
    testkit::LogCapture log;
    ASSERT_TRUE(art->Load(*platform));
    EXPECT_TRUE(art->loaded);
    EXPECT_EQ(log.Count("[WARN] no three-state button strips loaded; buttons will render as flat fills"), 0u);
    // The other strips' pieces and masks are missing: only the lookups' own lines.
    for (const std::string& line : log.Lines()) {
        // Absent pieces and masks are allowed, so Load still succeeds. This loop makes sure that
        // the lookups' own messages are the only ones, and that a missing picture is not reported
        // as a decoding or upload problem.
        EXPECT_NE(line.find("could not be located"), std::string::npos) << line;
    }

    ClearBlack();
    // A 60 px button at x 100 splits into a left cap at 100..112, a middle at 113..146 and a right
    // cap at 147..159. The height equals the pictures' 20 px, so mask pixel (12, 19) lands on
    // (112, 119) in the left cap and on (159, 119) in the right one without scaling.
    art->DrawButton(*platform, SDL_FRect{100, 100, 60, 20}, game::ButtonState::Normal);
    ExpectPixel(100, 100, kBlack);  // mask red 128
    ExpectPixel(101, 100, kRed);    // mask red 127
    ExpectPixel(102, 100, kBlack);  // mask red 255
    ExpectPixel(103, 100, kRed);
    ExpectPixel(112, 119, kBlack);  // the left cap's last pixel, red 128
    ExpectPixel(130, 110, kGreen);  // the middle, stretched over 34 px
    ExpectPixel(147, 100, kBlue);
    ExpectPixel(159, 119, kBlack);  // the right cap's mask, red 200
    ExpectPixel(158, 119, kBlue);

    // The Highlighted strip has no pieces at all: three flat fills, and the fill colour stays set.
    ClearBlack();
    art->DrawButton(*platform, SDL_FRect{100, 100, 60, 20}, game::ButtonState::Highlighted);
    // The samples take both ends of each of the three pieces plus a point in the middle, so a gap
    // or a shifted border between two fills would show. Pixel 160 is the first one past the button
    // and must stay black.
    for (int x : {100, 112, 113, 130, 146, 147, 159}) ExpectPixel(x, 110, kFill);
    ExpectPixel(160, 110, kBlack);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(platform->Renderer(), &r, &g, &b, &a);
    // The fill leaves its colour set on the renderer, so code that draws after a button without
    // setting its own colour gets (1, 4, 12). The vectors hold int because Uint8 values would be
    // printed as characters on failure.
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 4, 12, 255}));
}

// The mask for the left cap is 12 px wide against a 13 px cap and is white throughout, so applying
// it in spite of the mismatch would cut the covered pixels out. The right cap's mask does not
// decode at all. Both caps must stay whole, and Load must still succeed.
TEST_F(ButtonArtTest, AMaskOfAnotherSizeLeavesTheCapOpaque) {
    WritePictures({
        {7500, SolidPict(13, 20, kRed)},
        {7600, SolidPict(12, 20, kWhite)},
        {7502, SolidPict(13, 20, kBlue)},
        {7602, Bytes(12, 0)},  // cannot be decoded
    });
    testkit::LogCapture log;
    ASSERT_TRUE(art->Load(*platform));
    // The log gives picture ids in hexadecimal: 0x1db0 is 7600 and 0x1db2 is 7602, the masks and
    // not the caps.
    EXPECT_EQ(log.Count("[TODO(decomp)] button cap mask 0x1db0 missing or mismatched"), 1u);
    EXPECT_EQ(log.Count("[TODO(decomp)] button cap mask 0x1db2 missing or mismatched"), 1u);
    ClearBlack();
    // With a 40 px button the right cap starts at 40 − 13 = 27, so pixel (39, 19) is its last one.
    // Pixel (0, 0) is the left cap's first.
    art->DrawButton(*platform, SDL_FRect{0, 0, 40, 20}, game::ButtonState::Normal);
    ExpectPixel(0, 0, kRed);
    ExpectPixel(39, 19, kBlue);
}

// One usable piece is enough for Load to return true. The middle exists but does not decode, which
// is logged as a failure with its id (0x1d4d is 7501), while the right cap is simply absent. Both
// leave a null piece, and DrawButton replaces each null piece separately with a flat fill.
TEST_F(ButtonArtTest, OnlyTheFirstPictureGivesItsCapAndFillsEverythingElse) {
    WritePictures({{7500, SolidPict(13, 20, kRed)}, {7501, Bytes(12, 0)}});
    testkit::LogCapture log;
    ASSERT_TRUE(art->Load(*platform));
    EXPECT_EQ(log.Count("[TODO(decomp)] button strip PICT 0x1d4d failed to decode"), 1u);
    EXPECT_NE(art->strips[0].left_cap, nullptr);
    EXPECT_EQ(art->strips[0].middle, nullptr);
    EXPECT_EQ(art->strips[0].right_cap, nullptr);

    ClearBlack();
    art->DrawButton(*platform, SDL_FRect{10, 10, 60, 20}, game::ButtonState::Disabled);
    // The button covers 10..69, split as 10..22, 23..56 and 57..69. The Disabled state has no
    // pieces, so it must not borrow the Normal strip's red cap.
    for (int x : {10, 22, 23, 40, 56, 57, 69}) ExpectPixel(x, 20, kFill);
    ClearBlack();
    art->DrawButton(*platform, SDL_FRect{10, 10, 60, 20}, game::ButtonState::Normal);
    ExpectPixel(10, 20, kRed);
    ExpectPixel(22, 20, kRed);
    ExpectPixel(23, 20, kFill);
    ExpectPixel(69, 20, kFill);
}

// Picture 128 is not a strip piece; it just gives the archive some content. The warning belongs to
// the Load call and is not suppressed after the first time, so the second call raises the count to
// 2.
TEST_F(ButtonArtTest, NothingLoadedWarnsOncePerLoad) {
    WritePictures({{128, SolidPict(2, 2, kRed)}});
    testkit::LogCapture log;
    EXPECT_FALSE(art->Load(*platform));
    EXPECT_FALSE(art->loaded);
    EXPECT_EQ(log.Count("[WARN] no three-state button strips loaded; buttons will render as flat fills"), 1u);
    EXPECT_FALSE(art->Load(*platform));
    EXPECT_EQ(log.Count("[WARN] no three-state button strips loaded; buttons will render as flat fills"), 2u);
}

// Each strip takes three consecutive ids, so strips[2].middle is 7500 + 2 × 3 + 1 = 7507. Two
// pieces from different strips show that a failed reload clears more than the first strip.
TEST_F(ButtonArtTest, UploadFailuresAreErrorsAndReloadingReplacesPieces) {
    WritePictures({{7500, SolidPict(13, 20, kRed)}, {7507, SolidPict(4, 20, kGreen)}});
    ASSERT_TRUE(art->Load(*platform));
    ASSERT_NE(art->strips[0].left_cap, nullptr);
    ASSERT_NE(art->strips[2].middle, nullptr);

    // A platform that never started has no renderer, so every upload fails and every piece goes.
    game::SdlPlatform unstarted;
    testkit::LogCapture log;
    // A failed Load does not keep the earlier pieces: after it, the art is as empty as if nothing
    // had ever been loaded, and the flat-fill warning is given as well. The ids in the errors are
    // 0x1d4c = 7500 and 0x1d53 = 7507.
    EXPECT_FALSE(art->Load(unstarted));
    EXPECT_EQ(log.Count("[ERROR] button strip piece 0x1d4c decoded but upload failed"), 1u);
    EXPECT_EQ(log.Count("[ERROR] button strip piece 0x1d53 decoded but upload failed"), 1u);
    EXPECT_EQ(log.Count("[WARN] no three-state button strips loaded; buttons will render as flat fills"), 1u);
    EXPECT_EQ(art->strips[0].left_cap, nullptr);
    EXPECT_EQ(art->strips[2].middle, nullptr);
}

TEST(ButtonCapMaskTest, SizesMustMatch) {
    // The first mask pixel has red 128 and cuts; the second has red 127 with green and blue at 255
    // and keeps, so red alone decides. Cutting sets alpha to 0 and leaves the colour bytes at 9.
    game::DecodedImage cap{2, 1, Bytes{9, 9, 9, 255, 9, 9, 9, 255}};
    const game::DecodedImage mask{2, 1, Bytes{128, 0, 0, 255, 127, 255, 255, 255}};
    ASSERT_TRUE(game::ButtonCap_ApplyMask(cap, mask));
    EXPECT_EQ(cap.pixels, (Bytes{9, 9, 9, 0, 9, 9, 9, 255}));
    // The first wrong mask has the right number of pixels but swapped sides, 1 × 2 against 2 × 1,
    // so comparing pixel counts would not be enough. The second claims 2 × 1 but holds four bytes
    // where eight are needed. In both cases the function must return false before it changes any
    // cap pixel.
    for (const game::DecodedImage& wrong :
         {game::DecodedImage{1, 2, mask.pixels}, game::DecodedImage{2, 1, Bytes{200, 0, 0, 255}}}) {
        game::DecodedImage untouched{2, 1, Bytes{9, 9, 9, 255, 9, 9, 9, 255}};
        EXPECT_FALSE(game::ButtonCap_ApplyMask(untouched, wrong));
        EXPECT_EQ(untouched.pixels, (Bytes{9, 9, 9, 255, 9, 9, 9, 255}));
    }
}

struct PieceCase {
    std::string name;
    SDL_FRect button;
    float middle_width;
    float right_x;
};

// googletest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of PieceCase. Without it a failure would print the raw bytes of the struct. The other case types
// below follow the same pattern.
void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonPieceTest : public ::testing::TestWithParam<PieceCase> {};

// The right cap sits at x + w − 13 and the middle gets max(0, w − 26). For the wide case that is
// 100 + 80 − 13 = 167 and 80 − 26 = 54; for the 20 px case 20 − 26 is negative and becomes 0. The
// fractions in the cases are exact in binary, so plain equality works on the floats.
TEST_P(ButtonPieceTest, CapsAreThirteenWideAndTheMiddleNeverNegative) {
    const PieceCase& c = GetParam();
    const auto rects = game::Button_PieceRects(c.button);
    EXPECT_EQ(rects[0].x, c.button.x);
    EXPECT_EQ(rects[0].w, 13.0f);
    EXPECT_EQ(rects[1].x, c.button.x + 13.0f);
    EXPECT_EQ(rects[1].w, c.middle_width);
    EXPECT_EQ(rects[2].x, c.right_x);
    EXPECT_EQ(rects[2].w, 13.0f);
    for (const SDL_FRect& r : rects) {
        EXPECT_EQ(r.y, c.button.y);
        EXPECT_EQ(r.h, c.button.h);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonPieceTest,
                         ::testing::Values(PieceCase{"wide", {100, 50, 80, 20}, 54.0f, 167.0f},
                                           PieceCase{"exactly_two_caps", {0, 0, 26, 20}, 0.0f, 13.0f},
                                           PieceCase{"twenty_px_caps_overlap", {10, 5, 20, 18}, 0.0f, 17.0f},
                                           PieceCase{"fractional", {0.5f, 0, 30.25f, 20}, 4.25f, 17.75f}),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return info.param.name; });

// The left cap covers 40..52 and the right cap starts at 40 + 20 − 13 = 47, so they share 47..52.
// Blue throughout that range means that the right cap was painted over the left one. The missing
// middle has zero width, so its fill must not show either.
TEST_F(ButtonArtTest, OnATwentyPixelButtonTheRightCapIsDrawnLast) {
    WritePictures({{7500, SolidPict(13, 20, kRed)}, {7502, SolidPict(13, 20, kBlue)}});
    ASSERT_TRUE(art->Load(*platform));
    ClearBlack();
    art->DrawButton(*platform, SDL_FRect{40, 40, 20, 20}, game::ButtonState::Normal);
    ExpectPixel(46, 50, kRed);
    for (int x = 47; x < 60; ++x) ExpectPixel(x, 50, kBlue);
    ExpectPixel(60, 50, kBlack);
}

TEST(ButtonLabelTest, BaselineIsFlooredNotRounded) {
    struct Case {
        SDL_FRect rect;
        float baseline;
    };
    // The values fit floor(y + h / 2) + 5. For y 10 and h 21 the middle is 20.5, which gives 25,
    // where rounding up would give 26. For y −10 and h 5 it is −7.5, which floors to −8 and gives
    // −3; truncating toward zero would give −2.
    for (const Case& c : std::vector<Case>{{{0, 10, 50, 21}, 25.0f},
                                           {{0, 0, 50, 20}, 15.0f},
                                           {{3, 0.5f, 10, 0.9f}, 5.0f},
                                           {{3, -10, 5, 5}, -3.0f}}) {
        EXPECT_EQ(game::Button_LabelBaseline(c.rect), c.baseline) << c.rect.y << " + " << c.rect.h;
    }
}

struct ArrowCase {
    std::string name;
    SDL_FRect rect;
    bool up;
    std::vector<SDL_FRect> squares;
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << c.name;
}

class ArrowGlyphTest : public ::testing::TestWithParam<ArrowCase> {};

// The squares are compared in order, by row from the top and left before right in each row. Every
// square is 2 × 2 whatever the button's size; a larger arrow gets more rows, not larger squares.
TEST_P(ArrowGlyphTest, IntegerGeometry) {
    const ArrowCase& c = GetParam();
    const auto squares = game::ArrowGlyph_Squares(c.rect, c.up);
    ASSERT_EQ(squares.size(), c.squares.size());
    for (std::size_t i = 0; i < squares.size(); ++i) {
        EXPECT_EQ(squares[i].x, c.squares[i].x) << i;
        EXPECT_EQ(squares[i].y, c.squares[i].y) << i;
        EXPECT_EQ(squares[i].w, 2.0f);
        EXPECT_EQ(squares[i].h, 2.0f);
    }
}

// The cases fit s = H / 10 in integers, with 2s rows starting at H/2 − s. In row i of an up arrow
// the squares are at W/2 − 1 − i and W/2 + i; a down arrow uses the same rows in reverse. Height
// 9.9 is truncated to 9, so s is 0 and nothing is drawn. The fraction of the button's position is
// kept: 100.5 + 10 − 1 = 109.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowGlyphTest,
    ::testing::Values(
        ArrowCase{"height_9_draws_nothing", {0, 0, 20, 9.9f}, true, {}},
        // s = 1, two rows at H/2 − 1 and H/2; W/2 = 10.
        ArrowCase{"up_height_10", {0, 0, 20, 10}, true, {{9, 4, 2, 2}, {10, 4, 2, 2}, {8, 5, 2, 2}, {11, 5, 2, 2}}},
        ArrowCase{"down_height_10", {0, 0, 20, 10}, false, {{8, 4, 2, 2}, {11, 4, 2, 2}, {9, 5, 2, 2}, {10, 5, 2, 2}}},
        // Width and height are truncated first: W = 21, H = 10.
        ArrowCase{"truncated_sizes", {100.5f, 50.25f, 21.9f, 10.6f}, true,
                  {{109.5f, 54.25f, 2, 2}, {110.5f, 54.25f, 2, 2}, {108.5f, 55.25f, 2, 2}, {111.5f, 55.25f, 2, 2}}},
        // s = 2, four rows from H/2 − 2.
        ArrowCase{"up_height_20",
                  {0, 0, 10, 20},
                  true,
                  {{4, 8, 2, 2}, {5, 8, 2, 2}, {3, 9, 2, 2}, {6, 9, 2, 2},
                   {2, 10, 2, 2}, {7, 10, 2, 2}, {1, 11, 2, 2}, {8, 11, 2, 2}}}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return info.param.name; });

TEST(ButtonLabelTest, PlusArmsAreAnEighthAndMinusANinthOfTheWidth) {
    using game::LineSegment;
    const SDL_FRect rect{100, 100, 72, 20};  // centre (136, 110)
    // The plus reaches 72 / 8 = 9 px from the centre, and its vertical arm takes that length from
    // the width too, not from the height. The minus reaches 72 / 9 = 8 px. Each line is followed
    // by a copy moved by (1, 1), which makes the strokes two pixels thick.
    EXPECT_EQ(game::ButtonLabel_SignLines(rect, '+'),
              (std::vector<LineSegment>{{127, 110, 145, 110}, {128, 111, 146, 111},
                                        {136, 101, 136, 119}, {137, 102, 137, 120}}));
    EXPECT_EQ(game::ButtonLabel_SignLines(rect, '-'),
              (std::vector<LineSegment>{{128, 110, 144, 110}, {129, 111, 145, 111}}));
    EXPECT_TRUE(game::ButtonLabel_SignLines(rect, 'x').empty());
}

TEST_F(ButtonArtTest, LabelsDrawGlyphsSignsAndCentredText) {
    WritePictures({{128, SolidPict(1, 1, kRed)}});
    SDL_Renderer* renderer = platform->Renderer();
    // Only pure white counts as lit here. That suits the arrows and signs, which are drawn without
    // soft edges; the text further down uses a threshold instead.
    const auto lit = [&](int x, int y) { return SameColor(Pixel(x, y), kWhite); };

    ClearBlack();
    game::DrawButtonLabel(*platform, *fonts, SDL_FRect{0, 0, 20, 9}, "^", kWhite);
    // The label "^up" must give the same arrow as "^" would: the first character selects the glyph
    // and the rest is not drawn as text.
    game::DrawButtonLabel(*platform, *fonts, SDL_FRect{40, 0, 20, 10}, "^up", kWhite);
    game::DrawButtonLabel(*platform, *fonts, SDL_FRect{80, 0, 20, 10}, "&", kWhite);
    game::DrawButtonLabel(*platform, *fonts, SDL_FRect{120, 0, 20, 10}, "", kWhite);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            EXPECT_FALSE(lit(x, y)) << "height 9 draws nothing, at " << x << "," << y;
            EXPECT_FALSE(lit(120 + x, y)) << "empty label, at " << x << "," << y;
        }
    }
    // Up: the squares touch on the top row (x 49..52 at y 4) and spread on the next (48..49, 51..52).
    EXPECT_TRUE(lit(49, 4) && lit(50, 4) && lit(51, 4));
    // Row 6 is probed and not row 5, because the top row's squares are two pixels high and still
    // cover y 5. At y 6 only the lower, spread squares are left, so the gap at x 50 is visible.
    EXPECT_TRUE(lit(48, 6) && !lit(50, 6) && lit(52, 6));
    // Down: apart on the top row, meeting below.
    EXPECT_TRUE(lit(88, 4) && !lit(90, 4) && lit(92, 4));
    EXPECT_TRUE(lit(90, 6));

    ClearBlack();
    game::DrawButtonLabel(*platform, *fonts, SDL_FRect{100, 100, 72, 20}, "-", kWhite);
    EXPECT_TRUE(lit(128, 110) && lit(136, 110) && lit(144, 110) && lit(145, 111));
    // The dark points lie left, right, above and below the minus. The one at (136, 105) would be
    // lit if the vertical arm of a plus had been drawn.
    EXPECT_FALSE(lit(126, 110) || lit(147, 111) || lit(136, 105) || lit(136, 113));
    ClearBlack();
    game::DrawButtonLabel(*platform, *fonts, SDL_FRect{100, 100, 72, 20}, "+", kWhite);
    EXPECT_TRUE(lit(127, 110) && lit(145, 110) && lit(136, 101) && lit(136, 119) && lit(137, 120));
    EXPECT_FALSE(lit(125, 110) || lit(136, 99) || lit(147, 111));

    // Any other label is text in family 0, centred between the button's edges.
    ClearBlack();
    const SDL_FRect button{200, 200, 120, 24};
    game::DrawButtonLabel(*platform, *fonts, button, "Launch", kWhite);
    // The bounds start inverted, so right stays below left if no lit pixel is found, and the
    // assertion after the scan reports that case.
    int left = 10000, right = -1, top = 10000, bottom = -1;
    SDL_Surface* surface = SDL_RenderReadPixels(renderer, nullptr);
    ASSERT_NE(surface, nullptr);
    // The scan reaches well beyond the button (200..319 by 200..223), so text that spills over an
    // edge widens the measured box and fails the checks below.
    for (int y = 150; y < 280; ++y) {
        for (int x = 150; x < 400; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
            // Half brightness is the limit because the text's edges are antialiased; fainter edge
            // pixels would widen the box.
            if (r > 127) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    SDL_DestroySurface(surface);
    ASSERT_GE(right, left) << "the label drew nothing";
    const int width = fonts->TextWidth(game::kButtonLabelFamily, 12.0f, 0, "Launch");
    ASSERT_GT(width, 20);
    // The pixel bounds are inclusive, so the text spans left to right + 1 and its centre is half
    // of their sum. The tolerances allow for the side bearings, which count in the measured width
    // but leave no pixels.
    EXPECT_NEAR((left + right + 1) / 2.0, 260.0, 2.0);  // the button's centre
    EXPECT_NEAR(right + 1 - left, width, 3);
    // Baseline floor(200 + 12) + 5 = 217: the capital's top lies about one cap height above it.
    EXPECT_LE(bottom, 217);
    EXPECT_GE(top, 205);
}

struct HitCase {
    std::string name;
    float x;
    float y;
    std::optional<std::uint8_t> id;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceButtonHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(ServiceButtonHitTest, EdgesIncludedFirstButtonWins) {
    // The first button covers 10..30 by 10..20 and the second 25..45 by 15..25, with the right and
    // bottom edges belonging to the button. They overlap in 25..30 by 15..20, where the earlier
    // entry in the list wins: (27, 17) gives 7, not 9. Point (35, 12) lies right of the first and
    // above the second.
    const std::vector<game::ServiceButton> buttons = {{{10, 10, 20, 10}, 7}, {{25, 15, 20, 10}, 9}};
    const HitCase& c = GetParam();
    EXPECT_EQ(game::ServiceButton_HitTest(buttons, c.x, c.y), c.id);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServiceButtonHitTest,
                         ::testing::Values(HitCase{"top_left_corner", 10, 10, 7},
                                           HitCase{"right_edge", 30, 12, 7},
                                           HitCase{"bottom_right_corner", 30, 20, 7},
                                           HitCase{"overlap_goes_to_the_first", 27, 17, 7},
                                           HitCase{"second_only", 40, 24, 9},
                                           HitCase{"second_bottom_edge", 45, 25, 9},
                                           HitCase{"just_left", 9.99f, 12, std::nullopt},
                                           HitCase{"just_below", 40, 25.01f, std::nullopt},
                                           HitCase{"between", 35, 12, std::nullopt}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

TEST(ServiceButtonHitTestEmpty, NoButtonsNoHit) {
    // The result is an empty optional and not id 0, so a caller can tell a miss from a button
    // whose id is 0.
    EXPECT_EQ(game::ServiceButton_HitTest({}, 0, 0), std::nullopt);
}

}  // namespace
