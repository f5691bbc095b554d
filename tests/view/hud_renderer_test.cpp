// The HUD: the panel's scale and logical width, the radar's blink clock and geometry, installation
// from the interface record with each fallback and its line, and a few readbacks of the drawn HUD.
#include "view/hud_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/cicn_decoder.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "kit/cicn_writer.hpp"
#include "kit/interface_layout_writer.hpp"
#include "kit/interface_writers.hpp"
#include "kit/pict_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/fonts.hpp"
#include "support/log_capture.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_install_root.hpp"
#include "view/hud_pixels.hpp"
#include "view/hud_radar.hpp"

namespace {

using hudtest::AnyPixel;
using hudtest::Same;
using hudtest::Show;

using Bytes = std::vector<std::uint8_t>;

// Checks the two steps by which the HUD gets its canvas: HudLayout_Scale takes the smaller of the
// ui scale and height / cockpit height, then HudLayout_LogicalWidth divides the window's width by
// that scale and rounds to a whole number. For 800 x 600 that is 600 / 767 = 0.78227, and 800 /
// 0.78227 = 1022.66, hence 1023.
TEST(HudLayoutTest, ScaleAndLogicalWidth) {
    struct Case {
        const char* name;
        float width;
        float height;
        int cockpit_width;
        int cockpit_height;
        float ui_scale;
        float scale;
        std::uint16_t logical_width;
    };
    // The rows pin down the edges of the rule. With a cockpit height of 0 the fit plays no part
    // and the ui scale stands. At height 0 the scale is 0, so the width must be passed through
    // instead of divided. In the capped row 1536 / 767 is just over 2, so 1.5 wins and 2048 / 1.5
    // = 1365.3 gives 1365.
    const std::vector<Case> cases = {
        {"800 x 600 with the cockpit", 800, 600, 194, 767, 1.0f, 600.0f / 767.0f, 1023},
        {"1024 x 768 without a cockpit", 1024, 768, 0, 0, 1.0f, 1.0f, 1024},
        {"the ui scale caps it", 2048, 1536, 194, 767, 1.5f, 1.5f, 1365},
        {"a narrow window", 1000, 2000, 194, 767, 4.0f, 2000.0f / 767.0f, 384},  // 383.5 rounds away
        {"zero height: the width itself", 1024, 0, 194, 767, 1.0f, 0.0f, 1024},
        {"a NaN ui scale loses to the window's fit", 1024, 768, 194, 767, std::numeric_limits<float>::quiet_NaN(),
         768.0f / 767.0f, 1023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float s = game::HudLayout_Scale(c.width, c.height, c.cockpit_width, c.cockpit_height, c.ui_scale);
        EXPECT_FLOAT_EQ(s, c.scale);
        EXPECT_EQ(game::HudLayout_LogicalWidth(c.width, s), c.logical_width);
    }
    // A literal number backs up the table, whose expected scale repeats the division that the code
    // under test makes.
    EXPECT_NEAR(game::HudLayout_Scale(800, 600, 194, 767, 1.0f), 0.78227f, 1e-5f);
    // A tiny positive scale saturates at 32 bits before the 16-bit wrap instead of overflowing.
    EXPECT_EQ(game::HudLayout_LogicalWidth(1024, 1e-30f), static_cast<std::uint16_t>(0xFFFF));
    // A width beyond 16 bits wraps and is not clamped: 1000000 - 15 x 65536 leaves 16960.
    EXPECT_EQ(game::HudLayout_LogicalWidth(1e6f, 1.0f), static_cast<std::uint16_t>(1000000 & 0xFFFF));
}

// Steps the blink clock by hand. RadarBlink_Step returns true when it toggles, which takes 250 ms
// or more since last_toggle_ms, and a toggle flips the phase and takes over the static flag it is
// given. The second engine starts as a copy of the first, so comparing the two shows how many
// random numbers a step has used up.
TEST(RadarBlinkTest, TogglesEvery250MsAcrossTheWrap) {
    game::RadarBlinkState state;
    std::mt19937 engine(game::kHudRandomSeed);
    std::mt19937 copy = engine;
    // A fresh state counts from 0, so 249 is still too early, even with static switched on.
    EXPECT_FALSE(game::RadarBlink_Step(state, 249, true, engine));
    EXPECT_TRUE(game::RadarBlink_Step(state, 250, false, engine));
    EXPECT_EQ(state.phase, 1);
    EXPECT_FALSE(state.static_on);
    EXPECT_EQ(engine, copy) << "no draw while static is off";

    // The elapsed time has to be an unsigned 32-bit difference: 0xEA - 0xFFFFFFF0 wraps to 234 +
    // 16 = 250. A plain comparison of the two times would see the clock run backwards and stop
    // blinking.
    state.last_toggle_ms = 0xFFFFFFF0u;  // 16 ms before the 32-bit clock wraps
    EXPECT_FALSE(game::RadarBlink_Step(state, 0xFFFFFFFFu, true, engine));
    EXPECT_FALSE(game::RadarBlink_Step(state, 0x000000E9u, true, engine));  // 249 across the wrap
    EXPECT_TRUE(game::RadarBlink_Step(state, 0x000000EAu, true, engine));   // 250 across the wrap
    EXPECT_EQ(state.phase, 0);
    EXPECT_TRUE(state.static_on);
    // This draw also advances the copy, so it must come before the comparison below, which then
    // proves that the step drew exactly once and the steps without a toggle drew nothing.
    EXPECT_EQ(state.static_frame, game::Random_UniformBelow(copy, 10));
    EXPECT_EQ(engine, copy) << "one draw per toggle with static on";
}

// A blip sits at the centre plus the distance to the player divided by 32, rounded up. Rounding
// goes toward positive infinity on both sides, so 31.5 px east already moves a full pixel, while
// 33 px west moves one pixel and not two.
TEST(RadarGeometryTest, BlipRounding) {
    struct Case {
        float centre;
        float object;
        float player;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {927.0f, 3200.0f, 0.0f, 1027},     // 3200 px east: 100 right of the centre
        {927.0f, 31.5f, 0.0f, 928},        // ceil(31.5) = 32: ceil(cx + 1)
        {927.5f, 31.5f, 0.0f, 929},        // ceil(927.5 + 1)
        {927.0f, -33.0f, 0.0f, 926},       // -33 / 32 = -1.03: ceil gives cx - 1
        {927.0f, 100.0f, 100.0f, 927},     // on the player
        {82.0f, -1e30f, 1e30f, std::numeric_limits<std::int64_t>::min() / 32 + 82},
    };
    for (const Case& c : cases) {
        const std::int64_t got = game::Radar_BlipCoordinate(c.centre, c.object, c.player);
        // The distance here is -2e30, far outside 64-bit range. The exact result is left open and
        // only bounded: what matters is that the blip stays far to the left and does not flip over
        // to the other side or land inside the radar.
        if (c.object == -1e30f) {
            EXPECT_LT(got, -1000000) << "far off stays far off";
        } else {
            EXPECT_EQ(got, c.expected) << c.centre << " " << c.object << " " << c.player;
        }
    }
    // Marks where the half size steps up: from 1 to 2 between 89 and 90, and from 2 to 3 between
    // 199 and 200. A 100 px stellar thus reaches 2 px each way, which is the box 48..52 used for
    // the circle below.
    const std::vector<std::pair<int, int>> halves = {{32, 1}, {89, 1}, {90, 2}, {100, 2}, {199, 2}, {200, 3}};
    for (const auto& [width, half] : halves) {
        EXPECT_EQ(game::Radar_StellarHalfSize(width), half) << width;
    }
}

// Gathers the points of a circle in a set, so the tests depend neither on the order in which
// HudCircle_ForEachPoint visits them nor on whether it visits one twice.
std::set<std::pair<std::int64_t, std::int64_t>> CirclePoints(const game::HudBox& box) {
    std::set<std::pair<std::int64_t, std::int64_t>> points;
    game::HudCircle_ForEachPoint(box, [&](std::int64_t x, std::int64_t y) { points.insert({x, y}); });
    return points;
}

// The circle's radius is half the box's width and its centre is the rounded-up middle of the box.
// Points on the right and bottom edges belong to it, unlike the exclusive edges of the outline
// strips, so a box of 48..52 has points at both 48 and 52.
TEST(RadarGeometryTest, CirclePointsAndClipping) {
    using Points = std::set<std::pair<std::int64_t, std::int64_t>>;
    // A 100 px stellar at (50, 50): the box 48..52, radius 2 about ((48 + 52 + 1) / 2, ...) = (50, 50).
    EXPECT_EQ(CirclePoints({48, 48, 52, 52}), (Points{{52, 50}, {48, 50}, {50, 52}, {50, 48}, {52, 51}, {48, 51},
                                                      {52, 49}, {48, 49}, {51, 52}, {49, 52}, {51, 48}, {49, 48}}));
    // Radius 1 in the box 50..52: the centre rounds up to (51, 51).
    EXPECT_EQ(CirclePoints({50, 50, 52, 52}), (Points{{52, 51}, {50, 51}, {51, 52}, {51, 50}}));
    // At the radar's top edge the box is cut to 12..14: the circle keeps its radius 2 from the width
    // but loses the points above and below the cut box.
    const game::HudBox radar{840, 12, 1014, 152};
    // The centre moves with the cut: (12 + 14 + 1) / 2 = 13 instead of 12. With radius 2 the top
    // and bottom rows would fall on 11 and 15, both outside the cut box, so just the side points
    // at 898 and 902 on rows 12 to 14 remain.
    const game::HudBox cut = game::HudBox_Intersect({898, 10, 902, 14}, radar);
    EXPECT_EQ(cut, (game::HudBox{898, 12, 902, 14}));
    EXPECT_EQ(CirclePoints(cut), (Points{{902, 13}, {898, 13}, {902, 14}, {898, 14}, {902, 12}, {898, 12}}));
    // This box starts at 1020, right of the radar's edge at 1014. Nothing overlaps, and the result
    // has to say so through Empty, since its left edge would otherwise lie past its right one.
    EXPECT_TRUE(game::HudBox_Intersect({1020, 50, 1024, 54}, radar).Empty());
}

// The outline is four strips, one pixel thick, laid inside the box: top, bottom, left, right.
// Right and bottom are exclusive, so for 10..13 x 20..23 the right strip sits at 12 and the bottom
// one at 22. The corners are covered twice.
TEST(RadarGeometryTest, OutlineStrips) {
    const std::array<SDL_FRect, 4> strips = game::HudBox_OutlineStrips({10, 20, 13, 23});
    const std::array<std::array<float, 4>, 4> expected = {
        {{10, 20, 3, 1}, {10, 22, 3, 1}, {10, 20, 1, 3}, {12, 20, 1, 3}}};
    for (std::size_t k = 0; k < 4; ++k) {
        // SDL_FRect is a plain C struct without a comparison operator, so its four numbers are
        // compared as an array.
        EXPECT_EQ((std::array<float, 4>{strips[k].x, strips[k].y, strips[k].w, strips[k].h}), expected[k]) << k;
    }
}

// The arrow appears once x * x + y * y passes 7000000, about 2646 px from the origin. It has three
// lines: the shaft, from 25 to 50 px out from the radar's centre in the direction of home, and two
// barbs that start at its tip.
TEST(RadarGeometryTest, HomeArrowPointsBackToTheCentre) {
    EXPECT_TRUE(game::Radar_PlayerFarOut(2000.0f, 2000.0f));  // 8000000 > 7000000
    EXPECT_FALSE(game::Radar_PlayerFarOut(1800.0f, 1900.0f));  // 6850000
    // From (2000, 2000) the centre lies up and left: 315 degrees.
    const auto lines = game::Radar_HomeArrow(927.0f, 82.0f, 2000.0f, 2000.0f);
    // The direction is diagonal, so each axis gets sqrt(0.5) of the length, and the end points are
    // rounded up to whole pixels just as blips are.
    EXPECT_EQ(lines[0].x1, std::ceil(927.0f - 25.0f * std::sqrt(0.5f)));
    EXPECT_EQ(lines[0].y1, std::ceil(82.0f - 25.0f * std::sqrt(0.5f)));
    EXPECT_EQ(lines[0].x2, 892.0f);  // ceil(927 - 35.36)
    EXPECT_EQ(lines[0].y2, 47.0f);
    for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_EQ(lines[k].x1, lines[0].x2);
        EXPECT_EQ(lines[k].y1, lines[0].y2);
        // The barbs point back toward the centre of the radar, 6 px long.
        EXPECT_NEAR(std::hypot(lines[k].x2 - lines[k].x1, lines[k].y2 - lines[k].y1), 6.0f, 1.5f);
        // The tip lies up and left of the centre, so moving back toward the centre makes x + y
        // larger. The length above has a tolerance of 1.5 because both ends of a barb sit on whole
        // pixels.
        EXPECT_GT(lines[k].x2 + lines[k].y2, lines[0].x2 + lines[0].y2);
    }
    // Due east of the centre the arrow points west (270 degrees).
    const auto west = game::Radar_HomeArrow(100.0f, 100.0f, 5000.0f, 0.0f);
    // The tip is exactly 50 px left of 100. The height must stay at 100 as well: a tiny positive
    // remainder from the sine or cosine, if it survived to the rounding up, would give 101.
    EXPECT_EQ(west[0].x2, 50.0f);
    EXPECT_EQ(west[0].y2, 100.0f);
}

// The share is held between 0% and 100% and rounded to the nearest whole number, with halves going
// up: 0.5 of 100 reads 1%, and 2 of 3 reads 67%. A maximum of 0 reads as full, which avoids a
// division by zero.
TEST(HudTextTest, Percent) {
    const std::vector<std::tuple<double, double, std::string>> cases = {
        {100, 100, "100%"}, {150, 100, "100%"}, {0, 100, "0%"},   {-5, 100, "0%"},
        {50, 100, "50%"},   {0.5, 100, "1%"},   {99.4, 100, "99%"}, {2, 3, "67%"}, {5, 0, "100%"}};
    for (const auto& [value, maximum, text] : cases) {
        EXPECT_EQ(game::HudText_Percent(value, maximum), text) << value << "/" << maximum;
    }
}

// Checks the order in which HUD texts are looked up. An empty text counts as missing at each
// stage, so the built-in wording shows instead of a blank.
TEST(HudTextTest, EntriesAndTheirFallbacks) {
    testkit::StringArchive strings;
    strings.List(2002, {{342, "Nav Off"}, {343, ""}})
        .List(4003, {{1, "listed one"}, {2, "listed two"}, {3, ""}})
        .List(4002, {{1, "listed ship"}})
        .List(4100, {{2, "plain entry"}})
        .String(9401, "string two")
        .String(9202, "");
    strings.Open();
    EXPECT_EQ(game::HudText_Lookup({342, "Nav System Off"}), "Nav Off");
    EXPECT_EQ(game::HudText_Lookup({343, "Stellar Navigation"}), "Stellar Navigation");  // empty entry
    EXPECT_EQ(game::HudText_Lookup({344, "No Destination"}), "No Destination");          // past the list
    // Lists 4003 and 4002 have single strings that are tried first, numbered from 9400 and 9200
    // for index 1. Index 2 of 4003 therefore asks for 9401, and index 3 of 4002 asks for 9202.
    // When that string is missing or empty the list's own entry is next, then the caller's
    // fallback.
    const std::vector<std::tuple<std::int16_t, std::uint16_t, std::string>> cases = {
        {4003, 1, "listed one"},   // no 'STR ' 9400: the list's entry
        {4003, 2, "string two"},   // 'STR ' 9401 wins over the list
        {4003, 3, "fallback"},     // empty everywhere
        {4002, 1, "listed ship"},  //
        {4002, 3, "fallback"},     // 'STR ' 9202 exists but is empty
        {4100, 2, "plain entry"},  // any other list: its entry alone
        {4100, 1, "fallback"},     //
        {4100, 0, "fallback"},     // index 0 names nothing
    };
    for (const auto& [list, index, text] : cases) {
        EXPECT_EQ(game::HudText_ListEntryOr(list, index, "fallback"), text) << list << " " << index;
    }
}

// The interface archive of the HUD tests: the layout 128 (and 140, and 141 with a missing
// cockpit, and 142 with an undecodable one), the cockpit PICT 7200 of 194 x 767 in one colour,
// the x2 badge, a colour style and the ten static patterns.
constexpr SDL_Color kCockpit{20, 30, 60, 255};
// These are the layout's packed colours split into bytes, 0x004080FF becoming 0x40, 0x80, 0xFF.
// They must match what Layout writes, because the readbacks compare exactly. Each layer has a
// colour of its own, so a single pixel tells which layer was drawn last there.
constexpr SDL_Color kShield{0x40, 0x80, 0xFF, 255};
constexpr SDL_Color kRadarBright{255, 255, 255, 255};
constexpr SDL_Color kStatic{200, 0, 200, 255};
constexpr SDL_Color kPortrait{230, 20, 20, 255};

// Switches for what Archive leaves out or damages. The broken badge takes effect only while
// x2_badge is also true, as a badge that is absent has no bytes to spoil.
struct ArchiveOptions {
    bool x2_badge = true;
    bool x2_badge_broken = false;
    bool static_patterns = true;
};

// Builds an interface record that differs only in its cockpit picture. Rectangles are given as
// top, left, bottom, right, relative to the panel. The 194 px panel is docked at the right of the
// 1024 canvas and so starts at 830, which puts the radar's 10..184 at 840..1014 in the window.
Bytes Layout(std::uint16_t pict) {
    kit::InterfaceLayoutWriter layout;
    layout.TextColours(0x00E0F0FF, 0x0060A0D0)
        .Radar({12, 10, 152, 184}, 0x00FFFFFF, 0x0080C080)
        .ShieldGauge({164, 60, 172, 184}, 0x004080FF)
        .ArmorGauge({192, 60, 200, 184}, 0x00C0C0C0)
        .FuelGauge({220, 60, 228, 184}, 0x00F0C040, 0x00806020)
        .TargetPanel({400, 10, 520, 184})
        .StatusFont("Geneva", 9)
        .BackgroundPict(pict);
    return layout.Build();
}

// Besides the layouts named above, 143 is 100 zero bytes, too short to be a layout. Number 150 is
// never added, although a government in the fixture points to it, so tests can tell a bad record
// from an absent one.
Bytes Archive(const ArchiveOptions& options) {
    kit::QarnWriter core;
    core.Add(kit::InterfaceLayoutWriter::Type(), 128, Layout(7200))
        .Add(kit::InterfaceLayoutWriter::Type(), 140, Layout(7200))
        .Add(kit::InterfaceLayoutWriter::Type(), 141, Layout(9999))
        .Add(kit::InterfaceLayoutWriter::Type(), 142, Layout(9998))
        .Add(kit::InterfaceLayoutWriter::Type(), 143, Bytes(100, 0));
    Bytes rgb;
    for (int i = 0; i < 194 * 767; ++i) {
        rgb.insert(rgb.end(), {kCockpit.r, kCockpit.g, kCockpit.b});
    }
    // The picture is 4 x 2, the same 2:1 shape as the 128 x 64 area it is stretched to. It is
    // stored as 3007, which a ship class reaches with pict3000_index 7.
    Bytes portrait;
    for (int i = 0; i < 4 * 2; ++i) {
        portrait.insert(portrait.end(), {kPortrait.r, kPortrait.g, kPortrait.b});
    }
    core.Add(game::kPictResourceType, 3007, kit::Pict_WriteSimple(kit::PictBits_Direct32(4, 2, portrait)));
    core.Add(game::kPictResourceType, 7200, kit::Pict_WriteSimple(kit::PictBits_Direct32(194, 767, rgb)))
        .Add(game::kPictResourceType, 9998, Bytes(40, 0x11));
    if (options.x2_badge) {
        // Ten zero bytes are found but cannot be decoded, which logs a different line from a badge
        // that is not there at all.
        core.Add(game::kCicnResourceType, game::kHudX2IndicatorCicn,
                 options.x2_badge_broken ? Bytes(10, 0) : kit::CicnWriter::Sized(16, 8, 1).Build());
    }
    game::ColrStyle style;
    // These end up as the packed overlay colours: 60, 120, 170 is 0x3C78AA, and 120, 220, 120 is
    // 0x78DC78.
    style.map_colour = {60, 120, 170};
    style.hud_highlight = {120, 220, 120};
    core.Add(game::kColrResourceType, 128, kit::ColrWriter::Build(style));
    if (options.static_patterns) {
        for (int k = 0; k < 10; ++k) {
            if (k == 4) continue;  // one frame missing
            kit::PpatWriter pattern = kit::PpatWriter::Sized(8, 8, 8);
            // A single colour with all 64 indexes at 0 makes the whole tile uniform, so a readback
            // gives the same answer wherever the tiling starts and whichever frame was picked.
            pattern.colors = {kit::ColorEntry_FromRgb8(0, kStatic.r, kStatic.g, kStatic.b)};
            pattern.indexes.assign(64, 0);
            core.Add(game::kPpatResourceType, static_cast<std::int16_t>(128 + k), pattern.Build());
        }
    }
    return core.Build();
}

// Fixture with a headless window, a small scenario and a clock the test moves by hand. A test
// opens an archive, installs the HUD from it, sets game state, clears the window, draws and reads
// pixels back. The builder takes resource numbers from 128, while the game state uses indexes from
// 0, so government 134 is index 6 and ship 129 is class 1.
class HudRendererTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        testkit::TablesBuilder tables;
        game::ShipClass& ship = tables.Ship(128);
        ship.government = -1;
        ship.defence_government = -1;
        // Each government stands for one outcome of the interface choice: a good layout, -1, a
        // number below 128, a missing cockpit, a cockpit that cannot be decoded, a record too
        // short, and a record that does not exist.
        tables.Government(128).interface_id = 140;
        tables.Government(129).interface_id = -1;
        tables.Government(130).interface_id = 100;
        tables.Government(131).interface_id = 141;
        tables.Government(132).interface_id = 142;
        tables.Government(133).interface_id = 143;
        tables.Government(134).interface_id = 150;
        // System 130 is index 2, the same as the player's current system below.
        tables.System(130);
        game::Outfit& relations = tables.Outfit(150);
        // Outfit 150 drives the radar's colours by relations and 151 the larger blips for heavy
        // ships. They do nothing until a test raises their count in outfit_counts, at 150 - 128 =
        // 22 and 23.
        relations.effect_kind_1 = 14;
        tables.Outfit(151).effect_kind_1 = 13;
        tables.Ship(129).mass = 150;
        game_->scenario = tables.Take();
        game_->player->in_use = true;
        game_->player->ship_class_id = 0;
        game_->player->current_system_id = 2;
        // One entry per system, so that the player's system index 2 is within range.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        // The lambda reads the member at each call, so changing ticks moves the HUD's clock at
        // once and no test has to wait.
        platform->seams.game_ticks = [this] { return ticks; };
    }

    void TearDown() override {
        // The HUD goes first because it holds textures and fonts that depend on the platform,
        // which the base class takes down next.
        hud.reset();
        HeadlessPlatformTest::TearDown();
    }

    // The archive has to be on disk and the root set before the database opens, and Install must
    // come after that, since it reads its records from the database.
    void Open(const ArchiveOptions& options = {}) {
        install.WriteCore(Archive(options));
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    // Changes the class at index 0, which is the player's. Nothing happens on screen until Install
    // runs again, because the interface is chosen there.
    void UseGovernment(std::int16_t government, std::int16_t defence) {
        game::ShipClass& ship = game_->scenario.ship_classes[0];
        ship.government = government;
        ship.defence_government = defence;
    }

    // Draw paints over what is already in the window and leaves the area beside the panel alone.
    // Clearing before each draw keeps pixels of an earlier draw from passing for new ones.
    void ClearTo(SDL_Color color) {
        SDL_SetRenderDrawColor(platform->Renderer(), color.r, color.g, color.b, 255);
        SDL_RenderClear(platform->Renderer());
    }

    game::GameState& game() { return *game_; }

    testkit::TempInstallRoot install;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    std::unique_ptr<game::HudRenderer> hud = std::make_unique<game::HudRenderer>();
    // Starting at 1000 means the first draw is already more than 250 ms past the blink clock's
    // zero, so it toggles and leaves the phase at 1.
    std::uint64_t ticks = 1000;
};



