// The game's uniform draws against a textbook rejection draw over a standard engine, the engines'
// consumption of outputs, and the entropy reseed.
#include "scenario/game_random.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;

// The multiply-and-reject draw in its plainest form, in 64-bit signed arithmetic: the threshold is
// always computed and a product is accepted when its low half is not below it. Counts the outputs
// it takes from the engine.
struct ReferenceDraw {
    std::mt19937 engine{42};
    int outputs = 0;

    // Widens the output to 64 bits before InRange multiplies it: there the output and n are both
    // below 2^32, so the product cannot overflow.
    std::uint64_t Next() {
        ++outputs;
        return engine();
    }

    // Needs a <= b. The bounds are 64-bit so that b - a + 1 cannot overflow for 32-bit values;
    // from kMin to kMax it is exactly 2^32.
    std::int64_t InRange(std::int64_t a, std::int64_t b) {
        const auto n = static_cast<std::uint64_t>(b - a + 1);
        if (n == kTwoTo32) {
            const std::int64_t sum = a + static_cast<std::int64_t>(Next());
            return sum > kMax ? sum - static_cast<std::int64_t>(kTwoTo32) : sum;
        }
        // This equals 2^32 mod n, the number of outputs to reject so that the rest split evenly.
        // For n = 3 it is 1: only output 0 has a product with low half 0, and the remaining
        // 4294967295 outputs give 1431655765 for each value.
        const std::uint64_t threshold = (kTwoTo32 - n) % n;
        for (;;) {
            const std::uint64_t product = Next() * n;
            if (product % kTwoTo32 >= threshold) {
                return a + static_cast<std::int64_t>(product / kTwoTo32);
            }
        }
    }
};

struct RangeCase {
    std::int32_t a;
    std::int32_t b;
    bool rejects;  // the range is wide enough that 400 draws surely hit the rejection path
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "[" << c.a << ", " << c.b << "]";
}

class UniformInRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(UniformInRangeTest, MatchesTheReferenceDrawForDrawAndOutputForOutput) {
    const RangeCase c = GetParam();
    std::mt19937 engine(42);
    ReferenceDraw reference;
    constexpr int kDraws = 400;
    for (int i = 0; i < kDraws; ++i) {
        const std::int32_t value = game::Random_UniformInRange(engine, c.a, c.b);
        ASSERT_EQ(value, reference.InRange(c.a, c.b)) << "draw " << i;
        ASSERT_GE(value, c.a);
        ASSERT_LE(value, c.b);
    }
    // Equal engine states mean equally many outputs consumed, which matching values alone would
    // not prove.
    EXPECT_EQ(engine, reference.engine);
    // A draw takes at least one output, so a count above 400 means a rejection happened; the
    // ranges marked false must take exactly 400.
    EXPECT_EQ(reference.outputs > kDraws, c.rejects) << reference.outputs << " outputs";
}

// The chance of a rejection is the threshold over 2^32. From kMin to 1000000000, n is 3147483649
// and the threshold 1147483647, about 27 percent per output; from -5 to 5 it is 4 outputs in 2^32.
INSTANTIATE_TEST_SUITE_P(Ranges, UniformInRangeTest,
                         testing::Values(RangeCase{0, 1, false}, RangeCase{0, 2, false}, RangeCase{1, 100, false},
                                         RangeCase{30, 59, false}, RangeCase{-5, 5, false},
                                         RangeCase{kMin, 1'000'000'000, true}, RangeCase{-3'000, kMax, true},
                                         RangeCase{kMin, kMax, false}),
                         [](const testing::TestParamInfo<RangeCase>& info) {
                             // Test names may not hold a minus sign, so -5 becomes Minus5.
                             // Widening comes before the negation because -kMin does not fit in 32
                             // bits.
                             const auto bound = [](std::int32_t v) {
                                 return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -std::int64_t{v} : v);
                             };
                             return "From" + bound(info.param.a) + "To" + bound(info.param.b);
                         });

