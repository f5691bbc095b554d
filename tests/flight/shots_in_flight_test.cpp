// Shots, beams and weapon effects in flight: expiry and blasts, frozen shots, trail puffs and their
// frames, guidance (dumb, jammed, confused, decoyed, rockets, dropped shots), submunition fans, beam
// damage ticks and lingering, compaction under point-defence beams and the threat tally.
#include "flight/shots_in_flight.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "flight/weapon_fire.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "weapon_test_fixture.hpp"

namespace {

using game::Ship;
using game::Shot;
using weapontest::WeaponTest;

// 21 ms at 30 ticks a second is 21 x 0.03 = 0.63, so a step of 1.0 stands for one whole tick.
constexpr float kStep = 0.63f;  // one 21 ms step

// Places shots directly in game_->shots instead of firing them, so each test sets the exact age,
// heading and velocity it needs.
class ShotsInFlightTest : public WeaponTest {
protected:
    // A shot of weapon `index` placed by hand, alive and in the player's system.
    Shot& AddShot(int index, float x, float y, float heading = 0.0f) {
        Shot shot;
        shot.weapon_index = static_cast<std::int16_t>(index);
        shot.owner_slot = 0;
        shot.system_id = weapontest::kSystem;
        shot.pos_x = x;
        shot.pos_y = y;
        shot.heading = heading;
        shot.life = static_cast<float>(game_->scenario.weapons[static_cast<std::size_t>(index)].duration);
        shot.life_ticks = static_cast<std::int32_t>(std::ceil(shot.life));
        game_->shots.push_back(shot);
        // The reference points into a vector, so it holds only until the next AddShot or an update
        // that removes shots. Set fields through it at once, and afterwards go through
        // game_->shots.
        return game_->shots.back();
    }

