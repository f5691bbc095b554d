// Point defence: the one ready weapon, its reach, the missiles and attackers it may pick, the
// nearest target, the round or beam it fires, and what a round costs.
#include "flight/point_defence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "flight/shots_in_flight.hpp"
#include "scenario/game_state.hpp"
#include "weapon_test_fixture.hpp"

namespace {

using game::Ship;
using game::Shot;
using weapontest::WeaponTest;

// An index into scenario.weapons. The next index up, kGun + 1, stays free for the second flak
// weapon that one test mounts.
constexpr int kGun = 3;
constexpr int kMissile = 7;

// Puts one defender in slot 5 at the origin with two guns mounted. A fired round joins the
// missiles in game_->shots, so the tests read a launch from the vector's size and the round itself
// from its last element.
class PointDefenceTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        game::Weapon& gun = Weapon(kGun, "Flak");
        gun.guidance = 9;
        // The fraction goes before the multiplication: 200.7 x 1.5 would be 301.05 and would let
        // the 301 px case below into reach.
        gun.range = 200.7f;  // reaches (int)(200 x 1.5) = 300 px
        gun.value_0 = 20;    // reload
        gun.speed = 1000.0f;
        gun.sound = 4;
        game::Weapon& missile = Weapon(kMissile, "Missile");
        missile.guidance = 1;
        missile.duration = 200;
        // Moves the player 5000 px away, far beyond the 300 px reach, so that it plays no part in
        // the scans.
        Player().pos_x = -5000.0f;
        defender_ = &Put(5, 0.0f, 0.0f);
        // Two mounted guns share the reload, which is why a shot leaves a cooldown of 20 / 2 = 10.
        Mount(*defender_, kGun, 2);
    }

    // A live homing missile at (x, y) aimed at slot `target`.
    Shot& Missile(float x, float y, int target = 5) {
        Shot shot;
        shot.weapon_index = kMissile;
        shot.owner_slot = 9;
        shot.target_slot = static_cast<std::int16_t>(target);
        shot.system_id = weapontest::kSystem;
        shot.pos_x = x;
        shot.pos_y = y;
        shot.life = 100.0f;
        shot.life_ticks = 200;
        game_->shots.push_back(shot);
        // Callers finish with this reference before another shot is added, since growth of the
        // container may move its elements.
        return game_->shots.back();
    }

    // The heading in whole degrees of the last shot's own velocity relative to the defender's.
    int LastShotHeading() const {
        const Shot& shot = game_->shots.back();
        // Up is negative y, so negating y makes 0 degrees point up and lets angles grow clockwise:
        // a relative velocity of (1, 0) gives 90.
        const double degrees = std::atan2(shot.vel_x - defender_->vel_x, -(shot.vel_y - defender_->vel_y)) * 180.0 /
                               3.14159265358979323846;
        // Adding 360 before rounding and taking the remainder after it folds both ends together:
        // -0.4 becomes 359.6, rounds to 360 and ends as 0.
        return static_cast<int>(std::lround(degrees + 360.0)) % 360;
    }

    // Set by SetUp to the ship in slot 5, the slot that Missile aims at by default.
    Ship* defender_ = nullptr;
};

TEST_F(PointDefenceTest, WhichMissilesAreTargeted) {
    struct Case {
        const char* what;
        float x, y;
        int target;
        std::int16_t mode;
        std::uint16_t missile_flags;
        int leader;
        bool fires;
    };
    // The two range rows pin an inclusive limit on the squared distance: 300 x 300 = 90,000
    // passes, 301 x 301 = 90,601 does not.
    const std::vector<Case> cases = {
        {"at exactly 300 px: 90,000 qualifies", 0.0f, -300.0f, 5, 0, 0, -1, true},
        {"at 301 px", 0.0f, -301.0f, 5, 0, 0, -1, false},
        {"aimed at the squad leader", 0.0f, -100.0f, 8, 0, 0, 8, true},
        {"aimed at another escort of the leader", 0.0f, -100.0f, 6, 0, 0, 8, false},
        {"decoyed or confused (mode not 0)", 0.0f, -100.0f, 5, 2, 0, -1, false},
        {"a missile that cannot be targeted (flags 0x0080)", 0.0f, -100.0f, 5, 0, 0x0080, -1, false},
    };
    for (const Case& c : cases) {
        game_->shots.clear();
        defender_->squad_leader_ship_slot = static_cast<std::int16_t>(c.leader);
        // A row that fired leaves 10 on the cooldown, which would silence the gun in the next row
        // for the wrong reason.
        Bank(*defender_, kGun).cooldown = 0.0f;
        game_->scenario.weapons[kMissile].flags = c.missile_flags;
        Missile(c.x, c.y, c.target).mode = c.mode;
        game::Ship_AutoFirePointDefence(*game_, *defender_);
        // The missile itself is one shot, so a launch makes two.
        EXPECT_EQ(game_->shots.size(), c.fires ? 2u : 1u) << c.what;
        if (c.fires) {
            // The rows that fire have their missile straight above the defender, hence heading 0.
            EXPECT_EQ(LastShotHeading(), 0) << c.what;
            EXPECT_EQ(game_->shots.back().target_slot, -1) << c.what;
            EXPECT_FLOAT_EQ(Bank(*defender_, kGun).cooldown, 10.0f) << "reload / mounted: " << c.what;
            // Stops the test here if nothing was requested, because back() on an empty container
            // is undefined.
            ASSERT_FALSE(game_->weapon_sound_requests.empty());
            EXPECT_EQ(game_->weapon_sound_requests.back().priority, 4);
        }
    }
}

