// Explosions, escape pods, particles and debris: what each spawn places, in which slot, with which
// random draws (checked against a second engine advanced the same way), and how the update moves and
// frees them.
#include "flight/explosions_and_debris.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/ship_writers.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

// Callers put the sine on x and the negated cosine on y, so 0 degrees points up the screen and
// angles grow clockwise: Rad(90) gives a step of +1 in x and 0 in y.
double Rad(int degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Holds a game state and a reference engine that start from the same seed. A test lets the code
// under test draw from the state's engine, then repeats the expected draws on the reference in the
// same order and with the same bounds. One extra, missing or reordered draw puts the two out of
// step.
class FlightObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { game_->random.seed(42); }

    // The next output of both engines must agree: the spawn drew exactly what the reference drew.
    void ExpectInStep() { EXPECT_EQ(game_->random(), reference_()); }

    // Marks the leading slots as live and leaves the last free_slots free, returning the index of
    // the first free one. A phase of 0 or more means live, so 2 is enough. The loop adds
    // free_slots to i instead of subtracting it from the size, which would wrap if the table were
    // smaller.
    int Fill(int free_slots) {
        for (std::size_t i = 0; i + static_cast<std::size_t>(free_slots) < game_->explosions.size(); ++i) {
            game_->explosions[i].phase = 2.0f;
            game_->explosions[i].type = 9;
        }
        return static_cast<int>(game_->explosions.size()) - free_slots;
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    std::mt19937 reference_{42};
};

// Types 0 to 63 give one explosion. From 1000 up, the type less 1000 is the main explosion and the
// size decides how many pieces surround it. Pieces take slots first, big before small, and the
// main explosion comes last. A main type of 64 or more gives no pieces, no sound and no draws.
TEST_F(FlightObjectsTest, ExplosionTable) {
    struct Case {
        std::uint16_t type;
        std::int16_t size;
        int free_slots;
        int big_pieces;    // type 1
        int small_pieces;  // type 0
        std::int16_t main_type;  // -1: nothing at all
    };
    // The last row has four free slots for eleven explosions: the two big pieces and the first two
    // small ones are placed, and the other six small ones and the main explosion are dropped. The
    // draws for the dropped pieces still happen, as the step check after the spawn shows.
    const std::vector<Case> cases = {
        {64, 100, 32, 0, 0, -1},   {999, 100, 32, 0, 0, -1}, {0xFFFF, 100, 32, 0, 0, -1},
        {5, 100, 32, 0, 0, 5},     {63, 0, 32, 0, 0, 63},    {1063, 24, 32, 0, 3, 63},
        {1010, 50, 32, 2, 8, 10},  {1000, 1, 32, 0, 0, 0},   {1000, 0, 32, 0, 0, 0},
        {1000, -40, 32, 0, 0, 0},  {1064, 50, 32, 0, 0, -1}, {1020, 50, 0, 2, 8, 20},
        {1020, 50, 4, 2, 8, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " size " << c.size << " free " << c.free_slots);
        game_ = std::make_unique<game::GameState>();
        game_->random.seed(42);
        reference_.seed(42);
        // Sound index 7 goes on the main type, not on the pieces' types 1 and 0, so the queued
        // request shows which entry was read. A row that expects nothing writes to entry 0 just to
        // keep the index valid.
        game_->scenario.impact_effects[static_cast<std::size_t>(c.main_type < 0 ? 0 : c.main_type)].value_2 = 7;
        const int first_free = Fill(c.free_slots);
        // The snapshot is taken after filling, so both the occupied slots and the unused free ones
        // can be compared with it later.
        const auto before = game_->explosions;

        game::Explosion_Spawn(*game_, 100.0f, 200.0f, c.type, c.size, true);

        // The expected pieces, drawn from the reference engine in the order x offset, y offset, delay.
        std::vector<game::Explosion> expected;
        // A negative size counts as 0, which puts no pieces around the main explosion.
        const double z = c.size > 0 ? c.size : 0;
        for (int k = 0; k < c.big_pieces; ++k) {
            // Big pieces spread over half the size, centred on the spawn point. For size 50 the
            // reach is 25, so an offset of 0 to 24 less 12.5 lands between -12.5 and +11.5. The
            // floor of 1 keeps the range from being empty.
            const int reach = std::max(1, static_cast<int>(z * 0.5));
            const int ox = game::Random_UniformBelow(reference_, reach);
            const int oy = game::Random_UniformBelow(reference_, reach);
            // Shifting a 32-bit output right by 29 leaves its top three bits, 0 to 7, so a big
            // piece waits 4 to 11. This is one raw draw, not a bounded one, and must stay so to
            // keep the engines aligned.
            const auto delay = static_cast<float>(4 + (reference_() >> 29));
            expected.push_back({static_cast<float>(100.0 + ox - z * 0.25), static_cast<float>(200.0 + oy - z * 0.25), 1,
                                0.0f, delay});
        }
        for (int k = 0; k < c.small_pieces; ++k) {
            // Small pieces spread over the full size: for 50, an offset of 0 to 49 less 25 gives
            // -25 to +24. Each draw below has its own statement, which fixes the order x, y,
            // delay.
            const int reach = std::max(1, static_cast<int>(z));
            const int ox = game::Random_UniformBelow(reference_, reach);
            const int oy = game::Random_UniformBelow(reference_, reach);
            const auto delay = static_cast<float>(8 + (reference_() >> 28));
            EXPECT_GE(delay, 8.0f);
            EXPECT_LE(delay, 23.0f);
            expected.push_back({static_cast<float>(100.0 + ox - z * 0.5), static_cast<float>(200.0 + oy - z * 0.5), 0,
                                0.0f, delay});
        }
        if (c.main_type >= 0) {
            expected.push_back({100.0f, 200.0f, c.main_type, 0.0f, 0.0f});
        }
        ExpectInStep();

        for (std::size_t i = 0; i < game_->explosions.size(); ++i) {
            // For slots before first_free this unsigned subtraction wraps to a huge number. That
            // is well defined, and the first half of the condition below already sends those slots
            // to the unchanged branch.
            const std::size_t placed = i - static_cast<std::size_t>(first_free);
            if (i < static_cast<std::size_t>(first_free) || placed >= expected.size()) {
                EXPECT_EQ(game_->explosions[i], before[i]) << "slot " << i;
            } else {
                EXPECT_EQ(game_->explosions[i], expected[placed]) << "slot " << i;
            }
        }
        if (c.main_type < 0) {
            EXPECT_TRUE(game_->explosion_sound_requests.empty());
        } else {
            // Queued even when the table was full.
            ASSERT_EQ(game_->explosion_sound_requests.size(), 1u);
            EXPECT_EQ(game_->explosion_sound_requests[0], (game::ShipSoundEvent{7, 100.0f, 200.0f}));
        }
    }
}

// Three spawns leave one request. Index 64 is out of range and is skipped, the second spawn has
// its flag off, and the third shows that index 0 is a real sound and not a marker for none.
TEST_F(FlightObjectsTest, ExplosionSoundNeedsTheFlagAndASoundIndex) {
    game_->scenario.impact_effects[3].value_2 = 64;
    game_->scenario.impact_effects[4].value_2 = 0;
    game::Explosion_Spawn(*game_, 0.0f, 0.0f, 3, 0, true);   // index above 63
    game::Explosion_Spawn(*game_, 0.0f, 0.0f, 4, 0, false);  // no sound asked
    game::Explosion_Spawn(*game_, 1.0f, 2.0f, 4, 0, true);
    ASSERT_EQ(game_->explosion_sound_requests.size(), 1u);
    EXPECT_EQ(game_->explosion_sound_requests[0], (game::ShipSoundEvent{0, 1.0f, 2.0f}));
}

// The effect's factor is the rate for both the delay and the phase. With factor 2 the delay goes
// 3, 1, 0, and the phase then gains 0.75 * 2 = 1.5. A free slot is one whose phase is below 0.
TEST_F(FlightObjectsTest, DelayedExplosionsAndTheUpdate) {
    game_->scenario.impact_effects[2].factor = 2.0f;
    game_->scenario.impact_effects[3].factor = 0.0f;
    game::Explosion_SpawnDelayed(*game_, 5.0f, 6.0f, 2, 3);
    // A negative delay is stored as 0, so this explosion is ready to animate at once.
    game::Explosion_SpawnDelayed(*game_, 5.0f, 6.0f, 3, -4);
    game::Explosion_SpawnDelayed(*game_, 5.0f, 6.0f, -1, 0);  // 65535 unsigned: nothing
    game::Explosion_SpawnDelayed(*game_, 5.0f, 6.0f, 64, 0);
    EXPECT_EQ(game_->explosions[0], (game::Explosion{5.0f, 6.0f, 2, 0.0f, 3.0f}));
    EXPECT_EQ(game_->explosions[1], (game::Explosion{5.0f, 6.0f, 3, 0.0f, 0.0f}));
    EXPECT_LT(game_->explosions[2].phase, 0.0f);
    game_->explosions[2] = game::Explosion{0.0f, 0.0f, -1, 1.0f, 0.0f};  // a live slot with no effect

    game::Explosion_UpdateAll(*game_, 1.0f);  // the delay runs out at twice the rate: 3 -> 1
    EXPECT_EQ(game_->explosions[0].delay, 1.0f);
    EXPECT_EQ(game_->explosions[0].phase, 0.0f);
    EXPECT_EQ(game_->explosions[1].phase, -1.0f);  // rate 0 frees
    EXPECT_EQ(game_->explosions[2].phase, -1.0f);  // no effect frees
    game::Explosion_UpdateAll(*game_, 1.0f);  // 1 - 2 -> 0; the phase waits for the next update
    // The delay stops at 0 and the overshoot of 1 is not passed on to the phase, which is still 0
    // after this update.
    EXPECT_EQ(game_->explosions[0].delay, 0.0f);
    EXPECT_EQ(game_->explosions[0].phase, 0.0f);
    game::Explosion_UpdateAll(*game_, -3.0f);  // a negative scale counts as 0
    EXPECT_EQ(game_->explosions[0].phase, 0.0f);
    game::Explosion_UpdateAll(*game_, 0.75f);
    EXPECT_EQ(game_->explosions[0].phase, 1.5f);
}

TEST_F(FlightObjectsTest, EscapePodsLeaveTheShipAndExpire) {
    game::Ship ship;
    ship.pos_x = 10.0f;
    ship.pos_y = 20.0f;
    ship.vel_x = 1.0f;
    ship.vel_y = -2.0f;
    // Keeps slot 0 occupied, so the pod below has to land in slot 1.
    game_->escape_pods[0].life = 0.0f;  // life 0 is still live
    game::EscapePod_Eject(*game_, ship);

    // Life is 150 to 249 and the ejection speed is 1.0 to 1.9 in steps of 0.1. The order life,
    // angle, speed is part of what is checked.
    const int life = 150 + game::Random_UniformBelow(reference_, 100);
    const int angle = game::Random_UniformBelow(reference_, 360);
    const double speed = (game::Random_UniformBelow(reference_, 10) + 10) * 0.1;
    ExpectInStep();
    const game::EscapePod& pod = game_->escape_pods[1];
    EXPECT_EQ(pod.life, static_cast<float>(life));
    EXPECT_EQ(pod.x, 10.0f);
    // The ejection speed is added to the ship's own velocity, so a pod keeps the motion of the
    // ship it leaves.
    EXPECT_FLOAT_EQ(pod.vx, static_cast<float>(1.0 + std::sin(Rad(angle)) * speed));
    EXPECT_FLOAT_EQ(pod.vy, static_cast<float>(-2.0 - std::cos(Rad(angle)) * speed));
    // The heading follows the pod's final velocity, ship's share included, and not the drawn
    // angle. Taking atan2 of vx and -vy matches the sine and minus cosine used for directions
    // here.
    EXPECT_FLOAT_EQ(pod.heading, std::atan2(pod.vx, -pod.vy));

    game::EscapePod_UpdateAll(*game_, 2.0f);
    EXPECT_EQ(game_->escape_pods[0].life, -1.0f);  // 0 - 2 frees it
    EXPECT_EQ(pod.life, static_cast<float>(life - 2));
    EXPECT_FLOAT_EQ(pod.x, 10.0f + 2.0f * pod.vx);

    // With the pod table full the spawn leaves before drawing. Explosions differ: they draw for
    // their pieces even when no slot is free.
    for (auto& slot : game_->escape_pods)
        slot.life = 5.0f;
    const auto before = game_->escape_pods;
    game::EscapePod_Eject(*game_, ship);
    EXPECT_EQ(game_->escape_pods, before);
    ExpectInStep();  // no slot, no draw
}

TEST_F(FlightObjectsTest, BurstTable) {
    struct Case {
        int spread;
        int life_min;
        int life_max;
        int radius;
    };
    // Draws per particle: speed when the spread is 1..99, direction, life when lo < hi, two for a radius.
    const std::vector<Case> cases = {
        {0, 10, 10, 0}, {25, 10, 10, 0}, {100, 10, 20, 0}, {99, 30, 20, 0}, {1, 5, 9, 3}, {-5, 5, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.spread << " lo " << c.life_min << " hi " << c.life_max << " R "
                                        << c.radius);
        game_->particles.clear();
        game_->random.seed(42);
        reference_.seed(42);
        game::Particle_SpawnBurst(*game_, 12.0f, -7.0f, 2.0f, c.spread, c.life_min, c.life_max, 0x123456, 17, 3,
                                  c.radius);
        ASSERT_EQ(game_->particles.size(), 3u);
        for (const game::Particle& particle : game_->particles) {
            double v = 2.0;
            if (c.spread >= 1 && c.spread <= 99) {
                // The spread is a percentage either side of the base speed. Spread 25 gives 75 to
                // 125 percent, so a base of 2 becomes 1.5 to 2.5. A spread of 0, 100 or -5 uses
                // the base speed and costs no draw.
                v = 2.0 * (100 - c.spread + game::Random_UniformInRange(reference_, 0, 2 * c.spread)) * 0.01;
            }
            const int a = game::Random_UniformBelow(reference_, 360);
            int life = c.life_min;
            // Equal or reversed bounds use the minimum without drawing: 30 and 20 give a life of
            // 30. Bounds of 5 and 9 give 5 to 9, both ends included.
            if (c.life_min < c.life_max) {
                life = c.life_min + game::Random_UniformInRange(reference_, 0, c.life_max - c.life_min);
            }
            double x = 12.0;
            double y = -7.0;
            if (c.radius >= 1) {
                // The distance is drawn in hundredths of a pixel, so radius 3 gives 0 to 2.99. Its
                // direction is a separate draw from the one for the velocity.
                const double e = game::Random_UniformBelow(reference_, c.radius * 100) * 0.01;
                const int b = game::Random_UniformBelow(reference_, 360);
                x += e * std::sin(Rad(b));
                y -= e * std::cos(Rad(b));
            }
            EXPECT_EQ(particle.life, life);
            // Particle positions and velocities are whole numbers in units of 1/256 pixel: x 12 is
            // stored as 3072 and y -7 as -1792.
            EXPECT_EQ(particle.x, std::lround(x * 256.0));
            EXPECT_EQ(particle.y, std::lround(y * 256.0));
            EXPECT_EQ(particle.vx, std::lround(v * std::sin(Rad(a)) * 256.0));
            EXPECT_EQ(particle.vy, std::lround(-v * std::cos(Rad(a)) * 256.0));
            EXPECT_EQ(particle.brightness, 17);
            EXPECT_EQ(particle.color, 0x123456);
        }
        ExpectInStep();
    }
    // Nothing for a count below 1.
    game::Particle_SpawnBurst(*game_, 0.0f, 0.0f, 1.0f, 0, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(game_->particles.size(), 3u);
}

// 256.5 / 256 is exact in a float, so the product is a true half. Rounding to even would give 256,
// and adding a half and flooring would give -256 for the negative value. Speed 0 still costs the
// direction draw.
TEST_F(FlightObjectsTest, BurstPositionsRoundHalvesAwayFromZero) {
    // 256.5 / 256 and its negative: the half goes away from zero; the direction draw is the only one.
    game::Particle_SpawnBurst(*game_, 256.5f / 256.0f, -256.5f / 256.0f, 0.0f, 0, 4, 4, 0, 0, 1, 0);
    ASSERT_EQ(game_->particles.size(), 1u);
    EXPECT_EQ(game_->particles[0].x, 257);
    EXPECT_EQ(game_->particles[0].y, -257);
    reference_.discard(1);
    ExpectInStep();
}

TEST_F(FlightObjectsTest, ParticleTicksCarryAndRemoval) {
    // The colour keeps the starting life, so a survivor can be recognised after others are
    // removed, and the checks also show that the order is kept.
    auto spark = [](std::int16_t life, std::int32_t vx) {
        game::Particle particle;
        particle.life = life;
        particle.vx = vx;
        particle.color = life;
        return particle;
    };
    game_->particles = {spark(1, 5), spark(3, 7), spark(0, 1), spark(2, 9)};

    // One tick is 0.63 of the time scale. Life 3 becomes 2 and the particle moves by its vx of 7.
    // Life 1 would reach 0 and is removed, and so is the one that starts at 0.
    game::Particle_UpdateAll(*game_, 0.63f);  // exactly one tick
    EXPECT_EQ(game_->particle_tick_accumulator, 0.0f);
    ASSERT_EQ(game_->particles.size(), 2u);  // life 1 dies without moving; life 0 is dropped
    EXPECT_EQ(game_->particles[0], (game::Particle{2, 7, 0, 7, 0, 0, 3}));
    EXPECT_EQ(game_->particles[1], (game::Particle{1, 9, 0, 9, 0, 0, 2}));

    // 1 / 0.63 is about 1.587: one tick runs and the fraction is carried. The survivor goes to
    // life 1 and x 14, while the other reaches 0 and goes.
    game::Particle_UpdateAll(*game_, 1.0f);  // one tick, 0.587 carried
    EXPECT_NEAR(game_->particle_tick_accumulator, 0.5873f, 1e-4);
    ASSERT_EQ(game_->particles.size(), 1u);
    EXPECT_EQ(game_->particles[0], (game::Particle{1, 14, 0, 7, 0, 0, 3}));

    game::Particle_UpdateAll(*game_, 0.0f);  // no tick; the carry stays
    EXPECT_EQ(game_->particles.size(), 1u);
    game::Particle_UpdateAll(*game_, 0.3f);  // 0.587 + 0.476: one tick
    EXPECT_TRUE(game_->particles.empty());

    // Several ticks in one update count like one update per tick.
    game_->particles = {spark(4, 1), spark(10, 2)};
    // Drops the carry of about 0.06 left by the checks above. Three ticks then take life 4 to 1
    // with x 3, and life 10 to 7 with x 6.
    game_->particle_tick_accumulator = 0.0f;
    game::Particle_UpdateAll(*game_, 0.63f * 3.0f);
    ASSERT_EQ(game_->particles.size(), 2u);
    EXPECT_EQ(game_->particles[0].life, 1);
    EXPECT_EQ(game_->particles[0].x, 3);
    EXPECT_EQ(game_->particles[1].life, 7);
    EXPECT_EQ(game_->particles[1].x, 6);
    game::Particle_UpdateAll(*game_, 1e30f);  // a huge step ends every particle without hanging
    EXPECT_TRUE(game_->particles.empty());
    // Even after a huge step the carry must stay a fraction of one tick, or later updates would
    // run ticks that are not due.
    EXPECT_LT(game_->particle_tick_accumulator, 1.0f);
}

TEST_F(FlightObjectsTest, HitBurstAndTrailFollowTheWeapon) {
    game::Weapon weapon;
    weapon.value_76 = 2;   // hit sparks
    weapon.value_78 = 9;   // life 9 .. 11
    weapon.value_80 = 3.0f;
    weapon.colour_82 = 0xFF8000;
    game::Particle_SpawnHitBurst(*game_, 1.0f, 1.0f, weapon, 20);
    ASSERT_EQ(game_->particles.size(), 2u);
    for (const game::Particle& particle : game_->particles) {
        // The speed and direction results are thrown away, but both draws must be repeated because
        // they come before the life draw. A spread of 20 makes the speed range 0 to 40.
        game::Random_UniformInRange(reference_, 0, 40);
        game::Random_UniformBelow(reference_, 360);
        EXPECT_EQ(particle.life, 9 + game::Random_UniformInRange(reference_, 0, 2));
        EXPECT_EQ(particle.brightness, 32);
        EXPECT_EQ(particle.color, 0xFF8000);
    }
    ExpectInStep();
    // A count of 0 adds no sparks and draws nothing.
    weapon.value_76 = 0;
    game::Particle_SpawnHitBurst(*game_, 1.0f, 1.0f, weapon, 20);
    EXPECT_EQ(game_->particles.size(), 2u);
    ExpectInStep();

    // The trail: colour shade first, then speed shade; the puff starts behind the shot.
    game_->particles.clear();
    // The resize comes before the reference to entry 4 is taken, since growing a vector can move
    // its elements and leave an older reference dangling.
    game_->scenario.weapons.resize(8);
    game::Weapon& trail = game_->scenario.weapons[4];
    trail.particle_count = 1;
    // Equal life bounds of 6 avoid a life draw, which leaves three draws for the trail: colour
    // shade, speed shade and direction.
    trail.particle_value_40 = 6;
    trail.particle_value_42 = 6;
    for (int i = 0; i < 8; ++i) {
        // Each shade has its own speed and colour, so the result tells which index was used: index
        // 2 means speed 3 and colour 0x300. The two are drawn separately and may differ.
        trail.shade_speeds[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
        trail.shade_colours[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(0x100 * (i + 1));
    }
    game::Particle_SpawnTrail(*game_, 100.0f, 100.0f, 4, 90.0f, 10.0f, 21);  // heading east: puff 10 px west
    const int colour = game::Random_UniformBelow(reference_, 8);
    const int speed = game::Random_UniformBelow(reference_, 8);
    const int a = game::Random_UniformBelow(reference_, 360);
    ExpectInStep();
    ASSERT_EQ(game_->particles.size(), 1u);
    const game::Particle& puff = game_->particles[0];
    EXPECT_EQ(puff.x, 90 * 256);
    EXPECT_EQ(puff.y, 100 * 256);
    EXPECT_EQ(puff.color, 0x100 * (colour + 1));
    EXPECT_EQ(puff.vx, std::lround((speed + 1) * std::sin(Rad(a)) * 256.0));
    EXPECT_EQ(puff.life, 6);
    EXPECT_EQ(puff.brightness, 21);
    game::Particle_SpawnTrail(*game_, 0.0f, 0.0f, 999, 0.0f, 1.0f, 1);  // no such weapon
    EXPECT_EQ(game_->particles.size(), 1u);
}

TEST_F(FlightObjectsTest, TheParticleListIsCapped) {
    testkit::LogCapture log;
    // A trail life of 30000 ticks keeps every spark alive; the list stops at the cap.
    game::Particle_SpawnBurst(*game_, 0.0f, 0.0f, 1.0f, 0, 30000, 30000, 0, 0,
                              static_cast<int>(game::kParticleCap) - 2, 0);
    // With no spread, equal life bounds and no radius, a particle costs one engine output, its
    // direction. Skipping one output per particle therefore replays the whole burst.
    reference_.discard(game::kParticleCap - 2);
    game::Particle_SpawnBurst(*game_, 0.0f, 0.0f, 1.0f, 0, 30000, 30000, 0, 0, 5, 0);
    reference_.discard(2);  // only the two that fitted drew
    // The list is already full, so this burst adds and draws nothing. The warning count below
    // stays at 1 although two bursts have been cut short.
    game::Particle_SpawnBurst(*game_, 0.0f, 0.0f, 1.0f, 0, 30000, 30000, 0, 0, 5, 0);
    EXPECT_EQ(game_->particles.size(), game::kParticleCap);
    ExpectInStep();
    EXPECT_EQ(log.Count("[WARN] particle list full (65536 particles); further sparks dropped"), 1u);
    game::Particle_UpdateAll(*game_, 0.63f);
    EXPECT_EQ(game_->particles.size(), game::kParticleCap);
}

TEST_F(FlightObjectsTest, AsteroidFragments) {
    game_->player->current_system_id = 9;
    game::Debris_SpawnAsteroidFragment(*game_, 40.0f, 50.0f, 1003, 2);
    const int life = 300 + game::Random_UniformBelow(reference_, 200);
    const int frame = game::Random_UniformBelow(reference_, 36);
    // The top two bits choose the spin: 0 gives -1, 3 gives +1, and 1 or 2 give no spin.
    const std::uint32_t spin_bits = reference_() >> 30;
    // A draw of 0 to 80 plus 60 is 60 to 140, and times 0.002 that is a speed of 0.12 to 0.28. The
    // bounds checked further down are slightly wider to allow for float rounding.
    const double v = (game::Random_UniformBelow(reference_, 81) + 60) * 0.2 * 0.01;
    const int a = game::Random_UniformBelow(reference_, 360);
    ExpectInStep();
    const game::Debris& piece = game_->debris[0];
    EXPECT_EQ(piece.life, static_cast<float>(life));
    EXPECT_EQ(piece.frame, static_cast<float>(frame));
    EXPECT_EQ(piece.spin, spin_bits == 0 ? -1 : spin_bits == 3 ? 1 : 0);
    EXPECT_EQ(piece.system, 9);
    EXPECT_EQ(piece.item, 1003);
    EXPECT_EQ(piece.kind, 2);
    EXPECT_TRUE(piece.collectable);
    EXPECT_FLOAT_EQ(piece.vx, static_cast<float>(v * std::sin(Rad(a))));
    EXPECT_FLOAT_EQ(piece.vy, static_cast<float>(-v * std::cos(Rad(a))));
    EXPECT_GE(std::hypot(piece.vx, piece.vy), 0.119f);
    EXPECT_LE(std::hypot(piece.vx, piece.vy), 0.281f);
    EXPECT_EQ(game::Debris_SpriteId(2), 502);
}

TEST_F(FlightObjectsTest, SpinTable) {
    // The spin from the top two bits of a raw draw, over many fragments: all three values occur, in the
    // quarters the bits give.
    int counts[3] = {};
    // The expected split of 400 spawns is 100, 200 and 100. The limits of 60, 140 and 60 lie well
    // below that, and the fixed seed makes the counts repeatable. Clearing the table each time
    // keeps the new piece in slot 0.
    for (int k = 0; k < 400; ++k) {
        game_->debris.fill(game::Debris{});
        game::Debris_SpawnAsteroidFragment(*game_, 0.0f, 0.0f, 0, 1);
        ++counts[game_->debris[0].spin + 1];
    }
    EXPECT_GT(counts[0], 60);
    EXPECT_GT(counts[1], 140);
    EXPECT_GT(counts[2], 60);
}

TEST_F(FlightObjectsTest, DebrisUpdateTurnsWrapsAndFrees) {
    struct Case {
        float frame;
        std::int16_t spin;
        float d;
        float expected;
    };
    // Frames run from 0 up to but not including 36 and wrap both ways. 0.5 - 1 = -0.5 becomes
    // 35.5, and 1 - 100 = -99 needs three turns, giving 9. A negative step counts as 0, so frame 4
    // stays put.
    const std::vector<Case> cases = {
        {0.5f, -1, 1.0f, 35.5f}, {35.5f, 1, 1.0f, 0.5f}, {10.0f, 1, 2.5f, 12.5f},
        {1.0f, -1, 100.0f, 9.0f}, {4.0f, 1, -5.0f, 4.0f}, {0.0f, 0, 1e30f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " spin " << c.spin << " d " << c.d);
        game_->debris.fill(game::Debris{});
        game::Debris& piece = game_->debris[0];
        // Life must outlast the largest step in the table, 1e30, so the piece is still live when
        // its frame is checked.
        piece.life = 1e31f;
        piece.frame = c.frame;
        piece.spin = c.spin;
        piece.vx = 0.5f;
        game::Debris_UpdateAll(*game_, c.d);
        EXPECT_EQ(piece.frame, c.expected);
        EXPECT_GE(piece.frame, 0.0f);
        EXPECT_LT(piece.frame, 36.0f);
    }

    game_->debris.fill(game::Debris{});
    game_->debris[0].life = 0.0f;  // life 0 is live: it moves once more, then is free
    game_->debris[0].vx = 2.0f;
    // Life 1.5 falls to 0.5 and then to -0.5, so this slot becomes free on the second update.
    game_->debris[1].life = 1.5f;
    game::Debris_UpdateAll(*game_, 1.0f);
    EXPECT_EQ(game_->debris[0].x, 2.0f);
    EXPECT_LT(game_->debris[0].life, 0.0f);
    EXPECT_EQ(game_->debris[1].life, 0.5f);
    game::Debris_UpdateAll(*game_, 1.0f);
    EXPECT_EQ(game_->debris[0].x, 2.0f);  // free: untouched
    EXPECT_LT(game_->debris[1].life, 0.0f);
}

// Jettisoned cargo goes half the class's sprite width behind the ship: the width of a valid shän, or
// 32 px for a short one or none.
class JettisonTest : public FlightObjectsTest {
protected:
    // The base set-up seeds the engine first. The core file must be written and the root
    // configured before the resource database opens, or it would not find these ship classes.
    void SetUp() override {
        FlightObjectsTest::SetUp();
        kit::QarnWriter core;
        core.Add(kit::ShanWriter::Type(), 128, kit::ShanWriter(kit::kShanRecordLength).Sprite(1000, 1).Size(40, 40).Build())
            .Add(kit::ShanWriter::Type(), 129, kit::ShanWriter(53).Sprite(1000, 1).Size(40, 40).Build())
            .Add(kit::ShanWriter::Type(), 131, kit::ShanWriter(kit::kShanRecordLength).Sprite(1000, 1).Size(0, 0).Build());
        install_.WriteCore(core.Build());
        install_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    testkit::TempInstallRoot install_;
};

TEST_F(JettisonTest, OffsetDriftAndDraws) {
    struct Case {
        std::int16_t ship_class;
        int back;  // px behind the ship
    };
    // Ship class n uses resource 128 + n. Class 0 is 40 px wide, so the cargo starts 20 px back.
    // Class 1 has a short record, class 2 has none and class 3 has width 0; these three fall back
    // to 32 px, hence 16.
    const std::vector<Case> cases = {{0, 20}, {1, 16}, {2, 16}, {3, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ship_class);
        game_->debris.fill(game::Debris{});
        game_->debris[0].life = 0.0f;  // a piece at life 0 is still live
        game::Ship ship;
        ship.ship_class_id = c.ship_class;
        ship.pos_x = 100.0f;
        ship.pos_y = -50.0f;
        ship.vel_x = 1.5f;
        ship.vel_y = 0.25f;
        ship.heading = static_cast<float>(std::numbers::pi / 2.0);  // east: the stern is west
        ship.current_system_id = 7;

        game::Debris_SpawnJettisonedCargo(*game_, ship);

        const int life = 180 + game::Random_UniformBelow(reference_, 90);
        const int frame = game::Random_UniformBelow(reference_, 36);
        // The spin costs one raw draw here too. Its value is not checked, but leaving it out would
        // shift the draws that follow.
        reference_();  // spin
        const double v = (game::Random_UniformBelow(reference_, 40) + 30) / 100.0;
        // The two draws are subtracted, so the cargo leaves between 14 degrees to one side of the
        // stern and 29 to the other. They must be drawn in this order, as their bounds differ.
        const int first = game::Random_UniformBelow(reference_, 30);
        const int second = game::Random_UniformBelow(reference_, 15);
        ExpectInStep();
        const game::Debris& piece = game_->debris[1];
        EXPECT_FLOAT_EQ(piece.x, 100.0f - static_cast<float>(c.back));
        EXPECT_NEAR(piece.y, -50.0f, 1e-4);
        // Adding pi to the heading points at the stern. The drift of 0.30 to 0.69 along this angle
        // is then added to the ship's velocity.
        const double angle = ship.heading + std::numbers::pi + Rad(first - second);
        EXPECT_FLOAT_EQ(piece.vx, static_cast<float>(1.5 + v * std::sin(angle)));
        EXPECT_FLOAT_EQ(piece.vy, static_cast<float>(0.25 - v * std::cos(angle)));
        EXPECT_EQ(piece.life, static_cast<float>(life));
        EXPECT_EQ(piece.frame, static_cast<float>(frame));
        EXPECT_EQ(piece.system, 7);
        EXPECT_EQ(piece.item, 0);
        EXPECT_EQ(piece.kind, 0);
        EXPECT_FALSE(piece.collectable);
    }

    for (auto& slot : game_->debris)
        slot.life = 1.0f;
    const auto before = game_->debris;
    game::Debris_SpawnJettisonedCargo(*game_, game::Ship{});
    EXPECT_EQ(game_->debris, before);
    ExpectInStep();  // no slot, no draw
}

}  // namespace
