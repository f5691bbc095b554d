// One starmap frame on the offscreen window with the software renderer: 2,048 systems on a jittered
// grid, each linked to its three or four nearest and all explored and known, drawn without a
// flight view behind and with the borders off (projection, then the whole frame), at spans
// 0.421875, 1.0 and 2.3703704, and at span 1.0 while the view is dragged a pixel a frame. Against a
// plain pass that reads every projected point once. A frame should stay under 8 ms. One more case
// turns the borders on, as a new game has them: the territory image is drawn every frame. 200
// systems claim territory for 8 governments (2 of them small); three nebulae glow over the middle.
// The territory image is timed alone at the three spans, and frames while dragging with borders
// and nebulae on rebuild it every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flight/starmap_layout.hpp"
#include "flight/starmap_rules.hpp"
#include "flight/targeting_queries.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "view/starmap_drawing.hpp"
#include "view/starmap_frame.hpp"
#include "view/starmap_info_panel.hpp"
#include "view/starmap_nebulae.hpp"
#include "view/starmap_political_overlay.hpp"

namespace {

constexpr int kColumns = 64;
constexpr int kRows = 32;
constexpr int kSpacing = 40;

std::int16_t Id(int index) {
    return static_cast<std::int16_t>(index + 128);
}

void Link(game::StarSystem& a, int b) {
    for (auto& link : a.links) {
        if (link == Id(b)) {
            return;
        }
        if (link < 128) {
            link = Id(b);
            return;
        }
    }
}

// A galaxy of 64 x 32 systems, 40 map units apart with up to 12 units of jitter, centred on (0, 0);
// each linked to its right and lower neighbours and every third to its lower-right one, both ways.
std::unique_ptr<game::GameState> MakeGalaxy() {
    auto game = std::make_unique<game::GameState>();
    game::Scenario_ResetTables(game->scenario);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(-12, 12);
    const auto index_of = [](int column, int row) { return row * kColumns + column; };
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int i = index_of(column, row);
            game::StarSystem& system = game->scenario.systems[static_cast<std::size_t>(i)];
            system.name = "System " + std::to_string(i);
            system.x = static_cast<std::int16_t>((column - kColumns / 2) * kSpacing + jitter(random));
            system.y = static_cast<std::int16_t>((row - kRows / 2) * kSpacing + jitter(random));
            system.visible = true;
            system.present = true;
            system.explored_level = 2;
            system.known_on_map = true;
            system.links.fill(-1);
            system.stellars[0] = Id(i);
            game::Stellar& stellar = game->scenario.stellars[static_cast<std::size_t>(i)];
            stellar.loaded = true;
            stellar.present = true;
            stellar.system_index = static_cast<std::int16_t>(i);
            stellar.flags = game::kStellarFlagCanLand;
            stellar.value_22 = static_cast<std::int16_t>(i % 3 == 0 ? 10 : 0);
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto& systems = game->scenario.systems;
            const int i = index_of(column, row);
            const auto connect = [&](int j) {
                Link(systems[static_cast<std::size_t>(i)], j);
                Link(systems[static_cast<std::size_t>(j)], i);
            };
            if (column + 1 < kColumns)
                connect(index_of(column + 1, row));
            if (row + 1 < kRows)
                connect(index_of(column, row + 1));
            if (column + 1 < kColumns && row + 1 < kRows && i % 3 == 0)
                connect(index_of(column + 1, row + 1));
        }
    }
    for (int g = 0; g < 8; ++g) {
        game::Government& government = game->scenario.governments[static_cast<std::size_t>(g)];
        government.loaded = true;
        government.name = "Government " + std::to_string(g);
        government.colour = {static_cast<std::uint8_t>(60 + 24 * g), static_cast<std::uint8_t>(230 - 20 * g),
                             static_cast<std::uint8_t>(90 + 15 * g)};
        government.flags2 = g >= 6 ? 0x2 : 0;
    }
    for (int claim = 0; claim < 200; ++claim) {
        game->scenario.systems[static_cast<std::size_t>(claim * 10 + 3)].government =
            static_cast<std::int16_t>(claim % 8);
    }
    game->scenario.nebulae.resize(3);
    for (std::size_t n = 0; n < 3; ++n) {
        game::Nebula& nebula = game->scenario.nebulae[n];
        nebula.x = static_cast<std::int16_t>(-300 + 200 * static_cast<int>(n));
        nebula.y = static_cast<std::int16_t>(-200 + 60 * static_cast<int>(n));
        nebula.width = 360;
        nebula.height = 280;
        nebula.active = true;
        nebula.explored = true;
    }
    game->player->current_system_id = static_cast<std::int16_t>(index_of(kColumns / 2, kRows / 2));
    game->route.fill(-1);
    game->route[0] = game->player->current_system_id;
    game->legal_status.assign(game->scenario.systems.size(), 0);
    game->starmap_show_borders = false;
    return game;
}

