// What a hit does beyond the shield and armour arithmetic: the push, disabling and destruction
// with their crimes, rating and messages, shot hits with decay and blasts, tractor beams, the
// victim's reaction, the guards that side with it, and missions failing when the player goes down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flight/ship_damage.hpp"
#include "hit_test_fixture.hpp"
#include "scenario/game_state.hpp"

namespace {

using game::Ship;
using game::Shot;

// Checks what a hit leaves behind by putting ships in numbered slots, sending one hit through the
// damage, shot, beam, aggression or mission call, and reading the result back from the shared game
// state. The fixture prepares a set of governments whose flags decide whether a kill is rated and
// whether guards step in, and it parks the player, who is slot 0, far to the left. Table-driven
// tests reuse the same slots from row to row, so they rely on Put handing back a fresh ship.
// Values kept outside the ships, such as the rating, the class table and the personality marks,
// carry over between rows and have to be set again.
class ShipHitsTest : public hittest::HitTest {
protected:
    // The base set-up has to run first, because the lines after it write into the game state and
    // index governments up to 14.
    void SetUp() override {
        HitTest::SetUp();
        game_->legal_status.assign(8, 0);
        auto& governments = game_->scenario.governments;
        governments[10].name = "Traders";
        governments[11].name = "Ignored";
        // With this flag a kill adds nothing to the combat rating, and guards do not come to the
        // victim's aid; separate tests below check both.
        governments[11].flags_primary = 0x0800;
        governments[12].name = "Watch";
        governments[13].name = "Aloof";
        // This flag keeps an independent guard from helping a victim of this government.
        governments[13].flags_primary = 0x0020;
        governments[14].name = "Pirates";
        Player().pos_x = -5000.0f;
    }

