// The flight view on a headless platform: ship sprite sets built from sheets in a sandboxed install
// root (counts, caps, log lines, failures remembered), the frame's pixels (a ship at the centre on
// the system's colour, cloaks, the screen fade), the dust's seeding and the per-step visual update.
#include "view/spaceflight_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/rled_writer.hpp"
#include "kit/ship_writers.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// count frames of 8 x 8 pixels of one colour.
Bytes Sheet(int count, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The buffer holds 64 pixels of four bytes, row by row, all opaque. The same frame is written
    // count times, so these sheets differ in colour and length but not from one frame to the next.
    Bytes frame;
    for (int i = 0; i < 64; ++i)
        frame.insert(frame.end(), {red, green, blue, 255});
    kit::RledWriter writer(8, 8);
    for (int i = 0; i < count; ++i)
        writer.ImageFrame(frame);
    return writer.Take();
}

// One 8 x 8 frame with a single white pixel at (x, y); two frames, the second empty.
Bytes Spark(int x, int y) {
    // Zero bytes leave every pixel transparent, so trimming can cut the frame down to the one that
    // is set below.
    Bytes frame(8 * 8 * 4, 0);
    // Rows of 8 pixels at four bytes each: (6, 1) starts at (1 x 8 + 6) x 4 = 56. Both coordinates
    // have to stay within 0 to 7.
    const std::size_t at = static_cast<std::size_t>(y * 8 + x) * 4;
    frame[at] = frame[at + 1] = frame[at + 2] = frame[at + 3] = 255;
    kit::RledWriter writer(8, 8);
    // The empty second frame gives the sheet one frame more than the single-frame hull it is
    // paired with, so the cut to the hull's count can be seen.
    writer.ImageFrame(frame).ImageFrame(Bytes(8 * 8 * 4, 0));
    return writer.Take();
}

Bytes Shan(std::int16_t sprite, std::int16_t frames_per_set) {
    // Declares one set and no further layers. The frames per set are passed separately from the
    // sheet's real length, so a class can ask for more frames than its sheet has.
    return kit::ShanWriter(kit::kShanRecordLength).Sprite(sprite, 1).Size(8, 8).FramesPerSet(frames_per_set).Build();
}

constexpr std::int16_t kRedClass = 132;  // one red 8 x 8 frame
// The class is in the ship table but has no shän in the archive, so nothing is drawn for it.
// Giving it to the player clears the centre of the field for another ship.
constexpr std::int16_t kNoSetClass = 134;
constexpr std::int16_t kSparkClass = 135;  // the red frame with an engine glow of one white pixel

