// Writes MPEG-1 Layer III streams of silent frames: enough for an MP3 decoder to find the format,
// count the frames and decode them to zero samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

class Mp3Writer {
public:
    // 128 kbit/s, 44100 Hz, joint stereo, no CRC, no padding.
    static constexpr std::uint8_t kSilentHeader[4] = {0xFF, 0xFB, 0x90, 0x44};
    static constexpr std::size_t kFrameBytes = 417;  // 144 x 128000 / 44100, rounded down
    static constexpr std::size_t kSamplesPerFrame = 1152;
    static constexpr std::uint32_t kSampleRate = 44100;
    static constexpr std::uint32_t kChannels = 2;

    // `count` frames, each the header and zero bytes: side information of zero length, so every
    // granule decodes to silence.
    static std::vector<std::uint8_t> SilentFrames(std::size_t count);
};

}  // namespace kit
