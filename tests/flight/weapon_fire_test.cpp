// Weapon fire: cooldown ticks, volley plans, the cooldown after fire, the AI's multiplier against
// the player, turret rows, the selection keys, the shot spawner's refusals and launch velocity, exit
// offsets and the shot cap.
#include "flight/weapon_fire.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "weapon_test_fixture.hpp"

namespace {

using game::Ship;
using game::VolleyPlan;
using weapontest::WeaponTest;

// The derived name gives these tests a suite of their own on top of the shared fixture. GoogleTest
// builds a new fixture object for each test, but the cases inside one loop share it, so loops must
// clear shots, beams, sounds and cooldowns themselves wherever the last case would disturb the
// next.
class WeaponFireTest : public WeaponTest {};

// Two rules are checked together: how a cooldown passes through zero, and when an ion weapon is
// held. Bank 5 has a cooldown but nothing mounted, so it must still read 7 after a tick.
TEST_F(WeaponFireTest, CooldownsTickOnlyMountedBanksAndHoldIonWeaponsWhileCharged) {
    Weapon(0);
    game::Weapon& ion = Weapon(1, "Ion gun");
    ion.value_30 = 0x0020;
    game::Weapon& bay = Weapon(2, "Bay");
    bay.guidance = 99;
    bay.value_0 = 45;
    Ship& player = Player();
    Mount(player, 0);
    Mount(player, 1);
    Bank(player, 0).cooldown = 0.5f;
    Bank(player, 1).cooldown = 5.0f;
    Bank(player, 5).cooldown = 7.0f;  // not mounted

    game::Player_TickWeaponCooldowns(*game_, 1.0f);
    EXPECT_FLOAT_EQ(Bank(player, 0).cooldown, -0.5f) << "the overdue time is kept for one step";
    EXPECT_FLOAT_EQ(Bank(player, 1).cooldown, 4.0f);
    EXPECT_FLOAT_EQ(Bank(player, 5).cooldown, 7.0f);
    // Bank 0 enters this tick at -0.5 and comes out at exactly 0, not -1.5. The overdue part thus
    // exists only in the step where the cooldown crosses zero, and a gun left idle for long does
    // not build up volleys.
    game::Player_TickWeaponCooldowns(*game_, 1.0f);
    EXPECT_FLOAT_EQ(Bank(player, 0).cooldown, 0.0f);
    // Being held means the cooldown is put at 1, not frozen: bank 1 stood at 3 after two ticks,
    // and a normal third tick would have left 2.
    player.ionization_points = 3.0f;
    game::Player_TickWeaponCooldowns(*game_, 1.0f);
    EXPECT_FLOAT_EQ(Bank(player, 1).cooldown, 1.0f) << "held while the player carries ion charge";

    // The non-player ship is tried on both sides of this capacity: at 9 of 10 its ion gun is not
    // held, at 10 of 10 it is.
    game_->scenario.ship_classes[weapontest::kHull].ion_capacity = 10;
    Ship& npc = Put(5);
    Mount(npc, 1);
    Mount(npc, 2, 1, 4);
    Bank(npc, 1).cooldown = 5.0f;
    Bank(npc, 2).cooldown = 3.0f;
    npc.ionization_points = 9.0f;
    npc.primary_target_ship_slot = 0;
    // With the scale counted as 0 both banks keep their values. Had -2 been used as it stands, the
    // cooldowns would have grown to 7 and 5.
    game::Npc_TickWeaponCooldowns(*game_, npc, -2.0f);
    EXPECT_FLOAT_EQ(Bank(npc, 1).cooldown, 5.0f) << "a negative scale counts as 0";
    EXPECT_FLOAT_EQ(Bank(npc, 2).cooldown, 3.0f);
    npc.ionization_points = 10.0f;
    game::Npc_TickWeaponCooldowns(*game_, npc, 1.0f);
    EXPECT_FLOAT_EQ(Bank(npc, 1).cooldown, 1.0f) << "held at a full ion charge";
    EXPECT_FLOAT_EQ(Bank(npc, 2).cooldown, 2.0f);
    // Losing the target puts the bay back to its full reload of 45, the value_0 set above,
    // whatever was left on its cooldown. It stood at 2 here.
    npc.primary_target_ship_slot = -1;
    game::Npc_TickWeaponCooldowns(*game_, npc, 1.0f);
    EXPECT_FLOAT_EQ(Bank(npc, 2).cooldown, 45.0f) << "a bay without a target reloads";
}

// A plan holds the number of volleys, the interval between them and the overdue time. The count is
// one volley plus one for each whole interval overdue, then limited by the cap of 64 and by the
// volleys left in the burst.
TEST_F(WeaponFireTest, VolleyPlans) {
    struct Case {
        const char* what;
        bool cadence;
        std::uint16_t flags;
        std::int16_t burst;
        int mounted;
        std::int16_t burst_count;
        float cooldown;
        float multiplier;
        VolleyPlan plan;
    };
    // The gun's full reload is 30. Three guns taking turns give an interval of 10, so 25 overdue
    // makes 1 + 2 = 3 volleys. Firing together they wait the full 30, which leaves 1. A multiplier
    // of 1.5 makes the interval 15, hence 1 + 1 = 2. A burst of 2 with three guns is 6 volleys:
    // after 5 there is room for 1, after 2 there is room for 4, so the 3 owed all fit.
    const std::vector<Case> cases = {
        {"cadence off", false, 0, 0, 3, 0, -25.0f, 1.0f, {1, 0.0f, 0.0f}},
        {"ready, not overdue", true, 0, 0, 3, 0, 0.0f, 1.0f, {1, 10.0f, 0.0f}},
        {"2.5 intervals overdue", true, 0, 0, 3, 0, -25.0f, 1.0f, {3, 10.0f, 25.0f}},
        {"all guns at once", true, 0x0040, 0, 3, 0, -25.0f, 1.0f, {1, 30.0f, 25.0f}},
        {"stretched by the multiplier", true, 0, 0, 3, 0, -25.0f, 1.5f, {2, 15.0f, 25.0f}},
        {"capped at 64", true, 0, 0, 3, 0, -5000.0f, 1.0f, {64, 10.0f, 5000.0f}},
        {"no more than the burst has left", true, 0, 2, 3, 5, -25.0f, 1.0f, {1, 10.0f, 25.0f}},
        {"burst room", true, 0, 2, 3, 2, -25.0f, 1.0f, {3, 10.0f, 25.0f}},
    };
    for (const Case& c : cases) {
        game::Weapon& gun = Weapon(0);
        gun.flags = c.flags;
        gun.value_90 = c.burst;
        game_->weapon_cadence = c.cadence;
        Mount(Player(), 0, c.mounted);
        Bank(Player(), 0).cooldown = c.cooldown;
        Bank(Player(), 0).burst_count = c.burst_count;
        EXPECT_EQ(game::Weapon_PlanVolleys(*game_, Player(), 0, c.multiplier), c.plan) << c.what;
    }
    game::Weapon& bay = Weapon(1, "Bay");
    bay.guidance = 99;
    Mount(Player(), 1);
    // The bay is overdue on purpose: the default plan must come from its guidance, not from a
    // cooldown that is still running.
    Bank(Player(), 1).cooldown = -40.0f;
    EXPECT_EQ(game::Weapon_PlanVolleys(*game_, Player(), 1, 1.0f), VolleyPlan{}) << "a bay is never planned";
    EXPECT_EQ(game::Weapon_PlanVolleys(*game_, Player(), 7, 1.0f), VolleyPlan{}) << "no weapon";
}

// One call makes up for a long step. With a reload of 10 and 25 overdue, volleys were due 25, 15
// and 5 ticks ago, and each shot must look as if it had left on time.
TEST_F(WeaponFireTest, AnOverdueCadenceFiresEveryOwedVolleyAdvancedByItsLag) {
    game_->weapon_cadence = true;
    game::Weapon& gun = Weapon(0);
    gun.value_0 = 10;
    gun.duration = 40;
    gun.sound = 3;
    Mount(Player(), 0);
    Bank(Player(), 0).cooldown = -25.0f;

    game::Player_FireWeapon(*game_, 0);

    ASSERT_EQ(game_->shots.size(), 3u);
    // The oldest volley comes first. The lags become positions of -250, -150 and -50, evenly 100
    // pixels apart, and remaining lives of 15, 25 and 35 out of 40.
    const float lags[] = {25.0f, 15.0f, 5.0f};
    for (std::size_t k = 0; k < 3; ++k) {
        // Heading 0 flies up at 10 px per tick.
        EXPECT_FLOAT_EQ(game_->shots[k].pos_y, -10.0f * lags[k]) << k;
        EXPECT_FLOAT_EQ(game_->shots[k].life, 40.0f - lags[k]) << k;
        EXPECT_EQ(game_->shots[k].life_ticks, static_cast<int>(40.0f - lags[k])) << k;
    }
    // Three intervals are added to the overdue value instead of replacing it: 30 - 25 = 5. The
    // last volley was due 5 ticks ago, so the next one falls 10 ticks after it and the rhythm
    // holds across steps.
    EXPECT_FLOAT_EQ(Bank(Player(), 0).cooldown, 3 * 10.0f - 25.0f);
    // The three volleys of one call share a single sound request.
    ASSERT_EQ(game_->weapon_sound_requests.size(), 1u);
    EXPECT_EQ(game_->weapon_sound_requests[0], (game::FlightSoundEvent{3, 0.0f, 0.0f, 5, false}));
}

// With the cadence off a call fires at most one volley. Three guns in turn wait 30 / 3 = 10 after
// a single round; with flag 0x0040 all three fire and the whole reload of 30 follows.
TEST_F(WeaponFireTest, WithoutCadenceTheReloadIsSharedAmongTheGunsUnlessTheyFireTogether) {
    game_->weapon_cadence = false;
    Weapon(0);
    Mount(Player(), 0, 3);
    game::Player_FireWeapon(*game_, 0);
    EXPECT_EQ(game_->shots.size(), 1u);
    EXPECT_FLOAT_EQ(Bank(Player(), 0).cooldown, 10.0f) << "one round of three guns";

    game::Weapon& volley = Weapon(1, "Volley gun");
    volley.flags = 0x0040;
    Mount(Player(), 1, 3);
    game::Player_FireWeapon(*game_, 1);
    EXPECT_EQ(game_->shots.size(), 4u) << "three rounds at once";
    EXPECT_FLOAT_EQ(Bank(Player(), 1).cooldown, 30.0f);

    // No tick runs between the two calls, so the cooldown of 30 is still whole and the call must
    // add nothing.
    game::Player_FireWeapon(*game_, 1);
    EXPECT_EQ(game_->shots.size(), 4u) << "still cooling down";
}

// The lower the player's combat rating, the longer other ships wait between shots at the player.
// The cases take the last rating of each step and the first of the next, so a comparison off by
// one at 200, 800, 1600 or 3200 shows up.
TEST_F(WeaponFireTest, NonPlayerShipsFireSlowerAtANovicePlayer) {
    struct Case {
        std::int32_t rating;
        float multiplier;
    };
    for (const Case c : std::vector<Case>{{0, 1.75f},
                                          {199, 1.75f},
                                          {200, 1.5f},
                                          {799, 1.5f},
                                          {800, 1.25f},
                                          {1599, 1.25f},
                                          {1600, 1.1f},
                                          {3199, 1.1f},
                                          {3200, 1.0f},
                                          {10000000, 1.0f}}) {
        EXPECT_FLOAT_EQ(game::Weapon_CooldownMultiplierAgainstPlayer(c.rating), c.multiplier) << c.rating;
    }

    game_->weapon_cadence = false;
    game_->combat_rating = 100;
    Weapon(0);
    Ship& npc = Put(4, 0.0f, 100.0f);
    Mount(npc, 0);
    // Slot 0 is the player. The multiplier depends on this target: a rating of 100 gives 1.75, so
    // the reload of 30 becomes 52.5.
    npc.primary_target_ship_slot = 0;
    npc.active_weapon_bank_slot = 0;
    // A non-player ship fires on a request made of two fields, the bank slot and this latch.
    // Firing a primary weapon uses up both, which is why they are set again before the second call
    // below.
    npc.ai_fire_trigger_latch = 1;
    game::Npc_FireActiveWeapon(*game_, npc);
    EXPECT_EQ(game_->shots.size(), 1u);
    EXPECT_FLOAT_EQ(Bank(npc, 0).cooldown, 30.0f * 1.75f);
    EXPECT_EQ(npc.ai_fire_trigger_latch, 0) << "a primary weapon's request is cleared";
    EXPECT_EQ(npc.active_weapon_bank_slot, -1);
    EXPECT_EQ(npc.aim_weapon_slot, 0) << "the last unguided weapon fired";
    ASSERT_EQ(game_->weapon_sound_requests.size(), 0u) << "a weapon without a sound";

    Put(6, 0.0f, 300.0f);
    // The rating is still 100, but the target is no longer the player, so the plain reload of 30
    // applies. The cooldown is zeroed by hand because the first shot left 52.5 on it.
    npc.primary_target_ship_slot = 6;
    npc.active_weapon_bank_slot = 0;
    npc.ai_fire_trigger_latch = 1;
    Bank(npc, 0).cooldown = 0.0f;
    game::Npc_FireActiveWeapon(*game_, npc);
    EXPECT_FLOAT_EQ(Bank(npc, 0).cooldown, 30.0f) << "any other target";
}

// Without a target only guidance 7 fires, straight ahead and with a target slot of -1. The other
// three turret kinds must hold their fire.
TEST_F(WeaponFireTest, ThePlayersTurretRowsWithoutATarget) {
    struct Case {
        std::int16_t guidance;
        std::size_t shots;
    };
    for (const Case c : std::vector<Case>{{4, 0}, {7, 1}, {8, 0}, {3, 0}}) {
        // Shots and cooldown carry over from case to case. Left alone, an earlier shot would be
        // counted again and the reload after it would block the next call.
        game_->shots.clear();
        game::Weapon& turret = Weapon(0, "Turret");
        turret.guidance = c.guidance;
        turret.beam_length = 100;
        Mount(Player(), 0);
        Bank(Player(), 0).cooldown = 0.0f;
        Player().primary_target_ship_slot = -1;
        game::Player_FireWeapon(*game_, 0);
        ASSERT_EQ(game_->shots.size(), c.shots) << c.guidance;
        if (c.shots > 0) {
            EXPECT_EQ(game_->shots[0].target_slot, -1);
            EXPECT_FLOAT_EQ(game_->shots[0].heading, 0.0f) << "straight ahead";
        }
    }
}

// The target stays at bearing 90 while the ship turns. At headings 90 and 50 it lies 0 and 40
// degrees off the nose, inside the front arc. At heading 0 it is 90 degrees off, so guidance 7
// fires ahead without it and guidance 8 does not fire. At heading 270 it is dead astern, where
// guidance 8 hits it.
TEST_F(WeaponFireTest, ThePlayersQuadrantTurretsFireOnlyInsideTheirArc) {
    Ship& target = Put(9, 100.0f, 0.0f);  // at 90 degrees
    (void)target;
    Player().primary_target_ship_slot = 9;
    struct Case {
        float heading_degrees;
        std::int16_t guidance;
        std::int16_t target;  // -1 straight ahead, 9 at the target, -2 nothing
    };
    for (const Case c : std::vector<Case>{{90.0f, 7, 9}, {50.0f, 7, 9}, {0.0f, 7, -1}, {270.0f, 8, 9}, {0.0f, 8, -2}}) {
        game_->shots.clear();
        game::Weapon& turret = Weapon(0, "Quadrant turret");
        turret.guidance = c.guidance;
        Mount(Player(), 0);
        Bank(Player(), 0).cooldown = 0.0f;
        // A ship's heading is kept in radians, while a shot's heading is in degrees, so the case
        // value is converted here.
        Player().heading = c.heading_degrees * 3.14159265f / 180.0f;
        game::Player_FireWeapon(*game_, 0);
        // The value -2 is a marker of this test alone. It cannot be -1, because that is the real
        // target slot of a shot fired without a target.
        if (c.target == -2) {
            EXPECT_TRUE(game_->shots.empty()) << c.heading_degrees;
            continue;
        }
        ASSERT_EQ(game_->shots.size(), 1u) << c.heading_degrees << " " << c.guidance;
        EXPECT_EQ(game_->shots[0].target_slot, c.target);
    }
}

// A round is paid for even when the turret cannot bear on its target, but the reload starts only
// if something was fired. The first call takes the ammunition from 5 to 4 and leaves the cooldown
// at 0, so the second can fire at once and take it to 3.
TEST_F(WeaponFireTest, ANonPlayerTurretInItsBlindSpotStillSpendsARound) {
    game::Weapon& turret = Weapon(0, "Turret");
    turret.guidance = 4;
    turret.ammo_type = 0;   // its own rounds
    turret.flags = 0x4000;  // blind to the rear
    Ship& npc = Put(4, 0.0f, 0.0f);
    Put(5, 0.0f, 100.0f);  // behind a ship heading up
    Mount(npc, 0, 1, 5);
    npc.primary_target_ship_slot = 5;
    npc.active_weapon_bank_slot = 0;
    npc.ai_fire_trigger_latch = 1;
    game::Npc_FireActiveWeapon(*game_, npc);
    EXPECT_TRUE(game_->shots.empty());
    EXPECT_EQ(Bank(npc, 0).ammo, 4);
    EXPECT_FLOAT_EQ(Bank(npc, 0).cooldown, 0.0f) << "nothing fired, no reload";

    // Removing the blind spot is the only change to the weapon. The request is set again so that
    // the second call has one, whatever the first left of it.
    turret.flags = 0;
    npc.ai_fire_trigger_latch = 1;
    npc.active_weapon_bank_slot = 0;
    game::Npc_FireActiveWeapon(*game_, npc);
    ASSERT_EQ(game_->shots.size(), 1u);
    EXPECT_NEAR(game_->shots[0].heading, 180.0f, 0.001f) << "a still target: the lead is the bearing";
    EXPECT_EQ(Bank(npc, 0).ammo, 3);
}

// Flag 0x0002 makes the weapon a secondary. The latch is set once before the loop and never again,
// so the later shots prove that the request survives firing.
TEST_F(WeaponFireTest, ASecondaryRequestStandsAndAPrimaryOneIsCleared) {
    game::Weapon& launcher = Weapon(0, "Launcher");
    launcher.flags = 0x0002;
    launcher.value_0 = 5;
    game_->weapon_cadence = false;
    Ship& npc = Put(4);
    Put(5, 0.0f, -100.0f);
    Mount(npc, 0);
    npc.primary_target_ship_slot = 5;
    npc.active_weapon_bank_slot = 0;
    npc.ai_fire_trigger_latch = 1;
    // The cooldown starts at 0, so step 0 fires and sets it to 5. The ticks of steps 1 to 5 bring
    // it back to 0, which allows the next shot in step 5 and, in the same way, the one in step 10.
    for (int step = 0; step < 12; ++step) {
        game::Npc_TickWeaponCooldowns(*game_, npc, 1.0f);
        game::Npc_FireActiveWeapon(*game_, npc);
    }
    EXPECT_EQ(npc.ai_fire_trigger_latch, 1);
    EXPECT_EQ(game_->shots.size(), 3u) << "steps 0, 5 and 10 of twelve";

    // Zero armour marks the ship as destroyed. This overrides the rule that a secondary request
    // stands, and the bank slot is cleared with it.
    npc.armor = 0.0f;
    game::Npc_FireActiveWeapon(*game_, npc);
    EXPECT_EQ(npc.ai_fire_trigger_latch, 0) << "a destroyed ship's request is dropped";
    EXPECT_EQ(npc.active_weapon_bank_slot, -1);
}

// Set 0 is the open state. On any other set used here the ship does not fire; the call only sets
// the step direction to -1, toward set 0. Nothing in this test advances the animation, so the set
// is put to 0 by hand.
TEST_F(WeaponFireTest, AFoldedClassUnfoldsBeforeItFires) {
    game::ShipClass& hull = game_->scenario.ship_classes[weapontest::kHull];
    hull.sprite_flags = 0x02 | 0x80;
    hull.animation_sets = 4;
    Weapon(0);
    Ship& npc = Put(4);
    Put(5, 0.0f, -100.0f);
    Mount(npc, 0);
    npc.primary_target_ship_slot = 5;
    npc.set_index = 3;
    npc.active_weapon_bank_slot = 0;
    npc.ai_fire_trigger_latch = 1;
    game::Npc_FireActiveWeapon(*game_, npc);
    EXPECT_TRUE(game_->shots.empty());
    EXPECT_EQ(npc.set_step_direction, -1);
    EXPECT_EQ(npc.ai_fire_trigger_latch, 1) << "the request stands while the fold opens";
    npc.set_index = 0;
    // The request is not renewed here. This shot comes from the one that stood while the ship was
    // folded.
    game::Npc_FireActiveWeapon(*game_, npc);
    EXPECT_EQ(game_->shots.size(), 1u);

    // The player follows the same rule: at set 1 the shot count stays at the one fired by the
    // other ship.
    Mount(Player(), 0);
    Player().set_index = 1;
    game::Player_FireWeapon(*game_, 0);
    EXPECT_EQ(game_->shots.size(), 1u);
    EXPECT_EQ(Player().set_step_direction, -1);
}

// An ammunition type of -999 makes firing destroy the ship that fires. The submunition call has to
// come first, since the ordinary one leaves shield and armour at 0 and would hide any effect of
// the other.
TEST_F(WeaponFireTest, ASelfDestructWeaponZeroesItsFiresShieldAndArmour) {
    game::Weapon& charge = Weapon(0, "Charge");
    charge.ammo_type = -999;
    Ship& npc = Put(4);
    Mount(npc, 0);
    npc.primary_target_ship_slot = -1;
    EXPECT_GE(game::Shot_Spawn(*game_, 4, -1, 0, true, false), 0);
    EXPECT_FLOAT_EQ(npc.armor, 100.0f) << "not as a submunition";
    EXPECT_GE(game::Shot_Spawn(*game_, 4, -1, 0, false, false), 0);
    EXPECT_FLOAT_EQ(npc.shield, 0.0f);
    EXPECT_FLOAT_EQ(npc.armor, 0.0f);
}

// Banks and graphics must lie in 0 to 255 and owners in 0 to 63, and the weapon must exist. Only a
// submunition may come without an owner. An accepted request returns the index of the new shot, a
// refused one a negative number.
TEST_F(WeaponFireTest, TheShotSpawnerRefusesBadRequestsAndChangesNothing) {
    Weapon(0);
    game::Weapon& bad_graphic = Weapon(1, "Bad graphic");
    bad_graphic.value_14 = 256;
    game::Weapon& negative_graphic = Weapon(2, "Negative graphic");
    negative_graphic.value_14 = -1;
    struct Case {
        const char* what;
        int owner;
        int index;
        bool submunition;
        bool spawned;
    };
    for (const Case c : std::vector<Case>{{"bank 256", 0, 256, false, false},
                                          {"negative bank", 0, -1, false, false},
                                          {"missing weapon", 0, 9, false, false},
                                          {"graphic 256", 0, 1, false, false},
                                          {"graphic -1", 0, 2, false, false},
                                          {"owner 64", 64, 0, false, false},
                                          {"no owner", -1, 0, false, false},
                                          {"a submunition needs no owner", -1, 0, true, true},
                                          {"a ship's shot", 0, 0, false, true}}) {
        game_->shots.clear();
        // The whole generator state is copied and compared afterwards. A refused request must not
        // draw a random number, or it would shift every later draw from the same generator.
        const std::mt19937 before = game_->random;
        const int result = game::Shot_Spawn(*game_, c.owner, -1, c.index, c.submunition, true);
        EXPECT_EQ(result >= 0, c.spawned) << c.what;
        EXPECT_EQ(game_->shots.size(), c.spawned ? 1u : 0u) << c.what;
        if (!c.spawned) {
            EXPECT_EQ(game_->random, before) << c.what;
        }
    }
}

// A launch velocity is the ship's own velocity plus a push of 10 along the heading. For the
// player, guidance 5 gets 0.8 of the ship's velocity and no push, so (2, -4) gives (1.6, -3.2),
// and guidance 6 gets exactly the ship's velocity. Other ships give both kinds the full push: -4 -
// 10 = -14.
TEST_F(WeaponFireTest, ThePlayersDroppedAndRocketShotsGetNoPushOfTheirOwn) {
    Player().vel_x = 2.0f;
    Player().vel_y = -4.0f;
    struct Case {
        int owner;
        std::int16_t guidance;
        float vx, vy;
    };
    Put(4).vel_x = 2.0f;
    game_->ships[4].vel_y = -4.0f;
    for (const Case c : std::vector<Case>{{0, 5, 1.6f, -3.2f},
                                          {0, 6, 2.0f, -4.0f},
                                          {0, -1, 2.0f, -14.0f},
                                          {4, 5, 2.0f, -14.0f},
                                          {4, 6, 2.0f, -14.0f}}) {
        game_->shots.clear();
        game::Weapon& weapon = Weapon(0, "Kind");
        weapon.guidance = c.guidance;
        ASSERT_EQ(game::Shot_Spawn(*game_, c.owner, -1, 0, false, false), 0);
        EXPECT_NEAR(game_->shots[0].vel_x, c.vx, 1e-4f) << c.owner << " " << c.guidance;
        EXPECT_NEAR(game_->shots[0].vel_y, c.vy, 1e-4f) << c.owner << " " << c.guidance;
    }
}

// A mount is given as x to the right, y ahead and z up, in a world where y grows downward. At
// heading 90, ahead points to +x and right to +y, so (10, 20, 3) moves (100, 200) to x = 100 + 20
// and y = 200 + 10 - 3.
TEST_F(WeaponFireTest, ExitOffsetsTurnWithTheShipAndScaleByTheirHalf) {
    game::ShipClass hull;
    hull.mount_x[0] = 10;
    hull.mount_y[0] = 20;
    hull.mount_z[0] = 3;
    float x = 100.0f;
    float y = 200.0f;
    game::ShipAnimation_ApplyExitOffset(hull, x, y, 90, 0, 0);
    EXPECT_NEAR(x, 120.0f, 1e-4f);
    EXPECT_NEAR(y, 207.0f, 1e-4f) << "v >= 0: the lower pair";

    // Four different scales show which one was used. The turned point lies above the centre, at
    // -20, so y takes the second scale, 3. The height of 3 is subtracted unscaled: -60 - 3 = -63.
    hull.shan_scales = {2.0f, 3.0f, 5.0f, 7.0f};
    hull.mount_x[0] = 0;
    x = 0.0f;
    y = 0.0f;
    game::ShipAnimation_ApplyExitOffset(hull, x, y, 0, 0, 0);
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, 3.0f * -20.0f - 3.0f, 1e-4f) << "ahead of the nose: the upper pair";

