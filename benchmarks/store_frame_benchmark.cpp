// One warm outfitter frame over the demo data at 1024 x 768 on the software renderer: twenty
// thumbnails, the selected outfit's picture, its price box and a thirty-line description. Every
// picture is in the store's cache before the timed loop, which must make no loader call; the
// frame's budget is 8 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include <SDL3/SDL_render.h>

#include "core/resource_db.hpp"
#include "demo_install.hpp"
#include "landed/windows/store_drawing.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/store_rules.hpp"

namespace {

// Builds once everything a store frame needs, then draws that frame on demand. The constructor
// runs in stages (demo files and platform, scenario tables, choice of stellar, texture loaders,
// one warming draw) and returns early when a stage fails, so `ready` turns true only at its end.
// The benchmark reads `ready` first, then times `Draw` and compares `loader_calls` before and
// after the loop.
class StoreStage {
public:
    StoreStage() {
        if (!install_.Written() || !platform.Initialize(true)) {
            return;
        }
        game = std::make_unique<game::GameState>();
        if (!game::Scenario_LoadTables(game->scenario, &game->random, true)) {
            return;
        }
        game::Ship& player = *game->player;
        player.in_use = true;
        player.ship_class_id = 0;
        player.credits = 1000000;
        // The stellar whose outfitter lists the most outfits.
        std::size_t best = 0;
        // Ids start at 128, so index 2 is id 130. The strict comparison keeps the first stellar on
        // a tie and passes over empty sessions; if none has items, `session` stays empty and setup
        // stops below.
        for (std::size_t k = 0; k < game->scenario.stellars.size(); ++k) {
            if (!game->scenario.stellars[k].loaded || (game->scenario.stellars[k].flags & 0x04) == 0) {
                continue;
            }
            const auto id = static_cast<std::int16_t>(k + 128);
            game::LandedStoreSession candidate = game::Store_OpenOutfitterSession(*game, id);
            if (candidate.items.size() > best) {
                best = candidate.items.size();
                stellar = id;
                session = std::move(candidate);
            }
        }
        if (session.items.empty()) {
            return;
        }
        session.SelectCell(0);
        for (int line = 0; line < 30; ++line) {
            description += "Line " + std::to_string(line) + " of the outfit's long description runs on.\r";
        }
        // Each loader bumps `loader_calls`, so a cache miss shows up as a change in the count.
        // They capture `this`, so the stage must stay at one address for as long as the cache can
        // call them.
        game::StoreTextureLoaders loaders;
        loaders.picture = [this](std::int16_t id) {
            ++loader_calls;
            return game::Pict_LoadTexture(platform, id);
        };
        loaders.shan = [this](std::int16_t id) {
            ++loader_calls;
            return game::Resource_GetBytes(game::kResTypeShan, id);
        };
        loaders.sheet = [this](std::uint16_t id) {
            ++loader_calls;
            return game::Sprite_LoadRledSheet(platform.Renderer(), id);
        };
        cache = std::make_unique<game::StoreTextureCache>(loaders);
        art.Load(platform);
        // These two are loaded directly, not through the counted loaders. Either may be null, and
        // `Draw` then passes a null texture.
        backdrop = game::Pict_LoadTexture(platform, 8500);
        frame = game::Pict_LoadTexture(platform, 8502);
        Draw();  // warms the cache and the fonts
        ready = true;
    }

    void Draw() {
        game::DrawStoreFrame(platform, fonts, art, *game, session, stellar, *cache, {},
                             backdrop ? backdrop->Get() : nullptr, frame ? frame->Get() : nullptr, description,
                             {80, 140, 190}, {220, 235, 255});
    }

private:
    bench::DemoInstall install_;  // declared first: made before the platform, given back after it

public:
    // Members are destroyed in reverse order, so the textures, cache and fonts below go before the
    // platform whose renderer they were made with.
    game::SdlPlatform platform;
    std::unique_ptr<game::GameState> game;
    game::LandedStoreSession session;
    std::int16_t stellar = -1;
    std::string description;
    std::unique_ptr<game::StoreTextureCache> cache;
    game::TeskFontCache fonts;
    game::ServicesButtonArt art;
    std::unique_ptr<game::SdlTexture> backdrop;
    std::unique_ptr<game::SdlTexture> frame;
    int loader_calls = 0;
    bool ready = false;
};

// The library may call the benchmark function several times to settle its iteration count; the
// function static keeps setup to the first call.
StoreStage& Stage() {
    static StoreStage stage;
    return stage;
}

void BM_StoreFrame(benchmark::State& state) {
    StoreStage& stage = Stage();
    if (!stage.ready) {
        state.SkipWithError("no window, or the demo data has no outfitter");
        return;
    }
    SDL_Renderer* renderer = stage.platform.Renderer();
    // The count runs over the stage's whole life and already includes the warming draw, so only
    // the difference matters.
    const int calls_before = stage.loader_calls;
    using Clock = std::chrono::steady_clock;
    double seconds = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        stage.Draw();
        // SDL queues draw commands; without the flush the clock could stop before the rendering
        // was done.
        SDL_FlushRenderer(renderer);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
    }
    if (stage.loader_calls != calls_before) {
        state.SkipWithError("a warm frame loaded a picture");
    }
    // Mean over the loop: 0.5 s for 100 frames gives 5 ms. The test avoids dividing by zero.
    state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * seconds / static_cast<double>(frames) : 0.0;
    state.counters["items"] = static_cast<double>(stage.session.items.size());
}
BENCHMARK(BM_StoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