TEST_F(HudRendererTest, InterfaceIdFromTheClassGovernment) {
    Open();
    struct Case {
        const char* name;
        std::int16_t government;
        std::int16_t defence;
        std::string line;
    };
    // The second government is consulted only when the first is -1. In the last three rows it is
    // 0, which would give 140 (0x8c), yet the result is 128 (0x80): a first government with no
    // usable interface falls back to the default and not to the second one.
    const std::vector<Case> cases = {
        {"interface government", 0, 2, "[INFO] HUD: installed interface 0x8c (cockpit PICT 0x1c20, 194x767)"},
        {"the government when the interface one is -1", -1, 0,
         "[INFO] HUD: installed interface 0x8c (cockpit PICT 0x1c20, 194x767)"},
        {"interface id -1", 1, 0, "[INFO] HUD: installed interface 0x80 (cockpit PICT 0x1c20, 194x767)"},
        {"interface id below 128", 2, 0, "[INFO] HUD: installed interface 0x80 (cockpit PICT 0x1c20, 194x767)"},
        {"no government", 40, 0, "[INFO] HUD: installed interface 0x80 (cockpit PICT 0x1c20, 194x767)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseGovernment(c.government, c.defence);
        // A new capture for each row, so a line logged by an earlier row cannot satisfy this one.
        testkit::LogCapture log;
        EXPECT_TRUE(hud->Install(*platform, game()));
        EXPECT_TRUE(log.Contains(c.line));
    }
    game().player->ship_class_id = 300;  // no class at all
    EXPECT_TRUE(hud->Install(*platform, game()));
    EXPECT_EQ(hud->InterfaceId(), 128);
    // The colour style sets the overlay's outline and highlight.
    EXPECT_EQ(hud->OverlayOutlineColor(), 0x3C78AAu);
    EXPECT_EQ(hud->OverlayHighlightColor(), 0x78DC78u);
    EXPECT_TRUE(hud->HasX2Indicator());
}

TEST_F(HudRendererTest, InstallFallbacksAndTheirLines) {
    Open();
    // Starts from a good install, to give the failures below an id and a cockpit that they could
    // wrongly overwrite.
    UseGovernment(0, -1);
    ASSERT_TRUE(hud->Install(*platform, game()));
    EXPECT_EQ(hud->InterfaceId(), 140);

    // No layout: a Warn line, nothing drawn, the earlier id and cockpit kept.
    for (const std::int16_t government : {6, 5}) {  // 'ïntf' 150 missing, 143 too short
        testkit::LogCapture log;
        UseGovernment(government, -1);
        EXPECT_FALSE(hud->Install(*platform, game()));
        const std::string id = government == 6 ? "0x96" : "0x8f";
        EXPECT_TRUE(log.Contains("[WARN] HUD: no interface layout " + id + "; falling back to flat HUD"));
        // After a failure Installed is the value to ask: the id and the cockpit width still
        // describe the earlier interface, 140 and 194, although nothing is drawn.
        EXPECT_FALSE(hud->Installed());
        EXPECT_EQ(hud->InterfaceId(), 140);
        EXPECT_EQ(hud->CockpitWidth(), 194);
    }
    ClearTo({1, 2, 3, 255});
    hud->Draw(*platform, game(), false);
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 900, 300), {1, 2, 3, 255}));

    struct Case {
        std::int16_t government;
        std::string line;
    };
    // A cockpit that is missing or undecodable does not fail the install. The layout is used with
    // a cockpit size of 0 x 0, replacing the 194 kept until now. The two differ in the severity of
    // their line, as Info is for absent and Warn for damaged data.
    const std::vector<Case> cases = {
        {3, "[INFO] HUD: cockpit PICT 0x270f not found; flat HUD bars"},
        {4, "[WARN] HUD: cockpit PICT 0x270e could not be decoded"},
    };
    for (const Case& c : cases) {
        testkit::LogCapture log;
        UseGovernment(c.government, -1);
        EXPECT_TRUE(hud->Install(*platform, game()));
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_EQ(hud->CockpitWidth(), 0);
        EXPECT_EQ(hud->CockpitHeight(), 0);
        EXPECT_TRUE(log.Contains("[INFO] HUD: installed interface " + std::string(c.government == 3 ? "0x8d" : "0x8e") +
                                 " (cockpit PICT " + (c.government == 3 ? "0x270f" : "0x270e") + ", 0x0)"));
    }
}

