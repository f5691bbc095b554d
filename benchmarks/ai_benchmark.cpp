// The AI of a full system: 63 non-player ships of mixed types fighting round the player (two hostile
// blocs of warships, boarding warships, patrols, traders, squads with fighters, hunters and a
// carrier), at the game's seed and the normal step scale 0.63. Timed per step: the squad-leader
// bookkeeping, the AI step of every ship and the 63 combat odds; the ships' movement runs untimed
// between steps. Budget on one core: a mean of 2 ms per step (a tenth of the 21 ms step), the
// slowest step (counter "slowest_ms") under 5 ms, and no allocation after the first step (counter
// "allocations"); the perceived strengths computed and the hostile-to-player questions asked per
// step are counted ("strengths_per_step", "hostile_to_player_per_step"). The target choice's worst
// case (31 allies fighting 31 stronger enemies): under 0.25 ms per call. The goal machine and the
// steering fill in the step later: re-run this then.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ai/ai_call_counts.hpp"
#include "ai/ai_step.hpp"
#include "ai/formation.hpp"
#include "ai/target_choice.hpp"
#include "flight/world_step.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"

// Replaces the allocation functions of this program to count them.
#include "allocation_counter.hpp"

namespace {

constexpr float kStepScale = 0.63f;
constexpr int kSteps = 1000;
constexpr std::uint64_t kStepMs = 21;

void TimedAiPass(game::GameState& game) {
    game::Npc_UpdateFleetLeaders(game);
    game::Npc_StepAllAi(game, kStepScale);
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
        game::Ship& ship = game.ships[i];
        if (ship.in_use && ship.current_system_id == game.player->current_system_id) {
            game::Ship_UpdateCombatOdds(game, ship);
        }
    }
}

