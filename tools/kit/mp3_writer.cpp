// Silent MPEG-1 Layer III frames, and MPEG-1 Layer I frames of tones.
#include "kit/mp3_writer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <iterator>

namespace kit {

std::vector<std::uint8_t> Mp3Writer::SilentFrames(std::size_t count) {
    std::vector<std::uint8_t> bytes(count * kFrameBytes, 0);
    for (std::size_t frame = 0; frame < count; ++frame) {
        std::copy(std::begin(kSilentHeader), std::end(kSilentHeader), bytes.begin() + frame * kFrameBytes);
    }
    return bytes;
}

namespace {

// Bits most significant first, as MPEG streams store them.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(std::uint32_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) {
            if (used_ == 0) out_.push_back(0);
            if ((value >> bit & 1) != 0) out_.back() = static_cast<std::uint8_t>(out_.back() | (0x80 >> used_));
            used_ = (used_ + 1) % 8;
        }
    }

private:
    std::vector<std::uint8_t>& out_;
    int used_ = 0;
};

}  // namespace

std::vector<std::uint8_t> LayerOneToneWriter::ToneFrames(const std::vector<ToneNote>& notes) {
    // Allocation 14 gives 15-bit samples; the decoder inverts the first bit and reads the rest as
    // a fraction, so the code 2^14 - 1 (first bit clear, the rest set) is almost exactly zero,
    // codes above it positive and codes below it negative.
    constexpr int kAllocation = 14;
    constexpr int kSampleBits = kAllocation + 1;
    constexpr int kZero = (1 << (kSampleBits - 1)) - 1;
    constexpr std::uint32_t kScaleFactorIndex = 3;  // 2 x 2^(-3/3): full scale
    constexpr double kSubbandRate = kSampleRate / 32.0;
    std::vector<std::uint8_t> bytes;
    double phase = 0.0;
    for (const ToneNote& note : notes) {
        const double hertz = std::clamp(note.hertz, 1, 680);
        const int level = std::clamp(note.level, 0, 16383);
        for (std::size_t frame = 0; frame < note.frames; ++frame) {
            const std::size_t start = bytes.size();
            const std::size_t edge = std::min(frame, note.frames - 1 - frame);
            const double gain = level * static_cast<double>(std::min<std::size_t>(edge, 8)) / 8.0;
            BitWriter bits(bytes);
            // Sync, MPEG-1, Layer I, no CRC; 128 kbit/s (index 4), 44100 Hz, no padding, private 0;
            // single channel, no extension, not copyrighted, original, no emphasis.
            bits.Put(0xFFF, 12);
            bits.Put(1, 1);
            bits.Put(3, 2);
            bits.Put(1, 1);
            bits.Put(4, 4);
            bits.Put(0, 2);
            bits.Put(0, 2);
            bits.Put(3, 2);
            bits.Put(0, 2);
            bits.Put(0, 1);
            bits.Put(1, 1);
            bits.Put(0, 2);
            const bool sounding = gain > 0.0;
            for (int band = 0; band < 32; ++band) bits.Put(band == 0 && sounding ? kAllocation : 0, 4);
            if (sounding) bits.Put(kScaleFactorIndex, 6);
            for (int granule = 0; granule < 12; ++granule) {
                const double value = gain * std::sin(phase);
                phase = std::fmod(phase + 2.0 * std::numbers::pi * hertz / kSubbandRate, 2.0 * std::numbers::pi);
                if (sounding) {
                    bits.Put(static_cast<std::uint32_t>(kZero + static_cast<int>(std::lround(value))), kSampleBits);
                }
            }
            bytes.resize(start + kFrameBytes, 0);
        }
    }
    return bytes;
}

}  // namespace kit
