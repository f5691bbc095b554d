// The pure rules of the flight view: its layout, the point queries, a ship's frame set and rotation
// frame, the take-off and landing fade, the cloak's look, the overlay levels and the glow clamp.
#include "view/ship_drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "flight/ship_effects.hpp"
#include "scenario/game_state.hpp"
#include "scenario/ship_class.hpp"
#include "view/spaceflight_view.hpp"

namespace {

// The tests call free functions with plain values and game structs built on the spot, without a
// platform or a renderer. Most walk a table of cases under SCOPED_TRACE, so a failing row names
// its own input. Expected values are literals worked out by hand, not recomputed with the formula
// under test. The float type of this constant keeps the heading arithmetic in single precision,
// like Ship::heading.
constexpr float kPi = std::numbers::pi_v<float>;

// The panel is 194 wide at scale 1 and is taken off the window's width before the flight scale
// divides the rest: 1024 - 194 = 830, and at flight scale 2 that gives 830 / 2 = 415 by 768 / 2 =
// 384.
TEST(FlightViewLayoutTest, PlayFieldLeftOfThePanel) {
    struct Case {
        float width, height, ui_scale, flight_scale;
        std::int32_t play_width, play_height;
        float logical_width, logical_height;
    };
    // The panel's scale is held to height / 767, so a ui scale of 2 still gives 194 at a height of
    // 768, while 1534 / 767 = 2 allows the full 388. In the smallest window the play field is 640
    // - 101 = 539 wide and 400 high, yet the logical size stays the real 600 x 300.
    const std::vector<Case> cases = {
        {1024, 768, 1, 1, 830, 768, 1024, 768},
        {1024, 768, 1, 2, 415, 384, 512, 384},
        {1024, 768, 1, 0, 830, 768, 1024, 768},  // a scale of 0 or less counts as 1
        {1024, 768, 1, -3, 830, 768, 1024, 768},
        {1024, 768, 2, 1, 830, 768, 1024, 768},      // the panel never grows past the window's height
        {1600, 1534, 2, 1, 1212, 1534, 1600, 1534},  // k = 2: a 388 panel
        // Below 640 x 400 the play field is laid out as if the window had that size: the panel is
        // 400 / 767 x 194 = 101.17 -> 101.
        {600, 300, 1, 1, 539, 400, 600, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " ui " << c.ui_scale << " f "
                                        << c.flight_scale);
        const game::FlightViewLayout layout =
            game::Spaceflight_ComputeViewLayoutFor(c.width, c.height, c.ui_scale, c.flight_scale);
        EXPECT_EQ(layout.play_width, c.play_width);
        EXPECT_EQ(layout.play_height, c.play_height);
        EXPECT_FLOAT_EQ(layout.placement.logical_width, c.logical_width);
        EXPECT_FLOAT_EQ(layout.placement.logical_height, c.logical_height);
    }
}

// Ships of class 128 have 20 x 40 frames, class 130 60 x 60; class 129 has no set.
std::optional<game::ShipFrameSize> FrameOf(std::int16_t class_id) {
    // Takes the place of a sprite lookup as the callback handed to Spaceflight_PickShip. An empty
    // result means the ship has no picture and so cannot be picked.
    if (class_id == 128)
        return game::ShipFrameSize{20, 40};
    if (class_id == 130)
        return game::ShipFrameSize{60, 60};
    return std::nullopt;
}

// A click is turned into a world point relative to the player, who sits at the centre of the
// field. The nearest eligible ship whose reach covers that point wins, and -1 means no ship does.
TEST(FlightViewPickTest, NearestShipWithinHalfItsLargerSide) {
    auto game = std::make_unique<game::GameState>();
    game->player->pos_x = 1000.0f;
    game->player->pos_y = -500.0f;
    game->player->current_system_id = 4;
    // Fills in what makes a ship eligible: in use, armor above 0 and the player's system. It
    // returns the ship so that a call can spoil just one of these conditions.
    auto place = [&](std::size_t slot, float x, float y, std::int16_t class_slot) -> game::Ship& {
        game::Ship& ship = game->ships[slot];
        ship.in_use = true;
        ship.armor = 10.0f;
        ship.current_system_id = 4;
        // This is a zero-based class slot, while FrameOf gets the class id, which is 128 higher:
        // slot 0 asks for 128, slot 1 for 129 and slot 2 for 130.
        ship.ship_class_id = class_slot;
        ship.pos_x = x;
        ship.pos_y = y;
        return ship;
    };
    // The click at (415, 384) of an 830 x 768 field is the world point (1000, -500).
    const auto pick = [&](float x, float y) { return game::Spaceflight_PickShip(*game, 830, 768, x, y, FrameOf); };
    place(5, 1020.0f, -500.0f, 0);  // exactly 20 away: half of the larger side 40
    EXPECT_EQ(pick(415.0f, 384.0f), 5);
    // Half a pixel to the left moves the world point to x = 999.5, so the ship is 20.5 away and
    // out of its reach of 20. The limit itself is inclusive.
    EXPECT_EQ(pick(414.5f, 384.0f), -1);
    place(3, 980.0f, -500.0f, 0);  // as far on the other side: the lower slot keeps it
    // Slots 3 and 5 are both exactly 20 away, so the result depends on the tie rule and not on
    // which ship was placed first.
    EXPECT_EQ(pick(415.0f, 384.0f), 3);
    place(2, 1005.0f, -500.0f, 1);                        // nearer, but its class has no set
    place(1, 1001.0f, -500.0f, 0).armor = 0.0f;           // nearer, but destroyed
    place(4, 1002.0f, -500.0f, 0).current_system_id = 7;  // nearer, in another system
    // Each of the three ships just added lies closer than slot 3 and breaks one condition, so a
    // skipped check would return 2, 1 or 4 here.
    EXPECT_EQ(pick(415.0f, 384.0f), 3);
    place(6, 1010.0f, -500.0f, 2);  // a 60 x 60 ship 10 away wins
    EXPECT_EQ(pick(415.0f, 384.0f), 6);
    // Freeing the slot is enough to drop the ship from the search, although its position, armor
    // and class are still set.
    game->ships[6].in_use = false;
    EXPECT_EQ(pick(415.0f, 384.0f), 3);
}

// The hit area is a box around the field's centre with inclusive edges. The small frame gets 16
// more on each side, while the 60 x 60 frame keeps its plain half of 30. The corner at (30, 30) is
// about 42 from the centre and still hits, which a circle of radius 30 would refuse.
TEST(FlightViewPickTest, PlayerShipHitTestWidensSmallFrames) {
    struct Case {
        std::optional<game::ShipFrameSize> frame;
        float x, y;
        bool hit;
    };
    const std::vector<Case> cases = {
        {game::ShipFrameSize{20, 40}, 415.0f + 26.0f, 384.0f, true},  // 10 + 16
        {game::ShipFrameSize{20, 40}, 415.0f + 26.5f, 384.0f, false},
        {game::ShipFrameSize{20, 40}, 415.0f, 384.0f - 36.0f, true},  // 20 + 16
        {game::ShipFrameSize{60, 60}, 415.0f + 30.0f, 384.0f + 30.0f, true},
        {game::ShipFrameSize{60, 60}, 415.0f + 30.5f, 384.0f, false},
        {std::nullopt, 415.0f, 384.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(game::Spaceflight_HitTestPlayer(c.frame, 830, 768, c.x, c.y), c.hit);
    }
}

// The heading becomes a fraction of a turn, is scaled by the frames per set, rounded and wrapped,
// and then the clamped set's offset is added. For -pi / 2 that is three quarters of a turn, 0.75 x
// 36 = 27.
TEST(ShipFrameTest, RotationFrameAndSetClamp) {
    struct Case {
        float heading;
        std::int32_t set, frames_per_set, set_count;
        std::int32_t expected;
    };
    // Just short of a whole turn the product is about 35.94, which rounds to 36 and has to wrap to
    // 0, or it would point into the next set. Set 5 of 2 is clamped to 1, giving 9 + 36 = 45, and
    // set -1 is clamped to 0.
    const std::vector<Case> cases = {
        {0.0f, 0, 36, 1, 0},          {-kPi / 2, 0, 36, 1, 27},       {3 * kPi / 2, 0, 36, 1, 27},
        {kPi, 1, 36, 2, 18 + 36},     {2 * kPi - 0.01f, 0, 36, 1, 0},  // rounds up to a whole turn, which is frame 0
        {-5 * kPi / 2, 0, 36, 1, 27},                                  // more than a turn back
        {kPi / 2, 5, 36, 2, 9 + 36},                                   // a set past the count is the last set
        {kPi / 2, -1, 36, 2, 9},      {kPi / 2, 3, 36, 0, 9},          // a count of 0 counts as one set
        {kPi / 2, 0, 0, 1, 0},                                         // no frames per set: rotation 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " set " << c.set);
        game::Ship ship;
        ship.heading = c.heading;
        EXPECT_EQ(game::Ship_SpriteFrameIndex(ship, c.set, c.frames_per_set, c.set_count), c.expected);
    }
}

// The flags are tried in a fixed order and the first that applies decides. Bank directions -1, 0
// and 1 map to sets 1, 0 and 2, while fold and loop use their own index directly, with a negative
// one giving set 0.
TEST(ShipFrameTest, FrameSetByTheFirstFlag) {
    struct Case {
        const char* name;
        std::int16_t sets;
        std::int16_t flags;
        std::int16_t bank, fold, loop;
        std::int32_t expected;
    };
    // In "banking before fold" both bits are set, and fold alone would give 0, so the 2 proves the
    // order. The one-set row shows that banking cannot select a set that the class does not have.
    const std::vector<Case> cases = {
        {"one set", 1, 0x01, -1, 2, 2, 0},
        {"banking left", 3, 0x01, -1, 2, 2, 1},
        {"banking right", 3, 0x01, 1, 2, 2, 2},
        {"level", 3, 0x01, 0, 2, 2, 0},
        {"banking before fold", 3, 0x03, 1, 0, 0, 2},
        {"fold", 4, 0x02, 1, 3, 1, 3},
        {"fold not started", 4, 0x02, 1, -1, 1, 0},
        {"linked weapon without a bay", 2, 0x04, 1, 1, 1, 0},
        {"loop", 4, 0x08, 1, 1, 2, 2},
        {"loop not started", 4, 0x08, 1, 1, -1, 0},
        {"no flag", 4, 0x10, 1, 1, 1, 0},
    };
    auto game = std::make_unique<game::GameState>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The class and ship are built anew for each row, so fields left alone keep their initial
        // values. That is how the linked weapon row comes to have no bay.
        game::ShipClass ship_class;
        ship_class.sprite_sets = c.sets;
        ship_class.sprite_flags = c.flags;
        game::Ship ship;
        ship.bank_direction = c.bank;
        ship.set_index = c.fold;
        ship.animation_frame = c.loop;
        EXPECT_EQ(game::ShipSprite_SelectFrameSet(*game, ship, ship_class), c.expected);
    }
}

// The rows fit two straight ramps in the timer t. Taking off, the opacity is 1 - t / 16 and the
// flash t / 8, at most 1; landing, the opacity is t / 16 and the flash (16 - t) / 8, at most 1. At
// t = 4 of a take-off that is 0.75 and 0.5, so ship and flash each get 0.375.
TEST(ShipStellarFadeTest, TakeOffAndLandingFlash) {
    struct Case {
        const char* name;
        std::int16_t instance, control_mode, state;
        float timer;
        bool drawn;
        float base_alpha, flash_alpha;  // a (1 - c) and a c
    };
    // State 21 marks a take-off and control mode 23 a landing. The player, instance 0, is exempt
    // from both and stays fully drawn even with both codes set and the timer at 0.
    const std::vector<Case> cases = {
        {"taking off, 60", 1, 0, 21, 60.0f, false, 0, 0},
        {"taking off, 8", 1, 0, 21, 8.0f, true, 0.0f, 0.5f},
        {"taking off, 4", 1, 0, 21, 4.0f, true, 0.375f, 0.375f},
        {"taking off, 0", 1, 0, 21, 0.0f, true, 1.0f, 0.0f},
        {"landing, 16", 1, 23, 0, 16.0f, true, 1.0f, 0.0f},
        {"landing, 12", 1, 23, 0, 12.0f, true, 0.375f, 0.375f},
        {"landing, 4", 1, 23, 0, 4.0f, true, 0.0f, 0.25f},
        {"landing, 0", 1, 23, 0, 0.0f, false, 0, 0},
        {"the player landing", 0, 23, 21, 0.0f, true, 1.0f, 0.0f},
        {"flying", 1, 0, 0, 60.0f, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Ship ship;
        ship.ship_instance_id = c.instance;
        ship.ai_control_mode = c.control_mode;
        ship.ai_state_code = c.state;
        ship.ai_maneuver_timer = c.timer;
        const game::ShipStellarFade fade = game::ShipDraw_StellarFade(ship);
        EXPECT_EQ(fade.drawn, c.drawn);
        if (!c.drawn)
            continue;
        // The ship's picture and its white silhouette share the opacity, split by the flash. The
        // two products are the weights that reach the screen, and together they add up to the
        // opacity.
        EXPECT_FLOAT_EQ(fade.opacity * (1.0f - fade.flash), c.base_alpha);
        EXPECT_FLOAT_EQ(fade.opacity * fade.flash, c.flash_alpha);
    }
}

// Below level 32 a cloak is partial and limits each colour channel; at 32 the ship is either
// hidden or drawn faintly. A scanner, membership of the player's escort or being the player's own
// ship turns hidden into faint.
TEST(ShipCloakLookTest, PartialHiddenAndFaint) {
    struct Case {
        const char* name;
        float level;
        std::int16_t instance, squad_leader, scanner;
        game::ShipTintColor tint;
        bool hidden, partial;
        std::int16_t limit;
        float fade, glow_cap, weapon_cap;
    };
    // At level 20 the red limit and the glow cap are 32 - 20 = 12 and the weapon cap is 40 - 20 =
    // 20. Fully cloaked, the fade is 4 / 32 = 0.125 for a bright tint and 2 / 32 = 0.0625 for a
    // dark one.
    const std::vector<Case> cases = {
        {"visible", 0.0f, 1, -1, 0, {32, 32, 32}, false, false, 32, 1.0f, 32.0f, 32.0f},
        {"half-way", 20.0f, 1, -1, 0, {32, 32, 32}, false, true, 12, 1.0f, 12.0f, 20.0f},
        // A dark channel keeps nothing, a bright one a floor of 2.
        {"half-way, dark", 31.0f, 1, -1, 0, {10, 32, 32}, false, true, 0, 1.0f, 1.0f, 9.0f},
        {"stranger", 32.0f, 1, -1, 0, {32, 32, 32}, true, false, 32, 1.0f, 0.0f, 8.0f},
        {"stranger, scanner", 32.0f, 1, -1, 1, {32, 32, 32}, false, false, 32, 0.125f, 0.0f, 8.0f},
        {"escort", 32.0f, 1, 0, 0, {32, 32, 32}, false, false, 32, 0.125f, 0.0f, 8.0f},
        {"player, bright", 32.0f, 0, -1, 0, {32, 16, 0}, false, false, 32, 0.125f, 0.0f, 8.0f},
        {"player, dark", 32.0f, 0, -1, 0, {15, 15, 15}, false, false, 32, 0.0625f, 0.0f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = std::make_unique<game::GameState>();
        game->player->cloak_scanner_cache[0] = c.scanner;
        // Instance 0 has to be the player object itself, since that is the ship whose own cloak
        // stays visible to the player. The other rows use an ordinary slot.
        game::Ship& ship = c.instance == 0 ? *game->player : game->ships[2];
        ship.ship_instance_id = c.instance;
        ship.squad_leader_ship_slot = c.squad_leader;
        ship.cloak_level = c.level;
        ship.cloak_shimmer = {1, -1};
        const game::ShipCloakAppearance look = game::ShipDraw_CloakAppearance(*game, ship, c.tint);
        EXPECT_EQ(look.hidden, c.hidden);
        EXPECT_EQ(look.partial, c.partial);
        // Only the red limit is compared, so a row that is meant to exercise a dark channel has to
        // put the dark value in red.
        EXPECT_EQ(look.limit_red, c.limit);
        EXPECT_FLOAT_EQ(look.fade, c.fade);
        EXPECT_FLOAT_EQ(look.glow_cap, c.glow_cap);
        EXPECT_FLOAT_EQ(look.weapon_effects_cap, c.weapon_cap);
        // The shimmer is set to 1 in every row, but it may move the picture only while the cloak
        // is partial.
        EXPECT_EQ(look.jitter_x, c.partial ? 1.0f : 0.0f);
    }
}

// Layer 1 shows a third of a level, in whole numbers: 20 / 3 gives 6, and the raw murk's 300 / 3 =
// 100 is held to 31.
TEST(ShipOverlayTest, TintLevelsAndTheGlowClamp) {
    game::Ship ship;
    ship.ship_instance_id = 4;
    ship.tint_primary = {20, 0x112233};
    ship.tint_alternate = {20, 0x445566};
    ship.murk_raw_level = 300;
    EXPECT_EQ(game::ShipDraw_TintLevel(true, ship, 0).level, 20);
    EXPECT_EQ(game::ShipDraw_TintLevel(true, ship, 2).colour, 0x112233);
    EXPECT_EQ(game::ShipDraw_TintLevel(false, ship, 1).level, 6);  // a third of 20
    EXPECT_EQ(game::ShipDraw_TintLevel(true, ship, 1).level, 31);  // a third of the raw murk, capped
    ship.tint_alternate.level = 5;                                 // the tint is the ion's, not the murk's
    // The 6 comes from the primary level of 20, as a third of the alternate level of 5 would be 1.
    // The raw murk of 300 no longer counts once the alternate level is below the primary one.
    EXPECT_EQ(game::ShipDraw_TintLevel(true, ship, 1).level, 6);
    // Instance 0 is the player, whose ship gets no tint on these layers although its levels are
    // still set.
    ship.ship_instance_id = 0;
    EXPECT_EQ(game::ShipDraw_TintLevel(true, ship, 0).level, 0);
    EXPECT_EQ(game::ShipDraw_TintLevel(true, ship, 2).level, 0);

    struct Case {
        float level, overlay, expected;
    };
    // The results agree with the smaller of the level and 32 - 1.5 x overlay, never below 0 and
    // without a fraction. Level 32 under 10 gives 32 - 15 = 17, 20 under 30 would be -13 and gives
    // 0, and 16.5 under 10.5 meets 16.25 and gives 16.
    for (const Case& c : std::vector<Case>{{10, 0, 10}, {32, 10, 17}, {20, 30, 0}, {5, 20, 2}, {16.5f, 10.5f, 16}}) {
        SCOPED_TRACE(testing::Message() << c.level << " under " << c.overlay);
        EXPECT_FLOAT_EQ(game::ShipDraw_ClampFadeLevel(c.level, c.overlay), c.expected);
    }
}

}  // namespace