// The badge is optional: Install succeeds without it and HasX2Indicator reports false, whether the
// icon is absent or unreadable. The second half switches to another install root and opens the
// database again to get the damaged icon.
TEST_F(HudRendererTest, MissingAndBrokenX2Badge) {
    {
        testkit::LogCapture log;
        Open({.x2_badge = false});
        EXPECT_TRUE(hud->Install(*platform, game()));
        EXPECT_TRUE(log.Contains("[INFO] HUD: x2 indicator cicn 20000 not found"));
        EXPECT_FALSE(hud->HasX2Indicator());
    }
    testkit::TempInstallRoot other;
    other.WriteCore(Archive({.x2_badge_broken = true}));
    other.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();
    testkit::LogCapture log;
    EXPECT_TRUE(hud->Install(*platform, game()));
    EXPECT_TRUE(log.Contains("[WARN] HUD: x2 indicator cicn 20000 could not be decoded"));
    EXPECT_FALSE(hud->HasX2Indicator());
}

// The ui scale of 1 is below 768 / 767 and so wins, which makes one canvas pixel one window pixel.
// That is why the edges can be checked to the exact column: 951 is the last filled one, 952 shows
// the cockpit, and the panel begins at 830.
TEST_F(HudRendererTest, HalfShieldGaugeAndTheCockpitBehindIt) {
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    game().player_stats_valid = true;
    game().max_shield = 100.0f;
    game().player->shield = 50.0f;
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    // The shield gauge (60..184 on the panel, 164..172 high) starts at 890 on a 1024 canvas and is
    // filled for floor(124 x 0.5) = 62 pixels.
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    EXPECT_TRUE(Same(frame.At(890, 168), kShield)) << Show(frame.At(890, 168));
    EXPECT_TRUE(Same(frame.At(951, 168), kShield)) << Show(frame.At(951, 168));
    EXPECT_TRUE(Same(frame.At(952, 168), kCockpit)) << Show(frame.At(952, 168));
    EXPECT_TRUE(Same(frame.At(830, 700), kCockpit));
    EXPECT_TRUE(Same(frame.At(829, 700), {0, 0, 0, 255}));
    // Stats not yet computed: every gauge full whatever the ship holds.
    game().player_stats_valid = false;
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    // Column 1013 is the last of the gauge's 124, so it has the shield colour only when the gauge
    // is full.
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 1013, 168), kShield));
}

