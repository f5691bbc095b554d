// Ship animation and effects: tint colours, the shän parser, frame sets, glows, running lights, the
// murk and ion tints, the cloak and its caches, each with the game-random draws it may make.
#include "flight/ship_effects.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "ai/ship_queries.hpp"
#include "kit/ship_writers.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::ShipTintColor;

TEST(ShipTintColorTest, PlayerPersonalityOrGovernment) {
    testkit::TablesBuilder tables;
    tables.Government(128, "Red").colour = {0x12, 0x00, 0x7F};
    tables.Government(129, "Black").colour = {0, 0, 0};
    tables.Government(130, "Bright").colour = {0xFF, 0x80, 0x01};
    tables.Personality(128, "Ace").colour_5bit = {31, 0, 7};
    tables.Personality(129, "Shadow").colour_5bit = {0, 0, 0};
    const auto game = std::make_unique<game::GameState>();
    game->scenario = tables.Take();
    game->player_tint = {5, 6, 7};

    struct Case {
        const char* name;
        std::int16_t slot;
        std::int16_t personality;
        std::int16_t government;
        ShipTintColor expected;
    };
    const std::vector<Case> cases = {
        {"player", 0, 0, 0, {5, 6, 7}},  // the player's tint, whatever else the slot holds
        {"government", 3, -1, 0, {0x1200, 0, 0x7F00}},
        {"government without a colour", 3, -1, 1, {32, 32, 32}},
        {"no government", 3, -1, -1, {32, 32, 32}},
        {"government outside the table", 3, -1, 300, {32, 32, 32}},
        // Bytes of 128 and more would turn negative in 16 bits; they stay fully lit instead.
        {"bright government", 3, -1, 2, {32767, 32767, 0x100}},
        {"personality", 3, 0, 0, {31, 0, 7}},
        {"personality without a colour", 3, 1, 0, {32, 32, 32}},
        {"personality outside the table", 3, 1024, 0, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Ship ship;
        ship.ship_instance_id = c.slot;
        ship.pers_def_slot = c.personality;
        ship.government_id = c.government;
        EXPECT_EQ(game::Ship_GetTintColor(*game, ship), c.expected);
    }
    game->player_tint = {0, 0, 0};
    EXPECT_EQ(game::Ship_GetTintColor(*game, *game->player), (ShipTintColor{32, 32, 32}));
}

}  // namespace

namespace {

using game::ShipAnimation;

// A class at id 128 and a ship of it in slot 1, in system 128 beside the player.
struct EffectsFixture {
    EffectsFixture() {
        ship_class = &builder.Ship(128, "Hull");
        ship_class->max_armor = 100;
        ship_class->ion_capacity = 100;
        system = &builder.System(128, "Home");
    }

    game::Ship& Start() {
        game->scenario = builder.Take();
        game->player->in_use = true;
        game->player->current_system_id = 0;
        game::Ship& ship = game->ships[1];
        ship.in_use = true;
        ship.ship_instance_id = 1;
        ship.current_system_id = 0;
        ship.armor = 100;
        return ship;
    }
    game::ShipClass& Class() { return *game::Scenario_FindShipClass(game->scenario, 128); }

    // The next output of the game random after exactly `draws` more outputs of a copy taken now.
    std::mt19937 Copy() const { return game->random; }

