// One world update step at a full system: 63 armed, moving non-player ships (four mounted banks
// each, every one with a target, turning and thrusting, some banking, one in four ionised) in the
// player's system and 0, 200, 1000 or 5000 shots in flight, at the normal step scale 0.63 and the
// game's seed; against a plain pass that reads every ship and shot once. Budget on one core: 2 ms per
// step at 1000 shots, 8 ms at 5000, and no allocation after warm-up. The movement of the 63 ships on
// its own: under 0.1 ms per step.
// Later flight stages fill in the step's stages; re-run this then.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "flight/flight_sounds.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/world_step.hpp"
#include "platform/preferences.hpp"
#include "scenario/game_state.hpp"

// Replaces the allocation functions of this program to count them.
#include "allocation_counter.hpp"

namespace {

constexpr std::int16_t kSystem = 5;
constexpr std::size_t kBanksPerShip = 4;

std::unique_ptr<game::GameState> MakeFullSystem(std::size_t shot_count) {
    auto game = std::make_unique<game::GameState>();
    game->scenario.ship_classes.resize(4);
    game->scenario.weapons.resize(8);
    // Plain guns whose shots outlive the run, so that every step moves them all.
    for (auto& weapon : game->scenario.weapons) {
        weapon.name = "Gun";
        weapon.guidance = -1;
        weapon.duration = 32767;
        weapon.speed = 800.0f;
    }
    game->scenario.governments.resize(3);
    for (auto& ship_class : game->scenario.ship_classes) {
        ship_class.max_armor = 400;
        ship_class.max_shield = 300;
        ship_class.death_delay = 60;
        ship_class.value_76 = 2;
        ship_class.acceleration = 300.0f;
        ship_class.speed = 250.0f;
        ship_class.turn_rate = 30.0f;
        ship_class.ion_capacity = 200;
        ship_class.max_fuel = 400;
    }
    game->scenario.ship_classes[1].sprite_flags = 0x03;  // banking frames with the glow boost
    game->scenario.ship_classes[2].flags2 = 0x0040;      // inertialess
    game->player->in_use = true;
    game->player->armor = 400.0f;
    game->player->current_system_id = kSystem;
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
        game::Ship& ship = game->ships[i];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(i);
        ship.ship_class_id = static_cast<std::int16_t>(i % 4);
        ship.government_id = static_cast<std::int16_t>(i % 3);
        ship.current_system_id = kSystem;
        ship.armor = 400.0f;
        ship.shield = 300.0f;
        ship.death_countdown = 0.0f;
        ship.pos_x = static_cast<float>(i) * 150.0f - 4000.0f;
        ship.pos_y = static_cast<float>(i % 8) * 300.0f - 1000.0f;
        ship.ai_state_code = 4;
        ship.vel_x = static_cast<float>(i % 5) - 2.0f;
        ship.vel_y = static_cast<float>(i % 3) - 1.0f;
        ship.heading = static_cast<float>(i) * 0.1f;
        ship.ai_desired_heading = static_cast<std::int16_t>((i * 37) % 360);
        ship.ai_forward_thrust_cmd = 0.1f;
        ship.ai_desired_speed = 3.0f;
        ship.ionization_points = i % 4 == 0 ? 50.0f : 0.0f;
        ship.fuel_points = 200.0f;
        ship.primary_target_ship_slot = static_cast<std::int16_t>(i % 63 + 1);
        for (std::size_t b = 0; b < kBanksPerShip; ++b) {
            game::WeaponBank& bank = ship.weapon_banks[(i + b) % 8];
            bank.mounted = 2;
            bank.ammo = 50;
        }
    }
    game->shots.resize(shot_count);
    for (std::size_t k = 0; k < shot_count; ++k) {
        game::Shot& shot = game->shots[k];
        shot.weapon_index = static_cast<std::int16_t>(k % 8);
        shot.owner_slot = static_cast<std::int16_t>(k % 63 + 1);
        shot.target_slot = static_cast<std::int16_t>((k + 7) % 63 + 1);
        shot.pos_x = static_cast<float>(k % 100) * 40.0f - 2000.0f;
        shot.pos_y = static_cast<float>(k / 100) * 40.0f - 2000.0f;
        shot.system_id = kSystem;
        shot.life = 30000.0f;
        shot.life_ticks = 30000;
    }
    return game;
}

game::FlightAudio SilentAudio() {
    game::FlightAudio audio;
    audio.play = [](const game::DecodedSound&, float, float, std::int32_t, std::int32_t) {};
    audio.count_playing = [](std::int32_t) { return 0u; };
    audio.stop = [](std::int32_t) {};
    audio.load_interface_sounds = [](game::GameState&) {};
    return audio;
}

void BM_WorldStep(benchmark::State& state) {
    const auto game = MakeFullSystem(static_cast<std::size_t>(state.range(0)));
    const game::FlightAudio audio = SilentAudio();
    const game::TeskPreferences prefs;
    const game::MissionDialogSink sink;
    // Warm-up: whatever grows on the first steps has grown.
    for (int i = 0; i < 10; ++i) {
        game::Spaceflight_UpdateWorldStep(*game, audio, true, 0.63f, prefs, sink);
    }
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        game::Spaceflight_UpdateWorldStep(*game, audio, true, 0.63f, prefs, sink);
        benchmark::ClobberMemory();
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the step allocated");
    }
}
BENCHMARK(BM_WorldStep)->Arg(0)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The movement of the 63 ships alone, each turning toward a heading it keeps being given.
void BM_ShipMovement(benchmark::State& state) {
    const auto game = MakeFullSystem(0);
    game->step_scale = 0.63f;
    std::int16_t turn = 0;
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        turn = static_cast<std::int16_t>((turn + 7) % 360);
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            game::Ship& ship = game->ships[i];
            ship.ai_desired_heading = static_cast<std::int16_t>((turn + i * 37) % 360);
            const auto& ship_class = game->scenario.ship_classes[static_cast<std::size_t>(ship.ship_class_id)];
            game::Ship_UpdateMovement(*game, ship, ship_class, 0.63f);
        }
        benchmark::ClobberMemory();
    }
    if (benchkit::Allocations() != before) {
        state.SkipWithError("the movement allocated");
    }
}
BENCHMARK(BM_ShipMovement)->Unit(benchmark::kMicrosecond);

// The floor: every ship and shot read once.
void BM_PlainWorldPass(benchmark::State& state) {
    const auto game = MakeFullSystem(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const game::Ship& ship : game->ships) {
            sum += ship.in_use ? ship.pos_x + ship.shield : 0.0f;
        }
        for (const game::Shot& shot : game->shots) {
            sum += shot.pos_x + shot.life;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainWorldPass)->Arg(0)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