TEST_F(HudRendererTest, CockpitAt829For800By600) {
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    // Lifts the window's minimum size first, as it could otherwise keep the window from shrinking
    // to 800 x 600.
    SDL_SetWindowMinimumSize(platform->Window(), 0, 0);
    ASSERT_TRUE(testkit::ResizeWindow(*platform, 800, 600));
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    // Stays at -1 if the row holds no cockpit pixel, which then fails the lower bound below.
    int first = -1;
    for (int x = 0; x < frame.width; ++x) {
        if (Same(frame.At(x, 500), kCockpit)) {
            first = x;
            break;
        }
    }
    // Logical 829 at the scale 600 / 767.
    const float s = 600.0f / 767.0f;
    // The logical canvas is 1023 wide, so the panel starts at 1023 - 194 = 829. Times 600 / 767
    // that is 648.5, which falls between pixels, so either 648 or 649 is accepted.
    EXPECT_GE(first, static_cast<int>(std::floor(829.0f * s)));
    EXPECT_LE(first, static_cast<int>(std::ceil(829.0f * s)));
    // It runs to the right edge (the canvas is 1022.7 logical pixels wide, so its last sliver is cut).
    EXPECT_TRUE(Same(frame.At(798, 500), kCockpit)) << Show(frame.At(798, 500));
}