    x = 0.0f;
    y = 0.0f;
    // Exit type 4 and point -1 are both out of range and must leave the position alone. The two
    // calls share x and y, so a change made by either would show.
    game::ShipAnimation_ApplyExitOffset(hull, x, y, 0, 4, 0);
    game::ShipAnimation_ApplyExitOffset(hull, x, y, 0, 0, -1);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f) << "no such type or point";

    game::Ship ship;
    struct Case {
        float radians;
        int frames;
        int degrees;
    };
    // The heading snaps to the nearest sprite frame. With 36 frames, 0.1 radians is 5.7 degrees
    // and goes to 10, while 6.27 is 359.2 and wraps round to 0. With 7 frames a step is 51.43
    // degrees; just under half a turn is just under 3.5 steps, so 3 are taken, giving 154. A frame
    // count of 0 must not divide by zero and still gives 60 for 57.3 degrees.
    for (const Case c : std::vector<Case>{{0.0f, 36, 0},
                                          {0.1f, 36, 10},
                                          {-0.1f, 36, 350},
                                          {6.27f, 36, 0},
                                          {1.0f, 8, 45},
                                          {1.0f, 0, 60},
                                          {3.14159f, 7, 154}}) {
        ship.heading = c.radians;
        EXPECT_EQ(game::Ship_FrameHeadingDegrees(ship, c.frames), c.degrees) << c.radians << " / " << c.frames;
    }
}

