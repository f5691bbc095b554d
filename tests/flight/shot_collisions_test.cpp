// Which ships a shot may strike, the fleet roots and the government flags.
#include "flight/shot_collisions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "scenario/game_state.hpp"
#include "weapon_test_fixture.hpp"

namespace {

using game::Ship;
using game::Shot;
using weapontest::WeaponTest;

// Sets up one example of each protection the cases below lean on; a case picks one by id, such as
// government 11, dude 3 or ship class 2.
class ShotCollisionsTest : public WeaponTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines after it write through game_, which
        // this class does not create.
        WeaponTest::SetUp();
        game_->scenario.governments[10].name = "Guild";
        game_->scenario.governments[11].name = "Pacifists";
        game_->scenario.governments[11].flags_primary = 0x0040;
        game_->scenario.governments[12].name = "Protected";
        game_->scenario.governments[12].flags_primary = 0x0008;
        // A ship picks up this flag through dude_index = 3, whatever its government is.
        game_->scenario.dude_defs[3].value_4 = 0x0100;
        game_->scenario.ship_classes[2].flags = 0x0400;  // a station
        game_->scenario.ship_classes[2].name = "Station";
    }
};

// The chains are 3 -> 4 -> 7 and 8 -> 7, so ships 3, 7 and 8 all end at root 7. Ship 9 names a
// leader that is not in use, so its chain stops at 9 itself. Ships 11 and 12 name each other, and
// the walk must still come to an end.
TEST_F(ShotCollisionsTest, FleetRootsFollowTheSquadLeaders) {
    Put(3).squad_leader_ship_slot = 4;
    Put(4).squad_leader_ship_slot = 7;
    Put(7);
    Put(8).squad_leader_ship_slot = 7;
    Put(9).squad_leader_ship_slot = 10;  // leader not in use
    Put(11).squad_leader_ship_slot = 12;
    Put(12).squad_leader_ship_slot = 11;  // a loop
    EXPECT_TRUE(game::Ship_ShareFleetRoot(*game_, 3, 8));
    EXPECT_TRUE(game::Ship_ShareFleetRoot(*game_, 3, 7));
    EXPECT_FALSE(game::Ship_ShareFleetRoot(*game_, 3, 9));
    EXPECT_TRUE(game::Ship_ShareFleetRoot(*game_, 9, 9));
    EXPECT_FALSE(game::Ship_ShareFleetRoot(*game_, 9, 10)) << "ends on itself, not on the free slot";
    EXPECT_FALSE(game::Ship_ShareFleetRoot(*game_, 11, 3));
    // Slot 64 is never filled here, and the answer must be a plain false.
    EXPECT_FALSE(game::Ship_ShareFleetRoot(*game_, 3, 64));

    Ship ship;
    ship.government_id = 11;
    // One shared bit is enough: government 11 has 0x0040, and 0x0041 & 0x0040 is not zero although
    // bit 0x0001 is unset. The mask 0x0008 shares no bit with it.
    EXPECT_TRUE(game::Ship_GovernmentHasFlag(*game_, ship, 0x0041));
    EXPECT_FALSE(game::Ship_GovernmentHasFlag(*game_, ship, 0x0008));
    // Neither -1 nor 4000 names a government, so even a mask of all sixteen bits must find
    // nothing.
    ship.government_id = -1;
    EXPECT_FALSE(game::Ship_GovernmentHasFlag(*game_, ship, 0xFFFF));
    ship.government_id = 4000;
    EXPECT_FALSE(game::Ship_GovernmentHasFlag(*game_, ship, 0xFFFF));
}