TEST_F(PointDefenceTest, TheNearestMissileWinsAndAnUnguidedShotNeverCounts) {
    Missile(0.0f, -200.0f);
    Missile(150.0f, 0.0f);  // nearer, due east
    Shot& unguided = Missile(0.0f, -20.0f);
    // The nearest shot, 20 px up, now belongs to the gun, which has guidance 9. Were it or the
    // missile at 200 px picked, the heading would be 0 and not 90.
    unguided.weapon_index = kGun;
    game::Ship_AutoFirePointDefence(*game_, *defender_);
    ASSERT_EQ(game_->shots.size(), 4u);
    EXPECT_EQ(LastShotHeading(), 90);
}

TEST_F(PointDefenceTest, OnlyTheLowestReadyWeaponIsTried) {
    game::Weapon& second = Weapon(kGun + 1, "Second flak");
    // Copies the whole entry, name included, so the name and the longer range have to be set after
    // it.
    second = game_->scenario.weapons[kGun];
    second.name = "Second flak";
    second.range = 1000.0f;
    Mount(*defender_, kGun + 1);
    // The first weapon reaches 300 px and the second 1500, so only the second could hit a missile
    // at 400.
    Missile(0.0f, -400.0f);  // beyond the first weapon's reach
    game::Ship_AutoFirePointDefence(*game_, *defender_);
    EXPECT_EQ(game_->shots.size(), 1u) << "the ready lower weapon finds nothing, the higher does not fire";
    Bank(*defender_, kGun).cooldown = 5.0f;
    game::Ship_AutoFirePointDefence(*game_, *defender_);
    EXPECT_EQ(game_->shots.size(), 2u) << "while the lower cools down the higher fires";
    EXPECT_GT(Bank(*defender_, kGun + 1).cooldown, 0.0f);
}

TEST_F(PointDefenceTest, AttackersAreTargetedWhenNoMissileIsAndTheScanIgnoresSystems) {
    game_->scenario.ship_classes[weapontest::kOtherHull].flags2 = 0x0008;
    Ship& attacker = Put(9, 0.0f, 200.0f);
    attacker.ship_class_id = weapontest::kOtherHull;
    attacker.current_system_id = weapontest::kSystem + 4;  // another system: still scanned
    game::Ship_AutoFirePointDefence(*game_, *defender_);
    EXPECT_TRUE(game_->shots.empty()) << "not attacking the defender";
    // The attacker is already within reach at 200 px; it becomes a target once it aims at slot 5
    // and is in its attack state.
    attacker.primary_target_ship_slot = 5;
    attacker.ai_state_code = 4;
    game::Ship_AutoFirePointDefence(*game_, *defender_);
    EXPECT_EQ(game_->shots.size(), 1u);
    defender_->hyperspace_jump_timer = 10.0f;
    // With the reload cleared, the jump timer is the one thing changed that can hold the fire.
    Bank(*defender_, kGun).cooldown = 0.0f;
    game::Ship_AutoFirePointDefence(*game_, *defender_);
    EXPECT_EQ(game_->shots.size(), 1u) << "no point defence in a hyperspace countdown";
}

TEST_F(PointDefenceTest, AmmunitionPerRoundOrPerBurst) {
    struct Case {
        const char* what;
        std::uint16_t flags2;
        std::int16_t burst;
        int rounds;
        std::int16_t ammo_left;
    };
    // From 10 units, three rounds paid singly leave 7. With bursts of two, the second round
    // completes a burst and costs one unit, while the third only opens the next burst, leaving 9.
    const std::vector<Case> cases = {
        {"per round", 0, 0, 3, 7},
        {"per burst (flags2 0x0001): a burst of 2 x 1 mounted", 0x0001, 2, 3, 9},
        {"per burst without bursts: never", 0x0001, 0, 3, 10},
    };
    for (const Case& c : cases) {
        game::Weapon& gun = game_->scenario.weapons[kGun];
        gun.ammo_type = kGun;
        gun.flags2 = c.flags2;
        gun.value_90 = c.burst;
        gun.value_92 = 60;
        // Mounting again starts each row with one gun and 10 units, whatever the row before used
        // up.
        Mount(*defender_, kGun, 1, 10);
        for (int round = 0; round < c.rounds; ++round) {
            game_->shots.clear();
            Missile(0.0f, -100.0f);
            // Clears the wait after a round or burst so that each pass of the loop fires exactly
            // once.
            Bank(*defender_, kGun).cooldown = 0.0f;
            game::Ship_AutoFirePointDefence(*game_, *defender_);
            ASSERT_EQ(game_->shots.size(), 2u) << c.what;
        }
        EXPECT_EQ(Bank(*defender_, kGun).ammo, c.ammo_left) << c.what;
    }
}

TEST_F(PointDefenceTest, ABeamAtAMissileHoldsItsIndex) {
    game::Weapon& beam = game_->scenario.weapons[kGun];
    beam.guidance = 10;
    beam.beam_length = 250;
    // Takes index 0 in the shots, so the live missile gets index 1 and has to move down when the
    // dead one is removed.
    Missile(0.0f, -900.0f).dead = true;  // dies before the beam's missile
    Missile(0.0f, -240.0f);
    game::Ship_AutoFirePointDefence(*game_, *defender_);
    const auto live = std::find_if(game_->beams.begin(), game_->beams.end(),
                                   [](const game::Beam& b) { return b.life >= -1; });
    ASSERT_NE(live, game_->beams.end());
    EXPECT_EQ(live->target_shot, 1);
    // The beam ends on the missile at 240 px and not at its full length of 250.
    EXPECT_FLOAT_EQ(live->end_y, -240.0f);
    // Erasing index 0 shifts the live missile from 1 to 0; a beam index left at 1 would point past
    // the last shot.
    game::Shot_RemoveDead(*game_);
    EXPECT_EQ(live->target_shot, 0) << "the beam stays on its missile";
}

}  // namespace
