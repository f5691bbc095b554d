// Drawing one frame of the main menu on the offscreen window with the software renderer, with all
// the demo data's menu art: the backdrop, the top animation, the revealed buttons (one hovered), the
// line at the bottom and the centre preview half faded in. Two cases: the preview's frame stays (its
// composite over the backdrop is reused) and the frame changes every draw (the composite is built
// again each time, the worst a fade can cost). A frame should stay well under 8 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

#include "app/game_session.hpp"
#include "app/main_menu_art.hpp"
#include "app/main_menu_draw.hpp"
#include "app/main_menu_layout.hpp"
#include "platform/preferences.hpp"
#include "app/tesk_runtime.hpp"
#include "demo_install.hpp"

namespace {

// The demo install folder and a runtime over it in the menu phase, made once per run.
class MenuStage {
public:
    MenuStage() {
        if (!install_.Written()) {
            return;
        }
        runtime = std::make_unique<game::TeskRuntime>();
        game::Prefs_SetDefaults(runtime->prefs);
        if (!runtime->platform.Initialize(true)) {
            return;
        }
        game::App_PrepareSession(*runtime);
        for (int step = 0; step < game::kMenuArtStepCount; ++step) {
            game::MainMenu_LoadArtStep(*runtime, step);
        }
        runtime->menu_phase = 2;
        game::MainMenu_StartRowAnimations(*runtime, 0);
        for (std::size_t k = 0; k < runtime->menu_row_animations.size(); ++k) {
            runtime->menu_row_frames[k] = static_cast<std::int32_t>(runtime->menu_row_animations[k].size());
        }
        runtime->menu_hover = game::GameModeAction::EnterShip;
        runtime->menu_preview_alpha = game::kMenuPreviewAlphaFull / 2;
        ready = runtime->menu_preview_sheet && runtime->menu_backdrop_texture;
    }

private:
    bench::DemoInstall install_;  // declared first: made before the runtime, given back after it

public:
    std::unique_ptr<game::TeskRuntime> runtime;
    bool ready = false;
};

MenuStage& Stage() {
    static MenuStage stage;
    return stage;
}

// (the preview's frame changes every draw)
void BM_MainMenuFrame(benchmark::State& state) {
    MenuStage& stage = Stage();
    if (!stage.ready) {
        state.SkipWithError("no window or the demo data lacks the menu's backdrop and preview");
        return;
    }
    game::TeskRuntime& runtime = *stage.runtime;
    const bool switching = state.range(0) != 0;
    const std::size_t frames = runtime.menu_preview_sheet->textures.size();
    std::uint64_t draws = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (switching) {
            runtime.menu_preview_frame = draws % frames;
        }
        const auto start = std::chrono::steady_clock::now();
        game::MainMenu_Draw(runtime, false);
        // The draw calls are queued by the renderer; reading one pixel back makes it finish them.
        const SDL_Rect one{0, 0, 1, 1};
        SDL_Surface* pixel = SDL_RenderReadPixels(runtime.platform.Renderer(), &one);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SDL_DestroySurface(pixel);
        ++draws;
    }
    state.counters["frame_ms"] = draws > 0 ? seconds / static_cast<double>(draws) * 1000.0 : 0.0;
}
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
