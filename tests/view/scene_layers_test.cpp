// The flight scene's layers other than ships: the pure rules (shot pass and frame, reticle sets,
// radius and brackets, dust and particle opacity), the faded-line and beam walkers into a recording
// sink, and readbacks of a headless frame: shots over and under ships, beams below ships, sparks,
// the orange stand-in square, stellar squares and animation, reticle brackets and their warnings,
// and batched against point-by-point drawing.
#include "view/scene_layers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "ai/ship_queries.hpp"
#include "flight/targeting_queries.hpp"
#include "core/cicn_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "kit/cicn_writer.hpp"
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
#include "view/scene_points.hpp"
#include "view/spaceflight_view.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One drawn point. Green and blue are left out, so two records can be equal though those channels
// differ; the defaulted comparison lets whole bolts be compared as vectors.
struct RecordedPoint {
    int x;
    int y;
    std::uint8_t alpha;
    std::uint8_t red;
    bool operator==(const RecordedPoint&) const = default;
};

// Stands in for the renderer in the line and beam walkers, which need nothing from a sink but
// Point. The points stay in drawing order with repeats kept, so a test can check both the path and
// the number of points.
struct RecordingSink {
    std::vector<RecordedPoint> points;
    void Point(int x, int y, std::uint8_t red, std::uint8_t /*green*/, std::uint8_t /*blue*/, std::uint8_t alpha) {
        points.push_back({x, y, alpha, red});
    }
    // The distinct rows only: a beam puts many points on a row, and the tests ask just which rows
    // it touched.
    std::set<int> Rows() const {
        std::set<int> rows;
        for (const RecordedPoint& p : points) rows.insert(p.y);
        return rows;
    }
};

// Turns a level of 0 to 32 into the alpha the walkers should pass on. The division cuts: level 16
// gives 4080 / 32 = 127, not 128.
std::uint8_t Alpha(int level) {
    return static_cast<std::uint8_t>(level * 255 / 32);
}

// ---- pure rules -------------------------------------------------------------------------------

TEST(SceneLayerRulesTest, ShotPassesAndFrames) {
    game::Weapon weapon;
    game::Shot shot;
    // Guidance 9 goes to pass 0, 1 to pass 1 and the others here to pass 2, but over_ships
    // overrides guidance and gives pass 3.
    const std::vector<std::tuple<std::int16_t, bool, int>> passes = {
        {9, false, 0}, {1, false, 1}, {0, false, 2}, {4, false, 2}, {9, true, 3}, {1, true, 3}};
    for (const auto& [guidance, over, pass] : passes) {
        weapon.guidance = guidance;
        shot.over_ships = over;
        EXPECT_EQ(game::Shot_DrawPass(&weapon, shot), pass) << guidance << " " << over;
    }
    shot.over_ships = false;
    EXPECT_EQ(game::Shot_DrawPass(nullptr, shot), 2) << "no weapon is guidance -2";

    // With 36 frames, each covers 10 degrees. The quotient is cut towards zero before it wraps: -5
    // gives -0.5 and so frame 0, -10 gives -1 and so frame 35, and 725 gives 72, which wraps to 0.
    const std::vector<std::tuple<float, std::int32_t>> headings = {{0.0f, 0},   {9.9f, 0},   {10.0f, 1},
                                                                    {359.9f, 35}, {360.0f, 0}, {-5.0f, 0},
                                                                    {-10.0f, 35}, {725.0f, 0}};
    for (const auto& [heading, frame] : headings) {
        shot.heading = heading;
        EXPECT_EQ(game::Shot_SpriteFrame(weapon, shot, 36), frame) << heading;
    }
    // From here the frame comes from shown_frame and no longer from the heading.
    weapon.flags = 0x0001;
    // The sheet has 8 frames, so 7 is the last. Past the end the shot falls back to frame 0, or
    // stays on the last frame with 0x0002 in flags2; a negative frame gives 0.
    const std::vector<std::tuple<std::int32_t, std::uint16_t, std::int32_t>> animated = {
        {3, 0, 3}, {7, 0, 7}, {8, 0, 0}, {9, 0x0002, 7}, {-2, 0, 0}};
    for (const auto& [shown, flags2, frame] : animated) {
        shot.shown_frame = shown;
        weapon.flags2 = flags2;
        EXPECT_EQ(game::Shot_SpriteFrame(weapon, shot, 8), frame) << shown << " " << flags2;
    }
}

