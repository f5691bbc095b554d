// Silent MPEG-1 Layer III frames.
#include "kit/mp3_writer.hpp"

#include <algorithm>
#include <iterator>

namespace kit {

std::vector<std::uint8_t> Mp3Writer::SilentFrames(std::size_t count) {
    std::vector<std::uint8_t> bytes(count * kFrameBytes, 0);
    for (std::size_t frame = 0; frame < count; ++frame) {
        std::copy(std::begin(kSilentHeader), std::end(kSilentHeader), bytes.begin() + frame * kFrameBytes);
    }
    return bytes;
}

}  // namespace kit
