// Weapon fire and shots in flight at a full system: 63 armed non-player ships (four mounted banks
// each: a gun, a turret, a homing launcher and a rocket pod, every ship with a target), the game's
// seed, the step scale 0.63. Budgets on one core, against a 16.7 ms frame at 60 Hz:
// - `Shot_UpdateAll` on 1,000 mixed shots: under 0.3 ms;
// - `Shot_RemoveDead` on 5,000 shots, half of them dead: within 2x a plain copy of the live half;
// - `Beam_UpdateAll` with 64 beams among 64 ships: under 0.3 ms;
// - `Ship_TallyInboundThreats`: under 50 us;
// - the non-player cooldown and fire pass over the 63 ships' 256 banks each: under 0.1 ms;
// - a whole world step of the ships in combat, firing as their cooldowns allow, with the shots
//   they keep in flight (about a thousand at the steady state): well under the frame, and no
//   allocation after warm-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "flight/flight_sounds.hpp"
#include "flight/shots_in_flight.hpp"
#include "flight/weapon_fire.hpp"
#include "flight/world_step.hpp"
#include "platform/preferences.hpp"
#include "scenario/game_state.hpp"
#include "allocation_counter.hpp"

namespace {

constexpr std::int16_t kSystem = 5;
constexpr float kStep = 0.63f;

enum WeaponIndex : int { kGun = 0, kTurret = 1, kMissile = 2, kRocket = 3, kBeam = 4, kDropped = 5 };

void DefineWeapons(game::GameState& game, std::int16_t lifetime) {
    game.scenario.weapons.resize(8);
    const auto define = [&](int index, const char* name, std::int16_t guidance) -> game::Weapon& {
        game::Weapon& weapon = game.scenario.weapons[static_cast<std::size_t>(index)];
        weapon = game::Weapon{};
        weapon.name = name;
        weapon.guidance = guidance;
        weapon.duration = lifetime;
        weapon.value_0 = 30;
        weapon.speed = 800.0f;
        weapon.range = 600.0f;
        weapon.value_4 = 4;
        weapon.value_6 = 10;
        weapon.flags = 0x0002;  // secondary: a standing fire request
        return weapon;
    };
    define(kGun, "Gun", -1).value_16 = 3;
    define(kTurret, "Turret", 4);
    game::Weapon& missile = define(kMissile, "Missile", 1);
    missile.value_106 = 4.0f;
    missile.value_30 = static_cast<std::int16_t>(0x4000 | 0x0002);
    missile.percents = {20, 0, 0, 0};
    missile.flags = 0x0002 | 0x0200;  // smoke puffs
    define(kRocket, "Rocket", 6).value_34 = 10;
    game::Weapon& beam = define(kBeam, "Beam", 0);
    beam.beam_length = 300;
    beam.duration = 30000;
    define(kDropped, "Mine", 5).effective_52 = 4;
}

std::unique_ptr<game::GameState> MakeBattle(std::int16_t lifetime) {
    auto game = std::make_unique<game::GameState>();
    game->random.seed(42);
    game->scenario.ship_classes.resize(4);
    game->scenario.governments.resize(3);
    for (auto& ship_class : game->scenario.ship_classes) {
        ship_class.name = "Hull";
        ship_class.max_armor = 400;
        ship_class.max_shield = 300;
        ship_class.mass = 100;
        ship_class.acceleration = 300.0f;
        ship_class.speed = 250.0f;
        ship_class.turn_rate = 30.0f;
        ship_class.frames_per_set = 36;
    }
    DefineWeapons(*game, lifetime);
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
        // Ever-regenerating hulls: a long run neither disables nor destroys anyone.
        ship.armor = 30000.0f;
        ship.shield = 30000.0f;
        ship.death_countdown = 0.0f;
        ship.pos_x = static_cast<float>(i % 8) * 200.0f - 800.0f;
        ship.pos_y = static_cast<float>(i / 8) * 200.0f - 800.0f;
        ship.heading = static_cast<float>(i) * 0.1f;
        ship.primary_target_ship_slot = static_cast<std::int16_t>(i % 63 + 1);
        for (int weapon : {kGun, kTurret, kMissile, kRocket}) {
            game::WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(weapon)];
            bank.mounted = 1;
            bank.cooldown = static_cast<float>((i * 7 + static_cast<std::size_t>(weapon) * 5) % 30);
        }
        ship.active_weapon_bank_slot = static_cast<std::int16_t>(i % 4);
        ship.ai_fire_trigger_latch = 1;
    }
    return game;
}

// 1,000 shots of every kind, aimed at the ships, spread over the battle.
void AddMixedShots(game::GameState& game, std::size_t count) {
    game.shots.reserve(count);
    const int kinds[] = {kGun, kTurret, kMissile, kRocket, kDropped};
    for (std::size_t k = 0; k < count; ++k) {
        game::Shot shot;
        shot.weapon_index = static_cast<std::int16_t>(kinds[k % 5]);
        shot.owner_slot = static_cast<std::int16_t>(k % 63 + 1);
        shot.target_slot = static_cast<std::int16_t>((k + 7) % 63 + 1);
        shot.system_id = kSystem;
        shot.pos_x = static_cast<float>(k % 40) * 40.0f - 800.0f;
        shot.pos_y = static_cast<float>(k / 40) * 40.0f - 800.0f;
        shot.heading = static_cast<float>((k * 37) % 360);
        shot.vel_x = 3.0f;
        shot.life = 30000.0f;
        shot.life_ticks = 30000;
        shot.jam_susceptibility = {static_cast<std::int16_t>(k % 20), 0, 0, 0};
        game.shots.push_back(shot);
    }
}