    // A negative phase marks a free slot. The tests expect 32 when no explosion is running, which
    // is the whole table.
    int FreeExplosions() const {
        int free = 0;
        for (const game::Explosion& explosion : game_->explosions) {
            free += explosion.phase < 0.0f ? 1 : 0;
        }
        return free;
    }
};

// The bomb's life goes 2, 1, then -1 instead of 0, and the third step turns the -1 into the
// explosion and the removal. Damage and ionization use different shapes: a square for the first, a
// circular falloff for the second.
TEST_F(ShotsInFlightTest, AShotWhoseLifeRunsOutExplodesOneStepLaterWithItsBlast) {
    game::Weapon& bomb = Weapon(0, "Bomb");
    bomb.duration = 2;
    bomb.flags = 0x8000;
    bomb.value_22 = 5;   // explosion type
    bomb.value_26 = 50;  // blast radius
    bomb.value_6 = 10;   // energy damage
    bomb.value_74 = 40;  // ionization
    bomb.speed = 0.0f;
    AddShot(0, 500.0f, 500.0f);
    // It is 40 away on each axis, within the radius of 50, but sqrt(3200) is about 56.6 in a
    // straight line. The falloff 1 - 3200/2500 is negative and must give no ionization, not a
    // negative amount.
    Ship& near = Put(4, 540.0f, 540.0f);  // inside the square, outside the circle
    // 51 away on x alone, one unit outside the square, so even the flat damage misses it.
    Ship& far = Put(5, 551.0f, 500.0f);
    Ship& close = Put(6, 500.0f, 510.0f);

    game::Shot_UpdateAll(*game_, 1.0f, false);
    EXPECT_FLOAT_EQ(game_->shots[0].life, 1.0f);
    game::Shot_UpdateAll(*game_, 1.0f, false);
    ASSERT_EQ(game_->shots.size(), 1u) << "the step its life runs out it stays, at -1";
    EXPECT_FLOAT_EQ(game_->shots[0].life, -1.0f);
    EXPECT_EQ(FreeExplosions(), 32);

    game::Shot_UpdateAll(*game_, 1.0f, false);
    EXPECT_TRUE(game_->shots.empty());
    EXPECT_EQ(game_->explosions[0].type, 5);
    EXPECT_FLOAT_EQ(near.shield, 90.0f) << "the blast's damage does not fall off";
    EXPECT_FLOAT_EQ(near.ionization_points, 0.0f) << "its ionization does";
    EXPECT_FLOAT_EQ(far.shield, 100.0f);
    EXPECT_FLOAT_EQ(close.shield, 90.0f);
    // The distance is 10, so the factor is 1 - 100/2500 = 0.96 and 0.96 x 40 = 38.4, cut down to
    // 38 by the integer cast.
    EXPECT_FLOAT_EQ(close.ionization_points, static_cast<float>(static_cast<int>((1.0 - 100.0 / 2500.0) * 40)));

    // Without the explosion flag a shot with an explosion type leaves a plain type-0 puff.
    bomb.flags = 0;
    game_->explosions.fill(game::Explosion{});
    // A life of -1 is the state a spent shot waits in, so one update is enough to reach its
    // removal.
    AddShot(0, 0.0f, 0.0f).life = -1.0f;
    game::Shot_UpdateAll(*game_, 1.0f, false);
    EXPECT_EQ(game_->explosions[0].type, 0);
    EXPECT_EQ(game_->explosions[0].delay, 0.0f);

    // A shot marked for silent removal leaves nothing.
    bomb.flags = 0x8000;
    game_->explosions.fill(game::Explosion{});
    // The explosion flag is on again, so it is this life value alone that keeps the removal quiet.
    AddShot(0, 0.0f, 0.0f).life = -32000.0f;
    game::Shot_UpdateAll(*game_, 1.0f, false);
    EXPECT_TRUE(game_->shots.empty());
    EXPECT_EQ(FreeExplosions(), 32);
}

TEST_F(ShotsInFlightTest, ShotsOfAnotherSystemStayFrozenAndShotsWithoutAWeaponDie) {
    Weapon(0);
    Shot& away = AddShot(0, 10.0f, 20.0f);
    away.system_id = weapontest::kSystem + 1;
    away.vel_x = 5.0f;
    // A copy, taken before the next AddShot can move the vector's storage and leave `away`
    // dangling.
    const Shot before = away;
    AddShot(9, 0.0f, 0.0f);  // weapon 9 is not defined
    // Comparing the whole shot afterwards shows that neither its position nor its life moved in 40
    // steps, despite its velocity.
    for (int step = 0; step < 40; ++step) {
        game::Shot_UpdateAll(*game_, 1.0f, false);
    }
    ASSERT_EQ(game_->shots.size(), 1u);
    EXPECT_EQ(game_->shots[0], before);
}

TEST_F(ShotsInFlightTest, TrailPuffsTakeFreeEffectSlotsAndRunTheirFrames) {
    game::Weapon& smoky = Weapon(0, "Smoky");
    smoky.flags = 0x0200;
    smoky.duration = 100;
    AddShot(0, 0.0f, 0.0f);
    // Phase 0 puts every slot in use, so the smoky shot finds no room and must not overwrite a
    // running puff.
    for (game::WeaponEffect& effect : game_->weapon_effects) {
        effect.phase = 0.0f;
        effect.kind = 1;
    }
    game::Shot_UpdateAll(*game_, kStep, false);
    for (const game::WeaponEffect& effect : game_->weapon_effects) {
        // Kind 1 advances by a quarter of the step, 0.63 x 0.25 = 0.1575. A replaced puff would
        // show another phase.
        ASSERT_FLOAT_EQ(effect.phase, kStep * 0.25f) << "the full table: no puff";
    }

    game_->weapon_effects.fill(game::WeaponEffect{});
    game::Shot_UpdateAll(*game_, kStep, false);
    EXPECT_EQ(game_->weapon_effects[0].kind, 1);
    EXPECT_GE(game_->weapon_effects[0].phase, 0.0f);
    EXPECT_LT(game_->weapon_effects[1].phase, 0.0f) << "one puff per sub-tick";
    game_->weapon_effects.fill(game::WeaponEffect{});
    game::Shot_UpdateAll(*game_, kStep, true);
    EXPECT_LT(game_->weapon_effects[0].phase, 0.0f) << "trails suppressed";

    struct Case {
        std::int16_t kind;
        std::vector<int> frames;  // at phases 0, 1, 2, ...
    };
    // Kinds 1 and 3 run their frames forward and back again, kind 3 at half the pace; kinds 2 and
    // 0 run eight frames once. The closing -1 in each row is the first phase past the end.
    for (const Case& c : std::vector<Case>{{1, {0, 1, 2, 2, 1, 0, -1}},
                                           {3, {0, 0, 1, 1, 2, 2, 2, 2, 1, 1, 0, 0, -1}},
                                           {2, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, -1}},
                                           {0, {0, 1, 2, 3, 4, 5, 6, 7, -1}}}) {
        game::WeaponEffect effect;
        effect.kind = c.kind;
        for (std::size_t p = 0; p < c.frames.size(); ++p) {
            // Sampling in the middle of each phase keeps the check away from the boundary between
            // two frames.
            effect.phase = static_cast<float>(p) + 0.5f;
            EXPECT_EQ(game::Effect_AnimationFrame(effect), c.frames[p]) << c.kind << " at " << p;
        }
    }
    // A default effect is a free slot, so it has no frame to draw.
    EXPECT_EQ(game::Effect_AnimationFrame(game::WeaponEffect{}), -1);

