// How often the AI asked its two costliest questions, so that a benchmark can report them per step.
// The AI runs on the main thread only; the counts only ever grow.
#pragma once

#include <cstdint>

namespace game {

struct AiCallCounts {
    std::uint64_t perceived_strength = 0;  // perceived combat strengths computed
    std::uint64_t hostile_to_player = 0;   // `Ship_IsHostileToPlayer` answers
};

inline AiCallCounts& Ai_CallCounts() {
    static AiCallCounts counts;
    return counts;
}

}  // namespace game
