// Texture upload from RGBA bytes: the bytes come back unchanged, bad input gives no texture.
#include "platform/sdl_texture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/platform/headless_platform.hpp"

namespace {

using testkit::HeadlessPlatformTest;

// Uploads small RGBA buffers with SdlTexture_CreateFromRgba and checks what comes out. The round
// trip draws the texture onto a render target of the same size, reads that back and compares every
// channel, so it depends on the render state it sets up first and undoes at the end. The
// parameterized suite below feeds one faulty argument at a time and expects a null result.
TEST_F(HeadlessPlatformTest, RgbaBytesRoundTripThroughTexture) {
    SDL_Renderer* renderer = platform->Renderer();
    // Two rows of three pixels, every channel distinct, alpha included.
    const std::vector<std::uint8_t> rgba = {
        0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80, 0x70, 0x80, 0x90, 0x00,
        0xA0, 0xB0, 0xC0, 0x01, 0xD0, 0xE0, 0xF0, 0xFE, 0x01, 0x02, 0x03, 0x7F,
    };
    const auto texture = game::SdlTexture_CreateFromRgba(renderer, 3, 2, rgba);
    ASSERT_NE(texture, nullptr);
    // Starts at a value other than the expected one, so a query that wrote nothing would be
    // noticed.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    ASSERT_TRUE(SDL_GetTextureBlendMode(texture->Get(), &blend));
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(texture->Get()->format, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(texture->Get()->w, 3);
    EXPECT_EQ(texture->Get()->h, 2);

    // Copy it unblended onto an RGBA target so that alpha survives, then read the target back.
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 3, 2);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(SDL_SetRenderTarget(renderer, target));
    // With scale 1 and the full viewport, the null rectangles below stretch 3x2 texels over
    // exactly 3x2 pixels, one to one.
    SDL_SetRenderScale(renderer, 1.0f, 1.0f);
    SDL_SetRenderViewport(renderer, nullptr);
    // Blending would scale colour by alpha: the third pixel, with alpha 0, would leave no trace of
    // 0x70, 0x80, 0x90.
    SDL_SetTextureBlendMode(texture->Get(), SDL_BLENDMODE_NONE);
    ASSERT_TRUE(SDL_RenderTexture(renderer, texture->Get(), nullptr, nullptr));
    // Reads from the current render target, so it has to come before the target is reset. The
    // caller owns the returned surface.
    SDL_Surface* surface = SDL_RenderReadPixels(renderer, nullptr);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            ASSERT_TRUE(SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a));
            // Four bytes per pixel, rows packed without padding: x = 1, y = 1 gives (1 * 3 + 1) *
            // 4 = 16, where 0xD0 stands.
            const std::size_t at = static_cast<std::size_t>(y * 3 + x) * 4;
            EXPECT_EQ(r, rgba[at]) << x << "," << y;
            EXPECT_EQ(g, rgba[at + 1]) << x << "," << y;
            EXPECT_EQ(b, rgba[at + 2]) << x << "," << y;
            EXPECT_EQ(a, rgba[at + 3]) << x << "," << y;
        }
    }
    SDL_DestroySurface(surface);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
}

struct BadUploadCase {
    std::string name;
    bool with_renderer;
    int width;
    int height;
    std::size_t bytes;
};

// gtest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const BadUploadCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from gtest's Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class BadUploadTest : public HeadlessPlatformTest, public ::testing::WithParamInterface<BadUploadCase> {};

TEST_P(BadUploadTest, GivesNoTexture) {
    const BadUploadCase& c = GetParam();
    const std::vector<std::uint8_t> rgba(c.bytes, 0xFF);
    SDL_Renderer* renderer = c.with_renderer ? platform->Renderer() : nullptr;
    EXPECT_EQ(game::SdlTexture_CreateFromRgba(renderer, c.width, c.height, rgba), nullptr);
}

// Each row spoils one thing in a valid 2x2 upload of 16 bytes, except the last. There the size is
// 0x7FFFFFFF * 4, which in signed 32-bit arithmetic would wrap to -4 and seem to fit the buffer.
// The names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, BadUploadTest,
                         ::testing::Values(BadUploadCase{"NoRenderer", false, 2, 2, 16},
                                           BadUploadCase{"ZeroWidth", true, 0, 2, 16},
                                           BadUploadCase{"NegativeHeight", true, 2, -1, 16},
                                           BadUploadCase{"ShortBuffer", true, 2, 2, 15},
                                           BadUploadCase{"HugeWidth", true, 0x7FFFFFFF, 1, 16}),
                         [](const ::testing::TestParamInfo<BadUploadCase>& info) { return info.param.name; });

}  // namespace