TEST(SceneLayerRulesTest, ReticleRadiusBracketsDustAndSparks) {
    EXPECT_EQ(game::Reticle_Radius(40, 256.0f), 276) << "a new 40 x 40 target";
    EXPECT_EQ(game::Reticle_Radius(40, 0.0f), 20);
    // 20.5 + 10.9 = 31.4, cut to 31. Cutting both parts before adding would give 30.
    EXPECT_EQ(game::Reticle_Radius(41, 10.9f), 31);
    // A negative timer counts as 0, so the radius never falls below half the object: 32 / 2 = 16.
    EXPECT_EQ(game::Reticle_Radius(32, -5.0f), 16);

    // Bars of the four corners in their boxes at (0, 0): top-left, top-right, bottom-left,
    // bottom-right, each pointing at the object.
    const std::vector<std::array<float, 8>> bars = {
        {0, 0, 14, 3, 0, 0, 3, 14}, {0, 0, 14, 3, 11, 0, 3, 14}, {0, 11, 14, 3, 0, 0, 3, 14}, {0, 11, 14, 3, 11, 0, 3, 14}};
    for (int corner = 0; corner < 4; ++corner) {
        // Two bars come back for each corner, the flat 14 x 3 one first and then the upright 3 x
        // 14 one. The offset 11 is 14 - 3, which sets a bar against the far side of its 14-pixel
        // box.
        const auto found = game::Reticle_BracketBars(corner, 0.0f, 0.0f);
        const auto& want = bars[static_cast<std::size_t>(corner)];
        EXPECT_EQ((std::array<float, 8>{found[0].x, found[0].y, found[0].w, found[0].h, found[1].x, found[1].y,
                                        found[1].w, found[1].h}),
                  want)
            << corner;
    }

    // The level rises more slowly than its argument, from 2 at 1 to 29 at 40, and 0 or less gives
    // 0.
    EXPECT_EQ(game::Dust_AdditiveLevel(40), 29);
    EXPECT_EQ(game::Dust_AdditiveLevel(1), 2);
    EXPECT_EQ(game::Dust_AdditiveLevel(10), 9);
    EXPECT_EQ(game::Dust_AdditiveLevel(0), 0);
    EXPECT_EQ(game::Dust_AdditiveLevel(-3), 0);

    // The second argument is taken from the first, and the rest is held to 0 to 32 before scaling
    // to 255: 40 - 0 counts as 32, and 32 - 40 counts as 0.
    EXPECT_EQ(game::Particle_Alpha(16, 0), 127);
    EXPECT_EQ(game::Particle_Alpha(40, 0), 255);
    EXPECT_EQ(game::Particle_Alpha(32, 8), 24 * 255 / 32);
    EXPECT_EQ(game::Particle_Alpha(32, 32), 0);
    EXPECT_EQ(game::Particle_Alpha(32, 40), 0);
}

TEST(SceneLayerRulesTest, TargetColourSets) {
    auto state = std::make_unique<game::GameState>();
    game::Ship& target = state->ships[5];
    target.in_use = true;
    target.armor = 100.0f;
    // Slot 0 is the player's ship, so a leader of 0 makes the target an escort.
    target.squad_leader_ship_slot = 0;
    target.origin_stellar_id = -1;
    EXPECT_EQ(game::Reticle_TargetColourSet(*state, target), 8) << "the player's own escort";
    target.squad_leader_ship_slot = -1;
    const int plain = game::Reticle_TargetColourSet(*state, target);
    // Without a leader the set follows the threat query, 0 for a threat and 4 otherwise; the test
    // ties the two together and does not fix which answer this ship gets.
    EXPECT_EQ(plain, game::Ship_IsThreatToPlayer(*state, target) ? 0 : 4);
    // The chain has two links: the target follows ship 7, and ship 7 follows the player. Looking
    // only at the target's own leader would miss it.
    state->ships[7].squad_leader_ship_slot = 0;
    target.squad_leader_ship_slot = 7;
    EXPECT_EQ(game::Reticle_TargetColourSet(*state, target), 8) << "an escort's wingman";
}

// ---- faded lines and beams ----------------------------------------------------------------------

