// Writes MPEG streams for music fixtures: MPEG-1 Layer III frames of silence (enough for a decoder
// to find the format, count the frames and decode them to zero samples), and MPEG-1 Layer I frames
// that carry tones.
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

// One note of a Layer I tone stream: a sine of `hertz` (1..680) for `frames` frames at `level`
// (0..16383; 0 is silence).
struct ToneNote {
    int hertz = 440;
    int level = 8000;
    std::size_t frames = 115;  // 384 samples each: 115 frames last about one second
};

class LayerOneToneWriter {
public:
    // 128 kbit/s, 44100 Hz, one channel, no CRC, no padding: 136 bytes per frame.
    static constexpr std::size_t kFrameBytes = 136;
    static constexpr std::size_t kSamplesPerFrame = 384;
    static constexpr std::uint32_t kSampleRate = 44100;

    // The notes in order. Each is carried by the lowest subband alone: its twelve samples per
    // frame, at 44100 / 32 Hz, are the sine itself, which the decoder's synthesis filter turns back
    // into the tone, so the writer needs no filter bank. Within a note the level fades in and out
    // over its first and last eight frames, so notes join without clicks.
    static std::vector<std::uint8_t> ToneFrames(const std::vector<ToneNote>& notes);
};

}  // namespace kit
