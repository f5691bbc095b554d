// Decode speed of full-screen pictures (8-bit PackBits and 32-bit direct), against a plain copy of
// the same 1024 x 768 RGBA output measured in the same run. The column x_memcpy is decode time
// divided by copy time (printed with a seconds unit by the library; it is a plain ratio).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/pict_decoder.hpp"
#include "kit/pict_writer.hpp"

namespace {

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr std::size_t kOutputBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

// A small deterministic noise source, so the pictures are the same in every run.
struct Noise {
    std::uint32_t state = 12345;
    std::uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    }
};

// Like a backdrop: flat panels, gradients and speckled areas, so rows mix repeat and literal runs.
std::vector<std::uint8_t> IndexedPicture() {
    Noise noise;
    std::vector<std::uint8_t> indexes;
    indexes.reserve(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const std::int32_t panel = (x / 128 + y / 96) % 3;
            std::uint32_t index = panel == 0 ? 17u : (panel == 1 ? static_cast<std::uint32_t>((x + y) / 8) : noise.Next());
            indexes.push_back(static_cast<std::uint8_t>(index));
        }
    }
    std::vector<kit::ColorEntry> table;
    for (int i = 0; i < 256; ++i) table.push_back(kit::ColorEntry_FromRgb8(0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 128));
    return kit::Pict_WriteSimple(kit::PictBits_Indexed8(kWidth, kHeight, indexes, table, true));
}

// A rendered space backdrop, the usual content of a 32-bit picture: black space with sparse stars
// (long runs), a faint nebula that changes every 64 pixels, and a textured planet (literal runs).
std::vector<std::uint8_t> DirectPicture() {
    Noise noise;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const std::int32_t dx = x - 600;
            const std::int32_t dy = y - 400;
            const std::uint32_t grain = noise.Next();
            if (dx * dx + dy * dy < 260 * 260) {
                const auto shade = static_cast<std::uint8_t>(60 + (x + y) / 16 + grain / 8);
                rgb.insert(rgb.end(), {shade, static_cast<std::uint8_t>(shade / 2), static_cast<std::uint8_t>(grain / 4)});
            } else if (grain < 2) {
                rgb.insert(rgb.end(), {255, 255, 240});
            } else {
                rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x / 64), 0, static_cast<std::uint8_t>(y / 48)});
            }
        }
    }
    return kit::Pict_WriteSimple(kit::PictBits_Direct32(kWidth, kHeight, rgb));
}

// The hardest case for the unpacker: every plane made of runs of a few bytes.
std::vector<std::uint8_t> ShortRunsPicture() {
    Noise noise;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            rgb.push_back(static_cast<std::uint8_t>(x / 4));
            rgb.push_back(static_cast<std::uint8_t>(y / 3));
            rgb.push_back(static_cast<std::uint8_t>((x / 16 + y / 16) % 2 == 0 ? 40 : noise.Next()));
        }
    }
    return kit::Pict_WriteSimple(kit::PictBits_Direct32(kWidth, kHeight, rgb));
}

// Seconds per plain copy of the output size: the best of several timed batches.
double MemcpySeconds() {
    static const double seconds = [] {
        std::vector<std::uint8_t> source(kOutputBytes, 7);
        std::vector<std::uint8_t> destination(kOutputBytes);
        double best = 1e9;
        for (int batch = 0; batch < 10; ++batch) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 20; ++i) {
                std::memcpy(destination.data(), source.data(), kOutputBytes);
                benchmark::ClobberMemory();
            }
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            best = std::min(best, elapsed.count() / 20);
        }
        benchmark::DoNotOptimize(destination.data());
        return best;
    }();
    return seconds;
}

void DecodeBenchmark(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    if (!game::Pict_Decode(bytes)) {
        state.SkipWithError("the picture does not decode");
        return;
    }
    const double copy_seconds = MemcpySeconds();
    for (auto _ : state) {
        std::optional<game::DecodedImage> image = game::Pict_Decode(bytes);
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOutputBytes));
    // A rate counter divides by the elapsed time; inverted, it gives decode time / copy time.
    state.counters["x_memcpy"] = benchmark::Counter(static_cast<double>(state.iterations()) * copy_seconds,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Pict8BitPackBits(benchmark::State& state) {
    static const std::vector<std::uint8_t> bytes = IndexedPicture();
    DecodeBenchmark(state, bytes);
}
BENCHMARK(BM_Pict8BitPackBits)->Unit(benchmark::kMillisecond);

void BM_Pict32BitDirect(benchmark::State& state) {
    static const std::vector<std::uint8_t> bytes = DirectPicture();
    DecodeBenchmark(state, bytes);
}
BENCHMARK(BM_Pict32BitDirect)->Unit(benchmark::kMillisecond);

void BM_Pict32BitShortRuns(benchmark::State& state) {
    static const std::vector<std::uint8_t> bytes = ShortRunsPicture();
    DecodeBenchmark(state, bytes);
}
BENCHMARK(BM_Pict32BitShortRuns)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheOutput(benchmark::State& state) {
    std::vector<std::uint8_t> source(kOutputBytes, 7);
    std::vector<std::uint8_t> destination(kOutputBytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), kOutputBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOutputBytes));
}
BENCHMARK(BM_MemcpyOfTheOutput)->Unit(benchmark::kMillisecond);

}  // namespace
