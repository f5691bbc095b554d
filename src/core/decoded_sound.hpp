// A decoded sound: mono signed 16-bit PCM at an integer sample rate, the one internal form of
// every sound the program plays. Kept in its own header because the game state holds these too.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

struct DecodedSound {
    std::uint32_t sample_rate = 0;  // Hz
    std::uint32_t channels = 1;     // the decoders only produce mono
    std::vector<std::int16_t> samples;
};

}  // namespace game