    // A hit by the player with the given damage on slot `slot`.
    void HitByPlayer(int slot, std::int16_t mass, std::int16_t energy, bool direct = true, bool intended = true) {
        Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        // The point of impact is the ship's own position and the impact is 0, so the hit does
        // damage without a push. The attacker is slot 0, and the 30 is the reload that feeds the
        // provocation timer.
        game::Ship_ApplyDamage(*game_, static_cast<std::int16_t>(slot), ship, ship.pos_x, ship.pos_y, 0, mass, energy, 0,
                               direct, intended, false, false, 30, false);
    }
};

// The push is impact over mass along the line from the point to the ship: 100 / 100 gives 1 px per
// tick. Heading 0 points up the screen, which is negative y, so a point exactly on the ship pushes
// it to (0, -1). A negative impact turns the push into a pull.
TEST_F(ShipHitsTest, TheKnockBackPushesAwayFromThePointWithinTheTopSpeed) {
    struct Case {
        const char* what;
        float point_x, point_y;
        std::int16_t impact;
        float vel_x, vel_y;
    };
    // Hull: mass 100, speed 400 (4 px per tick).
    const std::vector<Case> cases = {
        {"from the left", -10.0f, 0.0f, 100, 1.0f, 0.0f},
        {"the point at the ship: angle 0, up", 0.0f, 0.0f, 100, 0.0f, -1.0f},
        {"a pull toward the point", -10.0f, 0.0f, -100, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The expected velocities assume a ship at rest, so each row needs its own Put; otherwise
        // the pushes would add up.
        Ship& ship = Put(5);
        game::Ship_ApplyDamage(*game_, 5, ship, c.point_x, c.point_y, c.impact, 0, 0, -1, false, false, false, false, 0,
                               false);
        EXPECT_NEAR(ship.vel_x, c.vel_x, 1e-4) << c.what;
        EXPECT_NEAR(ship.vel_y, c.vel_y, 1e-4) << c.what;
    }
    Ship& fast = Put(5);
    // Uncapped, 30000 / 100 would give 300 px per tick, far above the class's 4.
    game::Ship_ApplyDamage(*game_, 5, fast, -10.0f, 0.0f, 30000, 0, 0, -1, false, false, false, false, 0, false);
    const float top = game_->scenario.ship_classes[weapontest::kHull].speed / 100.0f;
    EXPECT_LE(fast.vel_x, top + 1e-4f);
    EXPECT_GT(fast.vel_x, 0.0f);
}

// A kill is worth a fifth of the class strength. The cap of 10,000,000 is compared with the rating
// before the gain is added: 9,999,990 is still below it, so the full 20 goes on and overshoots to
// 10,000,010. The next kill finds the rating above the cap and sets it back to exactly 10,000,000.
TEST_F(ShipHitsTest, DestructionRegistersOnceWithCrimesAndTheCombatRating) {
    game_->scenario.ship_classes[weapontest::kHull].strength = 100;
    game_->combat_rating = 9'999'990;
    Ship& first = Put(5);
    first.government_id = 10;
    first.shield = 0.0f;
    HitByPlayer(5, 200, 0);
    EXPECT_TRUE(first.kill_handled);
    EXPECT_EQ(game_->combat_rating, 10'000'010);
    HitByPlayer(5, 200, 0);
    EXPECT_EQ(game_->combat_rating, 10'000'010) << "a wreck is not killed twice";
    Ship& second = Put(6);
    second.shield = 0.0f;
    HitByPlayer(6, 200, 0);
    EXPECT_EQ(game_->combat_rating, 10'000'000) << "at the cap the rating is set to it";

    struct Case {
        const char* what;
        std::int16_t government, strength, personality, origin;
        std::int32_t gain;
    };
    // The gain is at least 1: 4 / 5 would round down to 0. The last three rows use strength 50,
    // which would otherwise earn 10, so a 0 there comes from the government, the personality or
    // the origin alone.
    const std::vector<Case> cases = {
        {"a minor ship: 1", 10, 4, -1, -1, 1},
        {"a fifth of the value", 10, 50, -1, -1, 10},
        {"a government that ignores crimes", 11, 50, -1, -1, 0},
        {"an all-seeing personality", 10, 50, 1023, -1, 0},
        {"a defence ship", 10, 50, -1, 130, 0},
    };
    for (const Case& c : cases) {
        game_->combat_rating = 1000;
        game_->scenario.ship_classes[weapontest::kHull].strength = c.strength;
        Ship& ship = Put(7);
        ship.government_id = c.government;
        ship.pers_def_slot = c.personality;
        ship.origin_stellar_id = c.origin;
        ship.shield = 0.0f;
        // Neither direct nor intended, yet the kill still counts for the rating.
        HitByPlayer(7, 200, 0, false, false);
        EXPECT_EQ(game_->combat_rating, 1000 + c.gain) << c.what;
    }
}

TEST_F(ShipHitsTest, ThePlayerDisabledOrDestroyedHearsTheAlarmAndReadsTheMessage) {
    Ship& player = Player();
    player.shield = 0.0f;
    player.armor = 40.0f;
    Put(5);
    // 40 less 15 leaves 25, low enough to disable the player but not to destroy the ship, so the
    // message is 287 and not the 288 of the next hit.
    game::Ship_ApplyDamage(*game_, 0, player, 0.0f, 0.0f, 0, 15, 0, 5, false, false, false, false, 0, false);
    EXPECT_TRUE(game_->status_message_active);
    EXPECT_EQ(game_->status_message_text, "text 287");
    EXPECT_FLOAT_EQ(game_->player_timed_values[1], 300.0f);
    EXPECT_FLOAT_EQ(player.armor, 25.0f);
    ASSERT_FALSE(game_->ui_sound_requests.empty());
    EXPECT_EQ(game_->ui_sound_requests.back().index, 1);
    EXPECT_EQ(game_->ui_sound_requests.back().priority, 1);

    game::Ship_ApplyDamage(*game_, 0, player, 0.0f, 0.0f, 0, 40, 0, 5, false, false, false, false, 0, false);
    EXPECT_EQ(game_->status_message_text, "text 288");

    Ship& all_seeing = Put(6);
    all_seeing.pers_def_slot = 1023;
    player.armor = 10.0f;
    // The previous hit already marked the player's destruction as handled. Clearing the mark and
    // restoring some armour lets this hit count as a new one.
    player.kill_handled = false;
    game::Ship_ApplyDamage(*game_, 0, player, 0.0f, 0.0f, 0, 40, 0, 6, true, true, false, false, 0, false);
    EXPECT_TRUE(game_->player_hit_this_step);
    const std::string taunt = game_->status_message_text;
    // The prefix is tested first, so the number is parsed only when the message has the expected
    // form.
    EXPECT_TRUE(taunt.rfind("text ", 0) == 0 && std::stoi(taunt.substr(5)) >= 8 && std::stoi(taunt.substr(5)) <= 13)
        << taunt;
}

// With the last argument set, a hit that disables also puts the armour at the disabling line plus
// 1. The line is a third of the maximum for an ordinary hull, so 40 - 30 = 10 is raised to 34.33.
TEST_F(ShipHitsTest, DisablingWithTheArmourRuleAndReleasingAnEscort) {
    // Differs from the escort's behaviour code of 6, so the return to the class default shows once
    // it is released.
    game_->scenario.ship_classes[weapontest::kHull].default_ai_behavior = 2;
    Ship& escort = Put(5);
    escort.squad_leader_ship_slot = 0;
    escort.ai_behavior_code = 6;
    escort.hired_escort = true;
    escort.shield = 0.0f;
    escort.armor = 40.0f;
    game::Ship_ApplyDamage(*game_, 5, escort, 0.0f, 0.0f, 0, 30, 0, -1, false, false, false, false, 0, true);
    EXPECT_NEAR(escort.armor, 100.0f * 0.3333f + 1.0f, 1e-3) << "armour set for a disabled hulk";
    EXPECT_EQ(escort.squad_leader_ship_slot, -1);
    EXPECT_EQ(escort.fleet_recovery_hint, 1);
    EXPECT_EQ(escort.ai_behavior_code, 2);

    // Both ships share this class, so the flag is set only after the escort has been checked. It
    // lowers the disabling line to a tenth of the maximum: 40 - 35 = 5 is below 10, and the armour
    // becomes 11.
    game_->scenario.ship_classes[weapontest::kHull].flags = 0x0010;
    Ship& light = Put(6);
    light.shield = 0.0f;
    light.armor = 40.0f;
    game::Ship_ApplyDamage(*game_, 6, light, 0.0f, 0.0f, 0, 35, 0, -1, false, false, false, false, 0, true);
    EXPECT_NEAR(light.armor, 11.0f, 1e-3);
}

// The ship that is struck takes the decayed damage, 10 - 3 = 7, while the blast hits the neighbour
// with the full 10. With the shields at 0, the energy damage takes nothing off the armour. The
// corner ship is 49 px away on both axes, inside the square of 50, but about 69 px away in a
// straight line, so no ionization reaches it. The third ship is 51 px away on one axis and escapes
// both.
TEST_F(ShipHitsTest, ShotHitsDecayAndBlastASquare) {
    game::Weapon& gun = Weapon(0);
    gun.value_4 = 10;   // mass
    gun.value_6 = 10;   // energy
    gun.value_26 = 50;  // blast radius
    gun.value_74 = 40;  // ionization
    Ship& victim = Put(5, 100.0f, 100.0f);
    victim.shield = 0.0f;
    Ship& corner = Put(6, 149.0f, 149.0f);
    corner.shield = 0.0f;
    Ship& outside = Put(7, 151.0f, 100.0f);
    outside.shield = 0.0f;
    Shot shot;
    shot.weapon_index = 0;
    shot.system_id = weapontest::kSystem;
    shot.pos_x = 100.0f;
    shot.pos_y = 100.0f;
    shot.decay_steps = 3;
    // The list holds a copy, so the dead flag is read from the list afterwards and not from the
    // local shot.
    game_->shots.push_back(shot);
    game::Shot_HitShip(*game_, 0, victim, 5, false);
    EXPECT_FLOAT_EQ(victim.armor, 93.0f) << "decay takes 3 off the mass damage";
    EXPECT_FLOAT_EQ(victim.ionization_points, 40.0f);
    EXPECT_FLOAT_EQ(corner.armor, 90.0f) << "the blast's square reaches (49, 49) at full damage";
    EXPECT_FLOAT_EQ(corner.ionization_points, 0.0f) << "but its ionization falls off by circle";
    EXPECT_FLOAT_EQ(outside.armor, 100.0f);
    EXPECT_TRUE(game_->shots[0].dead);
}

TEST_F(ShipHitsTest, TractorBeamsDragTheLighterShip) {
    game::Weapon& tractor = Weapon(0, "Tractor");
    tractor.guidance = 0;
    // A negative impact pulls. Which ship moves depends on the masses, and the small hull's 10 is
    // set well below that of the ordinary hull.
    tractor.value_20 = -100;
    game_->scenario.ship_classes[hittest::kSmallHull].mass = 10;
    game_->scenario.ship_classes[hittest::kSmallHull].speed = 400.0f;
    // A heavy owner pulls its light victim in.
    Ship& heavy = Put(5, 0.0f, 0.0f);
    Ship& light = Put(6, 200.0f, 0.0f);
    light.ship_class_id = hittest::kSmallHull;
    game::Beam_HitShip(*game_, 5, 6, 0, 200.0f, 0.0f, false, true);
    EXPECT_EQ(light.velocity_match_target_ship_slot, 5);
    EXPECT_LT(light.vel_x, 0.0f) << "the victim moves toward the owner";
    EXPECT_FLOAT_EQ(heavy.vel_x, 0.0f);
    // A light owner is drawn toward its heavy victim.
    Ship& small = Put(7, 0.0f, 0.0f);
    small.ship_class_id = hittest::kSmallHull;
    Ship& big = Put(8, 200.0f, 0.0f);
    game::Beam_HitShip(*game_, 7, 8, 0, 200.0f, 0.0f, false, true);
    EXPECT_GT(small.vel_x, 0.0f);
    EXPECT_FLOAT_EQ(big.vel_x, 0.0f);
    // The field receives the slot of the beam's owner in both cases. Here the ship that moves is
    // the owner, so it holds its own slot.
    EXPECT_EQ(small.velocity_match_target_ship_slot, 7);
}

TEST_F(ShipHitsTest, ALockWarningProvokesWithoutDamage) {
    Ship& target = Put(5, 300.0f, 0.0f);
    target.ai_behavior_code = 1;
    // A lock warning passes -32000 for both damages and sets the flag after "intended", which the
    // other calls here leave false. The target must turn on the player, and the negative amounts
    // must not change its shield or armour.
    game::Ship_ApplyDamage(*game_, 5, target, 0.0f, 0.0f, 0, -32000, -32000, 0, true, true, true, false, 30, true);
    EXPECT_EQ(target.primary_target_ship_slot, 0);
    EXPECT_FLOAT_EQ(target.shield, 100.0f);
    EXPECT_FLOAT_EQ(target.armor, 100.0f);
}

TEST_F(ShipHitsTest, WhenAVictimTurnsOnItsAttacker) {
    // Seed 42; each row breaks one condition of the reaction. The victim's government has a shooting
    // penalty, so the player's stray hits are not let off by chance.
    game_->scenario.governments[10].crime_penalties[4] = 5;
    struct Case {
        const char* what;
        std::int16_t attacker;  // slot
        bool intended;
        float provocation_timer;
        std::int16_t mass;
        std::int16_t behavior;
        bool reacts;
    };
    // The last two rows pin the threshold at 50. The hit itself adds 52.5 to the timer, yet the
    // row starting at 49 does not react, so the timer is compared before the addition.
    const std::vector<Case> cases = {
        {"an intended hit by an NPC of another government", 6, true, 0.0f, 10, 1, true},
        {"a ship that does not fight back (behaviour 0)", 6, true, 0.0f, 10, 0, false},
        {"an unintended hit by an NPC that is not targeting it", 6, false, 0.0f, 10, 1, false},
        {"a hit without damage", 6, true, 0.0f, 0, 1, false},
        {"an unintended player hit below the provocation timer", 0, false, 49.0f, 10, 1, false},
        {"an unintended player hit at the provocation timer", 0, false, 50.0f, 10, 1, true},
    };
    for (const Case& c : cases) {
        // Seeding again per row keeps the random draws of one row from depending on the rows
        // before it.
        game_->random.seed(42);
        Ship& victim = Put(5, 300.0f, 0.0f);
        victim.government_id = 10;
        victim.ai_behavior_code = c.behavior;
        victim.hit_accumulator = c.provocation_timer;
        Ship& attacker = Put(6, 200.0f, 0.0f);
        attacker.government_id = 14;
        const int expected_target = c.attacker;
        game::Ship_ApplyDamage(*game_, 5, victim, 0.0f, 0.0f, 0, c.mass, 0, c.attacker, true, c.intended, false, false,
                               30, false);
        // Comparing two booleans also fails a row in which the victim turns on the attacker when
        // it should not.
        EXPECT_EQ(victim.primary_target_ship_slot == expected_target, c.reacts) << c.what;
    }
    // The unintended player hit adds reload x 1.75 to the timer either way.
    Ship& victim = Put(5, 300.0f, 0.0f);
    victim.ai_behavior_code = 1;
    victim.government_id = 10;
    HitByPlayer(5, 10, 0, true, false);
    // The fresh ship starts at 0, and a reload of 30 x 1.75 gives 52.5.
    EXPECT_FLOAT_EQ(victim.hit_accumulator, 52.5f);
}

// The present target is kept if a quarter of its squared distance is below the attacker's and the
// ship is heading for it. At 100 px that is 2,500 against 90,000, so it stays; at 1000 px it is
// 250,000, so the attacker takes its place. The third row has the near distance but fails on the
// heading.
TEST_F(ShipHitsTest, AnAttackingShipKeepsANearTargetItFaces) {
    struct Case {
        const char* what;
        float target_y;  // the current target straight ahead
        std::int16_t desired_heading;
        int target_after;
    };
    // The attacker is 300 px away: squared 90,000.
    const std::vector<Case> cases = {
        {"a target at 100 px, faced: kept", -100.0f, 0, 7},
        {"a target at 1000 px: x 0.25 is above the attacker's", -1000.0f, 0, 6},
        {"a target at 100 px, 90 degrees off its heading", -100.0f, 90, 6},
    };
    for (const Case& c : cases) {
        Ship& victim = Put(5, 0.0f, 0.0f);
        victim.government_id = 10;
        victim.ai_behavior_code = 1;
        victim.ai_state_code = 4;
        victim.primary_target_ship_slot = 7;
        // Facing is judged by the desired heading; the target lies straight up, which is heading
        // 0.
        victim.ai_desired_heading = c.desired_heading;
        Put(7, 0.0f, c.target_y).government_id = 14;
        Ship& attacker = Put(6, 300.0f, 0.0f);
        attacker.government_id = 14;
        game::Ship_ApplyDamage(*game_, 5, victim, 300.0f, 0.0f, 0, 10, 0, 6, true, true, false, false, 30, false);
        EXPECT_EQ(victim.primary_target_ship_slot, c.target_after) << c.what;
    }
}

TEST_F(ShipHitsTest, APersonalityThatHoldsAGrudgeRemembersThePlayersAttack) {
    // Personality 3 holds grudges, 4 does not; a defence ship flying as 3 speaks for no personality.
    game_->scenario.personalities.resize(5);
    game_->scenario.personalities[3].value_50 = 0x0001;
    game_->scenario.personalities[4].value_50 = 0x0002;
    struct Case {
        const char* what;
        std::int16_t personality;
        std::int16_t origin_stellar;
        std::int16_t expected_mark;
    };
    const Case cases[] = {
        {"a grudge-holding personality", 3, -1, 1},
        {"a personality without the flag", 4, -1, 0},
        {"a defence ship", 3, 128, 0},
    };
    for (const Case& c : cases) {
        for (game::Personality& personality : game_->scenario.personalities) {
            // The marks live in the scenario table and outlast the ship. Without this reset the
            // defence-ship row would still see the mark that the first row left on personality 3.
            personality.grudge_mark = 0;
        }
        Ship& target = Put(5, 300.0f, 0.0f);
        target.ai_behavior_code = 1;
        target.government_id = 10;
        target.pers_def_slot = c.personality;
        target.origin_stellar_id = c.origin_stellar;
        // A strong shield keeps the small hit from disabling or destroying the target, so only the
        // grudge is tested.
        target.shield = 1000.0f;
        // Origin 128 refers to the first stellar, so the table needs one entry.
        game_->scenario.stellars.resize(1);
        HitByPlayer(5, 10, 10);
        EXPECT_EQ(game_->scenario.personalities[static_cast<std::size_t>(c.personality)].grudge_mark, c.expected_mark)
            << c.what;
    }
}

// The grudge grows by reload times damage: 30 x 2000 = 60,000, which in 16 bits would wrap to
// -5,536. It has to stop at 32,767.
TEST_F(ShipHitsTest, ADefenceShipsGrudgeSaturates) {
    Ship& defender = Put(5, 0.0f, 0.0f);
    defender.origin_stellar_id = 128;
    defender.ai_behavior_code = 1;
    defender.government_id = 10;
    defender.shield = 1000.0f;
    game_->scenario.stellars.resize(1);
    game_->scenario.stellars[0].x = 1000;
    Ship& attacker = Put(6, 100.0f, 0.0f);
    attacker.government_id = 14;
    game::Ship_ApplyDamage(*game_, 5, defender, 100.0f, 0.0f, 0, 2000, 0, 6, true, true, false, false, 30, false);
    EXPECT_EQ(defender.primary_target_ship_slot, 6);
    EXPECT_EQ(defender.grudge, 32767) << "30 x 2000 saturates instead of wrapping negative";
}

TEST_F(ShipHitsTest, GuardsSideWithTheVictimUnlessTheyAreThePlayers) {
    auto& governments = game_->scenario.governments;
    struct Case {
        const char* what;
        std::int16_t victim_government, guard_government;
        std::int16_t guard_leader;
        bool attacks;
    };
    // The last row follows the chain of leaders two steps, from the guard to slot 7 and from there
    // to the player. The escort in slot 7 is present in all rows but matters only in that one.
    const std::vector<Case> cases = {
        {"an independent guard for an independent victim", -1, -1, -1, true},
        {"a guard of the victim's own government", 12, 12, -1, true},
        {"a guard whose victim keeps its guards out", 13, -1, -1, false},
        {"a guard in the player's fleet", -1, -1, 0, false},
        {"a guard following a player's escort", -1, -1, 7, false},
    };
    governments[12].flags_primary = 0;
    for (const Case& c : cases) {
        Ship& victim = Put(5);
        victim.government_id = c.victim_government;
        Ship& guard = Put(6);
        guard.ai_behavior_code = 3;
        guard.government_id = c.guard_government;
        guard.squad_leader_ship_slot = c.guard_leader;
        Ship& escort = Put(7);
        escort.squad_leader_ship_slot = 0;
        game::Ship_HandleAggression(*game_, victim, false);
        // Slot 0 is the aggressor, so a guard that takes sides must be both in the attack state
        // and aimed at the player.
        EXPECT_EQ(guard.ai_state_code == 4 && guard.primary_target_ship_slot == 0, c.attacks) << c.what;
    }
    Ship& victim = Put(5);
    Ship& guard = Put(6);
    guard.ai_behavior_code = 4;
    // The same guard serves both calls. It must still be idle after this suppressed one, or the
    // check after the next call would prove nothing.
    game::Ship_HandleAggression(*game_, victim, true);
    EXPECT_NE(guard.ai_state_code, 4) << "suppressed";
    victim.government_id = 11;
    game::Ship_HandleAggression(*game_, victim, false);
    EXPECT_NE(guard.ai_state_code, 4) << "a government with flag 0x0800";
}

TEST_F(ShipHitsTest, OnlyTheFirstMissionThatFailsOnThePlayerDownFails) {
    for (int m : {1, 2, 3}) {
        game_->mission_status[static_cast<std::size_t>(m)].active = true;
        // Mission 1 lacks the flag and must be passed over even though it is active and comes
        // first.
        game_->mission_slots[static_cast<std::size_t>(m)].flags_primary = m == 1 ? 0 : 0x0004;
    }
    game::Mission_FailOnPlayerDown(*game_);
    EXPECT_FALSE(game_->mission_status[1].failed);
    EXPECT_TRUE(game_->mission_status[2].failed);
    EXPECT_FALSE(game_->mission_status[3].failed);
    EXPECT_EQ(game_->status_message_text, "text 284");
    // One call fails one mission. The second call skips mission 2, which has already failed, and
    // reaches mission 3.
    game::Mission_FailOnPlayerDown(*game_);
    EXPECT_TRUE(game_->mission_status[3].failed);
}

}  // namespace
