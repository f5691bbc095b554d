// Aiming: the lead angle of each weapon kind, the turret blind spots and the jamming strength.
#include "ai/weapon_aim.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// Angles come back as whole degrees with 0 straight up, so a target at (0, -1000) has a plain
// bearing of 0 and a nonzero result is pure lead. The expected values are worked out from the
// flight time instead of being typed in.
TEST(WeaponAimTest, TheLeadMeetsAMovingTarget) {
    testkit::TablesBuilder tables;
    auto& gun = tables.Weapon(128, "Gun");
    gun.guidance = -1;
    gun.speed = 1000.0f;  // 10 px per tick
    auto& rocket = tables.Weapon(129, "Rocket");
    rocket.guidance = 6;
    rocket.speed = 1000.0f;
    auto& missile = tables.Weapon(130, "Missile");
    missile.guidance = 1;
    missile.speed = 1000.0f;
    const auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();

    // A target 1000 px ahead crossing at 5 px per tick: the gun's shot needs 100 ticks.
    const auto lead = [&](int weapon, bool allow_rocket) {
        // The floats are the firing point, the target point, the target's velocity and the
        // shooter's velocity. Weapons are looked up by zero-based index, so resource 128 is weapon
        // 0 and index 7 has no entry.
        return game::Weapon_LeadAngle(*game, 0.0f, 0.0f, 0.0f, -1000.0f, 5.0f, 0.0f, 0.0f, 0.0f, weapon, allow_rocket);
    };
    // In 100 ticks the target drifts 500 px across, and atan2(500, 1000) is 26.57 degrees, which
    // rounds to 27.
    EXPECT_EQ(lead(0, true), static_cast<std::int16_t>(std::lround(std::atan2(500.0, 1000.0) * 180.0 / 3.14159265)));
    // A rocket covers 19.59 speed units in its boost: (1000 - 195.9) / 10 + 2.06667 ticks.
    const double t = (1000.0 - 195.9) / 10.0 + 2.06667;
    // Here t is about 82.5 ticks and the drift 412 px, giving 22.4 degrees, so 22.
    EXPECT_EQ(lead(1, true), static_cast<std::int16_t>(std::lround(std::atan2(5.0 * t, 1000.0) * 180.0 / 3.14159265)));
    EXPECT_EQ(lead(1, false), 0) << "rockets not allowed: the plain bearing";
    EXPECT_EQ(lead(2, true), 0) << "a homing missile steers itself";
    EXPECT_EQ(lead(7, true), 0) << "no weapon";

    // Near, the rocket is still boosting: D / (0.316 B).
    const std::int16_t near = game::Weapon_LeadAngle(*game, 0.0f, 0.0f, 0.0f, -100.0f, 5.0f, 0.0f, 0.0f, 0.0f, 1, true);
    // At 100 px the target is inside the 195.9 px boost. The flight takes 31.6 ticks, the drift is
    // 158 px, and 57.7 degrees rounds to 58.
    EXPECT_EQ(near, static_cast<std::int16_t>(std::lround(std::atan2(5.0 * 100.0 / 3.16, 100.0) * 180.0 / 3.14159265)));

    // From a turret's muzzle, against the shooter's own motion.
    Ship shooter;
    shooter.vel_x = 5.0f;
    Ship target;
    target.pos_y = -1000.0f;
    target.vel_x = 5.0f;
    // Equal velocities cancel, so the relative motion is zero and the gun aims straight ahead
    // instead of 27 degrees off.
    EXPECT_EQ(game::Ship_ComputeLeadAngleFromPoint(*game, shooter, target, 0, 0.0f, 0.0f), 0);
}