    // A kind-1 puff is freed once its frames run out: 24 steps of scale 1 advance it by 6.
    game_->shots.clear();
    game_->weapon_effects.fill(game::WeaponEffect{});
    game_->weapon_effects[3] = {0.0f, 0.0f, 0.0f, 1, 0};
    // 23 steps bring the phase to 5.75, still on the last frame; the 24th reaches 6.0 and frees
    // the slot.
    for (int step = 0; step < 23; ++step) {
        game::Shot_UpdateAll(*game_, 1.0f, false);
    }
    EXPECT_GE(game_->weapon_effects[3].phase, 0.0f);
    game::Shot_UpdateAll(*game_, 1.0f, false);
    EXPECT_LT(game_->weapon_effects[3].phase, 0.0f);
}

// The target's bearing is about 162 against a heading of 90, more than 70 degrees off the nose.
// Close by, that breaks the lock; at the same angle but farther out the missile keeps it and goes
// on turning.
TEST_F(ShotsInFlightTest, AMissileThatPassesItsTargetGoesDumbAndFliesStraight) {
    game::Weapon& missile = Weapon(0, "Missile");
    missile.guidance = 1;
    missile.duration = 200;
    missile.value_30 = static_cast<std::int16_t>(0x4000);
    missile.value_106 = 10.0f;
    Put(5, 50.0f, 150.0f);  // behind the missile's right shoulder, at 162 degrees
    Shot& shot = AddShot(0, 0.0f, 0.0f, 90.0f);
    shot.target_slot = 5;
    // Life counts down from the duration of 200, so 100 means the missile has flown for 100 ticks.
    shot.life = 100.0f;  // old enough to steer
    // AddShot leaves the velocity alone, so without this the missile would start at rest.
    game::Shot_SetVelocityFromHeading(missile, shot);
    game::Shot_UpdateAll(*game_, 1.0f, false);
    ASSERT_EQ(game_->shots.size(), 1u);
    EXPECT_EQ(game_->shots[0].target_slot, -1);
    // At 10 degrees a tick, ten more steps of steering would have carried the heading well past
    // 100.
    for (int step = 0; step < 10; ++step) {
        game::Shot_UpdateAll(*game_, 1.0f, false);
    }
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 100.0f) << "one last turn, then straight on";
    // Up is negative y, so at heading 100 the downward part is -cos(100) = sin(10) of the speed:
    // the velocity followed the last turn too.
    EXPECT_NEAR(game_->shots[0].vel_y, 10.0f * std::sin(10.0 * 3.14159265 / 180.0), 1e-4);

    // Far away the same angle keeps the lock and the missile turns toward its target.
    game_->shots.clear();
    // 200 by 600 has the same ratio as 50 by 150, so only the distance differs from the first
    // half.
    Put(6, 200.0f, 600.0f);  // the same bearing, too far on one axis
    Shot& far = AddShot(0, 0.0f, 0.0f, 90.0f);
    far.target_slot = 6;
    far.life = 100.0f;
    game::Shot_UpdateAll(*game_, 1.0f, false);
    EXPECT_EQ(game_->shots[0].target_slot, 6);
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 100.0f);
}

