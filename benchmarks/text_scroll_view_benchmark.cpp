// Drawing the scrolling text box on the offscreen window with the software renderer: a frame of a
// 10,000-line text, at its top and scrolled to its middle, against a frame of a 100-line text in the
// same view. Only the lines that meet the view are visited, so the ratio stays near 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "ui/text_scroll_view.hpp"

namespace {

// The platform and fonts, started once per run on the headless drivers unless told otherwise.
struct Stage {
    Stage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        ready = platform.Initialize(true);
    }
    game::SdlPlatform platform;
    game::TeskFontCache fonts;
    bool ready = false;
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

// A view of 300 x 400 px (about 36 lines) holding `count` distinct lines, wrapped beforehand: the
// benchmark is about drawing, not wrapping.
game::TeskTextScrollView MakeView(Stage& stage, std::size_t count) {
    game::TeskTextScrollView view(stage.fonts, "", SDL_FRect{100, 100, 300, 400});
    for (std::size_t i = 0; i < count; ++i) {
        view.lines.push_back("Line " + std::to_string(i) + " of the long record of the freight lanes");
    }
    view.content_height = game::kTextScrollLineHeight * static_cast<float>(count);
    view.UpdateScrollRange();
    return view;
}

double SecondsPerDraw(Stage& stage, game::TeskTextScrollView& view, int draws) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < draws; ++i) {
        view.Draw(stage.platform);
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / draws;
}

void BM_ScrollViewDrawLongAgainstShort(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ready || !stage.fonts.GetFont(game::kTextScrollFamily, game::kTextScrollFontSize, 0)) {
        state.SkipWithError("no window or no family-3 font");
        return;
    }
    game::TeskTextScrollView short_view = MakeView(stage, 100);
    game::TeskTextScrollView long_view = MakeView(stage, static_cast<std::size_t>(state.range(0)));
    long_view.scroll_offset = state.range(1) != 0 ? long_view.scroll_range / 2 : 0.0f;
    constexpr int kDraws = 5;
    double short_seconds = 0;
    double long_seconds = 0;
    for (auto _ : state) {
        short_seconds += SecondsPerDraw(stage, short_view, kDraws);
        long_seconds += SecondsPerDraw(stage, long_view, kDraws);
    }
    const double n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["short_ms"] = short_seconds / n * 1000.0;
    state.counters["long_ms"] = long_seconds / n * 1000.0;
    state.counters["long_over_short"] = short_seconds > 0 ? long_seconds / short_seconds : 0;
}
// (lines of the long text, scrolled to its middle)
BENCHMARK(BM_ScrollViewDrawLongAgainstShort)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