// The relations outfit changes two things at once: the player's point turns from the radar's
// bright colour to cyan, and the radar gets a black background where the cockpit showed through
// before.
TEST_F(HudRendererTest, PlayerPointByRelationsOutfit) {
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    // The radar is 840..1014 x 12..152 on a 1024 canvas: its centre is (927, 82).
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 927, 82), kRadarBright));
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 900, 60), kCockpit));

    game().outfit_counts[150 - 128] = 1;
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 927, 82), {0, 255, 255, 255}));
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 900, 60), {0, 0, 0, 255})) << "black background";
}

TEST_F(HudRendererTest, StaticHidesEverythingButNotWhenLanded) {
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    game().radar_static = true;
    // Draw until the static frame is one that exists (frame 4 is missing).
    for (int k = 0; k < 20 && (hud->RadarBlink().static_frame == 4 || !hud->RadarBlink().static_on); ++k) {
        ticks += 250;
        ClearTo({0, 0, 0, 255});
        testkit::LogCapture log;
        hud->Draw(*platform, game(), false);
    }
    ASSERT_TRUE(hud->StaticTexturesLoaded());
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 927, 82), kStatic));
    // A point near the radar's corner shows that the pattern fills the whole box and not just the
    // middle.
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 845, 20), kStatic));

    ClearTo({0, 0, 0, 255});
    // The last argument says the player has landed. The static flag is still set and the clock has
    // not moved, so landing alone is what brings the normal radar back.
    hud->Draw(*platform, game(), true);
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 927, 82), kRadarBright));
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 845, 20), kCockpit));
}