// Each test gets a fresh install root, game state and view, so sprite caches and warnings that are
// issued once per view start from nothing. The player stays at the world's origin unless a test
// moves it, which puts a world point (x, y) at window pixel (415 + x, 384 + y).
class SpaceflightViewTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        // The base class goes first because it provides the platform that the tests draw with.
        HeadlessPlatformTest::SetUp();
        kit::QarnWriter core;
        // The ids left out matter as much as those added. Sheets 202 and 299 are referred to but
        // absent, and spïn 400 and the dust and rock sheets are absent too, so the tests can count
        // the resulting warnings.
        core.Add(game::kRledResourceType, 200, Sheet(72, 200, 200, 200))
            .Add(game::kRledResourceType, 201, Sheet(80, 255, 128, 0))
            .Add(game::kRledResourceType, 203, Sheet(36, 0, 255, 0))
            .Add(game::kRledResourceType, 205, Sheet(1, 255, 0, 0))
            .Add(game::kRledResourceType, 206, Spark(6, 1))
            .Add(kit::ShanWriter::Type(), kSparkClass,
                 kit::ShanWriter(kit::kShanRecordLength).Sprite(205, 1).Size(8, 8).FramesPerSet(1).Value22(206).Build())
            .Add(game::kRledResourceType, 210, Sheet(36, 200, 200, 200))
            .Add(game::kRledResourceType, 211, Sheet(20, 200, 200, 200))
            // 72 frames in two sets of 36; engine glow over 80 frames, running lights that do not
            // load, an alternate sprite with no sets.
            .Add(kit::ShanWriter::Type(), 128,
                 kit::ShanWriter(kit::kShanRecordLength)
                     .Sprite(200, 2)
                     .Size(8, 8)
                     .FramesPerSet(36)
                     .Value22(201)
                     .Value30(202)
                     .AltSprite(203, 0)
                     .Build())
            .Add(kit::ShanWriter::Type(), 129, Shan(210, 36))
            .Add(kit::ShanWriter::Type(), 130, Shan(211, 36))
            .Add(kit::ShanWriter::Type(), 131, Shan(299, 36))
            .Add(kit::ShanWriter::Type(), kRedClass, Shan(205, 1))
            .Add(kit::ShanWriter::Type(), 133, Bytes(53, 0))
            .Add(game::kSpinResourceType, 401, kit::SpinWriter::Build(game::SpinSpec{205, 0, 8, 8, 1, 1}))
            .Add(game::kSpinResourceType, 1001, kit::SpinWriter::Build(game::SpinSpec{205, 0, 8, 8, 1, 1}));
        // The order is fixed: the archive has to be on disk and the root configured before the
        // database opens, or the lookups would not find these resources.
        install.WriteCore(core.Build());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();

        testkit::TablesBuilder tables;
        // The ids fill ship table slots 0 to 7, so a slot is the id less 128. Ships store the
        // slot, while GetShipSpriteSet takes the id.
        for (std::int16_t id = 128; id <= 135; ++id)
            tables.Ship(id, "Hull");
        game::StarSystem& home = tables.System(128, "Home");
        // A dark blue of 64 with no red or green, so any red or green in a pixel comes from
        // something drawn over the background.
        home.colour = 0x000040;
        // Two stellars with the 8 x 8 sprite (spïn 1001) 10 apart, and one of another system.
        for (std::int16_t id = 128; id <= 130; ++id) {
            game::Stellar& stellar = tables.Stellar(id, "Port");
            stellar.graphic = 1;
            stellar.present = true;
            stellar.system_index = id == 130 ? 1 : 0;
            // This gives x = -200, -190 and -180. The spacing is smaller than the click margin, so
            // the areas overlap and the choice of the nearest matters.
            stellar.x = static_cast<std::int16_t>(-200 + 10 * (id - 128));
            stellar.y = 100;
            // All three are listed with the home system, the foreign one included, so only its
            // system_index can keep it from being picked.
            home.stellars[static_cast<std::size_t>(id - 128)] = id;
        }
        // Take hands the finished tables over to the game, so the references to the system and
        // stellars above should not be used after it.
        game_->scenario = tables.Take();
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.armor = 100.0f;
        player.current_system_id = 0;
        player.ship_class_id = kRedClass - 128;
    }

    // Fills slot 1 with a live ship whose instance id is not 0, so the player's exemptions do not
    // apply to it. Its system, cloak and AI fields keep their initial values, and a test sets what
    // it needs through the returned reference.
    game::Ship& Stranger(std::int16_t class_id, float x, float y) {
        game::Ship& ship = game_->ships[1];
        ship.in_use = true;
        ship.armor = 100.0f;
        ship.ship_instance_id = 1;
        ship.ship_class_id = static_cast<std::int16_t>(class_id - 128);
        ship.pos_x = x;
        ship.pos_y = y;
        return ship;
    }

    // Each call renders a whole new frame before it reads the pixel. To look at a second pixel of
    // the same frame, the tests call ReadWindowPixel directly.
    SDL_Color Frame(int x, int y) {
        view_.RenderFrame(*platform, *game_, nullptr);
        return testkit::ReadWindowPixel(platform->Renderer(), x, y);
    }

    testkit::TempInstallRoot install;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SpaceflightView view_;
};

