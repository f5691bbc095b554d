// Writes 'snd ' resources: format 1 with a standard or an IMA4 compressed sound header, and
// format 2 with a command list. Every field the decoder checks can be set to a wrong value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/four_cc.hpp"

namespace kit {

// A 16.16 fixed-point sample rate.
constexpr std::uint32_t SndRate(std::uint32_t hertz, std::uint32_t fraction = 0) {
    return (hertz << 16) | (fraction & 0xFFFF);
}

struct SndCommand {
    std::uint16_t number = 0x8051;  // the buffer command, with its parameter 2 an offset
    std::uint16_t param1 = 0;
    std::uint32_t param2 = 0;
};

struct SndCompressedHeader {
    std::uint32_t channels = 1;
    std::uint32_t rate = SndRate(22050);
    std::uint32_t format = game::FourCC('i', 'm', 'a', '4');
    std::uint16_t sample_size = 16;
};

class SndWriter {
public:
    // A standard sound header (22 bytes: rate, loop points, encoding 0, base note) and the 8-bit samples.
    static std::vector<std::uint8_t> StandardHeader(std::uint32_t rate, std::span<const std::uint8_t> samples);

    // Format 1: one sampled-sound data type and one buffer command pointing at a standard header at 20.
    static std::vector<std::uint8_t> Format1Standard(std::uint32_t rate, std::span<const std::uint8_t> samples);

    // Format 1 with a compressed header at 20 and the 34-byte packets from 84.
    static std::vector<std::uint8_t> Format1Compressed(const SndCompressedHeader& header,
                                                       std::span<const std::uint8_t> packets);

    // Format 2: reference count 0, the command list, then `body` (usually a standard header).
    static std::vector<std::uint8_t> Format2(std::span<const SndCommand> commands, std::span<const std::uint8_t> body);

    // Where Format2 places its body.
    static constexpr std::uint32_t Format2BodyOffset(std::size_t command_count) {
        return static_cast<std::uint32_t>(6 + 8 * command_count);
    }
};

}  // namespace kit