TEST_F(HudRendererTest, StaticPatternsLoadOnceWithTheirLines) {
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    game().radar_static = true;
    testkit::LogCapture log;
    // Each of the four draws toggles the clock with static on. Loading the patterns again on a
    // later draw would log the lines again and push the counts past 1. The missing one is 128 + 4
    // = 132.
    for (int k = 0; k < 4; ++k) {
        ticks += 250;
        hud->Draw(*platform, game(), false);
    }
    EXPECT_EQ(log.Count("[TODO(decomp)] radar static: ppat lookup uses first-match archive order, not the original "
                        "newest-first order (ppat 128 only)"),
              1u);
    EXPECT_EQ(log.Count("[WARN] radar static: ppat 132 is missing"), 1u);
}

TEST_F(HudRendererTest, AnEmptyRadarStopsTheBlinkClock) {
    kit::InterfaceLayoutWriter layout;
    // Top and bottom are both 12, so the radar has no height. Picture 7200 is not in this archive
    // either, which still lets Install succeed.
    layout.Radar({12, 10, 12, 184}, 0x00FFFFFF, 0x0080C080).BackgroundPict(7200);
    kit::QarnWriter core;
    core.Add(kit::InterfaceLayoutWriter::Type(), 128, layout.Build());
    install.WriteCore(core.Build());
    install.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();
    ASSERT_TRUE(hud->Install(*platform, game()));
    hud->Draw(*platform, game(), false);
    // The clock reads 1000, well past 250, so a running blink clock would have toggled to phase 1
    // on this draw.
    EXPECT_EQ(hud->RadarBlink().phase, 0);
    EXPECT_EQ(hud->RadarBlink().last_toggle_ms, 0u);
}


