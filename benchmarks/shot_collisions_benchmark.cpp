// The collision passes of a full system: 63 NPCs and the player, each bound to a 48-px filled mask,
// and S shots of the player's system spread between them (every shot is tested against every ship,
// none strikes, so each run measures the same work). Budget on one core: the first pass under 1 ms at
// 1,000 shots; both passes together under 2 ms at 1,000 and 8 ms at 5,000. A warm mask refresh
// (64 ships, 1,000 shots, 16 asteroids, 64 debris pieces) under 100 µs; point defence of 64 ships
// against 128 missiles under 0.3 ms. No allocation after warm-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/sprite_mask.hpp"
#include "flight/point_defence.hpp"
#include "flight/shot_collisions.hpp"
#include "scenario/game_state.hpp"

#include "allocation_counter.hpp"

namespace {

constexpr std::int16_t kSystem = 5;
constexpr float kShipSpacing = 400.0f;

const game::SpriteMask& FilledMask() {
    static const game::SpriteMask mask{48, 48, std::vector<std::uint8_t>(48 * 48, 1)};
    return mask;
}

std::unique_ptr<game::GameState> MakeSystem(std::size_t shot_count, bool masks) {
    auto game = std::make_unique<game::GameState>();
    game->scenario.ship_classes.resize(2);
    game->scenario.weapons.resize(4);
    for (auto& weapon : game->scenario.weapons) {
        weapon.name = "Gun";
        weapon.guidance = -1;
        weapon.duration = 32767;
        weapon.value_4 = 10;
        weapon.value_24 = 8;  // a proximity fuse, so the second pass measures ships too
    }
    for (auto& ship_class : game->scenario.ship_classes) {
        ship_class.max_armor = 400;
        ship_class.max_shield = 300;
        ship_class.mass = 100;
    }
    game->shared_object_enabled = false;  // the masks are bound by hand below and stay
    for (std::size_t i = 0; i < game::kShipSlotCount; ++i) {
        game::Ship& ship = game->ships[i];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(i);
        ship.ship_class_id = static_cast<std::int16_t>(i % 2);
        ship.government_id = -1;
        ship.current_system_id = kSystem;
        ship.armor = 400.0f;
        ship.shield = 300.0f;
        ship.radius = 24.0f;
        ship.pos_x = static_cast<float>(i % 8) * kShipSpacing;
        ship.pos_y = static_cast<float>(i / 8) * kShipSpacing;
        if (masks) {
            ship.mask = {&FilledMask(), 0, 24.0f, 24.0f};
        }
    }
    game->shots.reserve(shot_count + 256);
    for (std::size_t k = 0; k < shot_count; ++k) {
        game::Shot shot;
        shot.weapon_index = static_cast<std::int16_t>(k % 4);
        shot.owner_slot = static_cast<std::int16_t>(k % 63 + 1);
        shot.system_id = kSystem;
        // Between the ships: at least 100 px from each.
        shot.pos_x = static_cast<float>(k % 56) * 50.0f + 200.0f - 25.0f * static_cast<float>((k / 56) % 2);
        shot.pos_y = static_cast<float>((k / 56) % 8) * kShipSpacing + 200.0f;
        shot.life = 30000.0f;
        shot.life_ticks = 30000;
        game->shots.push_back(shot);
    }
    return game;
}

void BM_FirstPass(benchmark::State& state) {
    const auto game = MakeSystem(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    game::Shot_CollideWithShipsAndAsteroids(*game);
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        game::Shot_CollideWithShipsAndAsteroids(*game);
        benchmark::ClobberMemory();
    }
    if (game->shots.size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("a shot struck");
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the pass allocated");
    }
}
BENCHMARK(BM_FirstPass)->ArgsProduct({{0, 200, 1000, 5000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_BothPasses(benchmark::State& state) {
    const auto game = MakeSystem(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        game::Shot_CollideWithShipsAndAsteroids(*game);
        game::Shot_CheckProximityAndStellars(*game);
        benchmark::ClobberMemory();
    }
    if (game->shots.size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("a shot struck");
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the passes allocated");
    }
}
BENCHMARK(BM_BothPasses)->ArgsProduct({{0, 200, 1000, 5000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The refresh once the store exists and every sprite was looked up: 64 ships, 1,000 shots, 16
// asteroids and 64 debris pieces (no resources are open, so every lookup finds the remembered miss).
void BM_RefreshMasksWarm(benchmark::State& state) {
    const auto game = MakeSystem(1000, false);
    game->shared_object_enabled = true;
    for (auto& asteroid : game->asteroids) {
        asteroid.in_use = true;
    }
    for (auto& debris : game->debris) {
        debris.life = 10.0f;
        debris.system = kSystem;
    }
    game->player = &game->ships[0];
    game::Collision_RefreshMasks(*game);
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        game::Collision_RefreshMasks(*game);
        benchmark::ClobberMemory();
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the refresh allocated");
    }
}
BENCHMARK(BM_RefreshMasksWarm)->Unit(benchmark::kMicrosecond);

// 64 ships with a point-defence gun each, against 128 missiles aimed two at each ship.
void BM_PointDefence(benchmark::State& state) {
    const auto game = MakeSystem(0, false);
    game::Weapon& flak = game->scenario.weapons[3];
    flak.name = "Flak";
    flak.guidance = 9;
    flak.range = 400.0f;
    flak.speed = 1000.0f;
    game::Weapon& missile = game->scenario.weapons[2];
    missile.guidance = 1;
    for (std::size_t i = 0; i < game::kShipSlotCount; ++i) {
        game->ships[i].weapon_banks[3].mounted = 1;
    }
    for (std::size_t k = 0; k < 128; ++k) {
        game::Shot shot;
        shot.weapon_index = 2;
        shot.owner_slot = -1;
        shot.target_slot = static_cast<std::int16_t>(k % 64);
        const game::Ship& target = game->ships[k % 64];
        shot.pos_x = target.pos_x + 100.0f + static_cast<float>(k);
        shot.pos_y = target.pos_y - 50.0f;
        shot.system_id = kSystem;
        shot.life = 100.0f;
        game->shots.push_back(shot);
    }
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        for (std::size_t i = 0; i < game::kShipSlotCount; ++i) {
            game->ships[i].weapon_banks[3].cooldown = 0.0f;
            game::Ship_AutoFirePointDefence(*game, game->ships[i]);
        }
        benchmark::ClobberMemory();
        game->shots.resize(128);
        game->weapon_sound_requests.clear();
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("point defence allocated");
    }
}
BENCHMARK(BM_PointDefence)->Unit(benchmark::kMicrosecond);

}  // namespace
