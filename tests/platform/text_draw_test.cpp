// Drawing text on the canvas: where it lands, centring, sharp rendering at a larger pixel scale,
// and the size rule that picks the font opened for a pixel density.
#include "platform/text_draw.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/fonts.hpp"
#include "support/log_capture.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr game::TeskFontFamily kGeneva = game::kFontFamilyGeneva;

// The whole window as RGBA bytes, whatever placement is current.
using Frame = testkit::WindowFrame;

Frame ReadFrame(SDL_Renderer* renderer) {
    return testkit::ReadWindowFrame(renderer);
}

// The smallest window-pixel box holding every lit pixel (red above half), if any.
struct LitBox {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
};

std::optional<LitBox> FindLit(const Frame& frame) {
    std::optional<LitBox> box;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.Red(x, y) <= 127) continue;
            if (!box) {
                box = LitBox{x, y, x + 1, y + 1};
            } else {
                box->left = std::min(box->left, x);
                box->top = std::min(box->top, y);
                box->right = std::max(box->right, x + 1);
                box->bottom = std::max(box->bottom, y + 1);
            }
        }
    }
    return box;
}

// A started platform and a sandboxed install root whose "Geneva.ttf" is a copy of DejaVu Sans.
class TextDrawTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        const auto dejavu = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
        ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
        install.WriteCore(std::vector<std::uint8_t>{'x'});
        testkit::WriteFile(install.Root() / "Geneva.ttf", dejavu);
        install.ConfigureRoot();
    }

    void TearDown() override {
        cache.reset();  // closes the fonts before the platform goes
        HeadlessPlatformTest::TearDown();
    }

    void ClearBlack() {
        SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(platform->Renderer());
    }

    testkit::TempInstallRoot install;
    testkit::FontSandbox fonts;
    std::unique_ptr<game::TeskFontCache> cache = std::make_unique<game::TeskFontCache>();
};

TEST_F(TextDrawTest, TextHangsFromItsAscentAboveTheBaseline) {
    ClearBlack();
    game::Text_Draw(*platform, *cache, kGeneva, 20.0f, 0, kWhite, 100.0f, 200.0f, "Hg");
    const int ascent = cache->Ascent(kGeneva, 20.0f, 0);
    const int height = cache->LineHeight(kGeneva, 20.0f, 0);
    const int width = cache->TextWidth(kGeneva, 20.0f, 0, "Hg");
    ASSERT_GT(ascent, 10);
    ASSERT_GT(width, 10);

    const auto lit = FindLit(ReadFrame(platform->Renderer()));
    ASSERT_TRUE(lit.has_value()) << "nothing was drawn";
    EXPECT_GE(lit->left, 100);
    EXPECT_LE(lit->right, 100 + width);
    EXPECT_GE(lit->top, 200 - ascent);
    EXPECT_LE(lit->bottom, 200 - ascent + height);
    // "H" rises well above the baseline and "g" hangs below it.
    EXPECT_LT(lit->top, 200 - ascent / 2);
    EXPECT_GT(lit->bottom, 202);
}

TEST_F(TextDrawTest, NothingIsDrawnForAnEmptyTextOrWithoutAFont) {
    ClearBlack();
    game::Text_Draw(*platform, *cache, kGeneva, 20.0f, 0, kWhite, 100.0f, 200.0f, "");
    game::Text_DrawCentered(*platform, *cache, kGeneva, 20.0f, 0, kWhite, 0.0f, 400.0f, 200.0f, "");
    EXPECT_FALSE(FindLit(ReadFrame(platform->Renderer())).has_value());
    EXPECT_TRUE(cache->open_fonts.empty()) << "an empty text opens no font";

    fonts.ResolveNothing();
    game::Text_Draw(*platform, *cache, kGeneva, 20.0f, 0, kWhite, 100.0f, 200.0f, "Hello");
    game::Text_DrawCentered(*platform, *cache, kGeneva, 20.0f, 0, kWhite, 0.0f, 400.0f, 200.0f, "Hello");
    EXPECT_FALSE(FindLit(ReadFrame(platform->Renderer())).has_value());
}

