// A heap game state for the weapon tests: seed 42, one hull class, ships placed by hand and the
// weapons each test names, with no resources loaded (beams measure ships as 75 px).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace weapontest {

inline constexpr std::int16_t kSystem = 3;
inline constexpr std::int16_t kHull = 0;  // class index of every ship
inline constexpr std::int16_t kOtherHull = 1;

class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& hull = tables.Ship(128 + kHull, "Hull");
        hull.mass = 100;
        hull.speed = 400.0f;
        hull.max_shield = 100;
        hull.max_armor = 100;
        hull.frames_per_set = 36;
        tables.Ship(128 + kOtherHull, "Other hull").max_armor = 100;
        game_->scenario = tables.Take();
        game_->random.seed(42);
        game::Ship& player = *game_->player;
        player = game::Ship{};
        Place(player, 0);
    }

    // A named weapon of index `index` (id - 128): an unguided gun of speed 10 px per tick, reload 30
    // and life 20 unless the test changes it.
    game::Weapon& Weapon(int index, const std::string& name = "Gun") {
        game::Weapon& weapon = game_->scenario.weapons.at(static_cast<std::size_t>(index));
        weapon = game::Weapon{};
        weapon.name = name;
        weapon.guidance = -1;
        weapon.value_0 = 30;
        weapon.duration = 20;
        weapon.speed = 1000.0f;
        weapon.range = 200.0f;
        return weapon;
    }

    game::Ship& Put(int slot, float x = 0.0f, float y = 0.0f) {
        game::Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        ship = game::Ship{};
        Place(ship, slot);
        ship.pos_x = x;
        ship.pos_y = y;
        return ship;
    }

    game::Ship& Player() { return *game_->player; }

    void Mount(game::Ship& ship, int index, int count = 1, int ammo = 0) {
        ship.weapon_banks[static_cast<std::size_t>(index)].mounted = static_cast<std::int16_t>(count);
        ship.weapon_banks[static_cast<std::size_t>(index)].ammo = static_cast<std::int16_t>(ammo);
    }

    game::WeaponBank& Bank(game::Ship& ship, int index) { return ship.weapon_banks[static_cast<std::size_t>(index)]; }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();

private:
    static void Place(game::Ship& ship, int slot) {
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = kHull;
        ship.current_system_id = kSystem;
        ship.shield = 100.0f;
        ship.armor = 100.0f;
        ship.active_weapon_bank_slot = -1;
    }
};

}  // namespace weapontest
