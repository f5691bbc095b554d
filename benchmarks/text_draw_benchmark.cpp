// Text on the offscreen window with the software renderer: a full screen of text (60 lines of 80
// characters at family 3, size 9) against the 16 ms frame, and word wrap of a 4,000-byte text at
// 300 px measured with the font against the same wrap measured by byte count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/text_draw.hpp"
#include "ui/word_wrap.hpp"

namespace {

constexpr int kLines = 60;
constexpr int kColumns = 80;
constexpr float kSize = 9.0f;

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

// Mac OS Roman lines, each different, with a few letters above 0x7F.
std::vector<std::string> ScreenLines() {
    static const std::string words[] = {"cargo", "hyperspace", "\x8E" "tude", "shields", "armor", "\xA5",
                                        "outfit", "bar", "Na\x95ve", "credits", "jump", "mission"};
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        for (int k = i; line.size() < kColumns; ++k) {
            line += words[k % 13];
            line += ' ';
        }
        line.resize(kColumns);
        lines.push_back(std::move(line));
    }
    return lines;
}

void BM_TextFullScreen(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ready || !stage.fonts.GetFont(game::kFontFamilyGeneva, kSize, 0)) {
        state.SkipWithError("no window or no family-3 font");
        return;
    }
    const std::vector<std::string> lines = ScreenLines();
    const SDL_Color white{255, 255, 255, 255};
    SDL_Renderer* renderer = stage.platform.Renderer();
    using Clock = std::chrono::steady_clock;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < kLines; ++i) {
            game::Text_Draw(stage.platform, stage.fonts, game::kFontFamilyGeneva, kSize, 0, white, 4.0f,
                            12.0f + 12.0f * static_cast<float>(i), lines[static_cast<std::size_t>(i)]);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double frames = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    // Text_Draw calls per millisecond, and the share of a 16 ms frame one screen of text takes.
    state.counters["draws_per_ms"] = seconds > 0 ? frames * kLines / (seconds * 1000.0) : 0;
    state.counters["share_of_frame"] = seconds / frames / 0.016;
}
BENCHMARK(BM_TextFullScreen)->Unit(benchmark::kMillisecond);

std::string LongText() {
    std::string text;
    const std::vector<std::string> lines = ScreenLines();
    for (std::size_t i = 0; text.size() < 4000; ++i) {
        text += lines[i % lines.size()];
        text += (i % 7 == 6) ? "\r\r" : " ";
    }
    text.resize(4000);
    return text;
}

void BM_WrapWithFontMeasure(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.fonts.GetFont(game::kFontFamilyGeneva, 12.0f, 0)) {
        state.SkipWithError("no family-3 font");
        return;
    }
    const std::string text = LongText();
    const std::function<int(std::string_view)> measure = [&](std::string_view line) {
        return stage.fonts.TextWidth(game::kFontFamilyGeneva, 12.0f, 0, line);
    };
    std::size_t lines = 0;
    int calls = 0;
    const std::function<int(std::string_view)> counted = [&](std::string_view line) {
        ++calls;
        return measure(line);
    };
    for (auto _ : state) {
        calls = 0;
        auto wrapped = game::Text_WrapLines(text, 300, counted);
        lines = wrapped.size();
        benchmark::DoNotOptimize(wrapped);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["measure_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_WrapWithFontMeasure)->Unit(benchmark::kMillisecond);

// The baseline: the same wrap when measuring costs nothing (6 px per byte).
void BM_WrapWithByteMeasure(benchmark::State& state) {
    const std::string text = LongText();
    const std::function<int(std::string_view)> measure = [](std::string_view line) {
        return static_cast<int>(line.size()) * 6;
    };
    for (auto _ : state) {
        auto wrapped = game::Text_WrapLines(text, 300, measure);
        benchmark::DoNotOptimize(wrapped);
    }
}
BENCHMARK(BM_WrapWithByteMeasure)->Unit(benchmark::kMillisecond);

}  // namespace