TEST_F(ShotsInFlightTest, GuidanceKinds) {
    game::Weapon& missile = Weapon(0, "Missile");
    missile.guidance = 1;
    missile.duration = 200;
    missile.value_106 = 10.0f;
    game::Weapon& reversing = Weapon(1, "Reversing missile");
    // Copies the whole definition, so its own flag must be set after this line or it would be
    // lost.
    reversing = missile;
    reversing.value_30 = 0x0010;
    Ship& target = Put(5, 1000.0f, 0.0f);  // bearing 90
    // Against a first jamming value of 60, a susceptibility of 50 is jammed while 30 and 0 are
    // not.
    target.jamming_cache = {60, 0, 0, 0};

    struct Case {
        const char* what;
        int weapon;
        std::int16_t susceptibility;
        float heading;
    };
    // The target bears 90 and the turn rate is 10, so from heading 0 a lock gives 10, no steering
    // gives 0, and turning away gives -10, stored as 350.
    for (const Case& c : std::vector<Case>{{"locked on", 0, 0, 10.0f},
                                           {"jammed: no turn", 0, 50, 0.0f},
                                           {"too tough to jam", 0, 30, 10.0f},
                                           {"jammed: turns away", 1, 50, 350.0f}}) {
        game_->shots.clear();
        Shot& shot = AddShot(c.weapon, 0.0f, 0.0f, 0.0f);
        shot.target_slot = 5;
        shot.life = 100.0f;
        shot.jam_susceptibility[0] = c.susceptibility;
        game::Shot_UpdateAll(*game_, 1.0f, false);
        EXPECT_FLOAT_EQ(game_->shots[0].heading, c.heading) << c.what;
    }

    // Confused: it circles, turning left for half of each 300-tick cycle.
    game_->shots.clear();
    game_->tick_counter = 0;
    Shot& confused = AddShot(0, 0.0f, 0.0f, 180.0f);
    // Mode 999 is the confused state; no target is set, since the turn follows tick_counter alone.
    confused.mode = 999;
    confused.life = 100.0f;
    game::Shot_UpdateAll(*game_, kStep, false);
    // Each of these calls turns the shot a full 10 degrees although the step is 0.63.
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 170.0f);
    // The update advances the counter before reading it: 149 becomes 150, the first tick of the
    // right-turning half.
    game_->tick_counter = 149;
    game::Shot_UpdateAll(*game_, kStep, false);
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 180.0f);
    // -32768 is -109 x 300 - 68, and 300 - 68 = 232. A bare C++ remainder would give -68, so the
    // negative case needs its own care.
    game_->tick_counter = 32767;  // wraps to -32768, which lies at 232 of the cycle: the second half
    game::Shot_UpdateAll(*game_, kStep, false);
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 190.0f);
    game_->tick_counter = -301;  // -300 lies at 0: the first half
    game::Shot_UpdateAll(*game_, kStep, false);
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 180.0f);

    // A rocket's velocity swings toward its heading by 5% a tick.
    game::Weapon& rocket = Weapon(2, "Rocket");
    rocket.guidance = 6;
    game_->shots.clear();
    // Heading 90 calls for a velocity of (10, 0) while the rocket moves at (0, -20). Five percent
    // of the difference is (0.5, 1), which gives (0.5, -19).
    Shot& swinging = AddShot(2, 0.0f, 0.0f, 90.0f);
    swinging.vel_y = -20.0f;
    game::Shot_UpdateAll(*game_, kStep, false);
    EXPECT_NEAR(game_->shots[0].vel_x, 0.5f, 1e-4f);
    EXPECT_NEAR(game_->shots[0].vel_y, -19.0f, 1e-4f);

    // A dropped shot's sprite turns a degree a tick toward its drift.
    game::Weapon& mine = Weapon(3, "Mine");
    mine.guidance = 5;
    game_->shots.clear();
    // From 10 to 270 the short way is to the left, so the heading drops to 9; with the drift
    // reversed to 90 it climbs back to 10.
    Shot& drifting = AddShot(3, 0.0f, 0.0f, 10.0f);
    drifting.vel_x = -1.0f;  // drifting at 270
    game::Shot_UpdateAll(*game_, kStep, false);
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 9.0f);
    game_->shots[0].vel_x = 1.0f;  // drifting at 90
    game::Shot_UpdateAll(*game_, kStep, false);
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 10.0f);
}

// The asteroid lies almost straight ahead and the real target far behind it. Taking the decoy sets
// mode to 1, and from then on target_slot is an index into the asteroids, not the ships.
TEST_F(ShotsInFlightTest, ADecoyableMissileMayTakeAnAsteroidAhead) {
    game::Weapon& missile = Weapon(0, "Missile");
    missile.guidance = 1;
    // Longer than the 200 steps the loop may run, so shots[0] cannot expire while the loop reads
    // it.
    missile.duration = 2000;
    missile.speed = 0.0f;
    missile.value_30 = 0x0002;
    Put(5, 0.0f, -5000.0f);
    game_->asteroids[2].in_use = true;
    game_->asteroids[2].x = 10.0f;
    game_->asteroids[2].y = -150.0f;
    Shot& shot = AddShot(0, 0.0f, 0.0f, 0.0f);
    shot.target_slot = 5;
    int steps = 0;
    // The cap ends the loop if the decoy is never taken; at one chance in ten, missing 200 times
    // running has odds of about 7 in ten billion.
    while (game_->shots[0].mode == 0 && steps < 200) {
        game::Shot_UpdateAll(*game_, kStep, false);
        ++steps;
    }
    EXPECT_EQ(game_->shots[0].mode, 1) << "one chance in ten per tick";
    EXPECT_EQ(game_->shots[0].target_slot, 2);
    EXPECT_GT(steps, 1);
}