TEST(WeaponAimTest, BlindSpotsByTheAngleBetweenFacingAndBearing) {
    struct Case {
        int facing, bearing;
        std::uint16_t class_flags, weapon_flags;
        bool blind;
    };
    // The bits split the angle into front (0x1000, up to 45), sides (0x2000, 46 to 135) and rear
    // (0x4000, from 136), and either the class or the weapon may carry them. The difference wraps:
    // 350 against 10 is 20 degrees, so it counts as front.
    for (const Case c : std::vector<Case>{{0, 45, 0x1000, 0, true},
                                          {0, 46, 0x1000, 0, false},
                                          {0, 46, 0, 0x2000, true},
                                          {350, 10, 0x1000, 0, true},
                                          {0, 135, 0x2000, 0, true},
                                          {0, 136, 0, 0x4000, true},
                                          {90, 270, 0x4000, 0, true},
                                          {90, 270, 0x3000, 0x0000, false},
                                          {0, 0, 0, 0, false}}) {
        game::ShipClass ship_class;
        ship_class.flags = c.class_flags;
        game::Weapon weapon;
        weapon.flags = c.weapon_flags;
        EXPECT_EQ(game::ShipClass_IsTurretBlindSpot(ship_class, weapon, c.facing, c.bearing), c.blind)
            << c.facing << " / " << c.bearing;
        EXPECT_EQ(game::ShipClass_IsTurretBlindSpot(ship_class, weapon, c.bearing, c.facing), c.blind)
            << "the order does not matter";
    }
}

TEST(WeaponAimTest, JammingAddsTheGovernmentAndTheOutfitsAndIsCached) {
    testkit::TablesBuilder tables;
    auto& government = tables.Government(128, "Jammers");
    government.jamming_percents = {30, 0, 0, 0};
    tables.Government(129, "Halved").flags_primary = 0x0080;
    auto& hull = tables.Ship(128, "Hull");
    hull.government = 0;
    hull.max_armor = 100;
    hull.default_outfit_ids[0] = 130;
    // Two are carried, yet the expected sum below is 30 + 50 = 80, not 130.
    hull.default_outfit_counts[0] = 2;
    auto& jammer = tables.Outfit(130, "Jammer");
    // Effect kind 33 feeds jamming type 0 and kind 34 feeds type 1.
    jammer.effect_kind_1 = 33;
    jammer.effect_value_1 = 50;
    jammer.effect_kind_2 = 34;
    jammer.effect_value_2 = 20;
    const auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    Ship& npc = game->ships[4];
    npc.in_use = true;
    npc.ship_instance_id = 4;
    npc.armor = 100.0f;
    npc.government_id = -1;
    // The ship itself has no government, so the 30 comes from the government of its class.
    EXPECT_EQ(game::Ship_GetJammingStrength(*game, npc, 0), 80);
    EXPECT_EQ(game::Ship_GetJammingStrength(*game, npc, 1), 20);
    EXPECT_EQ(game::Ship_GetJammingStrength(*game, npc, 4), 0);
    npc.government_id = 1;
    EXPECT_EQ(game::Ship_GetJammingStrength(*game, npc, 0), 80) << "cached";
    // A cache entry of -1 means not yet computed. Without this reset the change of government
    // would stay unseen.
    npc.jamming_cache.fill(-1);
    EXPECT_EQ(game::Ship_GetJammingStrength(*game, npc, 0), 40) << "halved by its government";
    npc.jamming_cache.fill(-1);
    // 10 of 100 armour counts as disabled, which overrides both sources of jamming.
    npc.armor = 10.0f;
    EXPECT_EQ(game::Ship_GetJammingStrength(*game, npc, 0), 0) << "disabled";

    Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = 0;
    player.armor = 100.0f;
    // The player's outfits are read from the held counts, again by zero-based index: outfit 130 is
    // entry 2.
    game->outfit_counts[2] = 3;
    game->scenario.outfits[2].effect_value_1 = 90;  // each outfit kind counts once: 30 + 90, clamped
    EXPECT_EQ(game::Ship_GetJammingStrength(*game, player, 0), 100);
}

}  // namespace
