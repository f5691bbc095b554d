// Sprite sheets: loading from rlëD, spïn and cicn resources (silhouettes, half sizes, the loaders'
// warnings), the spïn cache, and drawing one frame with its options, read back from the window.
#include "platform/sprite_sheet.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/cicn_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "kit/cicn_writer.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/rled_writer.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};

// A frame of one colour, with the listed pixels left out (0, 0, 0, 0), as the decoder leaves them.
Bytes SolidFrame(int width, int height, Rgb color, std::vector<int> holes = {}) {
    // Holes are pixel numbers counted row by row from the top left: in a 10 × 10 frame 0 is the
    // first corner and 99 the opposite one. A hole has its colour bytes at 0 as well as its alpha,
    // which matters because frames are compared byte for byte.
    Bytes rgba;
    for (int i = 0; i < width * height; ++i) {
        if (std::find(holes.begin(), holes.end(), i) != holes.end()) {
            rgba.insert(rgba.end(), {0, 0, 0, 0});
        } else {
            rgba.insert(rgba.end(), {color.r, color.g, color.b, 255});
        }
    }
    return rgba;
}

// Frames are stored in the order given, so an index in the vector is the frame's index in the
// loaded sheet. Each frame must hold width × height × 4 bytes, as SolidFrame produces.
Bytes Sheet(std::uint16_t width, std::uint16_t height, const std::vector<Bytes>& frames) {
    kit::RledWriter writer(width, height);
    for (const Bytes& frame : frames) writer.ImageFrame(frame);
    return writer.Take();
}

// The palette holds a single entry with index 1, and every pixel refers to it, so the decoded icon
// is one solid opaque colour.
Bytes Icon(int width, int height, Rgb color) {
    kit::CicnWriter icon = kit::CicnWriter::Sized(width, height, 8);
    icon.colors = {kit::ColorEntry_FromRgb8(1, color.r, color.g, color.b)};
    icon.indexes.assign(static_cast<std::size_t>(width) * height, 1);
    return icon.Build();
}

// The frame size is written into the descriptor independently of the sheet it names. The tests use
// this to make the two disagree, or to name a sheet that does not exist.
Bytes SpinBytes(std::uint16_t image_id, std::uint16_t frame_width, std::uint16_t frame_height) {
    return kit::SpinWriter::Build(game::SpinSpec{image_id, 0, frame_width, frame_height, 6, 6});
}

// The texture's bytes exactly, copied unblended onto an RGBA target.
Bytes ReadTexture(SDL_Renderer* renderer, SDL_Texture* texture) {
    // The caller must be drawing to the window: the function ends by selecting the window again,
    // not whatever target was active before. It needs a target texture of its own because SDL
    // reads pixels back from the current render target and not from an ordinary texture.
    Bytes rgba;
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, texture->w,
                                            texture->h);
    // An empty result makes the caller's comparison fail with a readable difference.
    if (target == nullptr) return rgba;
    SDL_Rect viewport{};
    float scale_x = 1.0f, scale_y = 1.0f;
    // The viewport, scale and blend mode are saved here and put back at the end, so that a read in
    // the middle of a test does not shift or scale later drawing.
    SDL_GetRenderViewport(renderer, &viewport);
    SDL_GetRenderScale(renderer, &scale_x, &scale_y);
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderViewport(renderer, nullptr);
    SDL_SetRenderScale(renderer, 1.0f, 1.0f);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    // With blending on, a transparent pixel would not reach the target and its colour bytes would
    // be lost. Copying without blending keeps (255, 255, 255, 0) as it is, which the silhouette
    // test needs. The texture's own mode is restored straight after the copy.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderTexture(renderer, texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(texture, blend);
    if (SDL_Surface* surface = SDL_RenderReadPixels(renderer, nullptr)) {
        // Rows run from top to bottom and bytes as red, green, blue, alpha, the layout that
        // SolidFrame builds, so the two vectors can be compared directly.
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                Uint8 r = 0, g = 0, b = 0, a = 0;
                SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
                rgba.insert(rgba.end(), {r, g, b, a});
            }
        }
        SDL_DestroySurface(surface);
    }
    // The window has to be the target again before scale and viewport are restored, so that the
    // saved values go to the window. The temporary texture is destroyed once it is no longer the
    // target.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderScale(renderer, scale_x, scale_y);
    SDL_SetRenderViewport(renderer, &viewport);
    SDL_DestroyTexture(target);
    return rgba;
}