// A sprite set is built on the first request and then kept by class id, success and failure alike.
// A layer that cannot be loaded costs only that layer, while a missing base sheet makes the whole
// set null.
TEST_F(SpaceflightViewTest, SpriteSetsCountSetsCapLayersAndRememberFailures) {
    // The capture has to exist before the first request, since the log lines are written only
    // while the set is being built.
    testkit::LogCapture log;
    const game::ShipSpriteSet* set = view_.GetShipSpriteSet(*platform, 128);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->base.frame_count, 72);
    EXPECT_EQ(set->frames_per_set, 36);
    EXPECT_EQ(set->set_count, 2);
    EXPECT_TRUE(set->has_glow);
    EXPECT_EQ(set->engine_glow.frame_count, 72) << "a layer longer than the base keeps the base's count";
    EXPECT_FALSE(set->has_lights);
    EXPECT_FALSE(set->has_weapon_effects);
    // Sheet 203 exists, but the record declares 0 sets for the alternate sprite, so the layer is
    // left out. The loop over the log shows that this happens without a message, unlike the
    // missing running lights.
    EXPECT_FALSE(set->has_alt);
    EXPECT_EQ(set->alt_set_count, 0);
    EXPECT_TRUE(log.Contains("[INFO] ship sprite loaded for class 0x80: 8x8 x72 frames (2 set(s)) + engine glow"));
    EXPECT_TRUE(log.Contains("[INFO] ship engine glow layer loaded for 'class 128': 8x8 x72 frames"));
    EXPECT_TRUE(log.Contains(
        "[WARN] ship sprite: no usable rl.x91D running lights sheet 202 for class 'class 128'; layer skipped"));
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("alt"), std::string::npos) << line;
    }

    ASSERT_NE(view_.GetShipSpriteSet(*platform, 129), nullptr);
    // 36 frames at 36 a set make exactly one set; the next class has too few for even one and
    // still counts as one, so the set count does not drop to 0.
    EXPECT_EQ(view_.GetShipSpriteSet(*platform, 129)->set_count, 1);
    ASSERT_NE(view_.GetShipSpriteSet(*platform, 130), nullptr);
    EXPECT_EQ(view_.GetShipSpriteSet(*platform, 130)->set_count, 1) << "20 frames at 36 a set";

    // Clearing the log limits the count to the two requests that follow. Both return null, but
    // only the first may try the sheet.
    log.Clear();
    EXPECT_EQ(view_.GetShipSpriteSet(*platform, 131), nullptr);
    EXPECT_EQ(view_.GetShipSpriteSet(*platform, 131), nullptr);
    EXPECT_EQ(log.Count("[WARN] sprite sheet: no rl.x91D sheet 299"), 1u) << "a failed class is never loaded again";
    EXPECT_EQ(view_.GetShipSpriteSet(*platform, 133), nullptr) << "a shän of 53 bytes";
    EXPECT_EQ(view_.GetShipSpriteSet(*platform, kNoSetClass), nullptr);
    // The pointer is compared, not just the contents: loading other classes in between must not
    // move or rebuild a set that a caller already holds.
    EXPECT_EQ(view_.GetShipSpriteSet(*platform, 128), set) << "built once";
}

// Drawing and the point queries have to agree on where things are, so the same window positions
// are used for both.
TEST_F(SpaceflightViewTest, PlayerShipAtTheCentreOnTheSystemColour) {
    EXPECT_TRUE(view_.EnsurePlayerShipSprite(*platform, *game_));
    const SDL_Color centre = Frame(415, 384);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
    // This reads from the frame rendered just above. The point is far from the 8 x 8 ship and
    // shows the bare background.
    const SDL_Color field = testkit::ReadWindowPixel(platform->Renderer(), 100, 100);
    EXPECT_EQ(field.r, 0);
    EXPECT_EQ(field.b, 0x40);
    EXPECT_EQ(view_.BackgroundColour(), 0x000040u);
    // Clicks: the player's ship (8 high: 16 more each way) and nothing else.
    EXPECT_TRUE(view_.HitTestPlayerShip(*platform, *game_, 415.0f + 20.0f, 384.0f));
    // The reach is 8 / 2 + 16 = 20 pixels, inclusive, so 20 to the side still hits and 21 does
    // not.
    EXPECT_FALSE(view_.HitTestPlayerShip(*platform, *game_, 415.0f + 21.0f, 384.0f));
    Stranger(kRedClass, 100.0f, 0.0f);
    // The ship at world (100, 0) is drawn at (515, 384). Other ships get no extra margin: 4 pixels
    // below is half their height and hits, while 5 misses.
    EXPECT_EQ(view_.PickShipAt(*platform, *game_, 515.0f, 388.0f), 1);
    EXPECT_EQ(view_.PickShipAt(*platform, *game_, 515.0f, 389.0f), -1);
    EXPECT_EQ(view_.PickStellarAt(*platform, *game_, 515.0f, 388.0f), -1);
    // Stellars: 8 high, so 4 + 16 each way; the nearer of two wins, one of another system never.
    EXPECT_EQ(view_.PickStellarAt(*platform, *game_, 415.0f - 200.0f, 384.0f + 100.0f), 128);
    // The stellars appear at x = 215 and 225. The click at 223 is 8 from the first and 2 from the
    // second, within reach of both, so the distance decides.
    EXPECT_EQ(view_.PickStellarAt(*platform, *game_, 415.0f - 192.0f, 384.0f + 100.0f), 129);
    // 20 off on both axes still hits, so the area is a square and not a circle. The next check
    // goes half a pixel beyond its side.
    EXPECT_EQ(view_.PickStellarAt(*platform, *game_, 415.0f - 200.0f - 20.0f, 384.0f + 120.0f), 128);
    EXPECT_EQ(view_.PickStellarAt(*platform, *game_, 415.0f - 200.0f - 20.5f, 384.0f + 100.0f), -1);
    // The click at x = 240 is 5 from stellar 130, 15 from 129 and 25 from 128. With 130 ruled out,
    // only 129 is within 20.
    EXPECT_EQ(view_.PickStellarAt(*platform, *game_, 415.0f - 175.0f, 384.0f + 100.0f), 129)
        << "stellar 130 lies nearer but in another system";

    // The tables hold one system, at index 0, so index 1 is past the end. The frame has to fall
    // back to black instead of keeping the colour of the last system.
    game_->player->current_system_id = 1;  // no such system: black
    EXPECT_EQ(Frame(100, 100).b, 0);
}