// Each shot takes the exit point named by the ship's cycle for that exit type and moves the cycle
// on. Points 0 and 1 are used here, which leaves the cycle at 2. The side of the mount decides the
// direction of the 5 degree splay.
TEST_F(WeaponFireTest, ShotsLeaveFromTheCyclingExitPointsAndSplayOutward) {
    game::ShipClass& hull = game_->scenario.ship_classes[weapontest::kHull];
    hull.has_shan = true;
    hull.mount_x[0] = -8;  // left gun
    hull.mount_x[1] = 8;   // right gun
    hull.mount_y[0] = 10;
    hull.mount_y[1] = 10;
    hull.mount_x[2] = -8;
    hull.mount_x[3] = 8;
    game::Weapon& gun = Weapon(0);
    gun.value_88 = 0;
    // The negative value turns on the splay by mount side. It changes the velocity only, so the
    // shot's heading is still expected to be 0.
    gun.value_16 = -5;
    Player().exit_cycle[0] = 0;
    ASSERT_EQ(game::Shot_Spawn(*game_, 0, -1, 0, false, true), 0);
    ASSERT_EQ(game::Shot_Spawn(*game_, 0, -1, 0, false, true), 1);
    EXPECT_FLOAT_EQ(game_->shots[0].pos_x, -8.0f);
    EXPECT_FLOAT_EQ(game_->shots[0].pos_y, -10.0f);
    EXPECT_FLOAT_EQ(game_->shots[1].pos_x, 8.0f);
    EXPECT_EQ(Player().exit_cycle[0], 2);
    // A left gun launches 5 degrees to the left, a right one 5 to the right; the sprite stays ahead.
    EXPECT_NEAR(std::atan2(game_->shots[0].vel_x, -game_->shots[0].vel_y) * 180.0 / 3.14159265, -5.0, 1e-3);
    EXPECT_NEAR(std::atan2(game_->shots[1].vel_x, -game_->shots[1].vel_y) * 180.0 / 3.14159265, 5.0, 1e-3);
    EXPECT_FLOAT_EQ(game_->shots[0].heading, 0.0f);

    // Valid cycle values are 0 to 3. Since the replacement is random, the test can check only its
    // range and that the stored cycle is the next point, with 3 followed by 0.
    Player().exit_cycle[0] = 9;  // out of range: drawn
    float px = 0.0f;
    float py = 0.0f;
    const int point = game::Ship_WeaponExitPoint(*game_, Player(), 0, px, py, std::nullopt);
    EXPECT_GE(point, 0);
    EXPECT_LE(point, 3);
    EXPECT_EQ(Player().exit_cycle[0], (point + 1) % 4);
    // There are four exit types, 0 to 3. Type 4 returns -1 and leaves the caller's position as it
    // was.
    gun.value_88 = 4;
    float x = 1.0f;
    float y = 2.0f;
    EXPECT_EQ(game::Ship_WeaponExitPoint(*game_, Player(), 0, x, y, std::nullopt), -1);
    EXPECT_EQ(x, 1.0f);
}