void BM_ShotUpdateAll(benchmark::State& state) {
    const auto game = MakeBattle(30000);
    AddMixedShots(*game, 1000);
    for (auto _ : state) {
        game::Shot_UpdateAll(*game, kStep, false);
        benchmark::ClobberMemory();
    }
    state.counters["shots"] = static_cast<double>(game->shots.size());
}
BENCHMARK(BM_ShotUpdateAll)->Unit(benchmark::kMicrosecond);

std::vector<game::Shot> HalfDead(std::size_t count) {
    std::vector<game::Shot> shots(count);
    for (std::size_t k = 0; k < count; ++k) {
        shots[k].pos_x = static_cast<float>(k);
        shots[k].dead = k % 2 == 1;
    }
    return shots;
}

void BM_ShotRemoveDead(benchmark::State& state) {
    const auto game = MakeBattle(60);
    const std::vector<game::Shot> start = HalfDead(5000);
    game->shots.reserve(start.size());
    for (auto _ : state) {
        state.PauseTiming();
        game->shots.assign(start.begin(), start.end());
        state.ResumeTiming();
        game::Shot_RemoveDead(*game);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShotRemoveDead)->Unit(benchmark::kMicrosecond);

// The baseline of the removal: a plain copy of the live half into a list of its own.
void BM_PlainCopyOfTheLiveHalf(benchmark::State& state) {
    const std::vector<game::Shot> start = HalfDead(5000);
    std::vector<game::Shot> live;
    live.reserve(start.size());
    for (auto _ : state) {
        live.clear();
        std::copy_if(start.begin(), start.end(), std::back_inserter(live),
                     [](const game::Shot& shot) { return !shot.dead; });
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopyOfTheLiveHalf)->Unit(benchmark::kMicrosecond);

void BM_BeamUpdateAll(benchmark::State& state) {
    const auto game = MakeBattle(60);
    for (std::size_t b = 0; b < game::kBeamSlotCount; ++b) {
        const int owner = static_cast<int>(b % 63 + 1);
        const game::Ship& ship = game->ships[static_cast<std::size_t>(owner)];
        game::Beam_Spawn(*game, owner, ship.primary_target_ship_slot, kBeam, -1, static_cast<int>(b * 5 % 360), 0.0f);
    }
    const auto beams = game->beams;
    std::size_t steps = 0;
    for (auto _ : state) {
        if (++steps % 10000 == 0) {
            game->beams = beams;  // a long run outlives the beams
        }
        game::Beam_UpdateAll(*game, kStep);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BeamUpdateAll)->Unit(benchmark::kMicrosecond);

void BM_TallyInboundThreats(benchmark::State& state) {
    const auto game = MakeBattle(30000);
    AddMixedShots(*game, 1000);
    for (auto _ : state) {
        game::Ship_TallyInboundThreats(*game);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TallyInboundThreats)->Unit(benchmark::kMicrosecond);

// The per-step cooldown and fire pass of the 63 ships; the shots fired are cleared between steps.
void BM_NpcCooldownAndFire(benchmark::State& state) {
    const auto game = MakeBattle(60);
    game->shots.reserve(4096);
    for (auto _ : state) {
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            game::Ship& ship = game->ships[i];
            game::Npc_TickWeaponCooldowns(*game, ship, kStep);
            game::Npc_FireActiveWeapon(*game, ship);
        }
        game->shots.clear();
        game->weapon_sound_requests.clear();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NpcCooldownAndFire)->Unit(benchmark::kMicrosecond);

game::FlightAudio SilentAudio() {
    game::FlightAudio audio;
    audio.play = [](const game::DecodedSound&, float, float, std::int32_t, std::int32_t) {};
    audio.count_playing = [](std::int32_t) { return 0u; };
    audio.stop = [](std::int32_t) {};
    audio.load_interface_sounds = [](game::GameState&) {};
    return audio;
}

// The whole world step in combat: the ships fire as their cooldowns allow and their shots fly until
// their lifetime of 240 ticks runs out, about a thousand in flight at the steady state.
void BM_WorldStepInCombat(benchmark::State& state) {
    const auto game = MakeBattle(240);
    game->shots.reserve(8192);
    game->weapon_sound_requests.reserve(1024);
    const game::FlightAudio audio = SilentAudio();
    const game::TeskPreferences prefs;
    const game::MissionDialogSink sink;
    const auto step = [&] {
        game::Spaceflight_UpdateWorldStep(*game, audio, true, kStep, prefs, sink);
        game->weapon_sound_requests.clear();  // the flight loop drains them each frame
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            game::Ship& ship = game->ships[i];
            ship.active_weapon_bank_slot = static_cast<std::int16_t>((ship.active_weapon_bank_slot + 1) % 4);
            ship.ai_fire_trigger_latch = 1;
        }
    };
    // Warm-up: the shots reach their steady state.
    for (int i = 0; i < 600; ++i) {
        step();
    }
    const std::size_t before = benchkit::Allocations();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    const bool allocated = benchkit::Allocations() != before;
    state.counters["shots"] = static_cast<double>(game->shots.size());
    if (allocated) {
        state.SkipWithError("the step allocated");
    }
}
BENCHMARK(BM_WorldStepInCombat)->Unit(benchmark::kMicrosecond);

}  // namespace
