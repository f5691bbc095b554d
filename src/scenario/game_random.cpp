// The game's uniform draws and the entropy reseed of its engine.
#include "scenario/game_random.hpp"

#include <chrono>

#include "core/log.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

std::uint32_t Random_Next(std::mt19937& engine) {
    return static_cast<std::uint32_t>(engine());
}

}  // namespace

std::int32_t Random_UniformInRange(std::mt19937& engine, std::int32_t a, std::int32_t b) {
    // Everything in unsigned 32-bit arithmetic: the span of [INT32_MIN, INT32_MAX] and the sum
    // a + offset wrap as the draw intends, without signed overflow.
    const std::uint32_t base = static_cast<std::uint32_t>(a);
    const std::uint32_t span = static_cast<std::uint32_t>(b) - base;
    if (span == UINT32_MAX) {
        return static_cast<std::int32_t>(base + Random_Next(engine));
    }
    const std::uint64_t count = std::uint64_t{span} + 1;
    std::uint64_t product = Random_Next(engine) * count;
    auto low = static_cast<std::uint32_t>(product);
    // Only a low part below the count can fall into the rejected remainder, so the division that
    // finds the threshold is skipped for almost every draw.
    if (low < count) {
        const std::uint64_t threshold = ((std::uint64_t{1} << 32) - count) % count;
        while (low < threshold) {
            product = Random_Next(engine) * count;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::int32_t>(base + static_cast<std::uint32_t>(product >> 32));
}

std::int32_t Random_UniformInRange(GameState& game, std::int32_t a, std::int32_t b) {
    return Random_UniformInRange(game.random, a, b);
}

int Random_UniformBelow(std::mt19937& engine, int n) {
    if (n < 2) {
        return 0;
    }
    return Random_UniformInRange(engine, 0, n - 1);
}

int Random_UniformBelow(GameState& game, int n) {
    return Random_UniformBelow(game.random, n);
}

void Random_SeedFromEntropy(std::mt19937& engine, std::uint32_t device_word, std::uint64_t clock_nanoseconds) {
    std::seed_seq sequence{device_word, static_cast<std::uint32_t>(clock_nanoseconds),
                           static_cast<std::uint32_t>(clock_nanoseconds >> 32)};
    engine.seed(sequence);
}

void GameState_ReseedRandom(GameState& game) {
    std::random_device device;
    const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    Random_SeedFromEntropy(game.random, static_cast<std::uint32_t>(device()), static_cast<std::uint64_t>(nanoseconds));
    Log_Write(kLogDebug, "game random reseeded with entropy; ship/fleet spawns will vary across sessions");
}

}  // namespace game