// The list is filled to one below its limit, so the next shot gets index 32766 and the size
// becomes 32767. Both later calls are refused, yet the warning may appear only once.
TEST_F(WeaponFireTest, TheShotListStopsAtTheReachOfItsIndexesWithOneWarning) {
    Weapon(0);
    game_->shots.resize(32766);
    // The capture has to exist before the first refused shot, or the single warning would be
    // missed.
    const testkit::LogCapture log;
    EXPECT_EQ(game::Shot_Spawn(*game_, 0, -1, 0, false, true), 32766);
    EXPECT_EQ(game::Shot_Spawn(*game_, 0, -1, 0, false, true), -1);
    EXPECT_EQ(game::Shot_Spawn(*game_, 0, -1, 0, false, true), -1);
    EXPECT_EQ(game_->shots.size(), 32767u);
    EXPECT_EQ(log.Count("[WARN] weapon fire: shot list full at 32767 shots; further shots are not spawned"), 1u);
}

// Flag 0x0002 separates the secondaries in banks 4 and 7 from the primaries in 0 and 1. The
// selection steps through mounted secondaries only, while the primary key fires all the primaries
// that are ready.
TEST_F(WeaponFireTest, TheFireKeysRunInTheirOrderAndTheSelectionCycles) {
    game::Weapon& gun = Weapon(0);
    gun.value_0 = 10;
    game::Weapon& second_gun = Weapon(1, "Second gun");
    second_gun.value_0 = 10;
    game::Weapon& missile = Weapon(4, "Missile");
    missile.flags = 0x0002;
    game::Weapon& rocket = Weapon(7, "Rocket pod");
    rocket.flags = 0x0002;
    rocket.guidance = 6;
    Mount(Player(), 0);
    Mount(Player(), 1);

    game::PlayerFireControls controls;
    // This stays set for the next calls, so each one counts as another press of the key.
    controls.next_secondary_pressed = true;
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(Player().active_weapon_bank_slot, -1);
    ASSERT_EQ(game_->ui_sound_requests.size(), 1u);
    EXPECT_EQ(game_->ui_sound_requests[0], (game::UiSoundEvent{3, 1})) << "nothing to select";

    Mount(Player(), 4);
    Mount(Player(), 7);
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(Player().active_weapon_bank_slot, 4) << "-1 steps to 0, then on to the first selectable";
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(Player().active_weapon_bank_slot, 7);
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(Player().active_weapon_bank_slot, 4) << "wraps past 255";
    // This only reverses the direction; the step itself still comes from next_secondary_pressed,
    // which remains set. Going down from 4 finds nothing selectable, so the search wraps round to
    // 7.
    controls.previous_secondary = true;
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(Player().active_weapon_bank_slot, 7) << "backwards";
    EXPECT_EQ(game_->ui_sound_requests.back(), (game::UiSoundEvent{2, 1}));

    controls = {};
    controls.fire_primary = true;
    controls.fire_secondary = true;
    game::Player_HandleWeaponControls(*game_, controls);
    // Two primaries and the selected rocket make three shots. The missile in bank 4 is mounted as
    // well but does not fire, because it is not selected.
    ASSERT_EQ(game_->shots.size(), 3u);
    EXPECT_EQ(game_->shots[0].weapon_index, 0) << "primaries in index order, then the secondary";
    EXPECT_EQ(game_->shots[1].weapon_index, 1);
    EXPECT_EQ(game_->shots[2].weapon_index, 7);

    Player().ai_maneuver_timer = 5.0f;
    // Without this the gun would be held by its own reload, and the unchanged shot count would say
    // nothing about the manoeuvre timer.
    Bank(Player(), 0).cooldown = 0.0f;
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(game_->shots.size(), 3u) << "no fire while manoeuvring";

    const std::size_t sounds = game_->ui_sound_requests.size();
    controls = {};
    controls.clear_secondary_pressed = true;
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(Player().active_weapon_bank_slot, -1);
    EXPECT_EQ(game_->ui_sound_requests.size(), sounds + 1);
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(game_->ui_sound_requests.size(), sounds + 1) << "nothing to clear";

    rocket.flags = 0x0002 | 0x0800;  // deselected once it cannot fire
    rocket.ammo_type = 20;
    Player().active_weapon_bank_slot = 7;
    game::Player_HandleWeaponControls(*game_, controls);
    EXPECT_EQ(Player().active_weapon_bank_slot, -1);
}