TEST_F(ShotsInFlightTest, SubmunitionsFanOutFromTheirParent) {
    game::Weapon& cluster = Weapon(0, "Cluster");
    cluster.submunition_weapon = 1;
    cluster.submunition_count = 3;
    // A negative value makes an even fan with that many degrees between fragments, centred on the
    // parent's heading: 80, 90, 100. A positive one, used further down, is the limit of a random
    // spread to each side.
    cluster.value_66 = -10;
    cluster.submunition_limit = 2;
    game::Weapon& fragment = Weapon(1, "Fragment");
    fragment.sound = 4;
    fragment.speed = 500.0f;
    // The parent is a local and never enters game_->shots, so that list holds fragments only.
    Shot parent;
    parent.weapon_index = 0;
    parent.owner_slot = 0;
    parent.system_id = weapontest::kSystem;
    parent.pos_x = 50.0f;
    parent.pos_y = 60.0f;
    parent.heading = 90.0f;
    parent.vel_x = 7.0f;
    game::Shot_SpawnSubmunitions(*game_, parent, -1);
    ASSERT_EQ(game_->shots.size(), 3u);
    const float headings[] = {80.0f, 90.0f, 100.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        const Shot& shot = game_->shots[i];
        EXPECT_FLOAT_EQ(shot.heading, headings[i]) << i;
        EXPECT_EQ(shot.generation, 1);
        EXPECT_FLOAT_EQ(shot.pos_x, 50.0f);
        // A speed of 500 is 5 units a tick, so the fragment flies at its own speed along its own
        // heading and does not inherit the parent's 7.
        EXPECT_NEAR(shot.vel_x, 5.0f * std::sin(headings[i] * 3.14159265 / 180.0), 1e-4);
    }
    // Three fragments make one sound between them, placed where the parent was.
    ASSERT_EQ(game_->weapon_sound_requests.size(), 1u);
    EXPECT_EQ(game_->weapon_sound_requests[0], (game::FlightSoundEvent{4, 50.0f, 60.0f, 4, false}));

    // Generation 2 has reached submunition_limit, so the list must stay at the three from before.
    // This is what stops a chain of splits.
    parent.generation = 2;
    game::Shot_SpawnSubmunitions(*game_, parent, -1);
    EXPECT_EQ(game_->shots.size(), 3u) << "the split limit";

    // A random spread, and a rocket fragment that keeps its parent's velocity.
    game_->shots.clear();
    // Back under the limit, or the next call would spawn nothing.
    parent.generation = 0;
    cluster.value_66 = 5;
    fragment.guidance = 6;
    game::Shot_SpawnSubmunitions(*game_, parent, -1);
    ASSERT_EQ(game_->shots.size(), 3u);
    for (const Shot& shot : game_->shots) {
        EXPECT_GE(shot.heading, 85.0f);
        EXPECT_LE(shot.heading, 95.0f);
        EXPECT_FLOAT_EQ(shot.vel_x, 7.0f);
    }

    // A seeking fragment picks the nearest ship it may strike and points at it.
    game_->shots.clear();
    fragment.guidance = -1;
    fragment.flags2 = 0x0010;
    // With no spread and a single fragment, the heading checked below can come only from aiming,
    // not from the parent's 90.
    cluster.value_66 = 0;
    cluster.submunition_count = 1;
    Put(7, 50.0f, 400.0f);
    // 100 straight below the parent, against 340 for ship 7, so ship 8 is the nearest and its
    // bearing is 180.
    Put(8, 50.0f, 160.0f);
    game::Shot_SpawnSubmunitions(*game_, parent, 7);
    ASSERT_EQ(game_->shots.size(), 1u);
    EXPECT_EQ(game_->shots[0].target_slot, 8);
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 180.0f);
}

TEST_F(ShotsInFlightTest, BeamTicksFollowTheStepLength) {
    game::Weapon& beam = Weapon(0, "Beam");
    beam.guidance = 0;
    beam.duration = 100;
    beam.beam_length = 200;
    // One point of damage a tick, so the shield lost is also the number of ticks that ran.
    beam.value_6 = 1;
    struct Case {
        bool cadence;
        float shield_after_ten_steps;
    };
    // Off: one tick per 21 ms step; on: 0.63 per step, after the fresh beam's first tick.
    for (const Case c : std::vector<Case>{{false, 90.0f}, {true, 94.0f}}) {
        game_->weapon_cadence = c.cadence;
        // Empties the table so that the new beam lands in slot 0, which the check at the end
        // reads.
        game_->beams.fill(game::Beam{});
        Ship& target = Put(5, 0.0f, -100.0f);
        ASSERT_TRUE(game::Beam_Spawn(*game_, 0, 5, 0, -1, 0, 0.0f));
        for (int step = 0; step < 10; ++step) {
            game::Beam_UpdateAll(*game_, kStep);
        }
        EXPECT_FLOAT_EQ(target.shield, c.shield_after_ten_steps) << c.cadence;
        // The beam could reach 200, but it must end near y = -85, which is 15 short of the ship's
        // centre.
        EXPECT_NEAR(game_->beams[0].end_y, -100.0f + 75.0f * 0.2f, 1.0f) << "the beam stops at the ship";
    }
}