// Alpha is left alone, so a hole (0, 0, 0, 0) becomes (255, 255, 255, 0): white but still
// invisible. That is what a silhouette must contain.
Bytes Whitened(Bytes rgba) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    return rgba;
}

// rlëD ids 200..210, spïn ids 300..310 and cicn ids 128..150 of a sandboxed install root.
class SpriteSheetTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        kit::QarnWriter core;
        // Sheet 200 has a different hole in each frame so that swapped frames show. Descriptor 300
        // asks for 64 × 64 frames from the 48 × 48 sheet 201, 302 names the absent sheet 999, and
        // 304 names the malformed sheet 202. Icons 140 and 142 leave a gap at 141 on purpose.
        // Adding one of the absent ids here would break the failure cases below.
        core.Add(game::kRledResourceType, 200, Sheet(10, 10, {SolidFrame(10, 10, kRed, {0}), SolidFrame(10, 10, kBlue, {99})}))
            .Add(game::kRledResourceType, 201, Sheet(48, 48, {SolidFrame(48, 48, kRed), SolidFrame(48, 48, kRed)}))
            .Add(game::kRledResourceType, 202, Bytes{0, 10, 0, 10, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})
            .Add(game::kRledResourceType, 210,
                 Sheet(10, 10, {SolidFrame(10, 10, kWhite), SolidFrame(10, 10, kRed), SolidFrame(10, 10, kGreen),
                                SolidFrame(10, 10, kBlue), SolidFrame(10, 10, kYellow)}))
            .Add(game::kSpinResourceType, 300, SpinBytes(201, 64, 64))
            .Add(game::kSpinResourceType, 301, SpinBytes(200, 10, 10))
            .Add(game::kSpinResourceType, 302, SpinBytes(999, 10, 10))
            .Add(game::kSpinResourceType, 303, Bytes{0, 200})
            .Add(game::kSpinResourceType, 304, SpinBytes(202, 10, 10))
            .Add(game::kCicnResourceType, 128, Icon(4, 2, kRed))
            .Add(game::kCicnResourceType, 129, Icon(8, 8, kGreen))
            .Add(game::kCicnResourceType, 130, Icon(4, 2, kBlue))
            .Add(game::kCicnResourceType, 140, Icon(4, 2, kRed))
            .Add(game::kCicnResourceType, 142, Icon(4, 2, kRed))
            .Add(game::kCicnResourceType, 150, Bytes(20, 0));
        install.WriteCore(core.Build());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    // The sheets own textures of the platform's renderer, so they must go before the base class
    // takes the platform down.
    void TearDown() override {
        sheets.clear();
        HeadlessPlatformTest::TearDown();
    }

    SDL_Renderer* Renderer() { return platform->Renderer(); }

    testkit::TempInstallRoot install;
    std::vector<game::SpriteSheetPtr> sheets;  // released before the renderer
};

// Every frame gets two textures: the picture itself and a silhouette with the same alpha and white
// colour. The half sizes are 10 / 2 = 5 and serve to centre the frame on its position when drawn.
TEST_F(SpriteSheetTest, RledSheetsHaveWhiteSilhouettesAndHalfSizes) {
    testkit::LogCapture log;
    game::SpriteSheetPtr sheet = game::Sprite_LoadRledSheet(Renderer(), 200);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frame_count, 2);
    EXPECT_EQ(sheet->width, 10);
    EXPECT_EQ(sheet->height, 10);
    ASSERT_EQ(sheet->frames.size(), 2u);
    // These must match the frames that SetUp stored under id 200, including the holes at pixels 0
    // and 99.
    const Bytes originals[] = {SolidFrame(10, 10, kRed, {0}), SolidFrame(10, 10, kBlue, {99})};
    for (std::size_t i = 0; i < 2; ++i) {
        const game::SpriteFrame& frame = sheet->frames[i];
        EXPECT_EQ(frame.half_width, 5.0f);
        EXPECT_EQ(frame.half_height, 5.0f);
        ASSERT_NE(frame.texture, nullptr);
        ASSERT_NE(frame.silhouette, nullptr);
        EXPECT_EQ(ReadTexture(Renderer(), frame.texture->Get()), originals[i]) << i;
        // RGB 255 everywhere, the transparent pixel kept transparent.
        EXPECT_EQ(ReadTexture(Renderer(), frame.silhouette->Get()), Whitened(originals[i])) << i;
    }
    EXPECT_TRUE(log.Lines().empty());
    sheets.push_back(std::move(sheet));
}

