// One flight frame on the offscreen window with the software renderer at 1024 x 768: 64 ships of
// six demo classes spread over the play field, every ship layer drawn (hull, engine glow, running
// lights, muzzle flashes, the cruiser's turning dish, banked fighters) with murk on, read back to
// finish the renderer's queue. Budget: under 5 ms a frame (4.5 ms on a machine loaded by other
// builds, with the sheets trimmed to their visible pixels; 12 ms untrimmed). The same frame with
// every sprite missing must stay under 1 ms (0.12 ms) and log nothing after its first frame (each
// failed sheet is tried once).
// The whole scene: the same ships with the HUD, the system's stellars, the rocks, a few blasts,
// smoke and wreckage, 64 beams of 300 px (half straight with a corona at falloff 4, half lightning
// at density 10), 1,000 shots and 2,000 sparks. Budget: under 8 ms a frame. Args: batched points
// (1: beams and sparks go to the renderer in runs of one colour; 0: point by point), the system's
// murk (10 draws every sprite away from the player twice, through the renderer's generic modulated
// blitter) and the shot count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

#include "core/install_root.hpp"
#include "core/log.hpp"
#include "core/platform_paths.hpp"
#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"
#include "flight/ship_effects.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace {

namespace fs = std::filesystem;

// The demo install, a window and the demo's tables, made once per run.
class FlightStage {
public:
    FlightStage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIO_DRIVER", "dummy", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/kt-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        if (!demo::DemoData_Write(folder_ / "Kal Tesk"))
            return;
        game::PlatformPathSource source;
        source.base_path = [] { return std::optional<std::string>(); };
        source.pref_path = [this](const std::string&, const std::string&) {
            return game::PlatformPrefPath{(folder_ / "support").string(), ""};
        };
        game::Platform_SetPathSourceForTesting(source);
        game::InstallRoot_SetConfigured(folder_ / "Kal Tesk");
        game::ResourceDb::ResetForTesting();
        platform = std::make_unique<game::SdlPlatform>();
        if (!platform->Initialize(true))
            return;
        game = std::make_unique<game::GameState>();
        ready = game::Scenario_LoadTables(game->scenario, nullptr, true);
    }
    ~FlightStage() {
        game.reset();
        platform.reset();
        game::ResourceDb::ResetForTesting();
        game::InstallRoot_ResetForTesting();
        game::SupportFolder_ResetForTesting();
        game::Platform_ResetPathSourceForTesting();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // 64 ships in the player's system, eight across and eight down, of the classes from
    // `first_class` on; the player's system murky.
    void Populate(int first_class) {
        game::GameState& g = *game;
        g.scenario.systems[0].value_148 = 10;
        for (std::size_t i = 0; i < game::kShipSlotCount; ++i) {
            game::Ship& ship = g.ships[i];
            ship = game::Ship{};
            ship.in_use = true;
            ship.ship_instance_id = static_cast<std::int16_t>(i);
            ship.ship_class_id = static_cast<std::int16_t>(first_class + static_cast<int>(i % 6));
            ship.current_system_id = 0;
            ship.armor = 1000.0f;
            ship.squad_leader_ship_slot = i % 5 == 0 ? 0 : -1;
            ship.pos_x = static_cast<float>(i % 8) * 100.0f - 350.0f;
            ship.pos_y = static_cast<float>(i / 8) * 90.0f - 320.0f;
            ship.heading = static_cast<float>(i) * 0.3f;
            ship.bank_direction = static_cast<std::int16_t>(static_cast<int>(i % 3) - 1);
            ship.engine_glow_steps = 24;
            ship.weapon_glow = 20.0f;
            ship.animation_frame = static_cast<std::int16_t>(i % 4);
            ship.alt_animation_frame = static_cast<std::int16_t>(i % 4);
        }
        g.ships[0].pos_x = 0.0f;
        g.ships[0].pos_y = 0.0f;
        for (game::Ship& ship : g.ships) {
            for (int step = 0; step < 3; ++step)
                game::Ship_StepEffects(g, ship, 1.0f);
        }
    }

    std::unique_ptr<game::SdlPlatform> platform;
    std::unique_ptr<game::GameState> game;
    bool ready = false;

private:
    fs::path folder_;
};

FlightStage& Stage() {
    static FlightStage stage;
    return stage;
}

double DrawFrame(game::SpaceflightView& view, FlightStage& stage, game::HudRenderer* hud = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    view.RenderFrame(*stage.platform, *stage.game, hud);
    // The draw calls are queued by the renderer; reading one pixel back makes it finish them.
    const SDL_Rect one{0, 0, 1, 1};
    SDL_Surface* pixel = SDL_RenderReadPixels(stage.platform->Renderer(), &one);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SDL_DestroySurface(pixel);
    return seconds;
}

