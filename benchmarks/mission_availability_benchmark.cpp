// The mission lists that every offer pass evaluates, at full tables: 1000 loaded definitions over
// 2048 stellars in 2048 systems, with random destination codes that the evaluation answers once per
// code. It must stay under 8 ms (half a frame). And the hail checks of 20 personality ships that
// hail only while their linked mission is on offer, one flight step's worth: under 0.2 ms.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "missions/mission_availability.hpp"
#include "missions/personality_hails.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

// Each benchmark builds its own game here, so the personalities and ships that the hail benchmark
// adds never reach the mission list benchmark.
std::unique_ptr<game::GameState> MakeFullGame() {
    auto game = std::make_unique<game::GameState>();
    game::ScenarioTables& tables = game->scenario;
    // The loops below take their counts from the table sizes as this call leaves them, so it has
    // to come before them.
    game::Scenario_ResetTables(tables);
    for (std::size_t i = 0; i < tables.systems.size(); ++i) {
        game::StarSystem& system = tables.systems[i];
        system.present = true;
        system.government = static_cast<std::int16_t>(i % 32);
        // Systems lie on a grid 64 wide with a step of 10: system 70 lands at x 60, y 10.
        system.x = static_cast<std::int16_t>(i % 64 * 10);
        system.y = static_cast<std::int16_t>(i / 64 * 10);
        system.stellars[0] = static_cast<std::int16_t>(game::kFirstScenarioId + i);
        // The links form one ring, and the modulo ties the last system back to the first.
        system.links[0] = static_cast<std::int16_t>(game::kFirstScenarioId + (i + 1) % tables.systems.size());
    }
    for (std::size_t i = 0; i < tables.stellars.size(); ++i) {
        game::Stellar& stellar = tables.stellars[i];
        stellar.loaded = true;
        stellar.flags = 0x01;
        // The same i % 32 as for the systems, so system i and the stellar it lists in slot 0 share
        // a government.
        stellar.government = static_cast<std::int16_t>(i % 32);
        stellar.name = fmt::format("Port {}", i);
    }
    for (std::size_t i = 0; i < tables.missions.size(); ++i) {
        game::MissionDef& def = tables.missions[i];
        def.loaded = true;
        def.offer_stellar = -1;
        // Runs 0, 1, 0, 3 over four missions; the value 2 is never given.
        def.value_4 = static_cast<std::int16_t>(i % 4 == 2 ? 0 : i % 4);
        def.value_10 = static_cast<std::int16_t>(50 + i % 60);
        def.value_1952 = static_cast<std::int16_t>(i % 7);
        // The bit numbers differ between missions: mission 950 tests "!b150 | b450".
        def.availability_test = fmt::format("!b{} | b{}", 100 + i % 900, 200 + i % 700);
        // Random destinations by government, not of a government, or anywhere.
        const std::int16_t codes[] = {-2, -3, static_cast<std::int16_t>(10000 + i % 32),
                                      static_cast<std::int16_t>(20000 + i % 32)};
        // The travel code changes with every mission and the return code with every fourth, so 16
        // missions in a row cover all 16 pairings of the four kinds. Mission 6 travels to 10006
        // and returns to -3.
        def.travel_locator = codes[i % 4];
        def.return_locator = codes[(i / 4) % 4];
    }
    game->player->current_system_id = 0;
    // This is the stellar listed by system 0, where the player was just placed; change the two
    // together.
    game->selected_stellar_id = game::kFirstScenarioId;
    game->legal_status.assign(tables.systems.size(), 0);
    game->mission_rolls_stale = false;
    return game;
}

void BM_MissionEvaluateAvailableFullTables(benchmark::State& state) {
    const auto game = MakeFullGame();
    // The first evaluation runs before the loop and stays out of the timing.
    game::MissionListEvaluation lists = game::Mission_EvaluateAvailableMissions(*game);
    for (auto _ : state) {
        lists = game::Mission_EvaluateAvailableMissions(*game);
        benchmark::DoNotOptimize(lists.bbsMissions.data());
    }
    // Both counters come from the last pass and show how many missions the timed work really
    // listed.
    state.counters["board"] = static_cast<double>(lists.bbsMissions.size());
    state.counters["other"] = static_cast<double>(lists.otherMissions.size());
}
BENCHMARK(BM_MissionEvaluateAvailableFullTables)->Unit(benchmark::kMillisecond);

void BM_PersonalityHailChecksOfTwentyShips(benchmark::State& state) {
    const auto game = MakeFullGame();
    game::ScenarioTables& tables = game->scenario;
    for (std::size_t k = 0; k < 20; ++k) {
        game::Personality& personality = tables.personalities[k];
        personality.loaded = true;
        personality.value_fixed_1 = 1;
        personality.value_46 = 1;
        personality.value_50 = 0x0400;
        // Gives twenty different values, from 0 to 133.
        personality.index_48 = static_cast<std::int16_t>(k * 7);
        // Personality k goes with ship slot k + 1, so slot 0 is left alone; the timed loop uses
        // the same offset.
        game::Ship& ship = game->ships[1 + k];
        ship.in_use = true;
        ship.pers_def_slot = static_cast<std::int16_t>(k);
        ship.ship_instance_id = static_cast<std::int16_t>(1 + k);
        ship.armor = 100.0f;
    }
    game->player->in_use = true;
    std::uint32_t tick = 0;
    for (auto _ : state) {
        // All twenty ships see the same tick within one iteration, and the next iteration moves it
        // on by one. The game is not rebuilt in between, so whatever a check changes carries over.
        ++tick;
        for (std::size_t k = 0; k < 20; ++k) {
            game::Personality_MaybeHailPlayer(*game, game->ships[1 + k], tick);
        }
        benchmark::DoNotOptimize(game->ships[1].hail_tick);
    }
}
BENCHMARK(BM_PersonalityHailChecksOfTwentyShips)->Unit(benchmark::kMicrosecond);

}  // namespace
