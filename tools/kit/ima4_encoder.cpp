// IMA4 encoder: the standard IMA ADPCM quantiser, tracking the decoder's reconstruction.
#include "kit/ima4_encoder.hpp"

#include <algorithm>
#include <array>

namespace kit {

namespace {

// At four bits each these take 32 bytes; with the 2-byte header a packet is 34 bytes.
constexpr std::size_t kSamplesPerPacket = 64;

constexpr std::array<int, 89> kStepTable = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the code without its sign bit: small differences move to a finer step, large ones
// quickly to a coarser one.
constexpr std::array<int, 8> kIndexChange = {-1, -1, -1, -1, 2, 4, 6, 8};

// Carried from sample to sample and across packets, so samples must be encoded strictly in order.
struct EncoderState {
    int predictor = 0;
    int index = 0;

    // Bit 8 is the sign; 4, 2 and 1 stand for a whole, a half and a quarter step. From predictor 0
    // and index 0 (step 7), sample 10 gives 4, leaving 3, then 2, leaving 0: code 6. The predictor
    // becomes 0 + 3 + 7 = 10 and the index 6.
    std::uint8_t EncodeSample(int sample) {
        int delta = sample - predictor;
        std::uint8_t code = 0;
        if (delta < 0) {
            code = 8;
            delta = -delta;
        }
        int step = kStepTable[static_cast<std::size_t>(index)];
        if (delta >= step) {
            code |= 4;
            delta -= step;
        }
        step >>= 1;
        if (delta >= step) {
            code |= 2;
            delta -= step;
        }
        step >>= 1;
        if (delta >= step) code |= 1;

        // Reconstruct exactly as the decoder will, so that both stay in step.
        const int full = kStepTable[static_cast<std::size_t>(index)];
        int diff = full >> 3;
        if (code & 1) diff += full >> 2;
        if (code & 2) diff += full >> 1;
        if (code & 4) diff += full;
        predictor = std::clamp(code & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        // Keeps the index inside the 89 entries of kStepTable.
        index = std::clamp(index + kIndexChange[code & 7], 0, 88);
        return code;
    }
};

}  // namespace

Ima4Stream Ima4_Encode(std::span<const std::int16_t> samples) {
    Ima4Stream stream;
    EncoderState state;
    // Rounds up: 65 samples make two packets, 68 bytes and 128 decoded samples. Empty input makes
    // none.
    const std::size_t packet_count = (samples.size() + kSamplesPerPacket - 1) / kSamplesPerPacket;
    stream.packets.reserve(packet_count * 34);
    stream.decoded.reserve(packet_count * kSamplesPerPacket);
    for (std::size_t p = 0; p < packet_count; ++p) {
        // The header shares 16 bits: the predictor's top nine and a 7-bit index. Predictor 1000
        // (0x03E8) with index 10 gives 0x038A.
        const unsigned predictor_bits = static_cast<std::uint16_t>(state.predictor) & 0xFF80u;
        const auto header = static_cast<std::uint16_t>(predictor_bits | static_cast<unsigned>(state.index));
        stream.packets.push_back(static_cast<std::uint8_t>(header >> 8));
        stream.packets.push_back(static_cast<std::uint8_t>(header));
        for (std::size_t i = 0; i < kSamplesPerPacket; i += 2) {
            const std::size_t at = p * kSamplesPerPacket + i;
            // Past the end of the input, silence fills up the last packet.
            const int first = at < samples.size() ? samples[at] : 0;
            const int second = at + 1 < samples.size() ? samples[at + 1] : 0;
            const std::uint8_t low = state.EncodeSample(first);
            stream.decoded.push_back(static_cast<std::int16_t>(state.predictor));
            const std::uint8_t high = state.EncodeSample(second);
            stream.decoded.push_back(static_cast<std::int16_t>(state.predictor));
            // The earlier sample goes in the low four bits.
            stream.packets.push_back(static_cast<std::uint8_t>(low | (high << 4)));
        }
    }
    return stream;
}

}  // namespace kit