// A beam with decay goes on doing damage after its life reaches 0. Steps 1 and 2 use up the life,
// steps 3 to 7 linger, and step 8 frees the slot without a further hit, so the shield ends at 100
// - 7 = 93.
TEST_F(ShotsInFlightTest, ADecayingBeamLingersSixTicksAtLifeZero) {
    // Makes every step one tick, so the step counts below can be read as tick counts.
    game_->weapon_cadence = false;
    game::Weapon& beam = Weapon(0, "Fading beam");
    beam.guidance = 0;
    beam.duration = 2;
    beam.beam_length = 200;
    beam.value_6 = 1;
    beam.value_34 = 5;   // decay
    beam.value_52 = 10;  // falloff
    Ship& target = Put(5, 0.0f, -100.0f);
    ASSERT_TRUE(game::Beam_Spawn(*game_, 0, 5, 0, -1, 0, 0.0f));
    for (int step = 0; step < 7; ++step) {
        game::Beam_UpdateAll(*game_, kStep);
    }
    EXPECT_EQ(game_->beams[0].life, 0);
    EXPECT_EQ(game_->beams[0].tail_ticks, 5);
    game::Beam_UpdateAll(*game_, kStep);
    EXPECT_EQ(game_->beams[0], game::Beam{}) << "freed on its sixth tick at life 0";
    EXPECT_FLOAT_EQ(target.shield, 93.0f) << "two ticks of life, five lingering";

    // The falloff stays at 10, which shows that the decay value alone makes a beam linger. Without
    // it the third step frees the beam after two hits.
    beam.value_34 = 0;
    target.shield = 100.0f;
    ASSERT_TRUE(game::Beam_Spawn(*game_, 0, 5, 0, -1, 0, 0.0f));
    for (int step = 0; step < 3; ++step) {
        game::Beam_UpdateAll(*game_, kStep);
    }
    EXPECT_EQ(game_->beams[0], game::Beam{});
    EXPECT_FLOAT_EQ(target.shield, 98.0f);
}

// A point-defence beam holds its target as an index into game_->shots, so removing dead shots must
// renumber the beams as well. Otherwise a beam would burn whichever missile slid into the old
// position.
TEST_F(ShotsInFlightTest, CompactionMovesPointDefenceBeamsWithTheirShots) {
    game::Weapon& missile = Weapon(0, "Missile");
    missile.duration = 100;
    missile.speed = 0.0f;
    game::Weapon& laser = Weapon(1, "Point-defence laser");
    laser.guidance = 10;
    laser.duration = 50;
    laser.value_4 = 2;  // mass
    laser.value_6 = 5;  // energy: burns (5 + 1) / 2 + 2 = 5 a tick
    for (int k = 0; k < 5; ++k) {
        // pos_x doubles as a name tag: it still tells which missile is which after the list closes
        // up.
        AddShot(0, static_cast<float>(k), 0.0f).durability = 5;
    }
    // Writes the beam slot directly, so the test decides which beam holds which shot. Kind 1 with
    // target_shot set is a beam aimed at a shot.
    const auto burn = [&](int beam, int shot) {
        game::Beam& slot = game_->beams[static_cast<std::size_t>(beam)];
        slot = game::Beam{};
        slot.life = 50;
        slot.weapon_index = 1;
        slot.owner_slot = 0;
        slot.kind = 1;
        slot.target_shot = static_cast<std::int16_t>(shot);
    };
    burn(0, 4);
    burn(1, 1);
    burn(2, 0);
    game::Shot_RemoveDead(*game_);
    EXPECT_EQ(game_->beams[0].target_shot, 4) << "nothing died: nothing moves";

    // Shots 0, 2 and 4 survive and become 0, 1 and 2. Beam 0 therefore moves from 4 to 2, beam 2
    // stays on 0, and beam 1 has lost its shot.
    game_->shots[1].dead = true;
    game_->shots[3].dead = true;
    game::Shot_RemoveDead(*game_);
    ASSERT_EQ(game_->shots.size(), 3u);
    EXPECT_FLOAT_EQ(game_->shots[2].pos_x, 4.0f);
    EXPECT_EQ(game_->beams[0].target_shot, 2) << "follows its shot";
    // A marker instead of the old index: 1 now belongs to the former shot 2, which no beam was
    // aimed at.
    EXPECT_EQ(game_->beams[1].target_shot, game::kRemovedShotTarget) << "its shot is gone";
    EXPECT_EQ(game_->beams[2].target_shot, 0);

    game_->weapon_cadence = false;  // one tick per 21 ms step
    game::Beam_UpdateAll(*game_, kStep);
    EXPECT_EQ(game_->beams[1], game::Beam{}) << "ends as for a dead shot";
    // One tick takes 5 from a durability of 5. At exactly 0 the missile still lives; the next tick
    // takes it below 0 and kills it.
    EXPECT_EQ(game_->shots[2].durability, 0) << "the right missile burns";
    EXPECT_EQ(game_->shots[1].durability, 5) << "the missile whose beam ended does not";
    EXPECT_FALSE(game_->shots[2].dead);
    game::Beam_UpdateAll(*game_, kStep);
    EXPECT_TRUE(game_->shots[2].dead);
    EXPECT_FLOAT_EQ(game_->shots[2].life, 0.0f);
    EXPECT_FLOAT_EQ(game_->beams[0].end_x, 4.0f);
}