// The descriptor 301 leads to sheet 200, so the result must be that sheet's frames, silhouettes
// included. Frame 1 is read back because its colour and hole differ from frame 0.
TEST_F(SpriteSheetTest, SpinSheetsTakeTheNamedSheetsFrames) {
    game::SpriteSheetPtr sheet = game::Sprite_LoadSpinSheet(Renderer(), 301);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frame_count, 2);
    ASSERT_EQ(sheet->frames.size(), 2u);
    EXPECT_EQ(sheet->frames[1].half_width, 5.0f);
    ASSERT_NE(sheet->frames[1].silhouette, nullptr);
    EXPECT_EQ(ReadTexture(Renderer(), sheet->frames[1].texture->Get()), SolidFrame(10, 10, kBlue, {99}));
    sheets.push_back(std::move(sheet));
}

// The frames come from consecutive icon ids, here 128, 129 and 130. The sheet takes 4 × 2 from the
// first icon although the second is 8 × 8. Unlike the other loaders, this one leaves the
// silhouettes null and the half sizes at 0, so code that uses such a sheet must not rely on
// either.
TEST_F(SpriteSheetTest, CicnSheetsTakeTheFirstIconsSizeAndHaveNoSilhouettes) {
    game::SpriteSheetPtr sheet = game::Sprite_LoadCicnSheet(Renderer(), 128, 3);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frame_count, 3);
    EXPECT_EQ(sheet->width, 4);
    EXPECT_EQ(sheet->height, 2);
    ASSERT_EQ(sheet->frames.size(), 3u);
    for (const game::SpriteFrame& frame : sheet->frames) {
        EXPECT_NE(frame.texture, nullptr);
        EXPECT_EQ(frame.silhouette, nullptr);
        EXPECT_EQ(frame.half_width, 0.0f);
        EXPECT_EQ(frame.half_height, 0.0f);
    }
    EXPECT_EQ(sheet->frames[1].texture->Get()->w, 8);  // each icon keeps its own size
    EXPECT_EQ(ReadTexture(Renderer(), sheet->frames[2].texture->Get()), SolidFrame(4, 2, kBlue));
    sheets.push_back(std::move(sheet));

    testkit::LogCapture log;
    // A count of zero or less is answered with null and without a log line, unlike the failures in
    // the cases below. The capture starts after the successful load so that it covers just these
    // two calls.
    EXPECT_EQ(game::Sprite_LoadCicnSheet(Renderer(), 128, 0), nullptr);
    EXPECT_EQ(game::Sprite_LoadCicnSheet(Renderer(), 128, -2), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

// The case holds a function because the loaders differ in their parameters. The expected line is
// written without its level, which the test adds.
struct LoaderFailureCase {
    std::string name;
    std::function<game::SpriteSheetPtr(SDL_Renderer*)> load;
    bool with_renderer;
    std::string line;
};

void PrintTo(const LoaderFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteLoaderFailureTest : public SpriteSheetTest, public ::testing::WithParamInterface<LoaderFailureCase> {};

TEST_P(SpriteLoaderFailureTest, NullAfterOneWarning) {
    const LoaderFailureCase& c = GetParam();
    testkit::LogCapture log;
    // A null renderer makes each texture upload fail while the lookup and decoding still succeed,
    // so the upload error can be reached with valid resources.
    EXPECT_EQ(c.load(c.with_renderer ? Renderer() : nullptr), nullptr);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    // The loader's warning must come last and exactly once. Lines before it are allowed, since
    // lookups and decoders may report details of their own.
    EXPECT_EQ(lines.back(), "[WARN] " + c.line);
    EXPECT_EQ(log.Count("[WARN] " + c.line), 1u);
}

// The id is unsigned and 16 bits wide, so 0xFFFE reaches the loader as 65534 and must be printed
// that way, not as −2.
game::SpriteSheetPtr Rled(SDL_Renderer* renderer, std::uint16_t id) {
    return game::Sprite_LoadRledSheet(renderer, id);
}
game::SpriteSheetPtr Spin(SDL_Renderer* renderer, std::uint16_t id) {
    return game::Sprite_LoadSpinSheet(renderer, id);
}

// A loader gives up on the whole sheet at its first problem: with icon 141 missing, nothing is
// returned although 140 and 142 are good. Errors found through a descriptor name both ids, the
// descriptor's and then the sheet's, as in 300 and 201, where a 48 px sheet cannot be divided into
// 64 px frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteLoaderFailureTest,
    ::testing::Values(
        LoaderFailureCase{"rled_missing", [](SDL_Renderer* r) { return Rled(r, 205); }, true,
                          "sprite sheet: no rl.x91D sheet 205"},
        LoaderFailureCase{"rled_malformed", [](SDL_Renderer* r) { return Rled(r, 202); }, true,
                          "sprite sheet: malformed rl.x91D sheet 202"},
        LoaderFailureCase{"rled_upload", [](SDL_Renderer* r) { return Rled(r, 200); }, false,
                          "sprite sheet 200: texture upload failed"},
        LoaderFailureCase{"rled_id_prints_unsigned", [](SDL_Renderer* r) { return Rled(r, 0xFFFE); }, true,
                          "sprite sheet: no rl.x91D sheet 65534"},
        LoaderFailureCase{"spin_missing", [](SDL_Renderer* r) { return Spin(r, 309); }, true,
                          "spin sprite: no sp.x9an descriptor resource 309"},
        LoaderFailureCase{"spin_malformed", [](SDL_Renderer* r) { return Spin(r, 303); }, true,
                          "spin sprite: malformed sp.x9an descriptor 303"},
        LoaderFailureCase{"spin_sheet_missing", [](SDL_Renderer* r) { return Spin(r, 302); }, true,
                          "spin sprite 302: no rl.x91D sheet 999"},
        LoaderFailureCase{"spin_frames_48_against_64", [](SDL_Renderer* r) { return Spin(r, 300); }, true,
                          "spin sprite 300: rl.x91D sheet 201 not a valid tile grid"},
        LoaderFailureCase{"spin_sheet_malformed", [](SDL_Renderer* r) { return Spin(r, 304); }, true,
                          "spin sprite 304: rl.x91D sheet 202 not a valid tile grid"},
        LoaderFailureCase{"spin_upload", [](SDL_Renderer* r) { return Spin(r, 301); }, false,
                          "spin sprite 301: texture upload failed"},
        LoaderFailureCase{"cicn_middle_missing",
                          [](SDL_Renderer* r) { return game::Sprite_LoadCicnSheet(r, 140, 3); }, true,
                          "cicn frame: no resource 141"},
        LoaderFailureCase{"cicn_undecodable",
                          [](SDL_Renderer* r) { return game::Sprite_LoadCicnSheet(r, 150, 1); }, true,
                          "cicn frame 150: could not decode"},
        LoaderFailureCase{"cicn_upload", [](SDL_Renderer* r) { return game::Sprite_LoadCicnSheet(r, 128, 3); },
                          false, "cicn frame 128: texture upload failed"},
        // Icon ids wrap at 16 bits: 65535, then 0.
        LoaderFailureCase{"cicn_ids_wrap",
                          [](SDL_Renderer* r) { return game::Sprite_LoadCicnSheet(r, 0xFFFF, 2); }, true,
                          "cicn frame: no resource 65535"}),
    [](const ::testing::TestParamInfo<LoaderFailureCase>& info) { return info.param.name; });

// The id 0x8005 is 32773, above the signed 16-bit range, so it also checks that ids are treated as
// unsigned. The cache is indexed by id and grows to id + 1 = 32774 entries even though the load
// fails. A failure is not remembered, which is why the second request logs the same warning again.
TEST_F(SpriteSheetTest, CacheGrowsToTheIdAndRetriesFailures) {
    game::SpinSpriteCache cache;
    testkit::LogCapture log;
    const std::string missing = "[WARN] spin sprite: no sp.x9an descriptor resource 32773";
    EXPECT_EQ(cache.Get(Renderer(), 0x8005), nullptr);
    EXPECT_EQ(cache.EntryCount(), 32774u);
    EXPECT_EQ(cache.Get(Renderer(), 0x8005), nullptr);
    EXPECT_EQ(log.Count(missing), 2u);

    // The descriptor appears: the next request loads it, later ones reuse the sheet without a lookup.
    kit::QarnWriter late;
    // The archive stores signed ids, so the same 16 bits are written as a negative number here and
    // found again under 0x8005.
    late.Add(game::kSpinResourceType, static_cast<std::int16_t>(0x8005), SpinBytes(200, 10, 10));
    game::ResourceDb::Instance().AddArchiveFile(install.WritePlugin("late.rez", late.Build()));
    // The cache keeps ownership and hands out a plain pointer, which is valid only as long as the
    // cache is. The cache is local to the test, so its textures are gone before TearDown runs.
    game::SpriteSheet* sheet = cache.Get(Renderer(), 0x8005);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frame_count, 2);
    EXPECT_EQ(cache.Get(Renderer(), 0x8005), sheet);
    EXPECT_EQ(cache.Get(Renderer(), 301), cache.Get(Renderer(), 301));
    // Id 301 fits into the existing 32774 entries, so using it does not change the count. The
    // unchanged number of warnings shows that the successful requests did not look for the missing
    // descriptor again.
    EXPECT_EQ(cache.EntryCount(), 32774u);
    EXPECT_EQ(log.Count(missing), 2u);
}