// Only an unguided primary gets priority 5; a guided weapon or a secondary gets 6. Flag 0x0010
// leaves the priority alone and asks for the sound only if it is not already playing.
TEST_F(WeaponFireTest, FireSoundPrioritiesByKind) {
    struct Case {
        std::int16_t guidance;
        std::uint16_t flags;
        std::int16_t priority;
    };
    Put(5, 0.0f, -50.0f);
    Player().primary_target_ship_slot = 5;
    for (const Case c : std::vector<Case>{{-1, 0, 5}, {0, 0, 6}, {-1, 0x0002, 6}, {-1, 0x0012, 6}, {3, 0, 6}}) {
        game_->weapon_sound_requests.clear();
        // Beams live in a fixed array that outlasts a case, so it is emptied before the next
        // weapon fires.
        game_->beams.fill(game::Beam{});
        game::Weapon& weapon = Weapon(0, "Loud");
        weapon.guidance = c.guidance;
        weapon.flags = c.flags;
        weapon.sound = 7;
        weapon.beam_length = 100;
        Mount(Player(), 0);
        Bank(Player(), 0).cooldown = 0.0f;
        game::Player_FireWeapon(*game_, 0);
        ASSERT_EQ(game_->weapon_sound_requests.size(), 1u) << c.guidance;
        EXPECT_EQ(game_->weapon_sound_requests[0].priority, c.priority) << c.guidance << " " << c.flags;
        EXPECT_EQ(game_->weapon_sound_requests[0].only_if_silent, (c.flags & 0x0010) != 0);
    }
}

