// The game's uniform draws over its one 32-bit engine, written out so that a seed repeats the same
// game on every standard library, and the reseeding of that engine for a new pilot.
#pragma once

#include <cstdint>
#include <random>

namespace game {

struct GameState;

// A uniform integer in [a, b] (a <= b) by multiply and reject: one engine output, more only when a
// draw is rejected. The full 32-bit range returns a + the output; a one-value range still draws once.
std::int32_t Random_UniformInRange(std::mt19937& engine, std::int32_t a, std::int32_t b);
std::int32_t Random_UniformInRange(GameState& game, std::int32_t a, std::int32_t b);

// A uniform integer in [0, n - 1]; 0 without touching the engine when n is below 2.
int Random_UniformBelow(std::mt19937& engine, int n);
int Random_UniformBelow(GameState& game, int n);

// Seeds the engine from a seed sequence of the device word, then the low and the high 32 bits of
// the clock reading in nanoseconds.
void Random_SeedFromEntropy(std::mt19937& engine, std::uint32_t device_word, std::uint64_t clock_nanoseconds);

// Reseeds the game's engine from the random device and the steady clock, so that new games differ
// between runs. Called when a new pilot is created; loading a pilot keeps the engine as it is.
void GameState_ReseedRandom(GameState& game);

}  // namespace game