// Draws on black, in a 1024 × 768 view whose camera sits at the world origin, so a sprite at world
// (x, y) is centred on window pixel (512 + x, 384 + y).
struct DrawCase {
    std::string name;
    std::int32_t frame;
    float world_x;
    float world_y;
    // This receives options that hold their defaults, so a case writes only the fields it is
    // about.
    std::function<void(game::SpriteDrawOptions&)> configure;
    // The probe is a window pixel, not a world position. Its colour is what remains after blending
    // onto the black background.
    SDL_Point probe;
    Rgb expected;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteDrawTest : public SpriteSheetTest, public ::testing::WithParamInterface<DrawCase> {};

// The software renderer's blending may differ from the exact products by one step.
constexpr int kBlendTolerance = 2;

TEST_P(SpriteDrawTest, ReadBack) {
    const DrawCase& c = GetParam();
    // Sheet 210 has five solid 10 × 10 frames of different colours, so the colour of one pixel
    // identifies the frame that was drawn.
    game::SpriteSheetPtr sheet = game::Sprite_LoadRledSheet(Renderer(), 210);
    ASSERT_NE(sheet, nullptr);
    game::SpriteDrawOptions options;
    c.configure(options);
    SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(Renderer());
    game::Sprite_DrawFrame(Renderer(), *sheet, c.frame, c.world_x, c.world_y, 0.0f, 0.0f, 1024, 768, options);
    const SDL_Color got = testkit::ReadWindowPixel(Renderer(), c.probe.x, c.probe.y);
    EXPECT_NEAR(got.r, c.expected.r, kBlendTolerance);
    EXPECT_NEAR(got.g, c.expected.g, kBlendTolerance);
    EXPECT_NEAR(got.b, c.expected.b, kBlendTolerance);

    // Every draw leaves the textures as it found them: no tint, full alpha, alpha blending.
    for (const game::SpriteFrame& frame : sheet->frames) {
        for (SDL_Texture* texture : {frame.texture->Get(), frame.silhouette->Get()}) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            // The variables start at values different from the expected ones, so a query that
            // fails without writing its result cannot pass.
            SDL_BlendMode blend = SDL_BLENDMODE_NONE;
            SDL_GetTextureColorMod(texture, &r, &g, &b);
            SDL_GetTextureAlphaMod(texture, &a);
            SDL_GetTextureBlendMode(texture, &blend);
            EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 255, 255, 255}));
            EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
        }
    }
    sheets.push_back(std::move(sheet));
}