// A trimmed picture has to remember its offset within the full frame. Without it, the single pixel
// would be centred on the ship instead of landing up and to the right.
TEST_F(SpaceflightViewTest, EngineGlowIsTrimmedButLandsWhereItsFrameWould) {
    game_->player->ship_class_id = kSparkClass - 128;
    game_->player->engine_glow = 1.0f;
    const game::ShipSpriteSet* set = view_.GetShipSpriteSet(*platform, kSparkClass);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->has_glow);
    // The set still reports the full frame width, although only one pixel of the frame carries
    // light.
    EXPECT_EQ(set->engine_glow.width, 8);
    EXPECT_EQ(set->engine_glow.frame_count, 1) << "cut to the base's one frame";
    // The frame's (6, 1) is drawn at (415 - 4 + 6, 384 - 4 + 1), added over the red hull.
    SDL_Color pixel = Frame(417, 381);
    EXPECT_EQ(pixel.r, 255);
    // Green and blue are the telling channels, because the hull alone already has red at 255.
    EXPECT_EQ(pixel.g, 255);
    EXPECT_EQ(pixel.b, 255);
    // The neighbours to the left and below show pure hull, so the light is neither shifted by a
    // pixel nor spread by scaling.
    pixel = testkit::ReadWindowPixel(platform->Renderer(), 416, 381);
    EXPECT_EQ(pixel.g, 0);
    pixel = testkit::ReadWindowPixel(platform->Renderer(), 417, 382);
    EXPECT_EQ(pixel.g, 0);
    // Without glow, nothing is added.
    game_->player->engine_glow = 0.0f;
    EXPECT_EQ(Frame(417, 381).g, 0);
}

// One ship goes through the three looks of a cloak: hidden, faint and partial. The first two are
// at level 32 and differ only in the player's scanner.
TEST_F(SpaceflightViewTest, CloakedStrangerHiddenUnlessScannedAndPartlyAdditive) {
    game_->player->ship_class_id = kNoSetClass - 128;
    game::Ship& ship = Stranger(kRedClass, 100.0f, 0.0f);
    ship.cloak_level = 32.0f;
    game_->player->cloak_scanner_cache[0] = 0;
    SDL_Color pixel = Frame(515, 384);
    EXPECT_EQ(pixel.r, 0);
    EXPECT_EQ(pixel.b, 0x40);

    game_->player->cloak_scanner_cache[0] = 1;  // faint: 4 / 32 of the sprite
    pixel = Frame(515, 384);
    // The faint ship is blended, so it also dims what is behind it: red is 255 / 8, about 32, and
    // blue is 64 x 7 / 8 = 56.
    EXPECT_NEAR(pixel.r, 32, 2);
    EXPECT_NEAR(pixel.b, 56, 2);

    ship.cloak_level = 20.0f;  // partly: added light, each channel held to 12 / 32
    pixel = Frame(515, 384);
    // 255 x 12 / 32 is about 95. The light is added and the sprite has no blue, so the
    // background's 64 stays untouched, unlike in the faint case.
    EXPECT_NEAR(pixel.r, 95, 2);
    EXPECT_EQ(pixel.b, 0x40);
}

