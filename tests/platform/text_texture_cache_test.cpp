// The text texture cache: its pixels are Text_Draw's, a text is rendered once while it stays in
// use, and a frame drops what it did not draw.
#include "platform/text_texture_cache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text_draw.hpp"
#include "support/fonts.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace {

// Draws each text both ways on a headless renderer, once through Text_Draw and then through the
// cache, and compares whole frames read back as RGBA bytes. The other tests watch two numbers
// instead: RenderCount grows over the life of the cache, while Size tells what it holds now. The
// fixture must have its font file in place before the first draw, and the tests share its fonts
// and texts. EndFrame marks the border between frames.
constexpr game::TeskFontFamily kGeneva = game::kFontFamilyGeneva;

class TextTextureCacheTest : public testkit::HeadlessPlatformTest {
protected:
    // The platform comes up first, then the font is written into the install root, then that root
    // is made the configured one. A failed ASSERT here makes gtest skip the test body but still
    // run TearDown.
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        const auto dejavu = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
        ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
        install.WriteCore(std::vector<std::uint8_t>{'x'});
        testkit::WriteFile(install.Root() / "Geneva.ttf", dejavu);
        install.ConfigureRoot();
    }

    void TearDown() override {
        // The cache and the fonts go before the base class takes the platform down, because the
        // fixture's own members would otherwise live until after TearDown.
        texts.reset();
        fonts.reset();
        HeadlessPlatformTest::TearDown();
    }

    std::vector<std::uint8_t> Frame() { return testkit::ReadWindowFrame(platform->Renderer()).rgba; }

    // The background is opaque and not black, so text with partial alpha blends with known,
    // nonzero channels.
    void Clear() {
        SDL_SetRenderDrawColor(platform->Renderer(), 10, 20, 30, 255);
        SDL_RenderClear(platform->Renderer());
    }

    testkit::TempInstallRoot install;
    testkit::FontSandbox sandbox;
    std::unique_ptr<game::TeskFontCache> fonts = std::make_unique<game::TeskFontCache>();
    std::unique_ptr<game::TextTextureCache> texts = std::make_unique<game::TextTextureCache>();
};

TEST_F(TextTextureCacheTest, PixelsEqualTextDraw) {
    struct Case {
        float size;
        SDL_Color color;
        float x;
        float baseline;
        const char* text;
    };
    // The rows vary size, colour and place, with fractional values and half alpha in the last one
    // and a byte above ASCII in the second.
    const std::vector<Case> cases = {
        {9.0f, {224, 240, 255, 255}, 830.0f, 300.0f, "Stellar Navigation"},
        {12.0f, {255, 200, 40, 255}, 25.0f, 749.0f, "Welcome to the \xA5 system"},
        {20.5f, {90, 255, 90, 128}, 10.25f, 40.5f, "Hg 100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Clear();
        game::Text_Draw(*platform, *fonts, kGeneva, c.size, 0, c.color, c.x, c.baseline, c.text);
        const std::vector<std::uint8_t> expected = Frame();
        for (int pass = 0; pass < 2; ++pass) {  // rendered, then from the cache
            Clear();
            texts->Draw(*platform, *fonts, kGeneva, c.size, 0, c.color, c.x, c.baseline, c.text);
            EXPECT_EQ(Frame(), expected) << "pass " << pass;
        }
    }
    // Three cases drawn twice make six draws but three renders, so the second pass added none.
    EXPECT_EQ(texts->RenderCount(), cases.size());
}

TEST_F(TextTextureCacheTest, KeyedByEverythingThatChangesThePixels) {
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, {255, 255, 255, 255}, 0, 20, "Fuel");
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, {255, 255, 255, 255}, 50, 90, "Fuel");  // place only
    EXPECT_EQ(texts->RenderCount(), 1u);
    // Each of the next five draws changes one thing from the first: size, style, blue by a single
    // step, family, then text. With the first entry that makes 1 + 5 = 6.
    texts->Draw(*platform, *fonts, kGeneva, 10.0f, 0, {255, 255, 255, 255}, 0, 20, "Fuel");
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, game::kFontStyleBold, {255, 255, 255, 255}, 0, 20, "Fuel");
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, {255, 255, 254, 255}, 0, 20, "Fuel");
    texts->Draw(*platform, *fonts, game::kFontFamilySystem, 9.0f, 0, {255, 255, 255, 255}, 0, 20, "Fuel");
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, {255, 255, 255, 255}, 0, 20, "Fuel:");
    EXPECT_EQ(texts->RenderCount(), 6u);
    EXPECT_EQ(texts->Size(), 6u);
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, {255, 255, 255, 255}, 0, 20, "");
    EXPECT_EQ(texts->Size(), 6u);  // an empty text is never kept
}

TEST_F(TextTextureCacheTest, AFrameDropsWhatItDidNotDraw) {
    const SDL_Color white{255, 255, 255, 255};
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, white, 0, 20, "Shield: 80%");
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, white, 0, 40, "Armor: 100%");
    texts->EndFrame();
    EXPECT_EQ(texts->Size(), 2u);
    // The next frame shows a new shield value; the old one goes when that frame ends.
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, white, 0, 20, "Shield: 79%");
    texts->Draw(*platform, *fonts, kGeneva, 9.0f, 0, white, 0, 40, "Armor: 100%");
    texts->EndFrame();
    EXPECT_EQ(texts->Size(), 2u);
    // "Shield: 80%", "Armor: 100%" and "Shield: 79%" were rendered once each; the armor line of
    // the second frame came from the cache.
    EXPECT_EQ(texts->RenderCount(), 3u);
    texts->EndFrame();  // a frame that drew nothing
    EXPECT_EQ(texts->Size(), 0u);
}

}  // namespace
