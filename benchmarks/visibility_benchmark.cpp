// The visibility pass that runs before every flight step, at full tables: 2048 systems in twin
// groups of two and three, 2048 stellars, 768 ship classes, 1024 personalities, 256 fleets, 1000
// missions and 32 nebulae, every record with an expression of 10 to 40 characters. Against a plain
// pass that reads the same expressions' first bytes. The pass must stay under 0.5 ms and must not
// allocate.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "missions/system_visibility.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "allocation_counter.hpp"

namespace {

// Expressions as the data writes them, 10 to 40 characters, some with "((".
std::string Expression(std::size_t i) {
    const std::size_t bit = 100 + i % 900;
    switch (i % 4) {
        case 0:
            return fmt::format("b{} & !b{}", bit, bit + 1);  // about 11
        case 1:
            return fmt::format("(b{} | b{}) & o130", bit, bit + 2);  // about 20
        case 2:
            return fmt::format("((b{} & e{}) | !b{})", bit, 128 + i % 2048, bit + 3);  // about 26
        default:
            return fmt::format("!b{} & (b{} | b{} | p1) & !g & o131", bit, bit + 4, bit + 5);  // about 40
    }
}

std::unique_ptr<game::GameState> MakeFullGame() {
    auto game = std::make_unique<game::GameState>();
    game::ScenarioTables& tables = game->scenario;
    game::Scenario_ResetTables(tables);
    for (std::size_t i = 0; i < tables.systems.size(); ++i) {
        game::StarSystem& system = tables.systems[i];
        system.present = true;
        system.text_150 = Expression(i);
        for (std::size_t k = 0; k < 4; ++k) {
            system.stellars[k] = static_cast<std::int16_t>(game::kFirstScenarioId + (i + k * 512) % 2048);
        }
        // Groups of five systems: a pair and a triple, each at one map position.
        const std::size_t base = i - i % 5;
        const std::size_t head = i % 5 < 2 ? base : base + 2;
        const std::size_t last = i % 5 < 2 ? base + 1 : base + 4;
        system.twin_leader = static_cast<std::int16_t>(head);
        system.next_twin =
            i < last && i + 1 < tables.systems.size() ? static_cast<std::int16_t>(i + 1) : std::int16_t{-1};
    }
    for (game::Stellar& stellar : tables.stellars) {
        stellar.loaded = true;
    }
    for (std::size_t i = 0; i < tables.ship_classes.size(); ++i) {
        tables.ship_classes[i].availability = Expression(i + 1);
    }
    for (std::size_t i = 0; i < tables.personalities.size(); ++i) {
        tables.personalities[i].value_fixed_1 = 1;
        tables.personalities[i].text_52 = Expression(i + 2);
    }
    for (std::size_t i = 0; i < tables.fleet_defs.size(); ++i) {
        tables.fleet_defs[i].lead_class = 0;
        tables.fleet_defs[i].text_30 = Expression(i + 3);
    }
    for (std::size_t i = 0; i < tables.missions.size(); ++i) {
        tables.missions[i].availability_test = Expression(i);
    }
    for (std::size_t i = 0; i < tables.nebulae.size(); ++i) {
        tables.nebulae[i].width = 100;
        tables.nebulae[i].height = 100;
        tables.nebulae[i].active_test = Expression(i + 1);
    }
    for (std::size_t bit = 100; bit < 1000; bit += 3) {
        game::ControlBit_Write(*game, static_cast<int>(bit), true);
    }
    game->outfit_counts[2] = 1;
    game->player->current_system_id = 0;
    return game;
}

void BM_SystemUpdateVisibilityFullTables(benchmark::State& state) {
    const auto game = MakeFullGame();
    game::System_UpdateVisibility(*game);
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        game::System_UpdateVisibility(*game);
        benchmark::DoNotOptimize(game->scenario.systems[0].visible);
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the pass allocated");
    }
}
BENCHMARK(BM_SystemUpdateVisibilityFullTables)->Unit(benchmark::kMicrosecond);

// The floor: every expression's first byte and every stellar's link read once.
void BM_PlainExpressionScan(benchmark::State& state) {
    const auto game = MakeFullGame();
    const game::ScenarioTables& tables = game->scenario;
    for (auto _ : state) {
        int sum = 0;
        for (const game::StarSystem& system : tables.systems) {
            sum += system.text_150.empty() ? 0 : system.text_150.front();
        }
        for (const game::ShipClass& ship_class : tables.ship_classes) {
            sum += ship_class.availability.empty() ? 0 : ship_class.availability.front();
        }
        for (const game::Personality& personality : tables.personalities) {
            sum += personality.text_52.empty() ? 0 : personality.text_52.front();
        }
        for (const game::FleetDef& fleet : tables.fleet_defs) {
            sum += fleet.text_30.empty() ? 0 : fleet.text_30.front();
        }
        for (const game::MissionDef& mission : tables.missions) {
            sum += mission.availability_test.empty() ? 0 : mission.availability_test.front();
        }
        for (const game::Stellar& stellar : tables.stellars) {
            sum += stellar.system_index;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainExpressionScan)->Unit(benchmark::kMicrosecond);

}  // namespace
