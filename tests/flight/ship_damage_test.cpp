// The damage routine as far as it is built (shields, armour, the shield floor, non-lethal hits and
// warnings that deal nothing), armour damage, blast ionization and a beam's damage tick.
#include "flight/ship_damage.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "scenario/game_state.hpp"
#include "weapon_test_fixture.hpp"

namespace {

using game::Ship;
using weapontest::WeaponTest;

// Adds nothing to the weapon fixture; it only groups the damage tests under their own name.
class ShipDamageTest : public WeaponTest {};

TEST_F(ShipDamageTest, EnergyHitsTheShieldsAndMassReachesTheArmourOnlyThroughThem) {
    struct Case {
        const char* what;
        float shield, armor, max_shield;
        std::int16_t mass, energy;
        bool no_kill, pierce;
        float shield_after, armor_after;
    };
    // Energy comes off the shield, and mass reaches the armour once the shield is at or below 0: 5
    // - 10 = -5 lets 10 through. With a maximum of 20 the shield stops at -2. Non-lethal damage
    // leaves 1 point of armour, unless none was left before the hit. Piercing skips the shield
    // altogether.
    const std::vector<Case> cases = {
        {"shields hold", 50.0f, 100.0f, 100.0f, 10, 10, false, false, 40.0f, 100.0f},
        {"through to the armour", 5.0f, 100.0f, 100.0f, 10, 10, false, false, -5.0f, 90.0f},
        {"the floor of -10%", 5.0f, 100.0f, 20.0f, 10, 10, false, false, -2.0f, 90.0f},
        {"mass alone on a down shield", 0.0f, 100.0f, 100.0f, 10, 0, false, false, 0.0f, 90.0f},
        {"mass alone on a shield", 3.0f, 100.0f, 100.0f, 10, 0, false, false, 3.0f, 100.0f},
        {"non-lethal", 0.0f, 5.0f, 100.0f, 50, 0, true, false, 0.0f, 1.0f},
        {"non-lethal on a wreck", 0.0f, 0.0f, 100.0f, 50, 0, true, false, 0.0f, -50.0f},
        {"piercing", 50.0f, 100.0f, 100.0f, 10, 10, false, true, 50.0f, 90.0f},
        {"a warning deals nothing", 0.0f, 100.0f, 100.0f, -32000, -32000, false, false, 0.0f, 100.0f},
    };
    for (const Case& c : cases) {
        // The floor of the shield comes from the class maximum, so it is set for each row before
        // the hit.
        game_->scenario.ship_classes[weapontest::kHull].max_shield = static_cast<std::int16_t>(c.max_shield);
        Ship& ship = Put(5);
        ship.shield = c.shield;
        ship.armor = c.armor;
        game::Ship_ApplyDamage(*game_, 5, ship, 0.0f, 0.0f, 0, c.mass, c.energy, 0, true, true, c.no_kill, c.pierce, 30,
                               false);
        EXPECT_FLOAT_EQ(ship.shield, c.shield_after) << c.what;
        EXPECT_FLOAT_EQ(ship.armor, c.armor_after) << c.what;
    }
}

TEST_F(ShipDamageTest, NoDamageOutsideTheShipSlotsOrToPodsAndFreeSlots) {
    Ship& ship = Put(5);
    // With the shield down, any damage that got past the checks would show in the armour at once.
    ship.shield = 0.0f;
    game::Ship_ApplyDamage(*game_, 64, ship, 0.0f, 0.0f, 0, 10, 10, 0, true, true, false, false, 0, false);
    ship.ship_class_id = 767;
    game::Ship_ApplyDamage(*game_, 5, ship, 0.0f, 0.0f, 0, 10, 10, 0, true, true, false, false, 0, false);
    // Restores the class, so that the free slot is the only reason left to refuse the last hit.
    ship.ship_class_id = weapontest::kHull;
    ship.in_use = false;
    game::Ship_ApplyDamage(*game_, 5, ship, 0.0f, 0.0f, 0, 10, 10, 0, true, true, false, false, 0, false);
    EXPECT_FLOAT_EQ(ship.armor, 100.0f);
}

TEST_F(ShipDamageTest, BlastIonizationFallsOffWithTheSquaredDistance) {
    game::Weapon weapon;
    weapon.value_74 = 40;
    weapon.value_26 = 50;
    weapon.colour_114 = 0x00FF00;
    struct Case {
        float x, y;
        game::BlastIonization mode;
        float ionization;
    };
    // The points are 40 x (1 - d x d / 2500). At 25 px that is 40 x 0.75 = 30, and at 50 px it is
    // 0. The corner at (49, 49) lies about 69 px out, inside a square of 50 but outside the
    // circle; the Full mode gives it 40 all the same.
    for (const Case c : std::vector<Case>{{0.0f, 0.0f, game::BlastIonization::ByDistance, 40.0f},
                                          {30.0f, 40.0f, game::BlastIonization::ByDistance, 0.0f},
                                          {25.0f, 0.0f, game::BlastIonization::ByDistance, 30.0f},
                                          {49.0f, 49.0f, game::BlastIonization::ByDistance, 0.0f},
                                          {49.0f, 49.0f, game::BlastIonization::Full, 40.0f}}) {
        Ship ship;
        ship.pos_x = c.x;
        ship.pos_y = c.y;
        ship.ionization_color = 0x000001;
        game::Ship_AddBlastIonization(ship, weapon, c.mode, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(ship.ionization_points, c.ionization) << c.x << ", " << c.y;
        // The weapon's colour is mixed into the present one only when points are added.
        EXPECT_EQ(ship.ionization_color, c.ionization > 0.0f ? 0x00FF01u : 0x000001u);
    }
}

TEST_F(ShipDamageTest, ABeamTickDamagesOnlyAShipOfThePlayersSystem) {
    game::Weapon& beam = Weapon(0, "Beam");
    beam.guidance = 0;
    beam.value_6 = 7;
    Ship& victim = Put(5);
    game::Beam_HitShip(*game_, 0, 5, 0, 0.0f, 0.0f, false, true);
    // The beam's value_6 of 7 comes off the full shield of 100.
    EXPECT_FLOAT_EQ(victim.shield, 93.0f);
    // From here each call changes one condition and the one before it is restored, so each refusal
    // stands on its own.
    victim.current_system_id = weapontest::kSystem + 1;
    game::Beam_HitShip(*game_, 0, 5, 0, 0.0f, 0.0f, false, true);
    victim.current_system_id = weapontest::kSystem;
    victim.ai_state_code = 16;
    game::Beam_HitShip(*game_, 0, 5, 0, 0.0f, 0.0f, false, true);
    victim.ai_state_code = 0;
    game::Beam_HitShip(*game_, 5, 5, 0, 0.0f, 0.0f, false, true);
    game::Beam_HitShip(*game_, 0, 5, 9, 0.0f, 0.0f, false, true);
    // Checked once for all four calls, as a single hit among them would have left 86.
    EXPECT_FLOAT_EQ(victim.shield, 93.0f);
}

}  // namespace
