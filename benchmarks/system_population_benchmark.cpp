// One pass of the system population at a full system: 16 active missions whose ships are not due,
// 63 ships in the player's system (so no traffic is wanted), 16 stellars whose launched defences
// are all in space, and no raider check armed. The pass runs every 60 Hz sub-tick; it should cost
// a few microseconds and allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "ai/system_population.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"

// Replaces the allocation functions of this program to count them.
#include "allocation_counter.hpp"

namespace {

constexpr std::int16_t kSystem = 10;

std::unique_ptr<game::GameState> MakeFullSystem() {
    auto game = std::make_unique<game::GameState>();
    game::ScenarioTables& tables = game->scenario;
    game::Scenario_ResetTables(tables);
    game::StarSystem& system = tables.systems[kSystem];
    system.present = true;
    system.visible = true;
    system.avg_ships = 20;
    system.dude_indexes[0] = 0;
    system.dude_probabilities[0] = 100;
    for (std::size_t k = 0; k < system.stellars.size(); ++k) {
        const auto id = static_cast<std::int16_t>(200 + k);
        system.stellars[k] = id;
        game::Stellar& stellar = tables.stellars[static_cast<std::size_t>(id - 128)];
        stellar.loaded = true;
        stellar.defence_launched = true;
        stellar.defence_count = 5;
        stellar.defence_count_listed = 1053;  // three at a time
        stellar.index_28 = 0;
    }
    game->player->in_use = true;
    game->player->current_system_id = kSystem;
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
        game::Ship& ship = game->ships[i];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(i);
        ship.current_system_id = kSystem;
        ship.squad_leader_ship_slot = -1;
        // Three defenders of each of the first 16 stellars are in space.
        ship.origin_stellar_id = i <= 48 ? static_cast<std::int16_t>(200 + (i - 1) / 3) : std::int16_t{-1};
    }
    for (std::size_t m = 0; m < game::kMissionSlotCount; ++m) {
        game->mission_status[m].active = true;
        game::MissionSlot& mission = game->mission_slots[m];
        mission.ship_count = 3;
        mission.ship_dude_index = 0;
        mission.ship_system = kSystem;
        mission.ship_start = 1;
        mission.goal_count_remaining = 0;
        mission.ship_spawn_delay = 32500;  // held
        mission.aux_ship_dude_index = 0;
        mission.aux_spawn_countdown = 32500;  // held
        mission.aux_ships_remaining = 4;
    }
    game->arrival_spawn_delay = -1;
    return game;
}

void BM_SystemPopulationPass(benchmark::State& state) {
    const auto game = MakeFullSystem();
    game::Npc_UpdateSystemPopulation(*game, kSystem, 0);  // warm-up
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        game::Npc_UpdateSystemPopulation(*game, kSystem, 1000);
        benchmark::DoNotOptimize(game->ships[1].in_use);
    }
    state.counters["allocations"] = static_cast<double>(benchkit::Allocations() - before);
}
BENCHMARK(BM_SystemPopulationPass)->Unit(benchmark::kMicrosecond);

// The baseline: one read of what the pass must look at, the 16 missions' due fields and the 63 slots'
// system and leader fields, three times over as the pass walks the slots.
void BM_SlotAndMissionWalk(benchmark::State& state) {
    const auto game = MakeFullSystem();
    for (auto _ : state) {
        int due = 0;
        for (std::size_t m = 0; m < game::kMissionSlotCount; ++m) {
            due += game->mission_status[m].active && game->mission_slots[m].ship_spawn_delay == 0 ? 1 : 0;
        }
        for (int walk = 0; walk < 3; ++walk) {
            for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
                const game::Ship& ship = game->ships[i];
                due += ship.in_use && ship.current_system_id == kSystem && ship.squad_leader_ship_slot != walk ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_SlotAndMissionWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
