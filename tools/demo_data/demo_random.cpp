// SplitMix64 steps and the multiply-and-reject draw.
#include "demo_data/demo_random.hpp"

namespace demo {

// The state advances only by a wrapping addition; the shifts and multiplications mix a copy.
std::uint64_t DemoRandom::Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int DemoRandom::Below(int n) {
    if (n < 2) return 0;
    const auto bound = static_cast<std::uint32_t>(n);
    // Unsigned wrap makes this 2^32 mod bound, 96 for n = 100; redrawing when the product's low
    // half is below it leaves every result equally likely.
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const std::uint64_t product = std::uint64_t{Next32()} * bound;
        if (static_cast<std::uint32_t>(product) >= threshold) return static_cast<int>(product >> 32);
    }
}

}  // namespace demo