// This is half of the 1024 × 768 view, where a sprite at the world origin is centred when the
// camera is at (0, 0).
constexpr SDL_Point kCentre{512, 384};
constexpr Rgb kBlack{0, 0, 0};
const auto kPlain = [](game::SpriteDrawOptions&) {};

// An index past the end wraps by the frame count (7 of 5 gives 2), while a negative one gives
// frame 0. Half alpha is 0.5 × 255 = 127.5, cut to 127. Scale 2 doubles the 10 px frame around its
// centre to 502..521, so x 503 is inside and 501 outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteDrawTest,
    ::testing::Values(
        // Frames: 0 white, 1 red, 2 green, 3 blue, 4 yellow.
        DrawCase{"frame_0", 0, 0, 0, kPlain, kCentre, kWhite},
        DrawCase{"negative_index_draws_frame_0", -3, 0, 0, kPlain, kCentre, kWhite},
        DrawCase{"index_7_of_5_draws_frame_2", 7, 0, 0, kPlain, kCentre, kGreen},
        DrawCase{"index_5_wraps_to_0", 5, 0, 0, kPlain, kCentre, kWhite},
        DrawCase{"frame_4", 4, 0, 0, kPlain, kCentre, kYellow},
        // The 10 × 10 frame covers window pixels 507..516.
        DrawCase{"left_edge", 0, 0, 0, kPlain, {507, 379}, kWhite},
        DrawCase{"past_right_edge", 0, 0, 0, kPlain, {517, 384}, kBlack},
        DrawCase{"world_offset", 0, 100, -50, kPlain, {612, 334}, kWhite},
        DrawCase{"alpha_above_one_is_full", 0, 0, 0, [](auto& o) { o.alpha = 1.5f; }, kCentre, kWhite},
        DrawCase{"alpha_half_modulates_127", 0, 0, 0, [](auto& o) { o.alpha = 0.5f; }, kCentre, {127, 127, 127}},
        DrawCase{"negative_alpha_draws_nothing", 0, 0, 0, [](auto& o) { o.alpha = -0.2f; }, kCentre, kBlack},
        DrawCase{"nan_alpha_draws_nothing", 0, 0, 0,
                 [](auto& o) { o.alpha = std::numeric_limits<float>::quiet_NaN(); }, kCentre, kBlack},
        DrawCase{"scale_two", 0, 0, 0, [](auto& o) { o.scale = 2.0f; }, {503, 375}, kWhite},
        DrawCase{"scale_two_outside", 0, 0, 0, [](auto& o) { o.scale = 2.0f; }, {501, 384}, kBlack},
        // Both half sizes overridden to 0: the frame's top-left corner lands on the position.
        DrawCase{"half_size_overrides", 0, 0, 0,
                 [](auto& o) {
                     // With both half sizes at 0 the frame covers 512..521, so pixel 510 stays
                     // black. The following case sets only one of them; it is then ignored, the
                     // frame stays at 507..516, and the same pixel is white.
                     o.half_width_override = 0.0f;
                     o.half_height_override = 0.0f;
                 },
                 {510, 384}, kBlack},
        DrawCase{"one_override_is_ignored", 0, 0, 0, [](auto& o) { o.half_width_override = 0.0f; }, {510, 384}, kWhite},
        DrawCase{"tint", 0, 0, 0,
                 [](auto& o) {
                     // Tint values are thirty-seconds: 16 gives half, 127; 40 is above 32 and
                     // counts as full, 255; 0 removes the channel. On the white frame the result
                     // is the tint itself.
                     o.tint_on = true;
                     o.tint_red = 16;
                     o.tint_green = 40;
                     o.tint_blue = 0;
                 },
                 kCentre, {127, 255, 0}},
        DrawCase{"tint_off_ignores_values", 0, 0, 0, [](auto& o) { o.tint_red = 0; }, kCentre, kWhite},
        DrawCase{"silhouette_only", 1, 0, 0, [](auto& o) { o.silhouette_only = true; }, kCentre, kWhite},
        DrawCase{"additive", 1, 0, 0, [](auto& o) { o.additive = true; }, kCentre, kRed},
        DrawCase{"additive_hidden_at_murk_31", 0, 0, 0,
                 [](auto& o) {
                     // Level 31 is treated as full murk and the sprite is skipped. The fraction
                     // 1/32 would still leave about 8 of 255, which is more than the tolerance, so
                     // the case would notice it. An additive sprite has no murk silhouette beneath
                     // it either, so the pixel stays black.
                     o.additive = true;
                     o.murk_level_override = 31;
                 },
                 kCentre, kBlack},
        DrawCase{"additive_half_murk", 0, 0, 0,
                 [](auto& o) {
                     // The remaining opacity is (32 − level) / 32, so level 16 leaves one half:
                     // 255 / 2 gives 127.
                     o.additive = true;
                     o.murk_level_override = 16;
                 },
                 kCentre, {127, 127, 127}},
        // Full murk leaves only the silhouette in the murk colour.
        DrawCase{"murk_31_shows_the_murk_silhouette", 0, 0, 0,
                 [](auto& o) {
                     // The value 40 is limited to 31, so the white sprite disappears and its
                     // silhouette in the murk colour remains. The colour is packed as 0xRRGGBB.
                     o.murk_level_override = 40;
                     o.murk_colour = 0xFF0000;
                 },
                 kCentre, kRed},
        DrawCase{"half_murk_over_the_silhouette", 0, 0, 0,
                 [](auto& o) {
                     // The blue silhouette is drawn first at full strength, and the white sprite
                     // then covers it at half opacity. Red and green come to 127 from the sprite,
                     // while blue is 255 in both layers.
                     o.murk_level_override = 16;
                     o.murk_colour = 0x0000FF;
                 },
                 kCentre, {127, 127, 255}},
        DrawCase{"murk_colour_follows_the_tint", 0, 0, 0,
                 [](auto& o) {
                     // Murk 31 hides the sprite, so the pixel shows the silhouette alone. Its
                     // white is multiplied by the tint, which halves red; green and blue were not
                     // set and their defaults leave the colour unchanged.
                     o.murk_level_override = 31;
                     o.murk_colour = 0xFFFFFF;
                     o.tint_on = true;
                     o.tint_red = 16;
                     o.overlays_follow_tint = true;
                 },
                 kCentre, {127, 255, 255}},
        // The second colour covers half: a full-strength pass under the sprite at half opacity.
        DrawCase{"second_overlay", 0, 0, 0,
                 [](auto& o) {
                     // The overlay works like the murk: a green silhouette at full strength, then
                     // the sprite at (32 − 16) / 32 = one half. The result is (127, 255, 127). The
                     // next case sets the same level and colour without the switch, and they must
                     // have no effect.
                     o.second_overlay_on = true;
                     o.second_overlay_level = 16;
                     o.second_overlay_colour = 0x00FF00;
                 },
                 kCentre, {127, 255, 127}},
        DrawCase{"second_overlay_off", 0, 0, 0,
                 [](auto& o) {
                     o.second_overlay_level = 16;
                     o.second_overlay_colour = 0x00FF00;
                 },
                 kCentre, kWhite},
        // Density 100 at (400, 300) from the camera: level 31, an additive sprite vanishes.
        DrawCase{"murk_from_density_far", 0, 400, 300,
                 [](auto& o) {
                     // The offsets form a 3-4-5 triangle, so the straight distance is 500 here and
                     // 50 in the near case. The probe is the sprite's centre, (512 + 400, 384 +
                     // 300).
                     o.additive = true;
                     o.murk_density = 100;
                 },
                 {912, 684}, kBlack},
        // At (40, 30): level 3, opacity 29 / 32.
        DrawCase{"murk_from_density_near", 0, 40, 30,
                 [](auto& o) {
                     // Level 3 leaves 29 / 32 of 255, which is 231.
                     o.additive = true;
                     o.murk_density = 100;
                 },
                 {552, 414}, {231, 231, 231}},
        // 10 px left of the view: centred at −10 unwrapped, at 1014 wrapped.
        DrawCase{"wrap_into_view", 0, -522, 0, [](auto& o) { o.wrap_into_view = true; }, {1012, 384}, kWhite},
        DrawCase{"no_wrap", 0, -522, 0, kPlain, {1012, 384}, kBlack}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

TEST_F(SpriteSheetTest, DrawTextureClampsAlphaAndRestoresTheTexture) {
    game::SpriteSheetPtr sheet = game::Sprite_LoadRledSheet(Renderer(), 210);
    ASSERT_NE(sheet, nullptr);
    game::SdlTexture& white = *sheet->frames[0].texture;
    const SDL_FRect target{100, 100, 10, 10};
    struct Case {
        float alpha;
        SDL_BlendMode mode;
        int expected;
    };
    // On a black background additive and normal blending give the same value, so one expected
    // number serves both modes. The large negative alpha checks that limiting happens before the
    // conversion to an 8-bit value, where it could otherwise wrap to something visible.
    for (const Case& c : std::vector<Case>{{-0.2f, SDL_BLENDMODE_BLEND, 0},
                                           {-1000.0f, SDL_BLENDMODE_ADD, 0},
                                           {0.5f, SDL_BLENDMODE_BLEND, 127},
                                           {0.5f, SDL_BLENDMODE_ADD, 127},
                                           {1.0f, SDL_BLENDMODE_BLEND, 255},
                                           {7.0f, SDL_BLENDMODE_ADD, 255}}) {
        SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(Renderer());
        game::Sprite_DrawTexture(Renderer(), white, target, c.alpha, c.mode);
        EXPECT_NEAR(testkit::ReadWindowPixel(Renderer(), 105, 105).r, c.expected, kBlendTolerance) << c.alpha;
        Uint8 alpha_mod = 0;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetTextureAlphaMod(white.Get(), &alpha_mod);
        SDL_GetTextureBlendMode(white.Get(), &blend);
        // The draw changes the texture's alpha and blend mode for its own pass and then puts full
        // alpha and normal blending back, even when the alpha was out of range or the pass was
        // additive.
        EXPECT_EQ(alpha_mod, 255);
        EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
    }

    // Linear filtering stays set on the texture once asked for.
    game::SpriteDrawOptions options;
    options.linear_filtering = true;
    // Unlike alpha, tint and blend mode, the scale mode is not put back after the draw. A later
    // draw of this frame therefore starts with linear filtering already set on its texture.
    game::Sprite_DrawFrame(Renderer(), *sheet, 3, 0, 0, 0, 0, 1024, 768, options);
    SDL_ScaleMode mode = SDL_SCALEMODE_NEAREST;
    SDL_GetTextureScaleMode(sheet->frames[3].texture->Get(), &mode);
    EXPECT_EQ(mode, SDL_SCALEMODE_LINEAR);
    sheets.push_back(std::move(sheet));
}

TEST(SpriteTintTest, ChannelModulationIsTruncatedThirtySeconds) {
    struct Case {
        std::uint16_t tint;
        int modulation;
    };
    // The result is tint × 255 / 32 with the fraction dropped: 1 gives 7.97 and so 7, 16 gives
    // 127.5 and so 127, 31 gives 247. From 32 upward it stays at 255, and the largest 16-bit value
    // must not overflow into a smaller result.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 7}, {16, 127}, {31, 247}, {32, 255}, {33, 255}, {65535, 255}}) {
        EXPECT_EQ(game::SpriteTint_Modulation(c.tint), c.modulation) << c.tint;
    }
}