TEST_F(TextDrawTest, CentredTextSitsMidwayBetweenItsEdges) {
    struct Row {
        float left;
        float right;
    };
    // "HIH" is symmetric in the face, so its ink is centred where its advance box is.
    for (const Row row : {Row{300, 700}, Row{0, 1024}, Row{101, 350}, Row{512, 512}, Row{40, 45}}) {
        ClearBlack();
        game::Text_DrawCentered(*platform, *cache, kGeneva, 20.0f, 0, kWhite, row.left, row.right, 300.0f, "HIH");
        const auto lit = FindLit(ReadFrame(platform->Renderer()));
        ASSERT_TRUE(lit.has_value());
        const float centre = static_cast<float>(lit->left + lit->right) / 2.0f;
        EXPECT_NEAR(centre, (row.left + row.right) / 2.0f, 1.0f) << row.left << ".." << row.right;
    }
}

TEST_F(TextDrawTest, AtPixelScaleTwoTextIsRenderedFromTheDoubleSizeFont) {
    // Drawn at scale 1 and size 20, then at scale 2 and size 10: the same window pixels, because the
    // second draw opens the 20-point font and shrinks its texture back to logical units.
    ClearBlack();
    game::Text_Draw(*platform, *cache, kGeneva, 20.0f, 0, kWhite, 100.0f, 200.0f, "Sharp Hg");
    const Frame direct = ReadFrame(platform->Renderer());

    platform->PushPlacement(game::Placement_ScaledWindow(1024, 768, 2.0f));
    ASSERT_FLOAT_EQ(platform->PixelScale(), 2.0f);
    ClearBlack();
    game::Text_Draw(*platform, *cache, kGeneva, 10.0f, 0, kWhite, 50.0f, 100.0f, "Sharp Hg");
    const Frame scaled = ReadFrame(platform->Renderer());
    platform->PopPlacement();

    ASSERT_EQ(direct.rgba.size(), scaled.rgba.size());
    ASSERT_TRUE(FindLit(direct).has_value());
    int differing = 0;
    for (std::size_t i = 0; i < direct.rgba.size(); ++i) {
        if (std::abs(int{direct.rgba[i]} - int{scaled.rgba[i]}) > 2) ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(cache->open_fonts.size(), 1u) << "both draws use the 20-point font";
    EXPECT_EQ(cache->open_fonts.count(game::FontKey{kGeneva, 20.0f, 0}), 1u);
}

TEST_F(TextDrawTest, ThePixelDensityRuleSizesAndPlacesTheTexture) {
    struct Row {
        float pixel_scale;
        float size;
        float logical;
        float opened;
    };
    const std::vector<Row> rows = {
        {1.0f, 12.0f, 12.0f, 12.0f},
        {2.0f, 12.0f, 12.0f, 24.0f},         // a density-2 display at placement scale 1
        {0.5f, 12.0f, 12.0f, 12.0f},         // never rendered below the logical size
        {1.5f, 9.0f, 9.0f, 13.5f},
        {1.1f, 7.0f, 7.0f, 493.0f / 64.0f},  // 1.1 × 7 × 64 = 492.8, rounded to whole 64ths
        {1.0f, 0.0f, 12.0f, 12.0f},
        {2.0f, -4.0f, 12.0f, 24.0f},
    };
    for (const Row& row : rows) {
        const game::TextRenderScale scale = game::Text_RenderScale(row.pixel_scale, row.size);
        EXPECT_FLOAT_EQ(scale.size, row.logical) << row.pixel_scale << " " << row.size;
        EXPECT_FLOAT_EQ(scale.pixel_size, row.opened) << row.pixel_scale << " " << row.size;
        EXPECT_FLOAT_EQ(scale.factor, row.opened / row.logical) << row.pixel_scale << " " << row.size;
    }

    // Density 2, size 12: the 24-point font's ascent, halved, above the baseline; the texture halved.
    const game::TextRenderScale density_two = game::Text_RenderScale(2.0f, 12.0f);
    const int ascent24 = cache->Ascent(kGeneva, 24.0f, 0);
    ASSERT_GT(ascent24, 0);
    const SDL_FRect placed = game::Text_PlaceTexture(density_two, 10.0f, 100.0f, ascent24, 50, 31);
    EXPECT_FLOAT_EQ(placed.x, 10.0f);
    EXPECT_FLOAT_EQ(placed.y, 100.0f - static_cast<float>(ascent24) / 2.0f);
    EXPECT_FLOAT_EQ(placed.w, 25.0f);
    EXPECT_FLOAT_EQ(placed.h, 15.5f);

    const SDL_FRect plain = game::Text_PlaceTexture(game::Text_RenderScale(1.0f, 12.0f), 10.0f, 100.0f, 11, 50, 31);
    EXPECT_FLOAT_EQ(plain.y, 89.0f);
    EXPECT_FLOAT_EQ(plain.w, 50.0f);
}

}  // namespace