TEST_F(HudRendererTest, StatusLineUntilItsExpiry) {
    testkit::FontSandbox fonts;
    // Sends every font request to one known file, so the text does not depend on the fonts
    // installed on the machine.
    fonts.ResolveAllTo(testkit::kDejaVuSansPath);
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    game().status_message_active = true;
    game().status_message_text = "Welcome aboard";
    game().status_message_color = {255, 200, 40};
    const SDL_Color yellow{255, 200, 40, 255};
    struct Case {
        const char* name;
        std::uint64_t expiry;
        bool drawn;
    };
    // The time is 1000 throughout. The line shows while the time is below its expiry, so 1001
    // still draws and 1000 does not, and 0 means it never expires. The active flag stays true in
    // all rows, so the drawing itself has to check the time.
    const std::vector<Case> cases = {
        {"no expiry stays", 0, true},
        {"before its expiry", 1001, true},
        {"at its expiry, not yet cleared", 1000, false},
        {"past its expiry", 400, false},
    };
    for (const Case& c : cases) {
        game().status_message_expiry_ms = c.expiry;
        ClearTo({0, 0, 0, 255});
        hud->Draw(*platform, game(), false);
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        // Baseline 768 - 19 = 749, from x 25.
        EXPECT_EQ(AnyPixel(frame, 25, 735, 200, 753, yellow), c.drawn) << c.name;
        // Nothing may spill into the margin left of the text, or below its lowest strokes in the
        // check that follows.
        EXPECT_FALSE(AnyPixel(frame, 0, 0, 24, 768, yellow)) << c.name;
        EXPECT_FALSE(AnyPixel(frame, 0, 753, 800, 768, yellow)) << c.name;
    }
    game().status_message_expiry_ms = 0;
    // The flag hides the line on its own, even with an expiry of 0.
    game().status_message_active = false;
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    EXPECT_FALSE(AnyPixel(testkit::ReadWindowFrame(platform->Renderer()), 25, 735, 200, 753, yellow));
    hud.reset();  // closes its fonts while the sandbox still stands
}

TEST_F(HudRendererTest, DisabledPlayerHasNoFuelGaugeAndX2OnlyInFlight) {
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    game().player_stats_valid = true;
    game().fuel_capacity = 400.0f;
    // The solid part stands for 200 of the 400, 250 brought down to a whole hundred. The partial
    // part continues to 250 / 400 = 0.625, and floor(124 x 0.625) = 77 ends it at 890 + 77 = 967.
    game().player->fuel_points = 250.0f;
    const SDL_Color fuel{0xF0, 0xC0, 0x40, 255};
    const SDL_Color partial{0x80, 0x60, 0x20, 255};
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    // 60..184 on the panel is 890..1014: full to 890 + floor(124 x 0.5) = 952, partial 952..967.
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 900, 224), fuel));
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 960, 224), partial));
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 970, 224), kCockpit));

    game().scenario.governments[7].flags_primary = 0x0800;  // a derelict government disables its ships
    // Index 7 is not used by the fixture's interface governments, and this is the ship's own
    // government, not its class's. The installed interface therefore stays as it is, and only the
    // disabled state changes.
    game().player->government_id = 7;
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 900, 224), kCockpit));
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 960, 224), kCockpit));

    // The x2 badge (a 16 x 8 icon of colour 0: white) in the top-left corner, never when landed.
    game().x2_mode_active = true;
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    const SDL_Color badge = testkit::ReadWindowPixel(platform->Renderer(), 2, 2);
    EXPECT_FALSE(Same(badge, {0, 0, 0, 255}));
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), true);
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 2, 2), {0, 0, 0, 255}));
}

// Follows two ships through the radar's rules. An offset of 320 px becomes 320 / 32 = 10 radar
// pixels, which puts the ships at 937 and 917. Pixel (936, 81), up and left of the first, tells a
// box from a single point.
TEST_F(HudRendererTest, ShipBlipsByMassCloakAndTarget) {
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    const SDL_Color dim{0x80, 0xC0, 0x80, 255};
    // A heavy ship 320 px east (10 right of the centre at 927, 82) and a cloaked one 320 px west.
    game::Ship& heavy = game().ships[3];
    heavy.in_use = true;
    heavy.ship_instance_id = 3;
    heavy.ship_class_id = 1;
    heavy.current_system_id = game().player->current_system_id;
    heavy.pos_x = 320.0f;
    game::Ship& cloaked = game().ships[4];
    // Copies the finished heavy ship, so in_use and the system carry over, and then changes only
    // what sets this one apart. The copy has to come before those changes, or it would overwrite
    // them.
    cloaked = heavy;
    cloaked.ship_instance_id = 4;
    cloaked.ship_class_id = 0;
    cloaked.pos_x = -320.0f;
    cloaked.cloak_level = 32.0f;
    // Draws without moving the clock, so the blink phase stays the same from call to call until
    // the test adds to ticks.
    const auto draw = [&] {
        ClearTo({0, 0, 0, 255});
        hud->Draw(*platform, game(), false);
        return testkit::ReadWindowFrame(platform->Renderer());
    };

    testkit::WindowFrame frame = draw();
    EXPECT_TRUE(Same(frame.At(937, 82), dim));
    EXPECT_FALSE(Same(frame.At(936, 81), dim)) << "a point without the mass outfit";
    EXPECT_FALSE(Same(frame.At(917, 82), dim)) << "cloaked";

    game().outfit_counts[151 - 128] = 1;
    game().player->cloak_scanner_cache[1] = 1;
    frame = draw();
    EXPECT_TRUE(Same(frame.At(936, 81), dim)) << "a box for a class of mass 100 or more";
    EXPECT_TRUE(Same(frame.At(917, 82), dim)) << "the second scanner shows cloaked ships";
    EXPECT_FALSE(Same(frame.At(916, 81), dim)) << "a light class stays a point";

    // The target blinks in the bright colour while the phase is 1.
    game().player->primary_target_ship_slot = 3;
    ASSERT_EQ(hud->RadarBlink().phase, 1);
    frame = draw();
    EXPECT_TRUE(Same(frame.At(936, 81), kRadarBright));
    // One more toggle takes the phase to 0, and the target falls back to the dim colour of other
    // ships.
    ticks += 250;
    frame = draw();
    EXPECT_EQ(hud->RadarBlink().phase, 0);
    EXPECT_TRUE(Same(frame.At(936, 81), dim));
}