// Each counted shot adds (11 + 4) / 2 = 7 in integer division, so three shots at ship 5 give 21.
// Of the shots aimed at ship 6 just one counts; the others are dead, lost, spent, without a valid
// weapon, or past the limit.
TEST_F(ShotsInFlightTest, TheThreatTallyCountsTheFirst128LiveGuidedShotsAtEachShip) {
    game::Weapon& missile = Weapon(0, "Missile");
    missile.value_4 = 4;
    missile.value_6 = 11;  // (11 + 4) / 2 = 7
    Ship& a = Put(5);
    Ship& b = Put(6);
    Ship& idle = Put(7);
    // A leftover from an earlier tally. It must drop to 0, so the tally starts afresh and does not
    // add to old values.
    idle.inbound_weapon_threat = 99;
    for (int k = 0; k < 3; ++k) {
        AddShot(0, 0.0f, 0.0f).target_slot = 5;
    }
    AddShot(0, 0.0f, 0.0f).target_slot = 6;
    // Each of these references is finished with before the next AddShot, which may move the shots.
    Shot& dead = AddShot(0, 0.0f, 0.0f);
    dead.target_slot = 6;
    dead.dead = true;
    Shot& lost = AddShot(0, 0.0f, 0.0f);
    lost.target_slot = 6;
    lost.mode = 998;
    Shot& spent = AddShot(0, 0.0f, 0.0f);
    spent.target_slot = 6;
    spent.life = 0.0f;
    Shot& broken = AddShot(0, 0.0f, 0.0f);
    broken.target_slot = 6;
    // This is the eighth shot added, hence slot 7 in the expected warning. It must be skipped
    // before its weapon is looked up.
    broken.weapon_index = 200;
    // Shots without a target still use up places among the 128, so the one added after the loop
    // sits at index 128 and is left out.
    while (game_->shots.size() < 128) {
        AddShot(0, 0.0f, 0.0f);  // no target
    }
    AddShot(0, 0.0f, 0.0f).target_slot = 6;  // the 129th is not looked at

    // Must exist before the tally runs, or the warning would be missed.
    const testkit::LogCapture log;
    game::Ship_TallyInboundThreats(*game_);
    EXPECT_EQ(a.inbound_weapon_threat, 21);
    EXPECT_EQ(b.inbound_weapon_threat, 7);
    EXPECT_EQ(idle.inbound_weapon_threat, 0);
    EXPECT_TRUE(
        log.Contains("[WARN] inbound threat tally (0x00422210): skipped shot slot 7 with invalid weapon bank 200"));
}

