// The AI's hostility queries at a full system: a pass of Ship_SharesEnemyWithPlayer over 63 ships of
// three mutually hostile governments, every one with a target and none hostile to the player, so
// that no scan ends early; against a plain pass that reads the same slots' governments and targets.
// The pass must stay well under 1 ms (5 % of a step) and must not allocate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"

// Replaces the allocation functions of this program to count them.
#include "allocation_counter.hpp"

namespace {

constexpr std::size_t kGovernments = 3;

std::unique_ptr<game::GameState> MakeFullSystem() {
    auto game = std::make_unique<game::GameState>();
    game->scenario.ship_classes.resize(1);
    game->scenario.ship_classes[0].max_armor = 400;
    game->scenario.governments.resize(kGovernments);
    // Traders and militia are enemies; raiders are hostile to all.
    game->scenario.governments[0].class_ids[0] = 10;
    game->scenario.governments[0].enemy_ids[0] = 20;
    game->scenario.governments[1].class_ids[0] = 20;
    game->scenario.governments[2].class_ids[0] = 30;
    game->scenario.governments[2].flags_primary = 0x0001;
    game->player->in_use = true;
    game->player->armor = 400.0f;
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
        game::Ship& ship = game->ships[i];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(i);
        ship.ship_class_id = 0;
        ship.government_id = static_cast<std::int16_t>(i % kGovernments);
        ship.armor = 400.0f;
        ship.death_countdown = 0.0f;
        ship.ai_state_code = 4;
        // Every ship attacks another non-player ship; every fourth follows the one before it.
        ship.primary_target_ship_slot = static_cast<std::int16_t>(i % 63 + 1);
        ship.squad_leader_ship_slot = i % 4 == 0 ? static_cast<std::int16_t>(i - 1) : std::int16_t{-1};
    }
    return game;
}

void BM_SharesEnemyWithPlayerFullPass(benchmark::State& state) {
    const auto game = MakeFullSystem();
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        int shared = 0;
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            shared += game::Ship_SharesEnemyWithPlayer(*game, game->ships[i]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(shared);
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the pass allocated");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 63);
}
BENCHMARK(BM_SharesEnemyWithPlayerFullPass)->Unit(benchmark::kMicrosecond);

// The floor: every pair's governments and targets read once.
void BM_PlainPairScan(benchmark::State& state) {
    const auto game = MakeFullSystem();
    for (auto _ : state) {
        int same = 0;
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            const game::Ship& ship = game->ships[i];
            for (std::size_t j = 1; j < game::kShipSlotCount; ++j) {
                const game::Ship& other = game->ships[j];
                same += (other.in_use && other.government_id != ship.government_id &&
                         other.primary_target_ship_slot != ship.ship_instance_id)
                            ? 1
                            : 0;
            }
            benchmark::DoNotOptimize(same);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 63);
}
BENCHMARK(BM_PlainPairScan)->Unit(benchmark::kMicrosecond);

}  // namespace
