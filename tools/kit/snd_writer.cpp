// snd writer: the sound headers sit where a classic sound resource puts them, big-endian throughout.
#include "kit/snd_writer.hpp"

#include "kit/byte_writer.hpp"

namespace kit {

namespace {

constexpr std::uint16_t kSampledSynth = 5;
constexpr std::uint32_t kInitMono = 0x80;
constexpr std::uint16_t kBufferCommand = 0x8051;
constexpr std::uint32_t kFormat1HeaderOffset = 20;
constexpr std::uint8_t kBaseNote = 60;  // middle C: play at the recorded rate

void Format1Prefix(ByteWriter& w) {
    w.U16BE(1);                                          // format
    w.U16BE(1).U16BE(kSampledSynth).U32BE(kInitMono);     // one data type
    w.U16BE(1).U16BE(kBufferCommand).U16BE(0).U32BE(kFormat1HeaderOffset);
}

}  // namespace

std::vector<std::uint8_t> SndWriter::StandardHeader(std::uint32_t rate, std::span<const std::uint8_t> samples) {
    ByteWriter w;
    w.U32BE(0);                                          // sample pointer: the data follow
    w.U32BE(static_cast<std::uint32_t>(samples.size()));
    w.U32BE(rate);
    w.U32BE(0).U32BE(0);                                 // no loop
    w.U8(0).U8(kBaseNote);
    w.Bytes(samples);
    return w.Take();
}

std::vector<std::uint8_t> SndWriter::Format1Standard(std::uint32_t rate, std::span<const std::uint8_t> samples) {
    ByteWriter w;
    Format1Prefix(w);
    w.Bytes(StandardHeader(rate, samples));
    return w.Take();
}

std::vector<std::uint8_t> SndWriter::Format1Compressed(const SndCompressedHeader& header,
                                                       std::span<const std::uint8_t> packets) {
    ByteWriter w;
    Format1Prefix(w);
    w.U32BE(0);                                          // 20: sample pointer
    w.U32BE(header.channels);                            // 24
    w.U32BE(header.rate);                                // 28
    w.U32BE(0).U32BE(0);                                 // 32: no loop
    w.U8(0xFE).U8(kBaseNote);                            // 40: compressed
    w.U32BE(static_cast<std::uint32_t>(packets.size() / 34));  // 42: frames (packets)
    w.Pad(10);                                           // 46: 80-bit rate, left zero
    w.U32BE(0);                                          // 56: marker chunk
    w.U32BE(header.format);                              // 60
    w.U32BE(0).U32BE(0).U32BE(0);                        // 64: future use, state, left-over samples
    w.I16BE(-1).I16BE(0).I16BE(0);                       // 76: fixed compression, packet size, synth
    w.U16BE(header.sample_size);                         // 82
    w.Bytes(packets);                                    // 84
    return w.Take();
}

std::vector<std::uint8_t> SndWriter::Format2(std::span<const SndCommand> commands, std::span<const std::uint8_t> body) {
    ByteWriter w;
    w.U16BE(2).U16BE(0).U16BE(static_cast<std::uint16_t>(commands.size()));
    for (const SndCommand& c : commands) w.U16BE(c.number).U16BE(c.param1).U32BE(c.param2);
    w.Bytes(body);
    return w.Take();
}

}  // namespace kit