// The stranger sits at the player's own position, so the player gets the class without a sprite to
// keep the centre pixel free for it.
TEST_F(SpaceflightViewTest, TakingOffShowsTheWhiteSilhouetteThenTheShip) {
    game_->player->ship_class_id = kNoSetClass - 128;
    game::Ship& ship = Stranger(kRedClass, 0.0f, 0.0f);
    ship.ai_state_code = 21;
    ship.ai_maneuver_timer = 8.0f;  // the silhouette alone at 0.5 over (0, 0, 64)
    SDL_Color pixel = Frame(415, 384);
    // At timer 8 the opacity is 0.5 and the flash is full. White at one half gives 127 in red and
    // green, and blue is 127.5 + 64 / 2, about 159.
    EXPECT_NEAR(pixel.r, 127, 2);
    EXPECT_NEAR(pixel.g, 127, 2);
    EXPECT_NEAR(pixel.b, 159, 2);
    ship.ai_maneuver_timer = 0.0f;  // the ship fully, without flash
    pixel = Frame(415, 384);
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g, 0);
    ship.ai_maneuver_timer = 60.0f;  // not drawn yet
    EXPECT_EQ(Frame(415, 384).r, 0);
}

// The fade is laid over the finished frame, panel included, and the flag chooses between white and
// black.
TEST_F(SpaceflightViewTest, ScreenFadeCoversTheWindow) {
    // A level above 1 counts as full cover, so 1.5 must still give plain 255 and not overflow.
    game_->fade_level = 1.5f;
    SDL_Color pixel = Frame(415, 384);
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g, 255);
    // x = 1000 lies beyond the play field's 830, so this pixel belongs to the panel.
    EXPECT_EQ(testkit::ReadWindowPixel(platform->Renderer(), 1000, 10).b, 255);
    game_->fade_to_black = true;
    EXPECT_EQ(Frame(415, 384).r, 0);
    game_->fade_level = 0.5f;  // half of white over the red ship
    game_->fade_to_black = false;
    pixel = Frame(415, 384);
    EXPECT_EQ(pixel.r, 255);
    // Green goes from 0 halfway to 255, about 127, while red is 255 in both the ship and the cover
    // and cannot change.
    EXPECT_NEAR(pixel.g, 127, 2);
    game_->fade_level = 0.0f;
    EXPECT_EQ(Frame(415, 384).g, 0);
}

// The dust uses the game's own random generator, so the number and order of its draws affect
// everything random that follows. The test replays them from a copy.
TEST_F(SpaceflightViewTest, DustSeedsByTheFieldHeightInDrawOrder) {
    testkit::LogCapture log;
    game_->player->pos_x = 100.0f;
    game_->player->pos_y = -40.0f;
    // The copy has to be taken before the reset, as the reset advances the game's generator.
    std::mt19937 replay = game_->random;
    view_.ResetSpaceDust(*platform, *game_);
    // No dust sheet: one frame, drawn without a draw; then x, y and depth.
    for (const game::SpaceDustParticle& grain : view_.Dust()) {
        ASSERT_TRUE(grain.active);
        EXPECT_EQ(grain.frame, 0);
        // One grain takes three draws, for x, y and depth in that order. x is the player's
        // position plus a draw from 0 to 829 less half the field, so from 100 the grains span -315
        // to 514.
        EXPECT_EQ(grain.x, 100.0f + static_cast<float>(game::Random_UniformBelow(replay, 830)) - 415.0f);
        EXPECT_EQ(grain.y, -40.0f + static_cast<float>(game::Random_UniformBelow(replay, 768)) - 384.0f);
        EXPECT_EQ(grain.depth, 0.01f * static_cast<float>(game::Random_UniformBelow(replay, 35)));
    }
    // Both generators are stepped once more and must agree, which shows that the reset made no
    // draw beyond those replayed.
    EXPECT_EQ(replay(), game_->random());

    // The flight scale divides the field's height, 768 / 2 = 384. The number of active grains
    // follows that height, and the slots beyond it are switched off and not left over from the
    // first seeding.
    platform->flight_scene_scale = 2.0f;  // a 384-high field
    view_.ResetSpaceDust(*platform, *game_);
    int active = 0;
    for (const game::SpaceDustParticle& grain : view_.Dust())
        active += grain.active ? 1 : 0;
    EXPECT_EQ(active, 13);
    EXPECT_FALSE(view_.Dust()[13].active);

    game::Scenario_FindSystem(game_->scenario, 128)->value_148 = -1;  // murk below 0 clears the dust
    // Taken right before the reset, so that comparing the full generator state shows that clearing
    // the dust uses no random numbers.
    const std::mt19937 before = game_->random;
    view_.ResetSpaceDust(*platform, *game_);
    for (const game::SpaceDustParticle& grain : view_.Dust())
        EXPECT_FALSE(grain.active);
    EXPECT_EQ(before, game_->random);
    // The capture has been running since before the first reset, so this counts the attempts over
    // all the resets. The sheet's id in the line identifies the warning.
    std::size_t warnings = 0;
    for (const std::string& line : log.Lines())
        warnings += line.find("700") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u) << "the missing dust sheet is tried once per view";
}

