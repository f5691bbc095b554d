// One flight frame on the offscreen window with the software renderer at 1024 x 768: 64 ships of
// six demo classes spread over the play field, every ship layer drawn (hull, engine glow, running
// lights, muzzle flashes, the cruiser's turning dish, banked fighters) with murk on, read back to
// finish the renderer's queue. Budget: under 5 ms a frame (4.5 ms on a machine loaded by other
// builds, with the sheets trimmed to their visible pixels; 12 ms untrimmed). The same frame with
// every sprite missing must stay under 1 ms (0.12 ms) and log nothing after its first frame (each
// failed sheet is tried once).
#include <benchmark/benchmark.h>

#include <chrono>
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

double DrawFrame(game::SpaceflightView& view, FlightStage& stage) {
    const auto start = std::chrono::steady_clock::now();
    view.RenderFrame(*stage.platform, *stage.game, nullptr);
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

}  // namespace
