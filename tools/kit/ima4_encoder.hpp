// An IMA4 ADPCM encoder: mono 16-bit samples into 34-byte packets (a 16-bit header, 64 four-bit
// codes), for snd fixtures and demo sounds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kit {

struct Ima4Stream {
    std::vector<std::uint8_t> packets;  // 34 bytes each
    std::vector<std::int16_t> decoded;  // what a decoder must reproduce, 64 per packet
};

// The last packet is filled up with silence. Each header carries the running predictor's top nine
// bits and the step index, so a decoder that keeps the low seven bits follows the encoder exactly.
Ima4Stream Ima4_Encode(std::span<const std::int16_t> samples);

}  // namespace kit
