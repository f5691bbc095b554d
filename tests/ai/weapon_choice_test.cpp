// Which bank a non-player ship fires and where it aims: the forward guns, the turrets and their arcs
// and blind spots, guided shots and their overkill rule, bombs, asteroids, and the lead angles.
#include "ai/weapon_choice.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/weapon_aim.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/ai_world.hpp"

namespace {

using game::GameState;
using game::Ship;
using testkit::PlaceAiShip;

// A shooter at the origin, heading up, with no banks; the target (slot 3, a trader) at (x, y).
struct Duel {
    // The game must stay the first member: members are initialised in declaration order, and the
    // two references below are bound to ships inside it.
    std::unique_ptr<GameState> game = testkit::MakeAiGame();
    Ship& shooter = PlaceAiShip(*game, 2, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
    Ship& target = PlaceAiShip(*game, 3, testkit::kAiTrader, testkit::kAiPirates, 0.0f, -200.0f);

    // Runs after both ships are placed, so clearing the banks removes whatever the shooter was
    // given and each test mounts just the weapons it needs.
    Duel() {
        shooter.weapon_banks = {};
        shooter.primary_target_ship_slot = 3;
        game->player->pos_x = 5000.0f;
    }
};

// Each candidate bank is scored by one damage value, picked by the target's shield: shield damage
// from 0 upwards, armour damage below 0. Banks whose range falls short of the target are left out
// before the scores matter.
TEST(ShipFireAtTargetTest, TheBankOfTheGreatestDamageForTheTargetsShield) {
    struct Case {
        std::string name;
        float target_y;
        float target_shield;
        int bank;
    };
    // The distances separate the ranges: at 200 px both weapons reach, at 400 px the gun alone
    // does, and at 700 px neither.
    const std::vector<Case> cases = {
        {"shield up: the beam's shield damage", -200.0f, 400.0f, testkit::kAiBeam},
        {"shield at 0 still counts as up", -200.0f, 0.0f, testkit::kAiBeam},
        {"shield below 0: the gun's armour damage", -200.0f, -1.0f, testkit::kAiGun},
        {"the beam out of range: the gun", -400.0f, 400.0f, testkit::kAiGun},
        {"both out of range: nothing", -700.0f, 400.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh duel per case is needed because the chosen bank and the trigger latch stay on
        // the ship between calls.
        Duel duel;
        testkit::MountAiWeapon(duel.shooter, testkit::kAiBeam);
        testkit::MountAiWeapon(duel.shooter, testkit::kAiGun);
        // The missile reaches 800 px, so in the 700 px case it is the one weapon in range. The
        // expected -1 shows that a mounted plain gun keeps it out of the choice.
        testkit::MountAiWeapon(duel.shooter, testkit::kAiMissile);  // homing is not allowed
        duel.target.pos_y = c.target_y;
        duel.target.shield = c.target_shield;
        game::Ship_FireAtTarget(*duel.game, duel.shooter, false);
        EXPECT_EQ(duel.shooter.active_weapon_bank_slot, c.bank);
        // The latch goes up together with a chosen bank and stays 0 when nothing was picked.
        EXPECT_EQ(duel.shooter.ai_fire_trigger_latch, c.bank == -1 ? 0 : 1);
    }
}

// The choice is made in up to two passes. The first skips homing weapons, and the second, which
// admits them, runs only if the ship has no plain gun at all.
TEST(ShipFireAtTargetTest, HomingOnlyWithoutAPlainGunAndAnEarlierBankStillFires) {
    Duel duel;
    testkit::MountAiWeapon(duel.shooter, testkit::kAiMissile);
    game::Ship_FireAtTarget(*duel.game, duel.shooter, false);
    EXPECT_EQ(duel.shooter.active_weapon_bank_slot, testkit::kAiMissile);  // the second try allows homing

    Duel cooling;
    testkit::MountAiWeapon(cooling.shooter, testkit::kAiMissile);
    testkit::MountAiWeapon(cooling.shooter, testkit::kAiGun);
    // A cooling gun cannot be picked, but it still counts as a plain gun and so blocks the second
    // pass.
    cooling.shooter.weapon_banks[testkit::kAiGun].cooldown = 3.0f;
    game::Ship_FireAtTarget(*cooling.game, cooling.shooter, false);
    EXPECT_EQ(cooling.shooter.active_weapon_bank_slot, -1);  // a plain gun exists: no second try
    EXPECT_EQ(cooling.shooter.ai_fire_trigger_latch, 0);

    // The gun is still cooling, so this call picks nothing new. It leaves the earlier bank in
    // place and raises the trigger for it.
    cooling.shooter.active_weapon_bank_slot = testkit::kAiGun;  // chosen in an earlier step
    game::Ship_FireAtTarget(*cooling.game, cooling.shooter, false);
    EXPECT_EQ(cooling.shooter.ai_fire_trigger_latch, 1);
}

TEST(ShipFireAtTargetTest, MarkedClassesRocketDistanceAndUnseenTargets) {
    Duel marked;
    testkit::MountAiWeapon(marked.shooter, testkit::kAiGun);
    // Both ships of a duel are traders, so a flag set on this class marks shooter and target
    // alike.
    marked.game->scenario.ship_classes[testkit::kAiTrader].flags = 0x0400;
    game::Ship_FireAtTarget(*marked.game, marked.shooter, true);
    EXPECT_EQ(marked.shooter.active_weapon_bank_slot, -1);  // the gun lacks the matching bit
    // With 0x0400 on the weapon as well as on the class, the same call now accepts the gun.
    marked.game->scenario.weapons[testkit::kAiGun].flags2 = 0x0400;
    game::Ship_FireAtTarget(*marked.game, marked.shooter, true);
    EXPECT_EQ(marked.shooter.active_weapon_bank_slot, testkit::kAiGun);

    // A rocket with a minimum-distance unit of 20 needs 50 px on both axes.
    for (const float x : {40.0f, 60.0f}) {
        Duel rocket;
        testkit::MountAiWeapon(rocket.shooter, testkit::kAiRocket);
        rocket.target.pos_x = x;
        // The vertical distance of 300 px is ample in both rounds, so the horizontal one decides:
        // 40 px is refused and 60 px accepted.
        rocket.target.pos_y = -300.0f;
        game::Ship_FireAtTarget(*rocket.game, rocket.shooter, false);
        EXPECT_EQ(rocket.shooter.active_weapon_bank_slot, x < 50.0f ? -1 : testkit::kAiRocket) << x;
    }

    Duel unseen;
    testkit::MountAiWeapon(unseen.shooter, testkit::kAiGun);
    // A cloak level of 32 makes the target count as unseen, although it is in range and still the
    // primary target.
    unseen.target.cloak_level = 32.0f;
    game::Ship_FireAtTarget(*unseen.game, unseen.shooter, false);
    EXPECT_EQ(unseen.shooter.active_weapon_bank_slot, -1);
    // The cloak is taken off first, so the next refusal can come only from the target being in
    // another system.
    unseen.target.cloak_level = 0.0f;
    unseen.target.current_system_id = 9;
    game::Ship_FireAtTarget(*unseen.game, unseen.shooter, false);
    EXPECT_EQ(unseen.shooter.active_weapon_bank_slot, -1);
}

// A turret must pass three checks: range, the arc of its kind, and the blind spots of class and
// weapon. Each refused case breaks one of them while the others hold.
TEST(ShipFireTurretsAtTargetTest, QuadrantArcsAndBlindSpots) {
    struct Case {
        std::string name;
        int weapon;
        float x, y;           // the target's position; the shooter heads up from the origin
        // The bits are 0x1000 for front, 0x2000 for sides and 0x4000 for rear.
        std::uint16_t blind;  // class blind-spot bits of the shooter
        bool fires;
    };
    // Two rows depend on how angles are subtracted. A target at (-10, -200) bears about 357
    // degrees, and the front arc uses that number unwrapped, so it fails. Blind spots do wrap:
    // (-200, 0) bears 270, which is 90 degrees off the heading and falls in the side sector.
    const std::vector<Case> cases = {
        {"front turret, target ahead", testkit::kAiFrontTurret, 0.0f, -200.0f, 0, true},
        {"front turret, target 45 degrees right", testkit::kAiFrontTurret, 200.0f, -201.0f, 0, true},
        {"front turret, target to the side", testkit::kAiFrontTurret, 200.0f, 0.0f, 0, false},
        {"front turret, target just left of ahead (plain difference)", testkit::kAiFrontTurret, -10.0f, -200.0f, 0,
         false},
        {"rear turret, target ahead", testkit::kAiRearTurret, 0.0f, -200.0f, 0, false},
        {"rear turret, target behind", testkit::kAiRearTurret, 0.0f, 200.0f, 0, true},
        {"turret, target ahead", testkit::kAiTurret, 0.0f, -200.0f, 0, true},
        {"turret, front blind spot, target ahead", testkit::kAiTurret, 0.0f, -200.0f, 0x1000, false},
        {"turret, front blind spot, target to the side", testkit::kAiTurret, 200.0f, 0.0f, 0x1000, true},
        {"turret, side blind spot, target to the side", testkit::kAiTurret, -200.0f, 0.0f, 0x2000, false},
        {"turret, rear blind spot, target behind", testkit::kAiTurret, 10.0f, 200.0f, 0x4000, false},
        {"turret out of range", testkit::kAiTurret, 0.0f, -500.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel duel;
        // This overwrites the whole flag word of the class, so no other class flag can affect the
        // case.
        duel.game->scenario.ship_classes[testkit::kAiTrader].flags = c.blind;
        testkit::MountAiWeapon(duel.shooter, c.weapon);
        duel.target.pos_x = c.x;
        duel.target.pos_y = c.y;
        game::Ship_FireTurretsAtTarget(*duel.game, duel.shooter);
        EXPECT_EQ(duel.shooter.active_weapon_bank_slot, c.fires ? c.weapon : -1);
        EXPECT_EQ(duel.shooter.ai_fire_trigger_latch, c.fires ? 1 : 0);
    }
}

TEST(ShipFireTurretsAtTargetTest, WeaponBlindSpotsHiddenClassesAndDisabledShips) {
    Duel weapon_blind;
    testkit::MountAiWeapon(weapon_blind.shooter, testkit::kAiTurret);
    // The same front bit as in the class cases, now on the weapon itself. The target is straight
    // ahead, so the turret holds its fire.
    weapon_blind.game->scenario.weapons[testkit::kAiTurret].flags = 0x1000;
    game::Ship_FireTurretsAtTarget(*weapon_blind.game, weapon_blind.shooter);
    EXPECT_EQ(weapon_blind.shooter.active_weapon_bank_slot, -1);

    Duel hidden;
    testkit::MountAiWeapon(hidden.shooter, testkit::kAiTurret);
    // Bit 0x0004 in the second flag word hides ships of this class from a shooter without a
    // matching scanner.
    hidden.game->scenario.ship_classes[testkit::kAiTrader].flags2 = 0x0004;
    game::Ship_FireTurretsAtTarget(*hidden.game, hidden.shooter);
    EXPECT_EQ(hidden.shooter.active_weapon_bank_slot, -1);

    Duel disabled;
    testkit::MountAiWeapon(disabled.shooter, testkit::kAiTurret);
    // This time the shooter is the disabled one: 10 points of armour are too few for it to fire.
    disabled.shooter.armor = 10.0f;
    game::Ship_FireTurretsAtTarget(*disabled.game, disabled.shooter);
    EXPECT_EQ(disabled.shooter.active_weapon_bank_slot, -1);

    // An escort drops a disabled target and fires at nothing; a plain warship keeps its target.
    Duel escort;
    testkit::MountAiWeapon(escort.shooter, testkit::kAiTurret);
    escort.target.armor = 10.0f;
    // Behaviour code 3 is the plain warship: the call leaves its disabled target in place.
    escort.shooter.ai_behavior_code = 3;
    game::Escort_FireTurretsAtTarget(*escort.game, escort.shooter);
    EXPECT_EQ(escort.shooter.primary_target_ship_slot, 3);
    // Code 6 makes the same ship an escort. The call now clears the target slot to -1, and with no
    // target there is no bank to choose.
    escort.shooter.ai_behavior_code = 6;
    game::Escort_FireTurretsAtTarget(*escort.game, escort.shooter);
    EXPECT_EQ(escort.shooter.primary_target_ship_slot, -1);
    EXPECT_EQ(escort.shooter.active_weapon_bank_slot, -1);
    escort.target.armor = 600.0f;
    // The target has to be assigned again, because the previous call cleared it. Restoring the
    // armour alone would leave the escort with nothing to shoot at.
    escort.shooter.primary_target_ship_slot = 3;
    game::Escort_FireTurretsAtTarget(*escort.game, escort.shooter);
    EXPECT_EQ(escort.shooter.active_weapon_bank_slot, testkit::kAiTurret);
}

// A guided shot is held back if enough damage is already on its way, if the target is out of
// reach, or if an agile target could outturn the missile. Each group of cases moves one of these
// across its limit.
TEST(ShipFireGuidedAtTargetTest, NoOverkillReachAndAgileTargets) {
    struct Case {
        std::string name;
        // The limit is 1.05 times armour plus shield, here 1050, and reaching it already blocks
        // the shot: 1049 fires, 1050 does not.
        std::int16_t threat;  // shots on their way; armour 600 + shield 400 = 1000
        // At 820 px the left side is 638,780 and passes; at 821 px it is about 640,339 and fails.
        float distance;       // reach 800: 0.95 d^2 <= 640000 up to 820.8 px
        // From 40 upwards the target counts as agile and the missile's own turning is examined; at
        // 39 it is not.
        float target_turn;    // class turn value; 40 is 4 degrees per step
        std::uint16_t missile_flags;
        float missile_turn;
        bool fires;
    };
    // Against an agile target a turn value of 3 passes and 2 fails, and flag 0x0008 rules the
    // missile out even at 3. Against a slow target neither matters: the last case fires with the
    // flag set and a turn value of 1.
    const std::vector<Case> cases = {
        {"threat at 1.04 x", 1040, 300.0f, 30.0f, 0, 3.0f, true},
        {"threat just below 1.05 x", 1049, 300.0f, 30.0f, 0, 3.0f, true},
        {"threat at 1.05 x", 1050, 300.0f, 30.0f, 0, 3.0f, false},
        {"within reach", 0, 820.0f, 30.0f, 0, 3.0f, true},
        {"beyond reach", 0, 821.0f, 30.0f, 0, 3.0f, false},
        {"agile target, agile missile", 0, 300.0f, 40.0f, 0, 3.0f, true},
        {"agile target, missile turning 2", 0, 300.0f, 40.0f, 0, 2.0f, false},
        {"agile target, missile without turn check", 0, 300.0f, 40.0f, 0x0008, 3.0f, false},
        {"slow target, missile without turn check", 0, 300.0f, 39.0f, 0x0008, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel duel;
        testkit::MountAiWeapon(duel.shooter, testkit::kAiMissile);
        duel.target.inbound_weapon_threat = c.threat;
        duel.target.pos_y = -c.distance;
        duel.game->scenario.ship_classes[testkit::kAiTrader].turn_rate = c.target_turn;
        duel.game->scenario.weapons[testkit::kAiMissile].flags = c.missile_flags;
        duel.game->scenario.weapons[testkit::kAiMissile].value_106 = c.missile_turn;
        game::Ship_FireGuidedAtTarget(*duel.game, duel.shooter);
        EXPECT_EQ(duel.shooter.active_weapon_bank_slot, c.fires ? testkit::kAiMissile : -1);
    }
}

TEST(ShipFireGuidedAtTargetTest, TheFirstSuitableLauncherEndsTheSearchAndScannersSeeHiddenTargets) {
    Duel duel;
    duel.game->scenario.weapons[9] = duel.game->scenario.weapons[testkit::kAiMissile];
    // The copy gets an ammunition type of its own, so emptying the first missile's bank further
    // down leaves slot 9 able to fire.
    duel.game->scenario.weapons[9].ammo_type = 9;
    testkit::MountAiWeapon(duel.shooter, testkit::kAiMissile);
    testkit::MountAiWeapon(duel.shooter, 9);
    duel.shooter.weapon_banks[testkit::kAiMissile].cooldown = 2.0f;
    // A launcher that has ammunition but is cooling still counts as suitable and ends the search,
    // so slot 9 stays silent although it is ready.
    game::Ship_FireGuidedAtTarget(*duel.game, duel.shooter);
    EXPECT_EQ(duel.shooter.active_weapon_bank_slot, -1);      // the first launcher cools: no other tried
    duel.shooter.weapon_banks[testkit::kAiMissile].ammo = 0;  // it cannot fire: the next one does
    game::Ship_FireGuidedAtTarget(*duel.game, duel.shooter);
    EXPECT_EQ(duel.shooter.active_weapon_bank_slot, 9);

    Duel hidden;
    testkit::MountAiWeapon(hidden.shooter, testkit::kAiMissile);
    hidden.game->scenario.ship_classes[testkit::kAiPlayerHull].flags2 = 0x0004;
    // The target moves to another class so that the hiding flag applies to it alone; the shooter
    // stays a trader.
    hidden.target.ship_class_id = testkit::kAiPlayerHull;
    game::Ship_FireGuidedAtTarget(*hidden.game, hidden.shooter);
    EXPECT_EQ(hidden.shooter.active_weapon_bank_slot, -1);
    game::Outfit& scanner = hidden.game->scenario.outfits[3];
    scanner.name = "Scanner";
    // Effect kind 30 is a scanner, and its value is a bit mask compared with the hiding bits of
    // the target's class. Here both are 0x0004.
    scanner.effect_kind_2 = 30;
    scanner.effect_value_2 = 0x0004;
    game::ShipClass& shooter_class = hidden.game->scenario.ship_classes[testkit::kAiTrader];
    // Class outfits are listed by resource number, which starts at 128, so 131 names the entry 3
    // filled in above. The count must be above 0 for the outfit to work.
    shooter_class.default_outfit_ids[2] = 131;
    shooter_class.default_outfit_counts[2] = 1;
    game::Ship_FireGuidedAtTarget(*hidden.game, hidden.shooter);
    EXPECT_EQ(hidden.shooter.active_weapon_bank_slot, testkit::kAiMissile);
}

TEST(ShipFireGuidedAtTargetTest, AMissingTargetClassIsLoggedOncePerShipTargetAndClass) {
    Duel duel;
    testkit::MountAiWeapon(duel.shooter, testkit::kAiMissile);
    // No class has this number, so the target's armour, turning and hiding flags cannot be looked
    // up and the shot is skipped.
    duel.target.ship_class_id = 900;
    // The capture has to exist before the first call, since the message appears only once and
    // would otherwise be missed.
    const testkit::LogCapture log;
    for (int step = 0; step < 5; ++step) {
        game::Ship_FireGuidedAtTarget(*duel.game, duel.shooter);
    }
    // A new class number on the same target makes a new combination, so it is logged again, once.
    duel.target.ship_class_id = 901;
    game::Ship_FireGuidedAtTarget(*duel.game, duel.shooter);
    EXPECT_EQ(log.Count("[TODO(decomp)] guided fire skipped: target slot 3 has missing ship class 900"), 1u);
    EXPECT_EQ(log.Count("[TODO(decomp)] guided fire skipped: target slot 3 has missing ship class 901"), 1u);
    // In none of the six calls was a missile chosen: a missing class means no shot, not an
    // unchecked one.
    EXPECT_EQ(duel.shooter.active_weapon_bank_slot, -1);
}

// Despite the name, a plain gun qualifies too. The pick goes by bank number and readiness, not by
// damage.
TEST(ShipFireBombsTest, TheHighestNumberedReadyBomb) {
    Duel duel;
    testkit::MountAiWeapon(duel.shooter, testkit::kAiGun);
    testkit::MountAiWeapon(duel.shooter, testkit::kAiBomb);
    testkit::MountAiWeapon(duel.shooter, testkit::kAiFrontTurret);  // guidance 7 is no bomb
    game::Ship_FireBombs(*duel.game, duel.shooter);
    EXPECT_EQ(duel.shooter.active_weapon_bank_slot, testkit::kAiBomb);
    // With the bomb cooling, the second call replaces the earlier choice by the gun, the next
    // ready bank below it.
    duel.shooter.weapon_banks[testkit::kAiBomb].cooldown = 1.0f;
    game::Ship_FireBombs(*duel.game, duel.shooter);
    EXPECT_EQ(duel.shooter.active_weapon_bank_slot, testkit::kAiGun);
}

// Asteroids have no shield to wear down, so the gun wins here although the beam is preferred
// against a shielded ship at the same distance.
TEST(ShipFireAtAsteroidTest, TheGreatestArmourDamageAndMinersSpareTheirOwnBeams) {
    Duel duel;
    testkit::MountAiWeapon(duel.shooter, testkit::kAiBeam);
    testkit::MountAiWeapon(duel.shooter, testkit::kAiGun);
    game::Ship_FireAtAsteroid(*duel.game, duel.shooter);
    EXPECT_EQ(duel.shooter.active_weapon_bank_slot, testkit::kAiGun);

    Duel beam_only;
    testkit::MountAiWeapon(beam_only.shooter, testkit::kAiBeam);
    // The beam is withheld only when this weapon bit and the miner bit of the class are both set.
    // Clearing the class bit below is enough to let it fire.
    beam_only.game->scenario.weapons[testkit::kAiBeam].value_30 = 0x0001;
    beam_only.game->scenario.ship_classes[testkit::kAiTrader].flags3 = 0x0001;  // a miner
    game::Ship_FireAtAsteroid(*beam_only.game, beam_only.shooter);
    EXPECT_EQ(beam_only.shooter.active_weapon_bank_slot, -1);
    beam_only.game->scenario.ship_classes[testkit::kAiTrader].flags3 = 0;
    game::Ship_FireAtAsteroid(*beam_only.game, beam_only.shooter);
    EXPECT_EQ(beam_only.shooter.active_weapon_bank_slot, testkit::kAiBeam);
    EXPECT_EQ(beam_only.shooter.ai_fire_trigger_latch, 1);

    // A front turret only while the ship has no target.
    Duel turret;
    testkit::MountAiWeapon(turret.shooter, testkit::kAiFrontTurret);
    game::Ship_FireAtAsteroid(*turret.game, turret.shooter);
    EXPECT_EQ(turret.shooter.active_weapon_bank_slot, -1);
    // A duel starts with slot 3 as the target, which is why the first call refused. A slot of -1
    // means no target and frees the turret for the asteroid.
    turret.shooter.primary_target_ship_slot = -1;
    game::Ship_FireAtAsteroid(*turret.game, turret.shooter);
    EXPECT_EQ(turret.shooter.active_weapon_bank_slot, testkit::kAiFrontTurret);
}

// Readiness needs a mounted weapon, a cooldown that has run out, and ammunition if the weapon uses
// it. The steps build on one ship, so their order matters.
TEST(ShipIsWeaponReadyTest, CountCooldownAndAmmunition) {
    Duel duel;
    Ship& ship = duel.shooter;
    EXPECT_FALSE(game::Ship_IsWeaponReady(*duel.game, ship, testkit::kAiGun));  // not mounted
    testkit::MountAiWeapon(ship, testkit::kAiGun);
    ship.weapon_banks[testkit::kAiGun].ammo = 0;
    EXPECT_TRUE(game::Ship_IsWeaponReady(*duel.game, ship, testkit::kAiGun));  // needs no ammunition
    // Even a fraction of a step left on the cooldown makes the weapon unready.
    ship.weapon_banks[testkit::kAiGun].cooldown = 0.5f;
    EXPECT_FALSE(game::Ship_IsWeaponReady(*duel.game, ship, testkit::kAiGun));
    testkit::MountAiWeapon(ship, testkit::kAiMissile);
    EXPECT_TRUE(game::Ship_IsWeaponReady(*duel.game, ship, testkit::kAiMissile));
    ship.weapon_banks[testkit::kAiMissile].ammo = 0;
    EXPECT_FALSE(game::Ship_IsWeaponReady(*duel.game, ship, testkit::kAiMissile));
    // A bay behaves like a launcher: with its ammunition at 0 it is no longer ready.
    testkit::MountAiWeapon(ship, testkit::kAiBay);
    EXPECT_TRUE(game::Ship_IsWeaponReady(*duel.game, ship, testkit::kAiBay));
    ship.weapon_banks[testkit::kAiBay].ammo = 0;
    EXPECT_FALSE(game::Ship_IsWeaponReady(*duel.game, ship, testkit::kAiBay));
    EXPECT_FALSE(game::Ship_IsWeaponReady(*duel.game, ship, 200));  // no such weapon
    // Numbers outside the weapon table give a plain false, so callers may pass -1 for no weapon.
    EXPECT_FALSE(game::Ship_IsWeaponReady(*duel.game, ship, -1));
    EXPECT_FALSE(game::Ship_IsWeaponReady(*duel.game, ship, 256));
}

TEST(ShipHasScannerBitsTest, ClassOutfitsForShipsHeldOutfitsForThePlayer) {
    const auto game = testkit::MakeAiGame();
    game::Outfit& scanner = game->scenario.outfits[5];
    scanner.name = "Scanner";
    // The scanner sits in the third effect here and in the second one in the guided shot test, so
    // the search has to look at more than the first effect of an outfit.
    scanner.effect_kind_3 = 30;
    scanner.effect_value_3 = 0x0008;
    Ship& ship = PlaceAiShip(*game, 4, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
    game::ShipClass& ship_class = game->scenario.ship_classes[testkit::kAiWarship];
    ship_class.default_outfit_ids[1] = 133;
    ship_class.default_outfit_counts[1] = 0;
    EXPECT_FALSE(game::Ship_HasScannerBits(*game, ship, 0x0008));  // listed, none carried
    ship_class.default_outfit_counts[1] = 2;
    EXPECT_TRUE(game::Ship_HasScannerBits(*game, ship, 0x0008));
    EXPECT_FALSE(game::Ship_HasScannerBits(*game, ship, 0x0004));
    // The player is judged by the held outfits, and none is held yet. The scanner given to the
    // warship class has no bearing on this.
    EXPECT_FALSE(game::Ship_HasScannerBits(*game, *game->player, 0x0008));
    game->outfit_counts[5] = 1;
    // The mask asks for 0x0004 and 0x0008 while the scanner supplies only 0x0008: one shared bit
    // is enough.
    EXPECT_TRUE(game::Ship_HasScannerBits(*game, *game->player, 0x000C));
}

TEST(LeadAngleTest, UnguidedShotsAndRocketsEitherSideOfTheirBoost) {
    const auto game = testkit::MakeAiGame();
    Ship& shooter = PlaceAiShip(*game, 2, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
    Ship& target = PlaceAiShip(*game, 3, testkit::kAiTrader, testkit::kAiPirates, 0.0f, -1000.0f);
    // The target crosses to the right, so leads come out as positive angles. Both ships head
    // nowhere else: the shooter's velocity stays zero until it is set below.
    target.vel_x = 4.5f;
    // The gun flies 10 px per step: 100 steps to (0, -1000), so it aims at (450, -1000), 24.2 degrees.
    EXPECT_EQ(game::Ship_ComputeLeadAngleAtTarget(*game, shooter, target, testkit::kAiGun), 24);
    // The rocket (5 px per step) beyond its 97.95 px boost: (1000 - 97.95) / 5 + 2.06667 steps, 39.4.
    EXPECT_EQ(game::Ship_ComputeLeadAngleAtTarget(*game, shooter, target, testkit::kAiRocket), 39);
    // The shooter's own velocity counts against the target's.
    shooter.vel_x = 4.5f;
    // Relative motion is now zero, so the 24 degrees of lead vanish.
    EXPECT_EQ(game::Ship_ComputeLeadAngleAtTarget(*game, shooter, target, testkit::kAiGun), 0);
    // The shooter is stopped again, or its 4.5 would be taken off the target's speed in the rocket
    // case below.
    shooter.vel_x = 0.0f;
    // Within the boost the rocket is slow: 50 / (0.316 x 5) steps, 72.5 degrees.
    target.pos_y = -50.0f;
    target.vel_x = 5.0f;
    // The flight lasts about 31.6 steps, in which the target moves 158 px across against 50 px of
    // distance. That is 72.46 degrees, so 72.
    EXPECT_EQ(game::Ship_ComputeLeadAngleAtTarget(*game, shooter, target, testkit::kAiRocket), 72);
    // At a point the rocket gets no lead; the gun does (5 steps to 50 px: 24.2 degrees).
    EXPECT_EQ(
        game::Ship_ComputeLeadAngleAtPoint(*game, shooter, 0.0f, -50.0f, 4.5f, 0.0f, testkit::kAiRocket, 0.0f, 0.0f),
        0);
    EXPECT_EQ(game::Ship_ComputeLeadAngleAtPoint(*game, shooter, 0.0f, -50.0f, 4.5f, 0.0f, testkit::kAiGun, 0.0f, 0.0f),
              24);
    // Beams and missing weapons aim straight at the target.
    EXPECT_EQ(game::Ship_ComputeLeadAngleAtTarget(*game, shooter, target, testkit::kAiBeam), 0);
    // The target still crosses at 5 px per step, so a zero here means no lead was applied, not
    // that there was none to apply. Numbers without a weapon fall back to the plain bearing.
    EXPECT_EQ(game::Ship_ComputeLeadAngleAtTarget(*game, shooter, target, 300), 0);
    EXPECT_EQ(game::Ship_ComputeLeadAngleAtTarget(*game, shooter, target, -1), 0);
}

}  // namespace