TEST_F(ShotCollisionsTest, WhichShipsAShotMayStrike) {
    Weapon(0);
    game::Weapon& missile = Weapon(1, "Missile");
    missile.guidance = 1;
    game::Weapon& buster = Weapon(2, "Buster");
    // This flag swaps the permitted targets: with it the station of class 2 can be struck and an
    // ordinary ship cannot, as two of the cases show.
    buster.flags2 = 0x0400;
    struct Case {
        const char* what;
        // Runs after the plain-hit set-up and changes just what its case is about, so a failure
        // points to a single rule.
        std::function<void(Shot&, Ship& owner, Ship& victim)> setup;
        bool hits;
    };
    const std::vector<Case> cases = {
        {"a plain hit", [](Shot&, Ship&, Ship&) {}, true},
        {"its own owner", [](Shot& s, Ship&, Ship&) { s.owner_slot = 5; }, false},
        {"a lost missile", [](Shot& s, Ship&, Ship&) { s.mode = 998; }, false},
        {"a dead shot", [](Shot& s, Ship&, Ship&) { s.dead = true; }, false},
        {"another system", [](Shot&, Ship&, Ship& v) { v.current_system_id = 9; }, false},
        {"a dying ship", [](Shot&, Ship&, Ship& v) { v.death_countdown = 5.0f; }, false},
        {"a wreck", [](Shot&, Ship&, Ship& v) { v.armor = 0.0f; }, false},
        {"the all-seeing", [](Shot&, Ship&, Ship& v) { v.pers_def_slot = 1023; }, false},
        {"an escape pod", [](Shot&, Ship&, Ship& v) { v.ship_class_id = 767; }, false},
        {"a missile strikes only its target",
         [](Shot& s, Ship&, Ship&) {
             // The victim is slot 5, so a guided shot locked on slot 6 must pass through it. The
             // next case changes only the target and gets its hit.
             s.weapon_index = 1;
             s.target_slot = 6;
         },
         false},
        {"its target",
         [](Shot& s, Ship&, Ship&) {
             s.weapon_index = 1;
             s.target_slot = 5;
         },
         true},
        {"an orphan strikes only its target",
         [](Shot& s, Ship&, Ship&) {
             // Weapon 1 is not used here: losing its owner is enough to tie a shot to its target.
             s.owner_slot = -1;
             s.target_slot = 6;
         },
         false},
        {"a destroyed owner", [](Shot&, Ship& o, Ship&) { o.armor = 0.0f; }, false},
        {"a departed owner", [](Shot&, Ship& o, Ship&) { o.current_system_id = 9; }, false},
        {"one squad",
         [](Shot&, Ship& o, Ship& v) {
             // Both ships follow slot 9, which the loop fills for this case. With slot 9 free each
             // would be its own fleet root, as the first test shows for ship 9.
             o.squad_leader_ship_slot = 9;
             v.squad_leader_ship_slot = 9;
         },
         false},
        {"one government",
         [](Shot&, Ship& o, Ship& v) {
             o.government_id = 10;
             v.government_id = 10;
         },
         false},
        {"one stellar's guards",
         [](Shot&, Ship& o, Ship& v) {
             o.origin_stellar_id = 200;
             v.origin_stellar_id = 200;
         },
         false},
        {"a pacifist player", [](Shot&, Ship& o, Ship&) { o.government_id = 11; }, false},
        {"a protected target", [](Shot&, Ship&, Ship& v) { v.government_id = 12; }, false},
        {"an off-limits dude", [](Shot&, Ship&, Ship& v) { v.dude_index = 3; }, false},
        {"the player's pacifist", [](Shot&, Ship&, Ship& v) { v.government_id = 11; }, false},
        {"a station", [](Shot&, Ship&, Ship& v) { v.ship_class_id = 2; }, false},
        {"a station by a planet-buster",
         [](Shot& s, Ship&, Ship& v) {
             s.weapon_index = 2;
             v.ship_class_id = 2;
         },
         true},
        {"a planet-buster on a ship", [](Shot& s, Ship&, Ship&) { s.weapon_index = 2; }, false},
        {"the player's escort", [](Shot&, Ship&, Ship& v) { v.squad_leader_ship_slot = 0; }, false},
    };
    // The table relies on Put giving back a fresh ship each time: "a wreck" leaves slot 5 with no
    // armor, yet "its target" further down expects a hit on that slot.
    for (const Case& c : cases) {
        Ship& owner = Put(0);
        Ship& victim = Put(5);
        Put(9);
        Shot shot;
        shot.owner_slot = 0;
        shot.system_id = weapontest::kSystem;
        shot.life = 10.0f;
        // Has to follow the defaults above, or they would overwrite what the case changes, such as
        // owner_slot = -1.
        c.setup(shot, owner, victim);
        EXPECT_EQ(game::Shot_CanHitShip(*game_, shot, 5), c.hits) << c.what;
    }

    // An NPC holding fire strikes nothing; an NPC's shot at a pacifist does.
    Put(0);
    Ship& npc = Put(4);
    Ship& pacifist = Put(5);
    // The same government stopped the shot when the owner was slot 0; here the owner is slot 4.
    pacifist.government_id = 11;
    Shot shot;
    shot.owner_slot = 4;
    shot.system_id = weapontest::kSystem;
    EXPECT_TRUE(game::Shot_CanHitShip(*game_, shot, 5));
    npc.ai_state_code = 16;
    EXPECT_FALSE(game::Shot_CanHitShip(*game_, shot, 5));
    // Back to 0, so that the refusal below can come only from the dude.
    npc.ai_state_code = 0;
    npc.dude_index = 3;
    EXPECT_FALSE(game::Shot_CanHitShip(*game_, shot, 0)) << "the player is off limits to that dude";
}

}  // namespace
