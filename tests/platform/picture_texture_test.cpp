// Picture textures: the one-call loader (null on every failure, no log line of its own) and the
// backdrop fitted into the window at the ui scale.
#include "platform/picture_texture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "kit/pict_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "support/image_probe.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Compares red, green and blue only; alpha is left out, so the alpha values in the expected
// colours below have no effect.
bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A started platform over a sandboxed install root that holds PICT 128 (3 × 2, every pixel its own
// colour) and PICT 129 (bytes no decoder accepts).
class PictureTextureTest : public testkit::HeadlessPlatformTest {
protected:
    // gtest calls only the most derived SetUp, so the base version has to be called here to start
    // the platform. The resource file is then written before the root is configured and the
    // database opened, because the database can only find what is already there.
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        // Three bytes per pixel, row by row: pixel (x, y) starts at byte (y * 3 + x) * 3.
        const Bytes rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180};
        kit::QarnWriter core;
        core.Add(game::kPictResourceType, 128, kit::Pict_WriteSimple(kit::PictBits_Direct32(3, 2, rgb)))
            .Add(game::kPictResourceType, 129, Bytes(12, 0));
        install.WriteCore(core.Build());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    void ClearBlack() {
        SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(platform->Renderer());
    }

    // A member, so each test gets a fresh root that lasts as long as its fixture object.
    testkit::TempInstallRoot install;
};

// Loads picture 128, draws it unscaled over black and reads two pixels back, which checks
// decoding, upload and row order together.
TEST_F(PictureTextureTest, LoadsAPictureAsAnOpaqueTexture) {
    // Created before the load so that any line logged by it is caught.
    testkit::LogCapture log;
    const auto texture = game::Pict_LoadTexture(*platform, 128);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Get()->w, 3);
    EXPECT_EQ(texture->Get()->h, 2);
    ClearBlack();
    // The target has the texture's own size, so each texel lands on exactly one window pixel.
    const SDL_FRect target{0.0f, 0.0f, 3.0f, 2.0f};
    SDL_RenderTexture(platform->Renderer(), texture->Get(), nullptr, &target);
    // Pixel (1, 0) starts at byte 3, giving 40, 50, 60. Pixel (2, 1) starts at byte (3 + 2) * 3 =
    // 15, giving 160, 170, 180; swapped rows or columns would give other values.
    EXPECT_TRUE(SameColor(testkit::ReadWindowPixel(platform->Renderer(), 1, 0), SDL_Color{40, 50, 60, 255}));
    EXPECT_TRUE(SameColor(testkit::ReadWindowPixel(platform->Renderer(), 2, 1), SDL_Color{160, 170, 180, 255}));
    EXPECT_TRUE(log.Lines().empty());
}

// One way for a load to fail, with the resource id and the platform to use.
struct FailedLoadCase {
    std::string name;
    std::int16_t id;
    bool with_renderer;
    std::vector<std::string> lines;  // exactly what is logged: the lookup's or the decoder's line
};

void PrintTo(const FailedLoadCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedPictureLoadTest : public PictureTextureTest, public ::testing::WithParamInterface<FailedLoadCase> {};

// Every failure gives null. The log is compared as a whole, so an extra line from the loader
// itself would fail the test just as a lost one would.
TEST_P(FailedPictureLoadTest, GivesNullAndNoLineOfItsOwn) {
    const FailedLoadCase& c = GetParam();
    // Not started, so it has no renderer to create a texture with. It serves the case in which
    // lookup and decoding succeed and only the upload fails.
    game::SdlPlatform unstarted;
    testkit::LogCapture log;
    EXPECT_EQ(game::Pict_LoadTexture(c.with_renderer ? *platform : unstarted, c.id), nullptr);
    EXPECT_EQ(log.Lines(), c.lines);
}

// Id 130 is not in the file and appears in the log line as 0x0082. Id 129 is found but cannot be
// decoded. Id 128 is a good picture, so its failed upload must leave the log empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedPictureLoadTest,
    ::testing::Values(
        FailedLoadCase{"missing", 130, true, {"[TODO(decomp)] PICT resource 0x0082 could not be located"}},
        FailedLoadCase{"undecodable", 129, true, {"[TODO(decomp)] unsupported PICT: no BitsRect opcode"}},
        FailedLoadCase{"upload_fails", 128, false, {}}),
    [](const ::testing::TestParamInfo<FailedLoadCase>& info) { return info.param.name; });

