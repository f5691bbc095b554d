// The random choices of the mission code draw until a candidate comes up. A scan decides first
// whether any candidate exists, so the draws succeed in the end, though in no bounded time: past
// kMaxRandomDraws draws the first candidate of the scan is taken instead.
#pragma once

#include <cstdint>

namespace game {

inline constexpr int kMaxRandomDraws = 65536;

// Draws from `engine` (one 32-bit output each, of which the bits from `shift` up form the number)
// until `qualifies` holds for the number, and answers it; after kMaxRandomDraws draws, `first`.
template <typename Engine, typename Predicate>
int Random_DrawCandidateBounded(Engine& engine, int shift, int first, Predicate qualifies) {
    for (int draw = 0; draw < kMaxRandomDraws; ++draw) {
        const int number = static_cast<int>(static_cast<std::uint32_t>(engine()) >> shift);
        if (qualifies(number)) {
            return number;
        }
    }
    return first;
}

}  // namespace game