TEST(FadedLineTest, WalksRampsAndEnds) {
    RecordingSink shallow;
    // The last four arguments are the full level 16, the starting level 8, a ramp-in of 4 points
    // and a ramp-out of 3.
    game::Render_DrawFadedLine(shallow, 0, 0, 10, 3, 200, 0, 0, 16, 8, 4, 3);
    ASSERT_EQ(shallow.points.size(), 11u);
    // Ramps move one level a point and are not stretched to meet the full level: the ramp-in has
    // come to 12 at point 4, and point 5 jumps to 16. The ramp-out ends at 14, not at 0.
    const std::vector<int> levels = {8, 9, 10, 11, 12, 16, 16, 16, 16, 15, 14};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(shallow.points[i].x, static_cast<int>(i)) << "x steps every point of a shallow line";
        EXPECT_EQ(shallow.points[i].alpha, Alpha(levels[i])) << i;
    }
    EXPECT_EQ(shallow.points.back().y, 3);
    // The error starts at n / 2 = 5 and loses 3 a step: y advances at points 2, 6 and 9.
    const std::vector<int> ys = {0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3};
    for (std::size_t i = 0; i < ys.size(); ++i)
        EXPECT_EQ(shallow.points[i].y, ys[i]) << i;

    RecordingSink steep;
    // The longer axis sets the count: 8 steps in y make 9 points with both ends drawn. Here y and
    // x both run downwards.
    game::Render_DrawFadedLine(steep, 5, 5, 3, -3, 10, 0, 0, 40, 0, 0, 0);
    ASSERT_EQ(steep.points.size(), 9u);
    for (std::size_t i = 0; i < steep.points.size(); ++i) {
        EXPECT_EQ(steep.points[i].y, 5 - static_cast<int>(i));
        EXPECT_EQ(steep.points[i].alpha, 255) << "levels clamp to 32";
    }
    EXPECT_EQ(steep.points.back().x, 3);

    RecordingSink none;
    game::Render_DrawFadedLine(none, 4, 4, 4, 4, 1, 1, 1, 32, 32, 0, 0);
    // The ramp would climb later, but its first point has level 0, and level 0 ends the line at
    // once.
    game::Render_DrawFadedLine(none, 0, 0, 50, 0, 1, 1, 1, 16, 0, 8, 0);
    EXPECT_TRUE(none.points.empty()) << "n = 0, and a ramp-in from level 0";

    RecordingSink early;
    // The ramp-out is longer than the line, so it falls from the first point on: levels 2 and 1
    // are drawn, and the third point would be 0.
    game::Render_DrawFadedLine(early, 0, 0, 10, 0, 1, 1, 1, 2, 2, 0, 32);
    EXPECT_EQ(early.points.size(), 2u) << "the line ends when the level falls to 0";
}

TEST(FadedLineTest, StraightBeamLinesByWidthAndFalloff) {
    // The core is one row at width 1 and three rows at widths 2 and 5. With a falloff, outer lines
    // start width pixels from the middle, so width 5 leaves rows 46 to 48 and 52 to 54 empty. A
    // larger falloff gives fewer of them: four a side at 4, two at 8, one at 20; falloff 1 also
    // gives four, and falloff 0 none.
    const std::vector<std::tuple<int, int, std::set<int>>> rows = {
        {1, 0, {50}},
        {5, 0, {49, 50, 51}},
        {5, 4, {42, 43, 44, 45, 49, 50, 51, 55, 56, 57, 58}},
        {5, 8, {44, 45, 49, 50, 51, 55, 56}},
        {1, 1, {46, 47, 48, 49, 50, 51, 52, 53, 54}},
        {2, 20, {48, 49, 50, 51, 52}},
    };
    for (const auto& [width, falloff, want] : rows) {
        RecordingSink sink;
        game::Beam_DrawStraight(sink, 0, 50, 100, 50, 0xFF0000, width, 0x0000FF, falloff);
        EXPECT_EQ(sink.Rows(), want) << "width " << width << " falloff " << falloff;
    }
    // A steep beam moves its lines along x.
    RecordingSink steep;
    game::Beam_DrawStraight(steep, 20, 0, 20, 100, 0xFF0000, 2, 0x0000FF, 0);
    std::set<int> columns;
    for (const RecordedPoint& p : steep.points) columns.insert(p.x);
    EXPECT_EQ(columns, (std::set<int>{19, 20, 21}));
}