// Three equal steps are run and the totals compared, which covers both the amount moved in a step
// and whatever must happen only once. No frame is rendered, so the sizes that rendering would need
// are set by hand.
TEST_F(SpaceflightViewTest, VisualUpdateDriftsDustExpiresExplosionsAndWrapsRocks) {
    view_.ResetSpaceDust(*platform, *game_);
    // This is a copy, not a reference, so it keeps the starting positions while the view moves its
    // own grains.
    const auto dust = view_.Dust();
    game_->scenario.impact_effects[1].value_4 = 1;  // spïn 401, one frame
    game_->scenario.impact_effects[1].factor = 0.01f;  // a slow effect: a hundredth of a frame a step
    // Each pair is a phase and a delay. The first explosion uses type 0, whose sprite is missing;
    // the others use type 1 and are still waiting, in the middle and at the end of their one
    // frame.
    const std::vector<std::pair<float, float>> explosions = {{0.0f, 0.0f}, {0.0f, 5.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
    for (std::size_t i = 0; i < explosions.size(); ++i) {
        game_->explosions[i].type = i == 0 ? 0 : 1;
        game_->explosions[i].phase = explosions[i].first;
        game_->explosions[i].delay = explosions[i].second;
    }
    game_->half_view_width = 415;
    game_->half_view_height = 384;
    game::Asteroid& rock = game_->asteroids[0];
    rock.in_use = true;
    rock.x = 1000.0f;
    rock.y = 10.0f;
    // Started after the dust reset, so the warning about the missing dust sheet is not part of the
    // count below.
    testkit::LogCapture log;
    for (int step = 0; step < 3; ++step)
        view_.UpdateVisuals(*platform, *game_, 21.0f, 10.0f, -20.0f);
    for (std::size_t i = 0; i < dust.size(); ++i) {
        // A grain drifts by the given movement times its own depth. The elapsed time of 21 does
        // not enter, so three steps give 30 x depth across and -60 x depth down.
        EXPECT_FLOAT_EQ(view_.Dust()[i].x, dust[i].x + 3 * 10.0f * dust[i].depth);
        EXPECT_FLOAT_EQ(view_.Dust()[i].y, dust[i].y - 3 * 20.0f * dust[i].depth);
    }
    // A phase of -1 marks an explosion as over. One that has no sprite is ended too, so it does
    // not occupy its slot for good.
    EXPECT_EQ(game_->explosions[0].phase, -1.0f) << "its sprite, spïn 400, is missing";
    // Elapsed time is measured in steps of 33.33, so 21 is 0.63 of a step. Three updates at a
    // factor of 0.01 advance by about 0.0189, which leaves a delay of 4.981 and moves the phase to
    // 0.519.
    const float advance = 3.0f * (21.0f / 33.333332f) * 0.01f;
    EXPECT_EQ(game_->explosions[1].phase, 0.0f) << "not started";
    EXPECT_NEAR(game_->explosions[1].delay, 5.0f - advance, 1e-5f) << "its delay runs out first";
    EXPECT_NEAR(game_->explosions[2].phase, 0.5f + advance, 1e-5f) << "within its one frame";
    // It starts at 1.0, already the length of a single frame, so any advance ends it.
    EXPECT_EQ(game_->explosions[3].phase, -1.0f) << "past its one frame";
    // No rock sheets: sizes of 1; the rock left on the right comes back on the left.
    EXPECT_EQ(rock.x, -415.0f - 2.0f);
    EXPECT_EQ(rock.y, 10.0f);
    std::size_t warnings = 0;
    for (const std::string& line : log.Lines())
        warnings += line.rfind("[WARN]", 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 17u) << "sixteen rock sheets and the explosion sheet, once each";
}

}  // namespace
