// The greeted ship's price tip over a full stellar table of 2048 records. The worst case has only
// 20 present stellars whose price bits read as medium, so every one of the bounded random tries
// fails and the ordered scan runs: it must stay under 5 ms a call and allocate nothing. A table
// with eligible stellars must answer in under 50 us.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>

#include "encounters/hail_text.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "allocation_counter.hpp"

namespace {

constexpr std::size_t kStellars = 2048;
constexpr std::int32_t kInhabited = 0x01;
constexpr std::int32_t kAllMediumHigh = 0x66666600;  // every commodity medium and high: reads medium
constexpr std::int32_t kFoodLow = 0x10000000;

// A full table with `present` present stellars spread over it, each with `price_bits`; a ship of a
// dude that only gives price tips.
std::unique_ptr<game::GameState> MakeGame(std::size_t present, std::int32_t price_bits) {
    auto game = std::make_unique<game::GameState>();
    game->scenario.stellars.resize(kStellars);
    for (std::size_t i = 0; i < present; ++i) {
        game::Stellar& stellar = game->scenario.stellars[i * (kStellars / present)];
        stellar.present = true;
        stellar.flags = kInhabited | price_bits;
        stellar.name = "World " + std::to_string(i);
    }
    game->scenario.dude_defs.resize(1);
    game->scenario.dude_defs[0].value_6 = 0x1000;
    return game;
}

game::Ship TipShip() {
    game::Ship ship;
    ship.in_use = true;
    ship.dude_index = 0;
    return ship;
}

void BM_HailTipNoneFound(benchmark::State& state) {
    const auto game = MakeGame(20, kAllMediumHigh);
    const game::Ship ship = TipShip();
    benchmark::DoNotOptimize(game::HailText_Compose(*game, ship, 0));
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        const std::string text = game::HailText_Compose(*game, ship, 0);
        benchmark::DoNotOptimize(text.data());
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the search allocated");
    }
}
BENCHMARK(BM_HailTipNoneFound)->Unit(benchmark::kMillisecond);

void BM_HailTipFound(benchmark::State& state) {
    const auto game = MakeGame(static_cast<std::size_t>(state.range(0)), kFoodLow);
    const game::Ship ship = TipShip();
    for (auto _ : state) {
        const std::string text = game::HailText_Compose(*game, ship, 0);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_HailTipFound)->Arg(20)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