TEST(FadedLineTest, LightningSegmentsDrawsAndRepeats) {
    // A length of 100 at density 10 gives 10 segments; density 1 gives a single one whatever the
    // slant.
    EXPECT_EQ(game::Beam_LightningSegments(0, 0, 100, 0, 10), 10);
    EXPECT_EQ(game::Beam_LightningSegments(0, 0, 100, 40, 1), 1);
    RecordingSink nothing;
    std::mt19937 random(7);
    // A copy of the generator's state: comparing against it later shows whether a call drew any
    // numbers, even ones it did not use.
    const std::mt19937 untouched = random;
    game::Beam_DrawLightning(nothing, random, 0, 0, 100, 0, 0xFFFFFF, 1, 1, 4, 32);
    EXPECT_TRUE(nothing.points.empty()) << "density 1: one segment";
    EXPECT_EQ(random, untouched);

    // Without amplitude a bolt of 9 pieces lies on the line: 8 pieces of 10 and the last of 20.
    RecordingSink straight;
    game::Beam_DrawLightning(straight, random, 0, 0, 100, 0, 0xFFFFFF, 1, 10, 0, 32);
    // Each piece draws both its ends, so a joint is drawn twice: 8 pieces of 11 points and one of
    // 21 make 109.
    EXPECT_EQ(straight.points.size(), 100u + 9u);
    EXPECT_EQ(random, untouched) << "a range of one value draws nothing";
    EXPECT_EQ(straight.points.back().x, 100);
    EXPECT_EQ(straight.points[0].alpha, 255);
    EXPECT_LT(straight.points.back().alpha, 255) << "only the last piece fades out";

    // With amplitude: two draws per inner corner, x first, and the same seed gives the same bolt.
    std::mt19937 first(11);
    std::mt19937 second(11);
    RecordingSink a;
    RecordingSink b;
    // Two generators with one seed stand for two frames of the same bolt. Amplitude 5 allows
    // offsets of -5 to 5, which is 11 values.
    game::Beam_DrawLightning(a, first, 0, 0, 100, 30, 0xFFFFFF, 3, 10, 5, 28);
    game::Beam_DrawLightning(b, second, 0, 0, 100, 30, 0xFFFFFF, 3, 10, 5, 28);
    EXPECT_EQ(a.points, b.points);
    std::mt19937 replay(11);
    // Nine pieces have 8 inner corners, and each takes an x and a y, so 16 draws from 11 values
    // must leave this generator in the same state. One draw more or less in the walker would shift
    // everything drawn after it.
    for (int i = 0; i < 2 * 8; ++i)
        game::Random_UniformBelow(replay, 11);
    EXPECT_EQ(first, replay);
    // Width 3: offsets 0, ±1, ±2 at levels 28, 28 - 8 and 28 - 16.
    std::set<std::uint8_t> alphas;
    for (const RecordedPoint& p : a.points) alphas.insert(p.alpha);
    // Only presence is asked for, because the fading last piece adds further alphas to the set.
    EXPECT_TRUE(alphas.count(Alpha(28)) && alphas.count(Alpha(20)) && alphas.count(Alpha(12)));
}

// ---- readbacks ----------------------------------------------------------------------------------

Bytes Solid(int count, int size, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Every frame is the same opaque square, given as four bytes a pixel, so 8 x 8 takes 256
    // bytes. The frame picked does not matter when a test only asks which layer is on top.
    kit::RledWriter writer(size, size);
    for (int f = 0; f < count; ++f) {
        Bytes frame;
        for (int i = 0; i < size * size; ++i)
            frame.insert(frame.end(), {red, green, blue, 255});
        writer.ImageFrame(frame);
    }
    return writer.Take();
}

// Four frames of 8 x 8 in red, green, blue and white.
Bytes FourColours() {
    kit::RledWriter writer(8, 8);
    // Each frame has its own colour, so reading one pixel is enough to tell which frame was drawn.
    const std::array<std::array<std::uint8_t, 3>, 4> colours = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};
    for (const auto& colour : colours) {
        Bytes frame;
        for (int i = 0; i < 64; ++i)
            frame.insert(frame.end(), {colour[0], colour[1], colour[2], 255});
        writer.ImageFrame(frame);
    }
    return writer.Take();
}

// An icon with a single palette entry and every pixel pointing at it. The channels are 16 bits
// wide, so full strength is 0xFFFF and reads back as 255.
Bytes SolidCicn(int size, std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
    kit::CicnWriter writer = kit::CicnWriter::Sized(size, size, 8);
    writer.colors = {{0, red, green, blue}};
    writer.indexes.assign(static_cast<std::size_t>(size * size), 0);
    return writer.Build();
}

// These are resource ids; the game state holds them as indexes, less 128. Ship classes and weapons
// are numbered apart, so 132 can be both the hull and the lightning.
constexpr std::int16_t kShipClass = 132;
constexpr std::int16_t kSpriteShot = 128;    // spïn 3000, green
constexpr std::int16_t kBareShot = 129;      // no sheet
constexpr std::int16_t kUnderBeam = 130;     // cyan, below the ships
constexpr std::int16_t kOverBeam = 131;      // yellow with a corona
constexpr std::int16_t kLightning = 132;
// The pixel where world position (0, 0) lands. One world unit is one pixel and y grows downwards,
// so the tests add world offsets to it directly.
constexpr int kCentreX = 415;
constexpr int kCentreY = 384;