// Arg 0: the demo's sprites; arg 1: classes without any (every sprite missing).
void BM_FlightFrame64Ships(benchmark::State& state) {
    FlightStage& stage = Stage();
    if (!stage.ready) {
        state.SkipWithError("no window or the demo data did not load");
        return;
    }
    const bool missing = state.range(0) != 0;
    stage.Populate(missing ? 200 : 1);
    game::SpaceflightView view;
    DrawFrame(view, stage);  // the sets load and the failures are logged here
    const std::uint64_t lines_before = game::Log_Instance().sequence;
    std::uint64_t frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += DrawFrame(view, stage);
        ++frames;
    }
    const std::uint64_t lines_after = game::Log_Instance().sequence - lines_before;
    state.counters["frame_ms"] = frames > 0 ? seconds / static_cast<double>(frames) * 1000.0 : 0.0;
    state.counters["log_lines"] = static_cast<double>(lines_after);
    if (lines_after != 0)
        state.SkipWithError("the frame logged after its first draw");
}
BENCHMARK(BM_FlightFrame64Ships)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Everything else of the scene around the 64 ships, from the demo's records.
void AddSceneObjects(game::GameState& g) {
    const auto weapon_named = [&g](const char* name) {
        for (std::size_t i = 0; i < g.scenario.weapons.size(); ++i) {
            if (g.scenario.weapons[i].name == name) return static_cast<std::int16_t>(i);
        }
        return std::int16_t{0};
    };
    const std::int16_t cannon = weapon_named("Pulse Cannon");
    const std::int16_t turret = weapon_named("Arc Turret");
    const std::int16_t missile = weapon_named("Seeker Missile");
    const std::int16_t lance = weapon_named("Lance Beam");
    game::Weapon& lightning = g.scenario.weapons[static_cast<std::size_t>(weapon_named("Flak Screen"))];
    lightning.value_110 = 10;
    lightning.value_112 = 5;
    lightning.value_50 = 2;
    game::Weapon& corona = g.scenario.weapons[static_cast<std::size_t>(lance)];
    corona.value_52 = 4;
    corona.value_50 = 2;
    const std::int16_t flak = weapon_named("Flak Screen");
    g.shots.clear();
    for (int i = 0; i < 1000; ++i) {
        game::Shot shot;
        shot.weapon_index = i % 3 == 0 ? cannon : (i % 3 == 1 ? turret : missile);
        shot.system_id = 0;
        shot.pos_x = static_cast<float>((i * 37) % 820) - 410.0f;
        shot.pos_y = static_cast<float>((i * 53) % 760) - 380.0f;
        shot.heading = static_cast<float>((i * 13) % 360);
        shot.over_ships = i % 10 == 0;
        g.shots.push_back(shot);
    }
    for (std::size_t b = 0; b < g.beams.size(); ++b) {
        game::Beam& beam = g.beams[b];
        beam = game::Beam{};
        const float angle = static_cast<float>(b) * 0.1f;
        beam.life = 5;
        beam.owner_slot = static_cast<std::int16_t>(b);
        beam.weapon_index = b % 2 == 0 ? lance : flak;
        beam.start_x = g.ships[b].pos_x;
        beam.start_y = g.ships[b].pos_y;
        beam.end_x = beam.start_x + 300.0f * std::cos(angle);
        beam.end_y = beam.start_y + 300.0f * std::sin(angle);
    }
    g.particles.clear();
    for (int i = 0; i < 2000; ++i) {
        game::Particle spark;
        spark.life = static_cast<std::int16_t>(2 + i % 40);
        spark.color = 0xFFA040 + (i % 8) * 0x10;
        spark.x = ((i * 29) % 820 - 410) * 256;
        spark.y = ((i * 31) % 760 - 380) * 256;
        g.particles.push_back(spark);
    }
    // A few blasts going off, a trail of smoke, the field's rocks and some wreckage.
    for (std::size_t e = 0; e < 4; ++e) {
        g.explosions[e] = game::Explosion{static_cast<float>(e * 180) - 300.0f, 100.0f, static_cast<std::int16_t>(e % 4),
                                          static_cast<float>(e % 8), 0.0f};
    }
    for (std::size_t w = 0; w < 16; ++w) {
        g.weapon_effects[w] = game::WeaponEffect{static_cast<float>(w * 12) - 380.0f, -200.0f,
                                                 static_cast<float>(w % 8), 0, static_cast<std::int16_t>(w % 2)};
    }
    for (std::size_t a = 0; a < g.asteroids.size(); ++a) {
        game::Asteroid& rock = g.asteroids[a];
        rock = game::Asteroid{};
        rock.in_use = true;
        rock.type = static_cast<std::int16_t>(a % 4);
        rock.phase = static_cast<float>(a);
        rock.x = static_cast<float>(a * 50) - 400.0f;
        rock.y = 250.0f;
    }
    g.asteroid_field_cleared = false;
    for (std::size_t d = 0; d < 8; ++d) {
        game::Debris& piece = g.debris[d];
        piece = game::Debris{};
        piece.life = 200.0f;
        piece.system = 0;
        piece.x = static_cast<float>(d * 12) - 380.0f;
        piece.y = -260.0f;
        piece.frame = static_cast<float>(d);
    }
    g.player->primary_target_ship_slot = 9;
    g.target_highlight_timer = 100.0f;
}

void BM_FlightFrameWholeScene(benchmark::State& state) {
    FlightStage& stage = Stage();
    if (!stage.ready) {
        state.SkipWithError("no window or the demo data did not load");
        return;
    }
    stage.Populate(1);
    stage.game->scenario.systems[0].value_148 = static_cast<std::int16_t>(state.range(1));
    stage.game->shots.resize(static_cast<std::size_t>(state.range(2)));
    AddSceneObjects(*stage.game);
    stage.game->shots.resize(static_cast<std::size_t>(state.range(2)));
    game::SpaceflightView view;
    view.SetPointBatching(state.range(0) != 0);
    game::HudRenderer hud;
    hud.SetSpriteCache(&view.SpriteCache());
    hud.Install(*stage.platform, *stage.game);
    view.ResetSpaceDust(*stage.platform, *stage.game);
    DrawFrame(view, stage, &hud);
    std::uint64_t frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += DrawFrame(view, stage, &hud);
        ++frames;
    }
    state.counters["frame_ms"] = frames > 0 ? seconds / static_cast<double>(frames) * 1000.0 : 0.0;
}
BENCHMARK(BM_FlightFrameWholeScene)
    ->Args({1, 0, 1000})
    ->Args({0, 0, 1000})
    ->Args({1, 10, 1000})
    ->Args({0, 10, 1000})
    ->Args({1, 10, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