// The burst count rises with each volley and returns to 0 when it reaches the burst size. That
// last volley sets the long reload of 100 in place of the usual 10.
TEST_F(WeaponFireTest, BurstsReloadOnceTheirVolleysAreSpentAndRecoilPushesBack) {
    game_->weapon_cadence = false;
    game::Weapon& burst = Weapon(0, "Burst gun");
    burst.value_0 = 10;
    burst.value_90 = 2;    // two volleys a burst
    burst.value_92 = 100;  // then a long reload
    burst.value_86 = 50;   // recoil
    Mount(Player(), 0);
    game::Player_FireWeapon(*game_, 0);
    EXPECT_EQ(Bank(Player(), 0).burst_count, 1);
    EXPECT_FLOAT_EQ(Bank(Player(), 0).cooldown, 10.0f);
    // Heading up, the recoil of 50 on a mass of 100 pushes half a pixel per tick downward.
    EXPECT_NEAR(Player().vel_y, 0.5f, 1e-5f);
    EXPECT_NEAR(Player().vel_x, 0.0f, 1e-5f);
    Bank(Player(), 0).cooldown = 0.0f;
    game::Player_FireWeapon(*game_, 0);
    EXPECT_EQ(game_->shots.size(), 2u);
    EXPECT_EQ(Bank(Player(), 0).burst_count, 0);
    EXPECT_FLOAT_EQ(Bank(Player(), 0).cooldown, 100.0f) << "the burst ended";
    // Recoil adds up: two shots at 50 / 100 = 0.5 each.
    EXPECT_NEAR(Player().vel_y, 1.0f, 1e-5f);

    // The ammunition of a burst weapon is spent per burst, not per round.
    game::Weapon& clip = Weapon(1, "Clip gun");
    clip.value_90 = 2;
    // This flag moves the payment to the end of the burst. With two volleys a burst the pool stays
    // at 5 after the first and drops to 4 after the second.
    clip.flags3 = 0x0001;
    clip.ammo_type = 20;  // the player's pooled rounds
    Mount(Player(), 1);
    Bank(Player(), 20).ammo = 5;
    game::Player_FireWeapon(*game_, 1);
    EXPECT_EQ(Bank(Player(), 20).ammo, 5) << "the first volley of the burst";
    Bank(Player(), 1).cooldown = 0.0f;
    game::Player_FireWeapon(*game_, 1);
    EXPECT_EQ(Bank(Player(), 20).ammo, 4) << "the burst is paid as it ends";
}