// A small scene for reading pixels back. SetUp writes a resource file and opens it, then fills the
// game tables that refer to it; the helpers place ships, shots and beams in the state, and Render
// draws one frame and returns its pixels. The colours of the sheets are chosen so that a single
// pixel names the layer on top.
class SceneLayersTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        kit::QarnWriter core;
        // The records form chains: the hull's class record leads to sheet 205 in red, spin 3000 to
        // the 36 green frames as a 6 x 6 grid, and spin 1001 to the four colours as 4 x 1.
        core.Add(game::kRledResourceType, 205, Solid(1, 8, 255, 0, 0))
            .Add(kit::ShanWriter::Type(), kShipClass,
                 kit::ShanWriter(kit::kShanRecordLength).Sprite(205, 1).Size(8, 8).FramesPerSet(1).Build())
            .Add(game::kRledResourceType, 300, Solid(36, 8, 0, 255, 0))
            .Add(game::kSpinResourceType, 3000, kit::SpinWriter::Build(game::SpinSpec{300, 0, 8, 8, 6, 6}))
            .Add(game::kRledResourceType, 301, FourColours())
            .Add(game::kSpinResourceType, 1001, kit::SpinWriter::Build(game::SpinSpec{301, 0, 8, 8, 4, 1}));
        // Icons 10000 to 10007 serve the travel reticle and 10008 to 10023 the ship reticle. They
        // are left out by default, so that the fallback and its warnings can be tested.
        if (with_reticles_) {
            for (int k = 0; k < 24; ++k)
                core.Add(game::kCicnResourceType, static_cast<std::int16_t>(10000 + k), SolidCicn(4, 0xFFFF, 0xFFFF, 0));
        }
        // The order matters: the file has to exist and the root has to point at it before the
        // database is opened.
        install.WriteCore(core.Build());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();

        testkit::TablesBuilder tables;
        tables.Ship(kShipClass, "Hull");
        tables.Ship(133, "Player");
        game::Weapon& sprite_shot = tables.Weapon(kSpriteShot, "Bolt");
        sprite_shot.value_14 = 0;
        tables.Weapon(kBareShot, "Bare").value_14 = 5;
        game::Weapon& under = tables.Weapon(kUnderBeam, "Under");
        under.value_50 = 1;
        under.colour_54 = 0x00FFFF;
        // This flag puts the beam below the ships; the other beams lack it and are drawn above
        // them.
        under.flags2 = 0x2000;
        game::Weapon& over = tables.Weapon(kOverBeam, "Over");
        over.value_50 = 2;
        over.value_52 = 4;
        over.colour_54 = 0xFFFF00;
        over.colour_58 = 0xFF00FF;
        game::Weapon& lightning = tables.Weapon(kLightning, "Bolt");
        lightning.value_50 = 2;
        lightning.value_110 = 10;
        lightning.value_112 = 6;
        lightning.colour_54 = 0x80C0FF;
        game::Government& guild = tables.Government(128, "Guild");
        guild.colour = {200, 100, 0};
        guild.colour_flag = true;
        game::StarSystem& home = tables.System(128, "Home");
        home.colour = 0;
        home.government = -1;
        // Stellar 128: the four-colour sheet; 129: no sheet, no government; 130: no sheet, the guild's.
        for (std::int16_t id = 128; id <= 130; ++id) {
            game::Stellar& stellar = tables.Stellar(id, "Port");
            // Graphic 1 leads to spin 1001; for 7 there is no sheet, so those stellars are drawn
            // as squares.
            stellar.graphic = id == 128 ? 1 : 7;
            stellar.present = true;
            stellar.system_index = 0;
            // An index again: 0 is the guild added above, and -1 means no government.
            stellar.government = id == 130 ? 0 : -1;
            stellar.x = static_cast<std::int16_t>(-300 + 100 * (id - 128));
            stellar.y = 200;
            // The system lists its stellars by id, unlike the indexes used for systems and
            // governments.
            home.stellars[static_cast<std::size_t>(id - 128)] = id;
        }
        game_->scenario = tables.Take();
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.armor = 100.0f;
        player.current_system_id = 0;
        player.ship_class_id = 133 - 128;  // no sprite set
    }

    game::Ship& ShipAt(std::size_t slot, float x, float y) {
        game::Ship& ship = game_->ships[slot];
        ship.in_use = true;
        ship.armor = 100.0f;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = kShipClass - 128;
        ship.pos_x = x;
        ship.pos_y = y;
        return ship;
    }

    // The result refers into the shots vector, so it holds only until the next call adds a shot:
    // change it before placing another.
    game::Shot& ShotAt(std::int16_t weapon, float x, float y) {
        game::Shot shot;
        shot.weapon_index = static_cast<std::int16_t>(weapon - 128);
        shot.pos_x = x;
        shot.pos_y = y;
        game_->shots.push_back(shot);
        return game_->shots.back();
    }

    game::Beam& BeamIn(std::size_t slot, std::int16_t weapon, float x0, float y0, float x1, float y1) {
        game::Beam& beam = game_->beams[slot];
        beam.life = 5;
        beam.weapon_index = static_cast<std::int16_t>(weapon - 128);
        // Any slot but -1 would do as owner here, since a beam without an owner is not drawn.
        beam.owner_slot = 1;
        beam.start_x = x0;
        beam.start_y = y0;
        beam.end_x = x1;
        beam.end_y = y1;
        return beam;
    }

    testkit::WindowFrame Render(game::SpaceflightView& view) {
        // Drawing alone does not step the stellar animation; a test that needs it to move calls
        // UpdateVisuals first.
        view.RenderFrame(*platform, *game_, nullptr);
        return testkit::ReadWindowFrame(platform->Renderer());
    }

    static void ExpectColour(const SDL_Color& colour, int red, int green, int blue, const char* what) {
        EXPECT_EQ(colour.r, red) << what;
        EXPECT_EQ(colour.g, green) << what;
        EXPECT_EQ(colour.b, blue) << what;
    }

    bool with_reticles_ = false;
    testkit::TempInstallRoot install;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SpaceflightView view_;
};

