// Collision test speed: the pixel overlap of two fully overlapping 64 × 64 masks that share no set
// pixel (every one of the 4,096 cells is visited), against a plain scan of the same two byte
// arrays; and the circle test over a spread of positions and radii.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/sprite_mask.hpp"

namespace {

constexpr std::int32_t kSide = 64;

// A checkerboard and its complement.
std::pair<game::SpriteMask, game::SpriteMask> Checkerboards() {
    game::SpriteMask even{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide, 0)};
    game::SpriteMask odd = even;
    for (std::size_t i = 0; i < even.bits.size(); ++i) {
        ((i / kSide + i % kSide) % 2 == 0 ? even : odd).bits[i] = 1;
    }
    return {even, odd};
}

void BM_MaskOverlapWorstCase(benchmark::State& state) {
    const auto [even, odd] = Checkerboards();
    float x = 100.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        const bool hit = game::SpriteMask_TestOverlap(even, x, 200.0f, 32.0f, 32.0f, odd, x, 200.0f, 32.0f, 32.0f);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MaskOverlapWorstCase)->Unit(benchmark::kMicrosecond);

// The floor for the test above: one pass over both arrays looking for a common set byte.
void BM_PlainScanOfBothMasks(benchmark::State& state) {
    const auto [even, odd] = Checkerboards();
    for (auto _ : state) {
        const std::uint8_t* a = even.bits.data();
        const std::uint8_t* b = odd.bits.data();
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        bool hit = false;
        for (std::size_t i = 0; i < even.bits.size() && !hit; ++i) {
            hit = (a[i] != 0) & (b[i] != 0);
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PlainScanOfBothMasks)->Unit(benchmark::kMicrosecond);

void BM_CircleTest(benchmark::State& state) {
    struct Pair {
        float ax, ay, bx, by;
        std::int32_t ra, rb;
    };
    std::vector<Pair> pairs;
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 16) / 65536.0f;
    };
    for (int i = 0; i < 1024; ++i) {
        pairs.push_back(Pair{next() * 2000.0f, next() * 2000.0f, next() * 2000.0f, next() * 2000.0f,
                             static_cast<std::int32_t>(next() * 400.0f) - 20, static_cast<std::int32_t>(next() * 400.0f)});
    }
    const game::SpriteMaskPlacement none;
    std::size_t i = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & 1023];
        const bool hit = game::SpriteMask_TestCollision(none, p.ax, p.ay, p.ra, none, p.bx, p.by, p.rb, true);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CircleTest)->Unit(benchmark::kNanosecond);

}  // namespace
