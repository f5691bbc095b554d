// One HUD frame over the demo data at 1024 x 768 on the software renderer: the cockpit, the radar
// with 63 ships and the system's stellars, the three gauges, the panels and the status line. The
// text cache's run (range 1) is measured against the same frame with every text rendered anew
// (range 0); the frame's budget is 1 ms of the 16 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include <SDL3/SDL_render.h>

#include "demo_install.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sprite_sheet.hpp"
#include "view/flight_sprite_cache.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "view/hud_renderer.hpp"

namespace {

// The demo install, a started platform and a game in a system with stellars and 63 ships.
class HudStage {
public:
    HudStage() {
        if (!install_.Written()) {
            return;
        }
        if (!platform.Initialize(true)) {
            return;
        }
        game = std::make_unique<game::GameState>();
        if (!game::Scenario_LoadTables(game->scenario, &game->random, true)) {
            return;
        }
        game::Ship& player = *game->player;
        player.in_use = true;
        player.ship_class_id = 0;
        int system = 0;
        for (std::size_t k = 0; k < game->scenario.systems.size(); ++k) {
            if (game->scenario.systems[k].stellars[0] >= 128) {
                system = static_cast<int>(k);
                break;
            }
        }
        player.current_system_id = static_cast<std::int16_t>(system);
        player.pos_x = 300.0f;
        player.pos_y = -200.0f;
        player.shield = 60.0f;
        player.armor = 80.0f;
        player.fuel_points = 250.0f;
        game->player_stats_valid = true;
        game->max_shield = 100.0f;
        game->max_armor = 100.0f;
        game->fuel_capacity = 400.0f;
        game->legal_status.assign(game->scenario.systems.size(), 0);
        for (std::size_t slot = 1; slot < game::kShipSlotCount; ++slot) {
            game::Ship& ship = game->ships[slot];
            ship.in_use = true;
            ship.ship_instance_id = static_cast<std::int16_t>(slot);
            ship.ship_class_id = static_cast<std::int16_t>(slot % 6);
            ship.current_system_id = player.current_system_id;
            ship.pos_x = 1500.0f * std::cos(static_cast<float>(slot));
            ship.pos_y = 1500.0f * std::sin(static_cast<float>(slot) * 1.7f);
        }
        player.primary_target_ship_slot = 5;
        // Every panel full: a hyperspace destination, a secondary weapon with its count, the six
        // commodities and special cargo, and the escort menu at full strength.
        game->hyperspace_mode = true;
        game->starmap_destination_system_id = static_cast<std::int16_t>(system == 0 ? 1 : 0);
        player.active_weapon_bank_slot = 2;
        player.weapon_banks[2].ammo = 12;
        game->bins = {5, 10, 15, 20, 25, 30};
        game->junk[0] = 3;
        player.credits = 1234567;
        game->escort_menu_fade = 32;
        game->escort_menu_group = 0;
        game->escort_group_commands = {4, 1, 2, 3};
        game->status_message_active = true;
        game->status_message_text = "Welcome to the reach, pilot. Clearance granted.";
        // Blips coloured by relation: the colour rules run for every blip.
        for (std::size_t k = 0; k < game->scenario.outfits.size() && k < game->outfit_counts.size(); ++k) {
            if (game->scenario.outfits[k].effect_kind_1 == 14) game->outfit_counts[k] = 1;
        }
        hud = std::make_unique<game::HudRenderer>();
        hud->SetSpriteCache(&sprites);
        ready = hud->Install(platform, *game);
    }

private:
    bench::DemoInstall install_;  // declared first: made before the platform, given back after it

public:
    game::SdlPlatform platform;
    game::FlightSpriteCache sprites;
    std::unique_ptr<game::GameState> game;
    std::unique_ptr<game::HudRenderer> hud;
    bool ready = false;
};

HudStage& Stage() {
    static HudStage stage;
    return stage;
}

void BM_HudFrame(benchmark::State& state) {
    HudStage& stage = Stage();
    if (!stage.ready) {
        state.SkipWithError("no window, or the demo data has no interface layout");
        return;
    }
    stage.hud->SetTextCacheEnabled(state.range(0) != 0);
    SDL_Renderer* renderer = stage.platform.Renderer();
    using Clock = std::chrono::steady_clock;
    double seconds = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        stage.hud->Draw(stage.platform, *stage.game, false);
        SDL_FlushRenderer(renderer);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
    }
    state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * seconds / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