TEST_F(SceneLayersTest, ShotsAroundShipsBeamsBelowThemSparksAndTheStandInSquare) {
    ShipAt(1, 100.0f, 0.0f);
    game::Shot& shot = ShotAt(kSpriteShot, 100.0f, 0.0f);
    // Set before the next ShotAt, whose push_back may move the shots and leave this reference
    // dangling.
    shot.over_ships = true;
    ShotAt(kBareShot, -50.0f, -50.0f);
    // The beam runs from x = 80 to 120 while the hull is only 8 pixels wide, so it can be read
    // both under the ship at 100 and bare at 90.
    BeamIn(0, kUnderBeam, 80.0f, 20.0f, 120.0f, 20.0f);
    ShipAt(2, 100.0f, 20.0f);
    game::Particle spark;
    spark.life = 16;
    spark.color = 0xFFFFFF;
    // Particle positions count 256 to the pixel, so this is 100 pixels left of the centre.
    spark.x = -100 * 256;
    spark.y = 0;
    game_->particles.push_back(spark);
    // push_back copied the first spark, so the same object can be changed and used for the second.
    spark.life = 1;
    spark.x = -120 * 256;
    game_->particles.push_back(spark);

    testkit::WindowFrame frame = Render(view_);
    ExpectColour(frame.At(kCentreX + 100, kCentreY), 0, 255, 0, "a pass-3 shot over the ship");
    ExpectColour(frame.At(kCentreX + 100, kCentreY + 20), 255, 0, 0, "the ship over a 0x2000 beam");
    ExpectColour(frame.At(kCentreX + 90, kCentreY + 20), 0, 255, 255, "the beam beside the ship");
    ExpectColour(frame.At(kCentreX - 100, kCentreY), 127, 127, 127, "a life-16 spark over black");
    ExpectColour(frame.At(kCentreX - 120, kCentreY), 0, 0, 0, "a life-1 spark is not drawn");
    ExpectColour(frame.At(kCentreX - 50, kCentreY - 50), 255, 180, 64, "a shot without a sheet");
    ExpectColour(frame.At(kCentreX - 52, kCentreY - 52), 255, 180, 64, "the square's top-left");
    ExpectColour(frame.At(kCentreX - 53, kCentreY - 50), 0, 0, 0, "4 pixels wide");
    ExpectColour(frame.At(kCentreX - 48, kCentreY - 50), 0, 0, 0, "4 pixels wide");

    game_->shots.front().over_ships = false;
    // The same beam turns into a weapon without 0x2000, so only its layer and colours change
    // between the frames.
    game_->beams[0].weapon_index = kOverBeam - 128;
    frame = Render(view_);
    ExpectColour(frame.At(kCentreX + 100, kCentreY), 255, 0, 0, "the ship over a pass-2 shot");
    ExpectColour(frame.At(kCentreX + 100, kCentreY + 20), 255, 255, 0, "a beam above the ship");

    game_->beams[0].owner_slot = -1;
    frame = Render(view_);
    ExpectColour(frame.At(kCentreX + 90, kCentreY + 20), 0, 0, 0, "a beam without an owner is not drawn");
}

