// One world step's stellar and debris work in a full system: 64 ships (the player and 63 of its
// escorts, every one collecting cargo), 16 stellars of which 4 are armed and fire every step and 2 are
// deadly, and 64 collectable pieces out of every ship's reach, every mask bound. Budget on one core:
// `Stellar_FireDefences` + `Stellar_ApplyDeadlyContact` + `Ship_ScoopDebris` under 0.2 ms, with no
// allocation after warm-up.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/sprite_mask.hpp"
#include "flight/stellar_combat.hpp"
#include "scenario/game_state.hpp"

#include "allocation_counter.hpp"

namespace {

constexpr std::int16_t kSystem = 5;
constexpr std::int16_t kFirstStellar = 128;
constexpr std::int16_t kDefenceWeapon = 130;

const game::SpriteMask& FilledMask(std::int32_t size) {
    static const game::SpriteMask ship{48, 48, std::vector<std::uint8_t>(48 * 48, 1)};
    static const game::SpriteMask planet{96, 96, std::vector<std::uint8_t>(96 * 96, 1)};
    static const game::SpriteMask piece{16, 16, std::vector<std::uint8_t>(16 * 16, 1)};
    return size == 48 ? ship : (size == 96 ? planet : piece);
}

std::unique_ptr<game::GameState> MakeSystem() {
    auto game = std::make_unique<game::GameState>();
    game->scenario.ship_classes.resize(2);
    game->scenario.weapons.resize(4);
    game->scenario.governments.resize(2);
    game->scenario.governments[0].crime_tol = -1;  // every ship of the player's side is a target
    game->scenario.systems.resize(kSystem + 1);
    game->scenario.stellars.resize(16);
    for (auto& ship_class : game->scenario.ship_classes) {
        ship_class.max_armor = 400;
        ship_class.max_shield = 300;
    }
    game::Weapon& weapon = game->scenario.weapons[kDefenceWeapon - 128];
    weapon.name = "Battery";
    weapon.value_0 = 30;
    weapon.value_4 = 10;
    weapon.duration = 40;
    weapon.speed = 800.0f;
    weapon.range = 4000.0f;
    weapon.guidance = 6;
    weapon.value_16 = 3;

    game::StarSystem& system = game->scenario.systems[kSystem];
    for (std::size_t k = 0; k < 16; ++k) {
        system.stellars[k] = static_cast<std::int16_t>(kFirstStellar + k);
        game::Stellar& stellar = game->scenario.stellars[k];
        stellar.name = "Stellar " + std::to_string(k);
        stellar.present = true;
        stellar.government = 0;
        stellar.x = static_cast<std::int16_t>(-3000 + 400 * static_cast<int>(k));
        stellar.y = -2000;
        stellar.mask = {&FilledMask(96), 0, 48.0f, 48.0f};
        if (k < 4) {
            stellar.value_568 = kDefenceWeapon;
        }
        if (k >= 4 && k < 6) {
            stellar.flags2 = 0x0100;  // deadly, far from every ship
        }
    }
    // The masks are bound by hand; an empty store finds no sprite and keeps them.
    game->shared_object = std::make_shared<game::SpriteMaskStore>();
    for (std::size_t i = 0; i < game::kShipSlotCount; ++i) {
        game::Ship& ship = game->ships[i];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(i);
        ship.ship_class_id = static_cast<std::int16_t>(i % 2);
        ship.current_system_id = kSystem;
        ship.squad_leader_ship_slot = i == 0 ? std::int16_t{-1} : std::int16_t{0};
        ship.ai_state_code = 17;  // collecting cargo
        ship.armor = 400.0f;
        ship.shield = 300.0f;
        ship.radius = 24.0f;
        ship.pos_x = static_cast<float>(i % 8) * 400.0f;
        ship.pos_y = static_cast<float>(i / 8) * 400.0f;
        ship.mask = {&FilledMask(48), 0, 24.0f, 24.0f};
    }
    game->player->cargo_pickup_ready = false;
    for (std::size_t k = 0; k < game::kDebrisSlotCount; ++k) {
        game::Debris& piece = game->debris[k];
        piece.life = 1000.0f;
        piece.system = kSystem;
        piece.collectable = true;
        piece.item = 1;
        piece.x = static_cast<float>(k % 8) * 400.0f + 200.0f;  // between the ships
        piece.y = static_cast<float>(k / 8) * 400.0f + 200.0f;
        piece.mask = {&FilledMask(16), 0, 8.0f, 8.0f};
    }
    game->shots.reserve(256);
    return game;
}

void BM_StellarAndDebrisStep(benchmark::State& state) {
    const auto game = MakeSystem();
    const auto step = [&game] {
        for (std::size_t k = 0; k < 4; ++k) {
            game->scenario.stellars[k].defence_reload_timer = 0.0f;  // every armed stellar fires
        }
        game->shots.clear();
        game::Stellar_FireDefences(*game);
        game::Stellar_ApplyDeadlyContact(*game);
        game::Ship_ScoopDebris(*game);
    };
    step();
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    if (game->shots.size() != 4) {
        state.SkipWithError("the armed stellars did not all fire");
    }
    for (const game::Debris& piece : game->debris) {
        if (piece.life < 0.0f) {
            state.SkipWithError("a piece was scooped");
            break;
        }
    }
    for (const game::Ship& ship : game->ships) {
        if (!ship.in_use) {
            state.SkipWithError("a ship was lost to a deadly stellar");
            break;
        }
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the step allocated");
    }
}
BENCHMARK(BM_StellarAndDebrisStep)->Unit(benchmark::kMicrosecond);

}  // namespace