// Other ships follow stricter rules than the player: a front turret whose target is outside its
// arc stays silent instead of firing ahead. With no target at all it does fire.
TEST_F(WeaponFireTest, NonPlayerTurretRowsNeedReachAndArc) {
    struct Case {
        const char* what;
        std::int16_t guidance;
        float target_x, target_y;
        bool has_target;
        bool fires;
        bool beam;
    };
    // A turret's reach follows the weapon's range of 200: a target at 200 is still hit, one at 240
    // is not. A turreted beam goes by its length of 140 with some margin, since 150 is in reach
    // and 190 is not.
    const std::vector<Case> cases = {
        {"turret in reach", 4, 0.0f, -200.0f, true, true, false},
        {"turret out of reach", 4, 0.0f, -240.0f, true, false, false},
        {"turret without a target", 4, 0.0f, -100.0f, false, false, false},
        {"turreted beam in reach", 3, 150.0f, 0.0f, true, true, true},
        {"turreted beam out of reach", 3, 190.0f, 0.0f, true, false, true},
        {"front turret ahead", 7, 30.0f, -100.0f, true, true, false},
        {"front turret abeam", 7, 100.0f, 0.0f, true, false, false},
        {"front turret without a target", 7, 0.0f, 0.0f, false, true, false},
        {"rear turret behind", 8, 0.0f, 100.0f, true, true, false},
        {"rear turret without a target", 8, 0.0f, 0.0f, false, false, false},
        {"homing needs a target", 1, 0.0f, 0.0f, false, false, false},
        {"homing at its target", 1, 0.0f, -100.0f, true, true, false},
        {"point defence is not fired here", 9, 0.0f, -100.0f, true, false, false},
    };
    for (const Case& c : cases) {
        game_->shots.clear();
        game_->beams.fill(game::Beam{});
        game::Weapon& weapon = Weapon(0, "Turret");
        weapon.guidance = c.guidance;
        weapon.range = 200.0f;
        weapon.beam_length = 140;
        Ship& npc = Put(4);
        Mount(npc, 0);
        Put(5, c.target_x, c.target_y);
        npc.primary_target_ship_slot = static_cast<std::int16_t>(c.has_target ? 5 : -1);
        npc.active_weapon_bank_slot = 0;
        npc.ai_fire_trigger_latch = 1;
        game::Npc_FireActiveWeapon(*game_, npc);
        // A beam weapon adds nothing to the shot list, so it is judged by the first beam slot,
        // where a life of 0 or more means the slot is in use.
        const bool fired = c.beam ? game_->beams[0].life >= 0 : !game_->shots.empty();
        EXPECT_EQ(fired, c.fires) << c.what;
        // The reload must start exactly when something was fired. No line here resets the
        // cooldown, so the check depends on Put and Mount giving each case a ship with none
        // running.
        EXPECT_EQ(Bank(npc, 0).cooldown > 0.0f, c.fires) << c.what;
    }
}

}  // namespace