TEST_F(SceneLayersTest, StellarsDrawTheirFrameOrASquareInTheirColour) {
    game::Stellar& animated = *game::Scenario_FindStellar(game_->scenario, 128);
    animated.flags2 = 0x0001;
    animated.value_34 = 1;
    const int x = kCentreX - 300;
    const int y = kCentreY + 200;
    std::vector<int> reds;
    std::vector<int> greens;
    std::vector<int> blues;
    for (int step = 0; step < 4; ++step) {
        // Each call passes 1.2 steps, and four pass 4.8 in all, so every call crosses exactly one
        // step even when the remainders are carried over.
        view_.UpdateVisuals(*platform, *game_, 40.0f, 0.0f, 0.0f);  // 1.2 of 1/30 s
        const SDL_Color colour = Render(view_).At(x, y);
        reds.push_back(colour.r);
        greens.push_back(colour.g);
        blues.push_back(colour.b);
    }
    // The test never sets this count: it is filled in from the sheet, whose grid is 4 x 1.
    EXPECT_EQ(animated.anim_frame_count, 4);
    // Frames 0, 1, 0, 2: red, green, red, blue.
    EXPECT_EQ(reds, (std::vector<int>{255, 0, 255, 0}));
    EXPECT_EQ(greens, (std::vector<int>{0, 255, 0, 0}));
    EXPECT_EQ(blues, (std::vector<int>{0, 0, 0, 255}));

    // A stellar with 0x0080 animates only while destroyed: intact, it shows frame 0.
    animated.flags2 = 0x0001 | 0x0080;
    // The last frame seen was the blue one, frame 2, so a 0 here shows a return to the first
    // frame.
    view_.UpdateVisuals(*platform, *game_, 33.333332f, 0.0f, 0.0f);
    EXPECT_EQ(animated.sprite_frame, 0);

    const testkit::WindowFrame frame = Render(view_);
    ExpectColour(frame.At(kCentreX - 200, kCentreY + 200), 85, 85, 100, "no sheet: half of (170, 170, 200)");
    // The square runs from 14 pixels left of and above the position to 13 right of and below it,
    // 28 in all. The outline has the full colour and the inside half of it.
    ExpectColour(frame.At(kCentreX - 200 - 14, kCentreY + 200), 170, 170, 200, "its outline");
    ExpectColour(frame.At(kCentreX - 100, kCentreY + 200), 100, 50, 0, "the government's colour, halved");
    ExpectColour(frame.At(kCentreX - 100 + 13, kCentreY + 200 + 13), 200, 100, 0, "its outline");
}

TEST_F(SceneLayersTest, TargetBracketsMirrorTheirBarsAndMissingSheetsWarnOncePerView) {
    testkit::LogCapture log;
    game::Ship& target = ShipAt(3, 100.0f, 0.0f);
    target.squad_leader_ship_slot = 0;  // an escort: set 8
    game_->player->primary_target_ship_slot = 3;
    game_->target_highlight_timer = 36.0f;  // 8 x 8: D = 4 + 36
    // Selecting a stellar as well brings in the travel reticle, whose missing icons have a warning
    // of their own.
    game_->selected_stellar_id = 128;
    testkit::WindowFrame frame = Render(view_);
    // Drawn twice on purpose: the counts of 1 below show that the second frame does not warn
    // again.
    frame = Render(view_);
    const int sx = kCentreX + 100;
    const int sy = kCentreY;
    ExpectColour(frame.At(sx - 40, sy - 40), 80, 255, 120, "top-left corner");
    // The box starts at D = 40 above and left, and its upright bar covers 14 rows, from -40 to
    // -27, so row -28 is still inside.
    ExpectColour(frame.At(sx - 40, sy - 28), 80, 255, 120, "its vertical bar");
    // On the right the box covers columns 26 to 39 and its upright bar the last three, 37 to 39.
    // Row -30 lies below the flat bar, so only the upright one can light it.
    ExpectColour(frame.At(sx + 39, sy - 30), 80, 255, 120, "top-right: the vertical bar on the right");
    ExpectColour(frame.At(sx + 27, sy - 30), 0, 0, 0, "and not on the left");
    // The same check turned on its side: the box covers rows 26 to 39, and the flat bar has to lie
    // in 37 to 39.
    ExpectColour(frame.At(sx - 30, sy + 39), 80, 255, 120, "bottom-left: the bar at the bottom");
    ExpectColour(frame.At(sx - 30, sy + 27), 0, 0, 0, "and not at the top");
    ExpectColour(frame.At(sx + 39, sy + 39), 80, 255, 120, "bottom-right");
    EXPECT_EQ(log.Count("[WARN] ship reticle: cicn 10008-10023 unavailable; using debug brackets"), 1u);
    EXPECT_EQ(log.Count("[WARN] travel reticle: cicn 10000-10007 unavailable"), 1u);

    game::SpaceflightView another;
    another.RenderFrame(*platform, *game_, nullptr);
    EXPECT_EQ(log.Count("[WARN] travel reticle: cicn 10000-10007 unavailable"), 2u) << "once per view";
}

