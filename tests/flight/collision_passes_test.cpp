// The two collision passes of a step: the mask binding, pixel and circle tests, arming, the first
// ship in slot order, asteroids after ships, and the proximity fuses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "flight/shot_collisions.hpp"
#include "hit_test_fixture.hpp"
#include "scenario/game_state.hpp"

namespace {

using game::Ship;
using game::Shot;

// Prepares a weapon whose hit costs 10 armor, so a struck target goes from 100 to 90. The player
// is moved far off because ships are tried in slot order and it could otherwise take a hit meant
// for a target.
class CollisionPassTest : public hittest::HitTest {
protected:
    void SetUp() override {
        HitTest::SetUp();
        game::Weapon& gun = Weapon(0);
        gun.value_4 = 10;  // mass damage
        Player().pos_x = -5000.0f;  // out of the way
    }

    // Shields are emptied so that damage shows directly in armor. The radius is given separately
    // from the hull, which lets a test make the circle larger or smaller than the sprite and so
    // tell the two kinds of hit test apart.
    Ship& Target(int slot, std::int16_t hull, float x, float y, float radius) {
        Ship& ship = Put(slot, x, y);
        ship.ship_class_id = hull;
        ship.radius = radius;
        ship.shield = 0.0f;
        return ship;
    }

    // The returned reference points into the shots vector: use it before the next Fire or
    // collision pass, either of which can move or remove the shot.
    Shot& Fire(float x, float y, int weapon = 0, float life = 10.0f) {
        Shot shot;
        shot.weapon_index = static_cast<std::int16_t>(weapon);
        shot.system_id = weapontest::kSystem;
        shot.pos_x = x;
        shot.pos_y = y;
        shot.life = life;
        shot.life_ticks = 20;
        game_->shots.push_back(shot);
        return game_->shots.back();
    }
};

// Two refreshes are needed: the first creates the mask store, then the small hull's sprite is
// taken away and a recognisable old binding planted, and the second must leave that binding alone.
TEST_F(CollisionPassTest, TheRefreshBindsEachObjectToItsCurrentFramesMask) {
    Ship& ship = Target(5, weapontest::kHull, 0.0f, 0.0f, 24.0f);
    // With 36 frames to a full turn, 90 degrees is frame 9 and 270 degrees is frame 27. Banking
    // left adds 36 and banking right adds 72, giving 45 and 99.
    ship.heading = std::numbers::pi_v<float> / 2.0f;
    game_->scenario.ship_classes[weapontest::kHull].sprite_flags = 0x01;
    ship.bank_direction = -1;
    Ship& right = Target(6, weapontest::kHull, 0.0f, 0.0f, 24.0f);
    right.heading = -std::numbers::pi_v<float> / 2.0f;  // 270 degrees
    right.bank_direction = 1;
    Ship& absent = Target(7, hittest::kSmallHull, 0.0f, 0.0f, 12.0f);
    game::Collision_RefreshMasks(*game_);  // makes the store
    game_->scenario.ship_classes[hittest::kSmallHull].sprite_id = 999;  // no such sheet
    const game::SpriteMask old_mask{1, 1, {1}};
    absent.mask = {&old_mask, 3, 7.0f, 7.0f};
    Shot& east = Fire(0.0f, 0.0f);
    // Flying along +x is a quarter turn, so this shot should show frame 9, the same as a ship with
    // that heading.
    east.vel_x = 5.0f;
    game::Weapon& animated = Weapon(1, "Animated");
    animated.flags = 0x0001;
    // Frame 50 lies beyond the 36 frames, so it is held at the last one, 35.
    Fire(0.0f, 0.0f, 1).anim_frame = 50;

    game::Debris& piece = game_->debris[4];
    piece.life = 30.0f;
    piece.system = weapontest::kSystem;
    // Truncated to 40, then 40 modulo 36 gives frame 4.
    piece.frame = 40.6f;
    game_->scenario.systems.resize(weapontest::kSystem + 1);
    // Stellar ids also start at 128, so this refers to the first entry of scenario.stellars.
    game_->scenario.systems[weapontest::kSystem].stellars[0] = 128;
    game_->scenario.stellars.resize(1);
    game_->scenario.stellars[0].name = "Rock";

    game::Collision_RefreshMasks(*game_);
    ASSERT_NE(game_->shared_object, nullptr);
    ASSERT_NE(piece.mask.mask, nullptr);
    EXPECT_EQ(piece.mask.frame, 4) << "debris: its rotation, truncated, modulo the frames";
    ASSERT_NE(game_->scenario.stellars[0].mask.mask, nullptr);
    EXPECT_EQ(game_->scenario.stellars[0].mask.half_width, 12.0f);
    ASSERT_NE(ship.mask.mask, nullptr);
    EXPECT_EQ(ship.mask.frame, 9 + 36) << "a quarter turn, banking left";
    EXPECT_EQ(right.mask.frame, 27 + 72) << "three quarters, banking right";
    EXPECT_EQ(ship.mask.half_width, 24.0f);
    EXPECT_EQ(ship.mask.mask->width, 48);
    EXPECT_EQ(absent.mask.mask, &old_mask) << "an absent mask keeps the old binding";
    EXPECT_EQ(absent.mask.frame, 3);
    EXPECT_EQ(game_->shots[0].mask_frame, 9.0f) << "an unanimated shot shows its direction";
    EXPECT_EQ(game_->shots[0].half_width, 2.0f);
    EXPECT_EQ(game_->shots[0].half_height, 2.0f);
    EXPECT_EQ(game_->shots[1].mask_frame, 35.0f) << "an animated shot's frame is clamped";
}

// The shot sits in the middle of the ring, where a pixel test would miss, so the damage proves
// that the circle was used.
TEST_F(CollisionPassTest, WithoutTheSharedStoreNoMaskIsMadeAndCirclesDecide) {
    game_->shared_object_enabled = false;
    Target(5, hittest::kRingHull, 100.0f, 0.0f, 24.0f);
    Fire(100.0f, 0.0f);
    game::Shot_CollideWithShipsAndAsteroids(*game_);
    EXPECT_EQ(game_->shared_object, nullptr);
    EXPECT_EQ(game_->ships[5].mask.mask, nullptr);
    EXPECT_FLOAT_EQ(game_->ships[5].armor, 90.0f) << "the circle covers the ring's hole";
    EXPECT_TRUE(game_->shots.empty());
}

// In several rows the radius is chosen to contradict the sprite, so the result shows which test
// decided. A miss at 27 with radius 40 must come from pixels, since the ship and shot half sizes
// reach only 24 + 2 = 26; a hit at 25 on the small hull with radius 30 must come from the circle.
TEST_F(CollisionPassTest, TheFirstPassHitsByPixelsOrCircles) {
    struct Case {
        const char* what;
        std::int16_t hull;
        float ship_radius;
        float shot_dx;  // the shot's offset from the ship
        float step_scale;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"a shot in the ring's hole misses at step 1", hittest::kRingHull, 24.0f, 0.0f, 1.0f, false},
        {"the same shot hits at step 2 (circles)", hittest::kRingHull, 24.0f, 0.0f, 2.0f, true},
        {"a shot on the ring hits", hittest::kRingHull, 24.0f, 20.0f, 1.0f, true},
        {"a filled ship's edge", weapontest::kHull, 24.0f, 23.0f, 1.0f, true},
        {"past a filled ship's edge", weapontest::kHull, 40.0f, 27.0f, 1.0f, false},
        {"a 24-px ship is tested by its circle", hittest::kSmallHull, 30.0f, 25.0f, 1.0f, true},
        {"outside that circle", hittest::kSmallHull, 10.0f, 13.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        // A shot that missed is still in the list and has to go before the next case.
        game_->shots.clear();
        game_->step_scale = c.step_scale;
        Ship& ship = Target(5, c.hull, 100.0f, 0.0f, c.ship_radius);
        Fire(100.0f + c.shot_dx, 0.0f);
        game::Shot_CollideWithShipsAndAsteroids(*game_);
        EXPECT_EQ(ship.armor < 100.0f, c.hit) << c.what;
        // A hit uses up the shot and a miss leaves it, so both outcomes follow the same flag.
        EXPECT_EQ(game_->shots.empty(), c.hit) << c.what;
    }
}

// Age is the weapon's duration minus the life left. With duration 20 and a delay of 5, a life of
// 16 means 4 ticks lived and not yet armed, while 15 means 5 and armed.
TEST_F(CollisionPassTest, AnUnarmedShotPassesThroughTheFirstShipItTouchesAndMeetsNoOther) {
    game_->scenario.weapons[0].value_70 = 5;  // arming delay
    game_->scenario.weapons[0].duration = 20;
    Ship& first = Target(5, weapontest::kHull, 100.0f, 0.0f, 24.0f);
    // Placed exactly on the first ship, so slot order alone decides which of them is hit.
    Ship& behind = Target(6, weapontest::kHull, 100.0f, 0.0f, 24.0f);
    Fire(100.0f, 0.0f, 0, 16.0f);  // lived 4 ticks
    game::Shot_CollideWithShipsAndAsteroids(*game_);
    EXPECT_FLOAT_EQ(first.armor, 100.0f);
    EXPECT_FLOAT_EQ(behind.armor, 100.0f);
    ASSERT_EQ(game_->shots.size(), 1u);

    game_->shots[0].life = 15.0f;  // armed now
    game::Shot_CollideWithShipsAndAsteroids(*game_);
    EXPECT_FLOAT_EQ(first.armor, 90.0f) << "the first ship in slot order takes the hit";
    EXPECT_FLOAT_EQ(behind.armor, 100.0f);
    EXPECT_TRUE(game_->shots.empty());
}

TEST_F(CollisionPassTest, AsteroidsComeAfterShipsUnlessTheWeaponSparesThem) {
    game::Asteroid& rock = game_->asteroids[2];
    rock.in_use = true;
    rock.x = 300.0f;
    Fire(300.0f, 10.0f);
    game::Shot_CollideWithShipsAndAsteroids(*game_);
    EXPECT_TRUE(game_->shots.empty()) << "the rock stops the shot";

    // With this bit set in the weapon, the shot passes over the rock and stays in the list.
    game_->scenario.weapons[0].value_30 = 0x0001;
    Fire(300.0f, 10.0f);
    game::Shot_CollideWithShipsAndAsteroids(*game_);
    EXPECT_EQ(game_->shots.size(), 1u);

    // The shot that was spared is used again here, now with both a ship and the rock in its path.
    game_->scenario.weapons[0].value_30 = 0;
    Ship& ship = Target(5, weapontest::kHull, 300.0f, 0.0f, 24.0f);
    game::Shot_CollideWithShipsAndAsteroids(*game_);
    EXPECT_FLOAT_EQ(ship.armor, 90.0f) << "the ship before the rock";
    EXPECT_TRUE(game_->shots.empty());
}

// The offset is truncated as well as the reach: 25.9 becomes 25 and is within 25, while 26 is not.
// Without a mask 32 stands in for the width, so 20.5 becomes 20 and hits, and 21 misses.
TEST_F(CollisionPassTest, ProximityFusesMeasureAThirdOfTheMaskPlusTheirRadius) {
    // m = (int)(48 x 0.333 + 10) = 25 with the 48-px mask; (int)(32 x 0.333 + 10) = 20 without one.
    struct Case {
        const char* what;
        bool masks;
        float dx;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"at 25.9 px: truncated to 25", true, 25.9f, true},
        {"at 26 px", true, 26.0f, false},
        {"no mask: at 20 px", false, 20.5f, true},
        {"no mask: at 21 px", false, 21.0f, false},
    };
    for (const Case& c : cases) {
        game_->shots.clear();
        // The store and the ship's binding are dropped so that a mask from an earlier case cannot
        // decide this one; where masks are enabled, the pass makes them again itself.
        game_->shared_object.reset();
        game_->shared_object_enabled = c.masks;
        game::Weapon& fused = Weapon(0);
        fused.value_4 = 10;
        fused.value_24 = 10;  // proximity radius
        Ship& ship = Target(5, weapontest::kHull, 100.0f, 0.0f, 24.0f);
        ship.mask = {};
        Fire(100.0f + c.dx, 0.0f);
        game::Shot_CheckProximityAndStellars(*game_);
        EXPECT_EQ(ship.armor < 100.0f, c.hit) << c.what;
    }
}

