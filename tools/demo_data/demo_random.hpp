// The demo data's one integer generator: seeded once, and handed out as one forked generator per
// area in a fixed order, so that an area's draws never shift another's. No floating point, no
// library distributions: the same seed gives the same numbers on every machine.
#pragma once

#include <cstdint>

namespace demo {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next();
    std::uint32_t Next32() { return static_cast<std::uint32_t>(Next() >> 32); }
    // Uniform in 0 .. n - 1 by multiply-and-reject; n below 2 gives 0 without a draw.
    int Below(int n);
    int Range(int low, int high) { return low + Below(high - low + 1); }  // both ends included
    bool Chance(int percent) { return Below(100) < percent; }
    // A generator for one area, seeded from this one's next draw.
    DemoRandom Fork() { return DemoRandom(Next()); }

private:
    std::uint64_t state_;
};

}  // namespace demo