    testkit::TablesBuilder builder;
    game::ShipClass* ship_class = nullptr;  // both valid until Start
    game::StarSystem* system = nullptr;
    std::unique_ptr<game::GameState> game = std::make_unique<game::GameState>();
};

// True when the game random has advanced by exactly `draws` outputs since `before`.
bool AdvancedBy(std::mt19937 before, std::mt19937 now, int draws) {
    before.discard(static_cast<unsigned long long>(draws));
    return before() == now();
}

TEST(ShipAnimationParseTest, LengthsDefaultsAndOffsets) {
    EXPECT_FALSE(game::ShipAnimation_Parse(std::vector<std::uint8_t>(53, 0x11)).valid);

    // 54 bytes: values up to byte 53 are read; every value whose bytes run past 53 reads 0.
    std::vector<std::uint8_t> short_record(54, 0x00);
    short_record[0] = 0x01, short_record[1] = 0x02;    // base sprite
    short_record[4] = 0xFF, short_record[5] = 0xFE;    // frame-set count -2
    short_record[46] = 0x00, short_record[47] = 0x08;  // flags
    short_record[52] = 0xFF, short_record[53] = 0xF0;  // frames per set -16
    const ShipAnimation partial = game::ShipAnimation_Parse(short_record);
    EXPECT_TRUE(partial.valid);
    EXPECT_EQ(partial.base_sprite_id, 0x0102);
    EXPECT_EQ(partial.frame_set_count, 1);
    EXPECT_EQ(partial.anim_flags, 8);
    EXPECT_EQ(partial.frames_per_set, -16);  // negatives are kept
    EXPECT_EQ(partial.lights_mode, 0);
    EXPECT_EQ(partial.lights_d, 0);
    EXPECT_EQ(partial.shield_sprite_id, 0);

    kit::ShanWriter writer(kit::kShanRecordLength);
    writer.Sprite(1000, 0)
        .Size(40, 44)
        .AltSprite(1001, 4)
        .Value22(1002)
        .Value30(1003)
        .Value38(1004)
        .SpriteFlags(0x18)
        .AnimationDelay(6)
        .Value50(9)
        .FramesPerSet(0)
        .Blink(3, 10, 20, 5, 7)
        .Value64(1005);
    const ShipAnimation full = game::ShipAnimation_Parse(writer.Build());
    ASSERT_TRUE(full.valid);
    EXPECT_EQ(full.base_sprite_id, 1000);
    EXPECT_EQ(full.frame_set_count, 1);  // 0 stored reads as one set
    EXPECT_EQ(full.sprite_width, 40);
    EXPECT_EQ(full.sprite_height, 44);
    EXPECT_EQ(full.alt_sprite_id, 1001);
    EXPECT_EQ(full.alt_set_count, 4);
    EXPECT_EQ(full.frames_per_set, 36);  // 0 reads as 36
    EXPECT_EQ(full.anim_flags, 0x18);
    EXPECT_EQ(full.anim_delay, 6);
    EXPECT_EQ(full.weapon_glow_decay, 9);
    EXPECT_EQ(full.engine_glow_sprite_id, 1002);
    EXPECT_EQ(full.lights_sprite_id, 1003);
    EXPECT_EQ(full.weapon_glow_sprite_id, 1004);
    EXPECT_EQ(full.shield_sprite_id, 1005);
    EXPECT_EQ(full.lights_mode, 3);
    EXPECT_EQ(full.lights_a, 10);
    EXPECT_EQ(full.lights_b, 20);
    EXPECT_EQ(full.lights_c, 5);
    EXPECT_EQ(full.lights_d, 7);
}

TEST(ShipSpriteAnimationTest, FoldStepsAndUnfoldsAfterFiring) {
    struct Case {
        const char* name;
        std::int16_t flags;
        std::int16_t direction;
        std::int16_t index;
        std::int32_t last_fire_tick;
        std::uint32_t tick;
        std::int16_t expected_direction;
        std::int16_t expected_index;
    };
    // Three sets, a delay of 1: one call of s = 1.5 passes the delay once.
    const std::vector<Case> cases = {
        {"unfolding", 0x02, 1, 0, 0, 0, 1, 1},
        {"unfolded at the top", 0x02, 1, 2, 0, 0, 0, 2},
        {"folding", 0x02, -1, 2, 0, 0, -1, 1},
        {"folded at the bottom", 0x02, -1, 1, 0, 0, 0, 0},
        {"idle stays", 0x02, 0, 0, 0, 1000, 0, 0},
        {"fold-to-fire, too soon after the shot", 0x82, 0, 0, 100, 144, 0, 0},
        {"fold-to-fire, 45 ticks after the shot", 0x82, 0, 0, 100, 145, 1, 0},
        // The tick wraps: a shot just before the wrap, 45 ticks on, unfolds.
        {"fold-to-fire across the wrap", 0x82, 0, 0, -10, 35, 1, 0},
        {"fold-to-fire while folding", 0x82, -1, 2, 0, 1000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectsFixture fixture;
        fixture.ship_class->sprite_sets = 3;
        fixture.ship_class->animation_sets = 3;
        fixture.ship_class->sprite_flags = c.flags;
        fixture.ship_class->animation_delay = 1;
        game::Ship& ship = fixture.Start();
        ship.set_step_direction = c.direction;
        ship.set_index = c.index;
        ship.last_fire_tick = c.last_fire_tick;
        fixture.game->tick_60hz = c.tick;
        game::Ship_StepSpriteAnimation(*fixture.game, ship, 1.5f);
        EXPECT_EQ(ship.set_step_direction, c.expected_direction);
        EXPECT_EQ(ship.set_index, c.expected_index);
    }
}

TEST(ShipSpriteAnimationTest, LoopAndAlternateSprite) {
    EffectsFixture fixture;
    fixture.ship_class->sprite_sets = 4;
    fixture.ship_class->animation_sets = 4;
    fixture.ship_class->sprite_flags = 0x08;
    fixture.ship_class->animation_delay = 6;
    fixture.ship_class->alt_sprite_id = 2000;
    fixture.ship_class->alt_sprite_sets = 4;
    game::Ship& ship = fixture.Start();
    const std::mt19937 before = fixture.Copy();
    // The shared timer takes each call's time once: the loop advances on every seventh call of
    // s = 1 (7 > 6), and the alternate sprite advances with it.
    std::vector<int> frames;
    for (int call = 0; call < 21; ++call) {
        game::Ship_StepSpriteAnimation(*fixture.game, ship, 1.0f);
        frames.push_back(ship.animation_frame);
        EXPECT_EQ(ship.alt_animation_frame, ship.animation_frame);
    }
    EXPECT_EQ(frames[5], 0);
    EXPECT_EQ(frames[6], 1);
    EXPECT_EQ(frames[12], 2);
    EXPECT_EQ(frames[20], 3);
    EXPECT_TRUE(AdvancedBy(before, fixture.game->random, 0));

    // A negative time counts as none; a frame that wraps at the cycle length starts over.
    const float timer = ship.animation_timer;
    game::Ship_StepSpriteAnimation(*fixture.game, ship, -5.0f);
    EXPECT_EQ(ship.animation_timer, timer);
    ship.animation_frame = 3;
    ship.animation_timer = 6.5f;
    game::Ship_StepSpriteAnimation(*fixture.game, ship, 0.0f);
    EXPECT_EQ(ship.animation_frame, 0);

    // With a delay of 0 the loop advances on every call that adds time.
    fixture.Class().animation_delay = 0;
    ship.animation_frame = 0;
    ship.animation_timer = 0.0f;
    for (int call = 0; call < 3; ++call)
        game::Ship_StepSpriteAnimation(*fixture.game, ship, 0.63f);
    EXPECT_EQ(ship.animation_frame, 3);
    EXPECT_EQ(ship.animation_timer, 0.0f);
}

TEST(ShipSpriteAnimationTest, OneSetClassStillCyclesItsAlternateSprite) {
    EffectsFixture fixture;
    fixture.ship_class->sprite_sets = 1;
    fixture.ship_class->animation_sets = 1;
    fixture.ship_class->sprite_flags = 0x08;
    fixture.ship_class->animation_delay = 2;
    fixture.ship_class->alt_sprite_id = 2000;
    fixture.ship_class->alt_sprite_sets = 3;
    game::Ship& ship = fixture.Start();
    for (int call = 0; call < 9; ++call)
        game::Ship_StepSpriteAnimation(*fixture.game, ship, 1.0f);
    EXPECT_EQ(ship.animation_frame, 0);      // one set: the loop never steps
    EXPECT_EQ(ship.alt_animation_frame, 0);  // three advances (calls 3, 6, 9) wrap to 0
    game::Ship_StepSpriteAnimation(*fixture.game, ship, 3.0f);
    EXPECT_EQ(ship.alt_animation_frame, 1);

    // Disabled with 0x20, the alternate sprite stops.
    fixture.Class().sprite_flags = 0x28;
    ship.armor = 1;
    game::Ship_StepSpriteAnimation(*fixture.game, ship, 3.0f);
    EXPECT_EQ(ship.alt_animation_frame, 1);
}

TEST(ShipEffectsTest, RunningLightModes) {
    struct Case {
        const char* name;
        std::int16_t mode;
        std::array<std::int16_t, 4> values;
        int calls;
        float s;
        std::vector<float> levels;  // after each call
    };
    const std::vector<Case> cases = {
        // Two flashes of 2 on, 1 off, then 3 dark; the timer starts at 0.
        {"bursts", 1, {1, 2, 2, 3}, 12, 1.0f, {32, 32, 32, 0, 0, 32, 32, 32, 0, 0, 0, 0}},
        // Rising by 50% of s a call to C = 2, then falling by 100% to A = 0.
        {"pulsing", 2, {0, 50, 2, 100}, 8, 2.0f, {1, 2, 2, 0, 0, 1, 2, 2}},
        // B not above A: the level stays A, with no draw.
        {"flicker fixed", 3, {7, 5, 2, 0}, 4, 1.0f, {7, 7, 7, 7}},
        {"always on", 0, {0, 0, 0, 0}, 1, 1.0f, {32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectsFixture fixture;
        fixture.ship_class->shan_30 = 1000;
        fixture.ship_class->blink_mode = c.mode;
        fixture.ship_class->blink_values = c.values;
        game::Ship& ship = fixture.Start();
        const std::mt19937 before = fixture.Copy();
        std::vector<float> levels;
        for (int call = 0; call < c.calls; ++call) {
            game::Ship_StepEffects(*fixture.game, ship, c.s);
            levels.push_back(ship.lights_level);
        }
        ASSERT_EQ(levels.size(), c.levels.size());
        for (std::size_t k = 0; k < levels.size(); ++k)
            EXPECT_NEAR(levels[k], c.levels[k], 1e-5f) << "call " << k;
        EXPECT_TRUE(AdvancedBy(before, fixture.game->random, 0));
    }

    // Flicker between A and B draws once per new level, every C of time.
    EffectsFixture fixture;
    fixture.ship_class->shan_30 = 1000;
    fixture.ship_class->blink_mode = 3;
    fixture.ship_class->blink_values = {4, 9, 2, 0};
    fixture.ship_class->sprite_flags = 0x40;
    game::Ship& ship = fixture.Start();
    std::mt19937 before = fixture.Copy();
    game::Ship_StepEffects(*fixture.game, ship, 1.0f);
    EXPECT_TRUE(AdvancedBy(before, fixture.game->random, 1));
    EXPECT_GE(ship.lights_level, 4.0f);
    EXPECT_LE(ship.lights_level, 9.0f);
    EXPECT_EQ(ship.lights_timer, 2.0f);
    before = fixture.Copy();
    game::Ship_StepEffects(*fixture.game, ship, 1.0f);
    game::Ship_StepEffects(*fixture.game, ship, 1.0f);
    EXPECT_TRUE(AdvancedBy(before, fixture.game->random, 0));
    // Lights off while disabled with 0x40.
    ship.armor = 1;
    game::Ship_StepEffects(*fixture.game, ship, 1.0f);
    EXPECT_EQ(ship.lights_level, 0.0f);
}

TEST(ShipEffectsTest, EngineGlowAndWeaponGlowDrawOnlyWhatTheyMay) {
    EffectsFixture fixture;
    fixture.ship_class->shan_50_scaled = 3.0f;
    game::Ship& ship = fixture.Start();
    ship.engine_glow_steps = 24;
    ship.engine_glow = 0.5f;
    ship.weapon_glow = 40.0f;
    std::mt19937 before = fixture.Copy();
    game::Ship_StepEffects(*fixture.game, ship, 1.0f);
    EXPECT_TRUE(AdvancedBy(before, fixture.game->random, 0));  // no glow sprite: no draw
    EXPECT_EQ(ship.engine_glow, 0.0f);
    EXPECT_EQ(ship.weapon_glow, 29.0f);  // capped at 32, less 3 a unit of time
    ship.weapon_glow = 0.5f;
    game::Ship_StepEffects(*fixture.game, ship, 1.0f);
    EXPECT_EQ(ship.weapon_glow, -1.0f);

    fixture.Class().shan_22 = 1000;
    for (int call = 0; call < 20; ++call) {
        before = fixture.Copy();
        std::mt19937 replay = before;
        const int g = game::Random_UniformBelow(replay, 6) - 4 + 24;
        game::Ship_StepEffects(*fixture.game, ship, 1.0f);
        EXPECT_TRUE(AdvancedBy(before, fixture.game->random, 1));
        EXPECT_EQ(ship.engine_glow, static_cast<float>(std::min(g, 32)) / 32.0f);
    }
    ship.engine_glow_steps = 1;  // at most -4 + 5 + 1 = 2; below 2 none
    for (int call = 0; call < 10; ++call) {
        game::Ship_StepEffects(*fixture.game, ship, 1.0f);
        EXPECT_TRUE(ship.engine_glow == 0.0f || ship.engine_glow == 2.0f / 32.0f);
    }
}

TEST(ShipEffectsTest, IonTintDrawsOnlyWhenItShows) {
    struct Case {
        const char* name;
        float ion_points;
        bool safe;
        std::int16_t murk;  // forced through the system's murk
        bool draws;
        bool ionized;
        bool layer;
    };
    const std::vector<Case> cases = {
        {"no charge", 0.0f, true, 0, false, false, false},
        {"below a third", 32.0f, true, 0, false, false, false},
        {"a third", 33.0f, true, 0, true, true, false},
        {"murk dominating, safe", 50.0f, true, 100, true, true, true},
        {"murk dominating, unsafe", 50.0f, false, 100, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectsFixture fixture;
        fixture.system->value_148 = c.murk;
        fixture.system->colour = 0x102030;
        game::Ship& ship = fixture.Start();
        fixture.game->safe = c.safe;
        ship.pos_x = 2000.0f;  // far enough for the murk to cap at 31
        ship.ionization_points = c.ion_points;
        ship.ionization_color = 0xABCDEF;
        const std::mt19937 before = fixture.Copy();
        game::Ship_StepEffects(*fixture.game, ship, 1.0f);
        EXPECT_TRUE(AdvancedBy(before, fixture.game->random, c.draws ? 1 : 0));
        const game::ShipAppearance look = game::Ship_Appearance(ship);
        EXPECT_EQ(look.ionized, c.ionized);
        EXPECT_EQ(look.has_ion_tint_layer, c.layer);
        EXPECT_EQ(look.murk_color, 0x102030);
        if (c.ion_points <= 0.0f) {
            EXPECT_EQ(ship.ionization_color, 0u);
        }
        if (c.murk > 0) {
            EXPECT_EQ(look.murk_level, 31);
            EXPECT_GT(look.murk_raw_level, 31);
            // Unsafe, the murk keeps the primary tint with 32 - murk as its colour word.
            EXPECT_EQ(look.tint_color, c.safe ? 0x102030 : 1);
        } else if (c.ionized) {
            EXPECT_EQ(look.tint_color, 0xABCDEF);
            EXPECT_GE(look.tint_level, 14);
            EXPECT_LE(look.tint_level, 26);
        }
    }
}

TEST(ShipCloakTest, FadeDecayDeathAndShimmer) {
    EffectsFixture fixture;
    fixture.ship_class->sprite_id = 2000;
    game::Ship& ship = fixture.Start();
    // Stopped half-way, a cloak seeps away a level per 21 ms tick.
    ship.cloak_level = 10.0f;
    ship.cloak_transition = 0;
    game::Ship_StepCloak(*fixture.game, ship, 0.63f);
    EXPECT_FLOAT_EQ(ship.cloak_level, 9.0f);
    EXPECT_EQ(ship.cloak_transition, 0);

    // Cloaking at 0.75 a unit of time, to 32 exactly.
    ship.cloak_level = 31.5f;
    ship.cloak_transition = 1;
    game::Ship_StepCloak(*fixture.game, ship, 1.0f);
    EXPECT_EQ(ship.cloak_level, 32.0f);
    EXPECT_EQ(ship.cloak_transition, 0);
    EXPECT_EQ(ship.cloak_shimmer, (std::array<std::int16_t, 2>{0, 0}));

    // A dying ship decloaks at twice the speed of a normal decloak.
    ship.armor = 0;
    ship.cloak_level = 20.0f;
    ship.cloak_transition = -1;
    game::Ship_StepCloak(*fixture.game, ship, 1.0f);
    EXPECT_FLOAT_EQ(ship.cloak_level, 19.25f);
    EXPECT_EQ(ship.cloak_transition, -2);
    const std::mt19937 before = fixture.Copy();
    game::Ship_StepCloak(*fixture.game, ship, 1.0f);
    EXPECT_FLOAT_EQ(ship.cloak_level, 17.75f);
    EXPECT_TRUE(AdvancedBy(before, fixture.game->random, 2));  // the shimmer, b = 1
    EXPECT_LE(std::abs(ship.cloak_shimmer[0]), 1);
    EXPECT_LE(std::abs(ship.cloak_shimmer[1]), 1);

    // Below level 10 the shimmer is still and draws nothing; a negative time counts as none.
    ship.armor = 100;
    ship.cloak_level = 9.0f;
    ship.cloak_transition = 0;
    const std::mt19937 still = fixture.Copy();
    game::Ship_StepCloak(*fixture.game, ship, -1.0f);
    EXPECT_EQ(ship.cloak_level, 9.0f);
    EXPECT_TRUE(AdvancedBy(still, fixture.game->random, 0));

    // Without a class the fade still runs.
    ship.ship_class_id = 2000;
    game::Ship_StepCloak(*fixture.game, ship, 0.63f);
    EXPECT_FLOAT_EQ(ship.cloak_level, 8.0f);
}

TEST(ShipCloakTest, CachesFillInTheSystemAndResetOutsideIt) {
    EffectsFixture fixture;
    game::Ship& ship = fixture.Start();
    game::Ship_RefreshCloakCaches(*fixture.game, ship);
    EXPECT_EQ(ship.cloak_scanner_cache, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_EQ(ship.cloak_breaks_on_hit_cache, 0);
    ship.pers_def_slot = game::kAllSeeingPersonality;  // a cached answer stays until reset
    game::Ship_RefreshCloakCaches(*fixture.game, ship);
    EXPECT_EQ(ship.cloak_scanner_cache, (std::array<std::int16_t, 2>{0, 0}));
    ship.current_system_id = 5;
    game::Ship_RefreshCloakCaches(*fixture.game, ship);
    EXPECT_EQ(ship.cloak_scanner_cache, (std::array<std::int16_t, 2>{-1, -1}));
    EXPECT_EQ(ship.cloak_breaks_on_hit_cache, -1);
    ship.current_system_id = 0;
    game::Ship_RefreshCloakCaches(*fixture.game, ship);
    EXPECT_EQ(ship.cloak_scanner_cache, (std::array<std::int16_t, 2>{1, 1}));
}

TEST(ShipEffectsTest, MissingClassChangesNothing) {
    EffectsFixture fixture;
    game::Ship& ship = fixture.Start();
    ship.ship_class_id = 3000;
    ship.weapon_glow = 10.0f;
    ship.animation_timer = 1.0f;
    const game::Ship copy = ship;
    const std::mt19937 before = fixture.Copy();
    game::Ship_StepEffects(*fixture.game, ship, 1.0f);
    game::Ship_StepSpriteAnimation(*fixture.game, ship, 1.0f);
    EXPECT_EQ(ship, copy);
    EXPECT_TRUE(AdvancedBy(before, fixture.game->random, 0));
}

}  // namespace