// The weapon splits into two copies of itself. Armor of 90 shows a single hit of 10; had both new
// shots struck in the same pass as well, it would have been 70. The two shots left are the copies,
// the parent being spent.
TEST_F(CollisionPassTest, SubmunitionsOfAProximityHitWaitForTheNextPass) {
    game::Weapon& fused = Weapon(0, "Cluster");
    fused.value_4 = 10;
    fused.value_24 = 10;
    fused.submunition_count = 2;
    fused.submunition_weapon = 0;
    fused.submunition_limit = 1;
    Ship& ship = Target(5, weapontest::kHull, 100.0f, 0.0f, 24.0f);
    Fire(100.0f, 0.0f).life = 20.0f;
    game::Shot_CheckProximityAndStellars(*game_);
    EXPECT_FLOAT_EQ(ship.armor, 90.0f) << "only the parent struck in this pass";
    EXPECT_EQ(game_->shots.size(), 2u);
}

// No share of a sprite's width is added for a rock. The x offset 6.9 is truncated to 6, and (6, 8)
// is exactly 10 away, which still hits; 7 gives about 10.6 and misses.
TEST_F(CollisionPassTest, AProximityFuseStrikesARockByItsRadiusAlone) {
    game::Weapon& fused = Weapon(0);
    fused.value_24 = 10;
    game::Asteroid& rock = game_->asteroids[0];
    rock.in_use = true;
    rock.x = 300.0f;
    Fire(306.9f, 8.0f);  // (6, 8): 10 px
    game::Shot_CheckProximityAndStellars(*game_);
    EXPECT_TRUE(game_->shots.empty());
    Fire(307.0f, 8.0f);
    game::Shot_CheckProximityAndStellars(*game_);
    EXPECT_EQ(game_->shots.size(), 1u);
}

}  // namespace