// The platform and everything one opening of the window holds, made once per run.
class StarmapStage {
public:
    StarmapStage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIO_DRIVER", "dummy", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        ready = platform.Initialize(true);
        game = MakeGalaxy();
        if (ready) {
            MakeNebulaImages();
        }
    }

    // Seven soft square clouds per nebula, 32 to 400 pixels, added where they overlap.
    void MakeNebulaImages() {
        static constexpr std::array<int, 7> kSizes = {32, 64, 100, 150, 220, 300, 400};
        nebulae.resize(game->scenario.nebulae.size());
        for (std::size_t n = 0; n < nebulae.size(); ++n) {
            for (std::size_t j = 0; j < kSizes.size(); ++j) {
                const int size = kSizes[j];
                std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        const int dx = 2 * x - size;
                        const int dy = 2 * y - size;
                        const int fade = std::max(0, 255 - 255 * (dx * dx + dy * dy) / (size * size));
                        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
                        p[0] = static_cast<std::uint8_t>(fade * (n == 0 ? 1 : 0) / 2);
                        p[1] = static_cast<std::uint8_t>(fade / 3);
                        p[2] = static_cast<std::uint8_t>(fade * (n == 0 ? 0 : 1) / 2);
                        p[3] = 255;
                    }
                }
                game::NebulaImage& image = nebulae[n].images[j];
                image.width = size;
                image.height = size;
                image.texture = game::SdlTexture_CreateFromRgba(platform.Renderer(), size, size, rgba);
                if (image.texture != nullptr) {
                    SDL_SetTextureBlendMode(image.texture->Get(), SDL_BLENDMODE_ADD);
                }
            }
        }
    }

    void Frame(const game::StarmapView& view) {
        game::Starmap_ProjectSystemsInto(*game, view, layout.map, projected);
        game::StarmapDrawContext context;
        context.platform = &platform;
        context.game = game.get();
        context.layout = &layout;
        context.overlay_dirty = &overlay_dirty;
        context.overlay = &overlay;
        context.map_view = &view;
        context.nebulae = nebulae;
        context.fonts = &fonts;
        context.projected = projected;
        context.focus = game->player->current_system_id;
        context.icons = &icons;
        context.names = &names;
        context.texts = &texts;
        context.button_art = &art;
        game::Starmap_DrawFrame(context, std::nullopt);
    }

    game::SdlPlatform platform;
    bool ready = false;
    std::unique_ptr<game::GameState> game;
    game::TeskFontCache fonts;
    game::StarmapLayout layout;
    game::StarmapTexts texts;
    game::StarmapIcons icons;
    game::StarmapNameCache names;
    game::ServicesButtonArt art;
    game::PoliticalOverlay overlay;
    std::vector<game::NebulaImageSet> nebulae;
    bool overlay_dirty = true;
    std::vector<game::StarmapSystemPos> projected;
};

StarmapStage& Stage() {
    static StarmapStage stage;
    return stage;
}

void BM_StarmapFrame(benchmark::State& state) {
    StarmapStage& stage = Stage();
    if (!stage.ready) {
        state.SkipWithError("the offscreen platform did not start");
        return;
    }
    game::StarmapView view;
    view.span = static_cast<float>(state.range(0)) / 1e7f;
    const bool dragging = state.range(1) != 0;
    stage.game->starmap_show_borders = state.range(2) != 0;
    stage.overlay_dirty = true;
    for (auto _ : state) {
        if (dragging) {
            view.center_x -= view.span;
            stage.overlay_dirty = true;
        }
        stage.Frame(view);
        SDL_FlushRenderer(stage.platform.Renderer());
    }
}
BENCHMARK(BM_StarmapFrame)
    ->ArgNames({"span_e7", "drag", "borders"})
    ->Args({4218750, 0, 0})
    ->Args({10000000, 0, 0})
    ->Args({23703704, 0, 0})
    ->Args({10000000, 1, 0})
    ->Args({10000000, 0, 1})
    ->Args({10000000, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The territory image alone: 200 claims over the map rectangle.
void BM_StarmapOverlayBuild(benchmark::State& state) {
    StarmapStage& stage = Stage();
    game::StarmapView view;
    view.span = static_cast<float>(state.range(0)) / 1e7f;
    for (auto _ : state) {
        game::PoliticalOverlay overlay = game::Starmap_BuildPoliticalOverlay(*stage.game, view, stage.layout.map);
        benchmark::DoNotOptimize(overlay.pixels.data());
    }
}
BENCHMARK(BM_StarmapOverlayBuild)
    ->ArgNames({"span_e7"})
    ->Args({4218750})
    ->Args({10000000})
    ->Args({23703704})
    ->Unit(benchmark::kMillisecond);

// The baseline: projecting every system and reading each point once.
void BM_StarmapProjectOnly(benchmark::State& state) {
    StarmapStage& stage = Stage();
    game::StarmapView view;
    float sum = 0.0f;
    for (auto _ : state) {
        game::Starmap_ProjectSystemsInto(*stage.game, view, stage.layout.map, stage.projected);
        for (const auto& pos : stage.projected) {
            sum += pos.x + pos.y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StarmapProjectOnly)->Unit(benchmark::kMillisecond);

}  // namespace