TEST_F(ShotsInFlightTest, TurningAndVelocityFromTheHeading) {
    struct Case {
        float heading, desired, rate, factor, result;
    };
    // A half turn of exactly 180 goes right and 181 goes left. A difference smaller than the rate
    // leaves the heading alone rather than snapping to the goal, as in 85 to 90. So does 5.5 at a
    // rate of 5, which a plain "difference above rate" test would turn. The -6.3 shows that the
    // result is not wrapped into 0 to 360 here.
    for (const Case c : std::vector<Case>{{0.0f, 90.0f, 10.0f, 1.0f, 10.0f},
                                          {0.0f, 270.0f, 10.0f, 0.63f, -6.3f},
                                          {0.0f, 180.0f, 10.0f, 1.0f, 10.0f},
                                          {0.0f, 181.0f, 10.0f, 1.0f, -10.0f},
                                          {85.0f, 90.0f, 10.0f, 1.0f, 85.0f},
                                          {5.5f, 0.0f, 5.0f, 1.0f, 5.5f},
                                          {350.0f, 10.0f, 4.0f, 1.0f, 354.0f}}) {
        Shot shot;
        shot.heading = c.heading;
        game::Shot_TurnToward(shot, c.desired, c.rate, c.factor);
        EXPECT_FLOAT_EQ(shot.heading, c.result) << c.heading << " -> " << c.desired;
    }
    game::Weapon weapon;
    weapon.speed = 1000.0f;
    Shot shot;
    // Setting the velocity is where the heading is wrapped: -89.5 + 360 = 270.5.
    shot.heading = -89.5f;
    game::Shot_SetVelocityFromHeading(weapon, shot);
    EXPECT_FLOAT_EQ(shot.heading, 270.5f);
    EXPECT_NEAR(shot.vel_x, -10.0f, 1e-4f);
    // Exact trigonometry at 270.5 would give about -0.087, far outside the tolerance. The velocity
    // uses the whole degree 270, while the stored heading keeps its half.
    EXPECT_NEAR(shot.vel_y, 0.0f, 1e-4f);
}

TEST_F(ShotsInFlightTest, WhichShipsABeamMayStrike) {
    game_->scenario.dude_defs[3].value_4 = 0x0100;
    game_->scenario.ship_classes[2].name = "Station";
    game_->scenario.ship_classes[2].flags = 0x0400;
    // Carries no flags, so the station is refused as it is for an ordinary shot.
    game::Weapon beam;
    struct Case {
        const char* what;
        int owner;
        int slot;
        // Takes no arguments; each lambda captures the fixture and edits game_->ships by slot,
        // which works because it runs after the loop has placed the ships.
        std::function<void()> setup;
        bool hits;
    };
    const std::vector<Case> cases = {
        {"an NPC outside the fleet", 0, 5, [] {}, true},
        {"itself", 5, 5, [] {}, false},
        {"a free slot", 0, 5, [this] { game_->ships[5].in_use = false; }, false},
        {"another system", 0, 5, [this] { game_->ships[5].current_system_id = 9; }, false},
        {"an escape pod", 0, 5, [this] { game_->ships[5].ship_class_id = 767; }, false},
        {"a station", 0, 5, [this] { game_->ships[5].ship_class_id = 2; }, false},
        {"the owner's escort", 4, 5, [this] { game_->ships[5].squad_leader_ship_slot = 4; }, false},
        {"the owner's leader", 4, 5, [this] { game_->ships[4].squad_leader_ship_slot = 5; }, false},
        {"the player's escort by the player", 0, 5, [this] { game_->ships[5].squad_leader_ship_slot = 0; }, false},
        {"an off-limits dude by the player's side", 0, 5, [this] { game_->ships[5].dude_index = 3; }, false},
        {"the player by an off-limits dude", 4, 0, [this] { game_->ships[4].dude_index = 3; }, false},
        {"the player by another NPC", 4, 0, [] {}, true},
        {"the player by an off-limits dude's escort", 4, 0,
         [this] {
             // Ship 4 has no dude of its own here; the ban reaches it through its leader in slot
             // 6. The row above, where nothing is changed, shows that ship 4 may otherwise strike
             // the player.
             game_->ships[4].squad_leader_ship_slot = 6;
             game_->ships[6].dude_index = 3;
         },
         false},
    };
    for (const Case& c : cases) {
        // Places all four ships again for each case, because earlier rows leave marks such as
        // in_use = false on slot 5.
        for (int slot : {0, 4, 5, 6}) {
            Put(slot);
        }
        c.setup();
        const Ship& owner = game_->ships[static_cast<std::size_t>(c.owner)];
        const Ship& ship = game_->ships[static_cast<std::size_t>(c.slot)];
        // Each ship is passed together with its slot number, and the two must match: leader links
        // are stored as slots, so the escort rows need the numbers.
        EXPECT_EQ(game::Beam_CanHitShip(*game_, owner, c.owner, ship, c.slot, beam), c.hits) << c.what;
    }
}

}  // namespace
