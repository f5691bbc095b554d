// The sparks of a busy fight. Budgets on one core, against a 16.7 ms frame at 60 Hz:
// - `Particle_UpdateAll` over 20,000 live particles, a third of them dying in the call: under 0.3 ms;
// - a 1,000-particle burst into a list with room reserved: no allocation.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "flight/explosions_and_debris.hpp"
#include "scenario/game_state.hpp"
#include "allocation_counter.hpp"

namespace {

constexpr std::size_t kLive = 20000;
constexpr float kStep = 0.63f;  // one tick

// 20,000 sparks, every third at life 1 (it dies in the tick), the rest long-lived and moving.
void Fill(std::vector<game::Particle>& particles) {
    particles.clear();
    for (std::size_t i = 0; i < kLive; ++i) {
        game::Particle particle;
        particle.life = static_cast<std::int16_t>(i % 3 == 0 ? 1 : 1000);
        particle.x = static_cast<std::int32_t>(i * 7);
        particle.y = static_cast<std::int32_t>(i * 3);
        particle.vx = static_cast<std::int32_t>(i % 97) - 48;
        particle.vy = static_cast<std::int32_t>(i % 89) - 44;
        particle.color = 0xFFC040;
        particles.push_back(particle);
    }
}

void BM_ParticleUpdate(benchmark::State& state) {
    const auto game = std::make_unique<game::GameState>();
    game->particles.reserve(kLive);
    std::vector<game::Particle> template_list;
    Fill(template_list);
    for (auto _ : state) {
        state.PauseTiming();
        game->particles = template_list;  // the same 20,000 every round, without a new allocation
        game->particle_tick_accumulator = 0.0f;
        state.ResumeTiming();
        game::Particle_UpdateAll(*game, kStep);
        benchmark::DoNotOptimize(game->particles.data());
    }
    state.counters["left"] = static_cast<double>(game->particles.size());
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_BurstIntoReservedList(benchmark::State& state) {
    const auto game = std::make_unique<game::GameState>();
    game->particles.reserve(2000);
    std::size_t allocations = 0;
    for (auto _ : state) {
        game->particles.clear();
        const std::size_t before = benchkit::Allocations();
        game::Particle_SpawnBurst(*game, 100.0f, 200.0f, 2.5f, 25, 20, 40, 0xFF8000, 32, 1000, 6);
        allocations += benchkit::Allocations() - before;
        benchmark::DoNotOptimize(game->particles.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("the burst allocated");
    }
}
BENCHMARK(BM_BurstIntoReservedList)->Unit(benchmark::kMicrosecond);

}  // namespace