class SceneReticleSheetTest : public SceneLayersTest {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, which reads it while writing the resource file;
        // later it would have no effect.
        with_reticles_ = true;
        SceneLayersTest::SetUp();
    }
};

TEST_F(SceneReticleSheetTest, CornersCloseInOnTheSelectedStellar) {
    testkit::LogCapture log;
    game_->selected_stellar_id = 128;  // 8 x 8 at (-300, 200): m = 8
    game_->nav_highlight_timer = 256.0f;
    testkit::WindowFrame frame = Render(view_);
    const int sx = kCentreX - 300;
    const int sy = kCentreY + 200;
    // D = 4 + 256: the top-right corner's 4 x 4 icon at (x + D, y - D - 16).
    ExpectColour(frame.At(sx + 260 + 1, sy - 260 - 16 + 1), 255, 255, 0, "the far top-right corner");
    // With the timer at 0 only half the stellar's size is left: D = 8 / 2 = 4.
    game_->nav_highlight_timer = 0.0f;
    frame = Render(view_);
    ExpectColour(frame.At(sx + 4 + 1, sy - 4 - 16 + 1), 255, 255, 0, "closed in to the stellar");
    ExpectColour(frame.At(sx - 4 - 16 + 1, sy + 4 + 1), 255, 255, 0, "bottom-left");
    // The icons are there this time, so neither reticle may log a fallback.
    EXPECT_EQ(log.Count("reticle"), 0u);
    game_->player->nav_mode = 3;
    frame = Render(view_);
    // The pixel lies outside the 8 x 8 stellar, so black means that the corner itself is gone.
    ExpectColour(frame.At(sx + 4 + 1, sy - 4 - 16 + 1), 0, 0, 0, "no travel reticle in travel mode 3");
}

// Batching may only change how points are sent, never the picture. Overlapping half-transparent
// points depend on their order, so crossing beams and dense sparks would show a batch that
// reorders them wrongly.
TEST_F(SceneLayersTest, BatchedPointsEqualPointByPoint) {
    // Crossing beams with coronas, lightning and 2,000 sparks of eight colours and many alphas.
    BeamIn(0, kOverBeam, -200.0f, -150.0f, 200.0f, 150.0f);
    BeamIn(1, kOverBeam, -200.0f, 150.0f, 200.0f, -150.0f);
    BeamIn(2, kLightning, -300.0f, 0.0f, 300.0f, 40.0f);
    BeamIn(3, kLightning, 0.0f, -300.0f, 30.0f, 300.0f).tail_ticks = 6;
    BeamIn(4, kUnderBeam, -100.0f, 100.0f, 100.0f, -90.0f);
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i) {
        game::Particle spark;
        // Life runs from 2 to 41: a life-1 spark is not drawn, and those above 32 reach the upper
        // clamp of the alpha.
        spark.life = static_cast<std::int16_t>(2 + game::Random_UniformBelow(random, 40));
        // The product is formed first and the mask then drops what spills over 24 bits: 8 x
        // 0x204080 = 0x1020400 becomes 0x020400.
        spark.color = static_cast<std::int32_t>(0x204080 * (1 + game::Random_UniformBelow(random, 8)) & 0xFFFFFF);
        // From -400 to 399 pixels around the centre, at 256 to the pixel; y goes from -350 to 349.
        spark.x = (game::Random_UniformBelow(random, 800) - 400) * 256;
        spark.y = (game::Random_UniformBelow(random, 700) - 350) * 256;
        game_->particles.push_back(spark);
    }
    game::SpaceflightView batched;
    game::SpaceflightView single;
    single.SetPointBatching(false);
    // Both views draw the same state, lightning included, so the images can match only if each
    // bolt comes out the same in both.
    const testkit::WindowFrame a = Render(batched);
    const testkit::WindowFrame b = Render(single);
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    EXPECT_TRUE(a.rgba == b.rgba);
    // Two black frames would be equal too, so the pixels with any colour are counted to show that
    // there was something to compare. A pixel is four bytes, and its alpha is left out.
    std::size_t lit = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        lit += (a.rgba[i] | a.rgba[i + 1] | a.rgba[i + 2]) != 0 ? 1 : 0;
    EXPECT_GT(lit, 3000u) << "the scene drew its points";
}

}  // namespace