// 1000 steps of the battle per iteration; the reported time is the mean per step.
void BM_AiStepOfAFullSystem(benchmark::State& state) {
    double slowest = 0.0;
    std::size_t allocations_after_first = 0;
    std::uint64_t strengths = 0;
    std::uint64_t hostile_questions = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        testkit::AiBattleFixture battle;
        game::GameState& game = *battle.game;
        double total = 0.0;
        for (int step = 0; step < kSteps; ++step) {
            const std::size_t before = benchkit::Allocations();
            const game::AiCallCounts calls_before = game::Ai_CallCounts();
            const auto start = std::chrono::steady_clock::now();
            TimedAiPass(game);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            strengths += game::Ai_CallCounts().perceived_strength - calls_before.perceived_strength;
            hostile_questions += game::Ai_CallCounts().hostile_to_player - calls_before.hostile_to_player;
            ++steps;
            if (step > 0) {
                allocations_after_first += benchkit::Allocations() - before;
            }
            total += seconds;
            slowest = std::max(slowest, seconds);
            // The rest of the world step, untimed: the ships move.
            game::Npc_UpdateShipsStep(game, kStepScale);
            game.sim_time_ms += kStepMs;
            ++game.tick_60hz;
        }
        state.SetIterationTime(total / kSteps);
        benchmark::DoNotOptimize(game.ships[1].combat_odds);
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
    state.counters["allocations"] = static_cast<double>(allocations_after_first);
    state.counters["strengths_per_step"] = static_cast<double>(strengths) / static_cast<double>(std::max<std::uint64_t>(steps, 1));
    state.counters["hostile_to_player_per_step"] =
        static_cast<double>(hostile_questions) / static_cast<double>(std::max<std::uint64_t>(steps, 1));
}
BENCHMARK(BM_AiStepOfAFullSystem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A peaceful system: 63 ships of two allied governments, traders, armed traders, warships and patrols
// in turn, nobody to fight. Every warship and patrol asks for a target each step (landing, leaving or
// inspecting) and every patrol inspects, so the behaviours' own cost shows. Same budget as the battle.
void BM_AiStepOfAPeacefulSystem(benchmark::State& state) {
    double slowest = 0.0;
    std::size_t allocations_after_first = 0;
    for (auto _ : state) {
        auto game_holder = testkit::MakeAiGame();
        game::GameState& game = *game_holder;
        for (std::int16_t slot = 1; slot < static_cast<std::int16_t>(game::kShipSlotCount); ++slot) {
            const auto k = static_cast<float>(slot);
            game::Ship& ship = testkit::PlaceAiShip(game, slot, slot % 4 < 2 ? testkit::kAiTrader : testkit::kAiWarship,
                                                    slot % 2 == 0 ? testkit::kAiNavy : testkit::kAiMilitia,
                                                    90.0f * (k - 32.0f), 40.0f * static_cast<float>(slot % 9));
            ship.ai_behavior_code = static_cast<std::int16_t>(1 + slot % 4);
            ship.jump_destination_stellar_id = -2;
        }
        double total = 0.0;
        for (int step = 0; step < kSteps; ++step) {
            const std::size_t before = benchkit::Allocations();
            const auto start = std::chrono::steady_clock::now();
            TimedAiPass(game);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (step > 0) {
                allocations_after_first += benchkit::Allocations() - before;
            }
            total += seconds;
            slowest = std::max(slowest, seconds);
            game::Npc_UpdateShipsStep(game, kStepScale);
            game.sim_time_ms += kStepMs;
            ++game.tick_60hz;
        }
        state.SetIterationTime(total / kSteps);
        benchmark::DoNotOptimize(game.ships[1].ai_state_code);
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
    state.counters["allocations"] = static_cast<double>(allocations_after_first);
}
BENCHMARK(BM_AiStepOfAPeacefulSystem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChooseTargetWorstCase(benchmark::State& state) {
    const std::unique_ptr<game::GameState> game = testkit::MakeAiTargetChoiceWorstCase();
    game::Ship& ship = game->ships[1];
    for (auto _ : state) {
        ship.primary_target_ship_slot = -1;
        ship.ai_state_code = 0;
        benchmark::DoNotOptimize(game::Ship_ChooseTarget(*game, ship));
    }
}
BENCHMARK(BM_ChooseTargetWorstCase)->Unit(benchmark::kMicrosecond);

// Every ship of the battle chooses a target once: what the behaviours will ask each step.
void BM_ChooseTargetForEveryShipOfTheBattle(benchmark::State& state) {
    testkit::AiBattleFixture battle;
    game::GameState& game = *battle.game;
    for (auto _ : state) {
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            game::Ship& ship = game.ships[i];
            ship.primary_target_ship_slot = -1;
            ship.ai_state_code = 0;
            benchmark::DoNotOptimize(game::Ship_ChooseTarget(game, ship));
        }
    }
}
BENCHMARK(BM_ChooseTargetForEveryShipOfTheBattle)->Unit(benchmark::kMillisecond);

// The squad bookkeeping at its worst: all 63 ships in seven squads of nine, two leaders lost in the
// step, so both squads hold an election for each member. Budget: 50 us per pass, no allocation.
void BM_UpdateFleetLeadersWithTwoLeadersLost(benchmark::State& state) {
    testkit::AiBattleFixture battle;
    game::GameState& game = *battle.game;
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
        game::Ship& ship = game.ships[i];
        const auto leader = static_cast<std::int16_t>(1 + 9 * ((i - 1) / 9));
        ship.in_use = true;
        ship.current_system_id = game.player->current_system_id;
        ship.ai_behavior_code = 6;
        ship.squad_leader_ship_slot = static_cast<std::int16_t>(i) == leader ? -1 : leader;
    }
    const auto start = game.ships;
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.ships = start;
        game.ships[1].in_use = false;
        game.ships[10].armor = 0.5f;
        state.ResumeTiming();
        const std::size_t before = benchkit::Allocations();
        game::Npc_UpdateFleetLeaders(game);
        allocations += benchkit::Allocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_UpdateFleetLeadersWithTwoLeadersLost)->Unit(benchmark::kMicrosecond);

}  // namespace