// Pixels in the rectangle that differ from the cockpit's colour.
int InkIn(const testkit::WindowFrame& frame, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += Same(frame.At(x, y), kCockpit) ? 0 : 1;
        }
    }
    return count;
}

TEST_F(HudRendererTest, TargetPanelNoTargetInkAndPortrait) {
    testkit::FontSandbox fonts;
    fonts.ResolveAllTo(testkit::kDejaVuSansPath);
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    // The target rectangle (10..184 x 400..520 on the panel) lies at 840..1014 on a 1024 canvas.
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    EXPECT_GT(InkIn(frame, 840, 436, 1014, 450), 10);  // "No Target" on baseline 447
    EXPECT_EQ(InkIn(frame, 840, 400, 1014, 430), 0);   // nothing above it
    EXPECT_EQ(InkIn(frame, 840, 455, 1014, 520), 0);   // nor below

    // Index 7 leads to picture 3007. The ship in slot 5 uses class 0, so the panel takes both the
    // name and the picture from here.
    game().scenario.ship_classes[0].pict3000_index = 7;
    game().scenario.ship_classes[0].name = "Lancer";
    game().player->primary_target_ship_slot = 5;
    game().ships[5].in_use = true;
    game().ships[5].ship_class_id = 0;
    ClearTo({0, 0, 0, 255});
    hud->Draw(*platform, game(), false);
    frame = testkit::ReadWindowFrame(platform->Renderer());
    // Stretched to 128 x 64 at ((1014 + 840 + 1) / 2 - 64, (520 + 400 + 1) / 2 - 32) = (863.5, 428.5).
    EXPECT_TRUE(Same(frame.At(864, 429), kPortrait)) << Show(frame.At(864, 429));
    EXPECT_TRUE(Same(frame.At(990, 491), kPortrait)) << Show(frame.At(990, 491));
    EXPECT_FALSE(Same(frame.At(862, 460), kPortrait));
    EXPECT_FALSE(Same(frame.At(993, 460), kPortrait));
    EXPECT_FALSE(Same(frame.At(927, 494), kPortrait));
    EXPECT_GT(InkIn(frame, 840, 402, 1014, 418), 10);  // the class name on baseline 416

    // One entry per class; a missing picture is remembered without a texture and not looked up again.
    ASSERT_EQ(hud->TargetPortraits().size(), 1u);
    EXPECT_NE(hud->TargetPortrait(*platform, game().scenario, 0), nullptr);
    // Class 1 has no picture. The lookup still adds an entry with a null texture, which is how the
    // next call knows the answer, so a null result here does not mean the class was never tried.
    EXPECT_EQ(hud->TargetPortrait(*platform, game().scenario, 1), nullptr);
    ASSERT_EQ(hud->TargetPortraits().size(), 2u);
    EXPECT_EQ(hud->TargetPortraits().at(1).texture, nullptr);
    EXPECT_EQ(hud->TargetPortrait(*platform, game().scenario, 1), nullptr);
    EXPECT_EQ(hud->TargetPortraits().size(), 2u);
    // The font sandbox is a local and ends with this function, before TearDown runs, so the HUD
    // has to release its fonts here.
    hud.reset();
}

// The counter sets how opaque the escort box is: 16 gives half, 32 gives solid black, and 0 draws
// nothing. On white, alpha 127 leaves 255 - 127 = 128, with 1 allowed for rounding in the blend.
TEST_F(HudRendererTest, EscortBoxBlendsAtItsCounter) {
    Open();
    ASSERT_TRUE(hud->Install(*platform, game()));
    game().escort_menu_fade = 16;  // alpha 127: black over white reads 128
    ClearTo({255, 255, 255, 255});
    hud->DrawOverlay(*platform, game());
    testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    const SDL_Color inside = frame.At(100, 260);
    EXPECT_NEAR(inside.r, 128, 1) << Show(inside);
    EXPECT_NEAR(inside.b, 128, 1) << Show(inside);
    // These two points lie just outside the left and right edges of the box and must keep the
    // background.
    EXPECT_TRUE(Same(frame.At(14, 200), {255, 255, 255, 255}));
    EXPECT_TRUE(Same(frame.At(176, 200), {255, 255, 255, 255}));

    game().escort_menu_fade = 0;
    ClearTo({255, 255, 255, 255});
    hud->DrawOverlay(*platform, game());
    EXPECT_TRUE(Same(testkit::ReadWindowPixel(platform->Renderer(), 100, 260), {255, 255, 255, 255}));

    // A UI scale of 2 doubles the box on screen.
    platform->ui_scale = 2.0f;
    game().escort_menu_fade = 32;
    ClearTo({255, 255, 255, 255});
    hud->DrawOverlay(*platform, game());
    frame = testkit::ReadWindowFrame(platform->Renderer());
    EXPECT_TRUE(Same(frame.At(200, 520), {0, 0, 0, 255})) << Show(frame.At(200, 520));
    EXPECT_TRUE(Same(frame.At(28, 400), {255, 255, 255, 255}));
    platform->ui_scale = 1.0f;
}

}  // namespace

