// One day of a full scenario (512 timed events in mixed states, 2048 present stellars, 768 ship
// classes, 512 outfits, every rank and disaster loaded), against the engine draws the day makes
// alone.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "scenario/calendar.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

// Fills every entry of the tables it touches and varies the fields by index modulo small numbers,
// so the mix of states is the same on every run. The caller owns the returned game.
std::unique_ptr<game::GameState> MakeFullGame() {
    auto game = std::make_unique<game::GameState>();
    game::ScenarioTables& tables = game->scenario;
    // The reset comes before the loops, so the fields set below stand on top of the reset tables
    // instead of being overwritten by them.
    game::Scenario_ResetTables(tables);
    for (std::size_t i = 0; i < tables.crons.size(); ++i) {
        game::CronEvent& event = tables.crons[i];
        event.loaded = true;
        event.start_chance = 20;
        event.duration = static_cast<std::int16_t>(1 + i % 9);
        event.start_delay = static_cast<std::int16_t>(i % 3);
        event.hold_off = static_cast<std::int16_t>(i % 4);
        // The run state sits in a separate array under the same index as its event. The remainder
        // of i by 3 gives three cases: 0 is inactive, 1 is active with two wait days, 2 is active
        // with none. Event 10, for example, is active with wait_days 2 and days_left 3.
        game::CronState& state = game->cron_state[i];
        state.active = i % 3 != 0 ? 1 : 0;
        state.days_left = static_cast<std::int16_t>(i % 7);
        state.wait_days = static_cast<std::int16_t>(i % 3 == 1 ? 2 : 0);
    }
    for (std::size_t i = 0; i < tables.stellars.size(); ++i) {
        game::Stellar& stellar = tables.stellars[i];
        stellar.loaded = true;
        stellar.present = true;
        // Steps of 4 and 5 overlap only at multiples of 20, so stellars occur dominated, with
        // strength 100, with both and with neither.
        stellar.dominated = i % 4 == 0;
        stellar.tribute = 10;
        stellar.defence_count_listed = 1020;
        stellar.strength = i % 5 == 0 ? 100 : 0;
        stellar.regen_days = 5;
    }
    for (std::size_t i = 0; i < tables.ranks.size(); ++i) {
        tables.ranks[i].loaded = true;
        tables.ranks[i].held = i % 8 == 0;
        tables.ranks[i].salary = 5;
    }
    for (game::Disaster& disaster : tables.disasters) {
        disaster.loaded = true;
        disaster.daily_chance = 1;
        disaster.duration_days = 3;
    }
    for (game::StarSystem& system : tables.systems) {
        system.visible = true;
    }
    game->player->ship_class_id = 0;
    return game;
}

void BM_CalendarAdvanceDay(benchmark::State& state) {
    // Built once outside the timed loop: each iteration advances the same game, so later days
    // start from what earlier ones left, not from the fresh mix.
    const auto game = MakeFullGame();
    for (auto _ : state) {
        game::Calendar_AdvanceDay(*game);
        benchmark::DoNotOptimize(game->player->credits);
    }
}
BENCHMARK(BM_CalendarAdvanceDay)->Unit(benchmark::kMicrosecond);

// The baseline: the day's store rolls, chance draws and regrowth draws, about 3,100 in all.
void BM_EngineDrawsOfADay(benchmark::State& state) {
    // The fixed seed repeats the same sequence of draws on every run.
    std::mt19937 engine(42);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 3100; ++i) {
            sum += game::Random_UniformInRange(engine, 0, 99);
        }
        // Using the sum keeps the draws from being optimized away; at most 3100 * 99 = 306,900, it
        // fits an int.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EngineDrawsOfADay)->Unit(benchmark::kMicrosecond);

}  // namespace