// With n = 1 the threshold and the high half of the product are both 0, so the first output is
// accepted and the low bound comes back.
TEST(UniformInRangeEdgeTest, OneValueRangeStillTakesOneOutput) {
    std::mt19937 engine(42);
    std::mt19937 reference(42);
    reference.discard(1);
    EXPECT_EQ(game::Random_UniformInRange(engine, -7, -7), -7);
    EXPECT_EQ(engine, reference);
}

TEST(UniformInRangeEdgeTest, FullRangeReturnsTheLowBoundPlusTheOutput) {
    std::mt19937 engine(42);
    const auto output = static_cast<std::uint32_t>(std::mt19937(42)());
    // Adds in unsigned arithmetic, where wrapping is defined. The first output for seed 42 is
    // 1608637542, so the sum 3756121190 converts to -538846106.
    const auto expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(kMin) + output);
    EXPECT_EQ(game::Random_UniformInRange(engine, kMin, kMax), expected);
}

TEST(UniformBelowTest, FreshGameStateGivesTheKnownSequences) {
    struct Case {
        int n;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {2, {0}},
        {3, {1, 2, 2, 0, 2}},
    };
    for (const auto& c : cases) {
        // A new state per case restarts the stream. The first output, 1608637542, times 2 is below
        // 2^32 and gives 0; times 3 it is 4825912626, just past 2^32, and gives 1.
        const auto game = std::make_unique<game::GameState>();
        std::vector<int> drawn;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            drawn.push_back(game::Random_UniformBelow(*game, c.n));
        }
        EXPECT_EQ(drawn, c.expected) << "n = " << c.n;
    }
}

TEST(UniformBelowTest, DrawsFromTheGivenEngineOrTheGameStatesEngine) {
    const auto game = std::make_unique<game::GameState>();
    std::mt19937 engine(42);
    ReferenceDraw reference;
    for (const int n : {2, 3, 10, 100, 1000, 1 << 30, kMax}) {
        const auto expected = static_cast<int>(reference.InRange(0, n - 1));
        EXPECT_EQ(game::Random_UniformBelow(engine, n), expected) << "n = " << n;
        EXPECT_EQ(game::Random_UniformBelow(*game, n), expected) << "n = " << n;
    }
    EXPECT_EQ(engine, reference.engine);
    EXPECT_EQ(game->random, reference.engine);
}

// Unlike a one-value range in Random_UniformInRange, which consumes an output, these calls must
// not shift later draws.
TEST(UniformBelowTest, BelowTwoReturnsZeroWithoutTouchingTheEngine) {
    const auto game = std::make_unique<game::GameState>();
    std::mt19937 engine(42);
    for (const int n : {1, 0, -1, kMin}) {
        EXPECT_EQ(game::Random_UniformBelow(*game, n), 0) << "n = " << n;
        EXPECT_EQ(game::Random_UniformBelow(engine, n), 0) << "n = " << n;
    }
    EXPECT_EQ(engine, std::mt19937(42));
    EXPECT_EQ(game->random(), 1608637542u);
}

TEST(ReseedTest, SeedSequenceHoldsTheDeviceWordThenTheClocksLowAndHighHalves) {
    std::mt19937 engine(42);
    game::Random_SeedFromEntropy(engine, 0xCAFEF00Du, 0x0123'4567'89AB'CDEFull);
    std::seed_seq sequence{0xCAFEF00Du, 0x89AB'CDEFu, 0x0123'4567u};
    std::mt19937 reference(sequence);
    EXPECT_EQ(engine, reference);
}

TEST(ReseedTest, ReseedLogsAtDebugAndLeavesTheFixedSeed) {
    const auto game = std::make_unique<game::GameState>();
    testkit::LogCapture capture;
    game::GameState_ReseedRandom(*game);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{
                                   "[DEBUG] game random reseeded with entropy; ship/fleet spawns will vary across sessions"});
    // The new state is unpredictable, so the test can only rule out the fixed seed.
    EXPECT_NE(game->random, std::mt19937(42));
}

}  // namespace