TEST_F(SpriteSheetTest, SheetsWithoutTheFrameDrawNothing) {
    game::SpriteSheetPtr loaded = game::Sprite_LoadRledSheet(Renderer(), 210);
    ASSERT_NE(loaded, nullptr);
    // This sheet claims three frames and holds none, so the index passes the wrap by frame count
    // and must still be checked against the vector before it is used.
    game::SpriteSheet empty;
    empty.frame_count = 3;
    empty.width = 10;
    empty.height = 10;
    // A sheet put together by hand that claims more frames than it holds.
    game::SpriteSheet short_sheet;
    short_sheet.frame_count = 5;
    short_sheet.width = 10;
    short_sheet.height = 10;
    // The frame is moved, so this sheet now owns the textures and loaded must not be used for
    // drawing frame 0 any more.
    short_sheet.frames.push_back(std::move(loaded->frames[0]));
    SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(Renderer());
    game::Sprite_DrawFrame(Renderer(), empty, 0, 0, 0, 0, 0, 1024, 768, game::SpriteDrawOptions{});
    // The index wraps by the claimed count of 5, not by the one frame that is present. So 3 stays
    // 3, has no frame and draws nothing, while wrapping by the vector's size would have turned it
    // into 0 and drawn white.
    game::Sprite_DrawFrame(Renderer(), short_sheet, 3, 0, 0, 0, 0, 1024, 768, game::SpriteDrawOptions{});
    EXPECT_EQ(testkit::ReadWindowPixel(Renderer(), 512, 384).r, 0);
    // Here 5 wraps to 0, the one frame that exists, so the white pixel appears. This also shows
    // that the black result before came from the missing frames and not from a draw that could not
    // work at all.
    game::Sprite_DrawFrame(Renderer(), short_sheet, 5, 0, 0, 0, 0, 1024, 768, game::SpriteDrawOptions{});
    EXPECT_EQ(testkit::ReadWindowPixel(Renderer(), 512, 384).r, 255);
}

}  // namespace