struct BackdropCase {
    std::string name;
    // Upper limit for the backdrop's scale; the window size can lower it further.
    float ui_scale;
    // Window pixels expected inside (red) and outside (black) the backdrop.
    std::vector<SDL_Point> inside;
    std::vector<SDL_Point> outside;
};

void PrintTo(const BackdropCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds on the plain platform fixture because the texture is made in memory and no install root
// is needed.
class BackdropTest : public testkit::HeadlessPlatformTest, public ::testing::WithParamInterface<BackdropCase> {};

// Draws a solid red texture over black and samples pixels at the backdrop's edges, then checks
// that the placement stack is as it was.
TEST_P(BackdropTest, FitsTheTextureIntoTheWindowAndRestoresThePlacement) {
    const BackdropCase& c = GetParam();
    SDL_Renderer* renderer = platform->Renderer();
    const Bytes red(256 * 192 * 4, 0);
    Bytes rgba = red;
    // Steps through the pixels four bytes at a time and sets the first and last byte, red and
    // alpha, which makes each pixel opaque red.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255;
        rgba[i + 3] = 255;
    }
    const auto texture = game::SdlTexture_CreateFromRgba(renderer, 256, 192, rgba);
    ASSERT_NE(texture, nullptr);
    platform->ui_scale = c.ui_scale;
    // Gives the test a known placement on the stack. DrawBackdropTexture must fit to the window by
    // itself and then bring this one back.
    platform->PushPlacement(game::Placement_FitLogicalCanvas(1024, 768, 1024, 768, 1.0f));
    const game::Placement before = platform->placement;
    // Taken after the push, so it counts the test's own entry.
    const std::size_t depth = platform->placement_stack.size();

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    game::DrawBackdropTexture(*platform, texture->Get());
    for (const SDL_Point& p : c.inside) {
        EXPECT_TRUE(SameColor(testkit::ReadWindowPixel(renderer, p.x, p.y), SDL_Color{255, 0, 0, 255}))
            << p.x << "," << p.y;
    }
    for (const SDL_Point& p : c.outside) {
        EXPECT_TRUE(SameColor(testkit::ReadWindowPixel(renderer, p.x, p.y), SDL_Color{0, 0, 0, 255}))
            << p.x << "," << p.y;
    }
    // An unbalanced push or pop would shift all later drawing by the caller, so both the depth and
    // the current placement are compared.
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_EQ(platform->placement.origin_x, before.origin_x);
    EXPECT_EQ(platform->placement.scale, before.scale);
    EXPECT_EQ(platform->placement.mode, before.mode);

    // Nothing for a null texture.
    SDL_RenderClear(renderer);
    game::DrawBackdropTexture(*platform, nullptr);
    // The window centre lies inside the backdrop in all three cases, so anything drawn for the
    // null texture would show here.
    EXPECT_TRUE(SameColor(testkit::ReadWindowPixel(renderer, 512, 384), SDL_Color{0, 0, 0, 255}));
    EXPECT_EQ(platform->placement_stack.size(), depth);
    // Undoes the push made by the test.
    platform->PopPlacement();
}

// The sampled points sit on both sides of an edge. At scale 1 the right edge is 384 + 256 = 640,
// so 639 is the last red column and 640 the first black one; the bottom edge is 288 + 192 = 480.
// At scale 2 the edges are 256 + 512 = 768 and 192 + 384 = 576. At scale 4 nothing is outside, so
// that list is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackdropTest,
    ::testing::Values(
        // At most scale 1: the 256 × 192 backdrop sits centred at (384, 288).
        BackdropCase{"scale_one", 1.0f, {{384, 288}, {639, 479}}, {{383, 288}, {384, 287}, {640, 479}, {639, 480}}},
        // Scale 2 allowed: 512 × 384 at (256, 192).
        BackdropCase{"scale_two", 2.0f, {{256, 192}, {767, 575}}, {{255, 192}, {768, 575}, {767, 576}}},
        // Scale 4 allowed: the window limits it to 4, filling all of it.
        BackdropCase{"scale_four_fills", 4.0f, {{0, 0}, {1023, 767}}, {}}),
    [](const ::testing::TestParamInfo<BackdropCase>& info) { return info.param.name; });

}  // namespace
