// snd decoder: format-1 standard and IMA4 resources, format-2 command lists, rate rounding, the
// refusals with their log lines, and a cross-check of IMA4 against an independent codec.
#include "core/snd_decoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "kit/byte_writer.hpp"
#include "kit/ima4_encoder.hpp"
#include "kit/snd_writer.hpp"
#include "support/child_process.hpp"
#include "support/independent_tools.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;
using kit::SndCommand;
using kit::SndCompressedHeader;
using kit::SndRate;
using kit::SndWriter;

// The test compares captured log lines with these strings as a whole, so a change of wording in
// the decoder must be repeated here, down to the two spaces after "snd" in the sub-format message.
const std::string kNoSampleData = "[TODO(decomp)] format-1 'NONE' snd resource has no sample data";
const std::string kUnsupportedExtended = "[TODO(decomp)] unsupported extended snd resource layout";
const std::string kUnsupportedSubFormat = "[TODO(decomp)] snd  sub-formats other than 'NONE' 8-bit are not decoded yet";
const std::string kUnsupportedVersion = "[TODO(decomp)] unsupported snd resource container version";

// Two spaces follow "snd" here and in Format2Line, but Ima4Line has one. The comparison is exact,
// so the spacing must stay.
std::string StandardLine(std::size_t count, std::uint32_t rate) {
    return "[DEBUG] decoded format-1 'NONE' 8-bit snd  with " + std::to_string(count) + " samples at " +
           std::to_string(rate) + " Hz";
}
std::string Ima4Line(std::size_t count, std::uint32_t rate) {
    return "[DEBUG] decoded Apple IMA4 snd with " + std::to_string(count) + " samples at " + std::to_string(rate) +
           " Hz";
}
// The offset counts from the start of the whole resource to the first sample, not from the sound
// header. This line carries no rate, unlike the two above.
std::string Format2Line(std::size_t count, std::uint64_t offset) {
    return "[DEBUG] decoded 'NONE' 8-bit snd  with " + std::to_string(count) + " samples from offset " +
           std::to_string(offset);
}

// The count stands apart from the sample values, so a case can fix the length of a long output and
// list just a few samples of it.
struct Expected {
    std::uint32_t rate = 0;
    std::size_t count = 0;
    Samples first;  // the leading samples, or all of them
    // Pairs of sample index and value, for spots beyond the leading run, such as the last sample
    // of a packet.
    std::vector<std::pair<std::size_t, std::int16_t>> at;
};

// One row of the table. The bytes come from a function, so they are built when the test runs and
// not when the table is made. An empty optional means the decoder must refuse the input, and an
// empty list of lines means it must log nothing at all.
struct SndCase {
    std::string name;
    std::function<Bytes()> build;
    std::optional<Expected> sound;
    std::vector<std::string> lines;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// a dump of the object's bytes.
void PrintTo(const SndCase& c, std::ostream* os) {
    *os << c.name;
}

Bytes Repeated(std::size_t count, std::uint8_t value) {
    return Bytes(count, value);
}

// A packet is 34 bytes, a two-byte header and 32 bytes of four-bit codes, which gives 64 samples.
// The zero filling always makes whole packets, so a refusal in a case using this helper comes from
// the header field it changed.
Bytes Compressed(const SndCompressedHeader& header, std::size_t packets) {
    return SndWriter::Format1Compressed(header, Repeated(packets * 34, 0));
}

SndCompressedHeader WithFormat(std::uint32_t format) {
    SndCompressedHeader header;
    header.format = format;
    return header;
}

// A short stream that moves fast enough to use many step sizes.
Samples TestSignal(std::size_t count) {
    Samples samples;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i);
        // The three terms add up to at most 12000 + 9000 + 6000 = 27000, which fits in 16 bits.
        // The result depends on the index alone, so separate calls with the same count give equal
        // signals. The jump at every 17th sample forces sudden changes of step size.
        samples.push_back(static_cast<std::int16_t>(12000 * std::sin(t * 0.07) + 9000 * std::sin(t * 0.31 + 1.0) +
                                                    (i % 17 == 0 ? 6000 : 0)));
    }
    return samples;
}

// Builds the whole table while the suite is being registered. Expected values are computed at that
// point, while the input builders are only stored.
std::vector<SndCase> SndCases() {
    std::vector<SndCase> cases;

    // Format 1, standard header.
    cases.push_back({"Format1OfOnly34Bytes", [] { return kit::ByteWriter().U16BE(1).PadTo(34).Take(); }, std::nullopt,
                     {kNoSampleData}});
    cases.push_back({"Format1HeaderWithoutSamples", [] { return SndWriter::Format1Standard(SndRate(22050), {}); },
                     std::nullopt, {kNoSampleData}});
    // An unsigned byte becomes signed by subtracting 0x80, and the result is repeated in both
    // halves of the 16-bit sample. So 0xFF gives 0x7F and then 0x7F7F, 0x00 gives 0x80 and then
    // 0x8080, and 0x7F gives 0xFF and then 0xFFFF, which is -1.
    cases.push_back({"Format1EightBitSamples",
                     [] {
                         const Bytes data = {0x80, 0xFF, 0x00, 0x81, 0x7F};
                         return SndWriter::Format1Standard(SndRate(11025), data);
                     },
                     Expected{11025, 5, {0, 0x7F7F, static_cast<std::int16_t>(0x8080), 0x0101, -1}, {}},
                     {StandardLine(5, 11025)}});
    cases.push_back({"Format1SilenceIsZero",
                     [] { return SndWriter::Format1Standard(SndRate(8000), Repeated(300, 0x80)); },
                     Expected{8000, 300, Samples(300, 0), {}}, {StandardLine(300, 8000)}});
    // The second argument is the fraction in units of 1/65536, so 0x8001 is just over a half and
    // 22050 becomes 22051. The next case uses 0x7FFF, just under a half, and stays at 22050.
    cases.push_back({"Format1RateJustAboveAHalfRoundsUp",
                     [] { return SndWriter::Format1Standard(SndRate(22050, 0x8001), Repeated(4, 0x80)); },
                     Expected{22051, 4, {}, {}}, {StandardLine(4, 22051)}});
    cases.push_back({"Format1RateJustBelowAHalfRoundsDown",
                     [] { return SndWriter::Format1Standard(SndRate(22050, 0x7FFF), Repeated(4, 0x80)); },
                     Expected{22050, 4, {}, {}}, {StandardLine(4, 22050)}});
    // Adding the rounding half gives 0x7FFF + 0x8000 = 0xFFFF, whose upper 16 bits are zero. A
    // zero rate yields no sound, and no log line either.
    cases.push_back({"Format1RateRoundingToZeroGivesNothing",
                     [] { return SndWriter::Format1Standard(SndRate(0, 0x7FFF), Repeated(4, 0x80)); }, std::nullopt,
                     {}});
    // 0xFFFF8000 plus the rounding half 0x8000 is 0x100000000, which is zero in 32 bits. The case
    // pins that wrap, so widening the sum would turn this refusal into a rate of 65536.
    cases.push_back({"Format1RateWrapsInThirtyTwoBits",
                     [] { return SndWriter::Format1Standard(SndRate(0xFFFF, 0x8000), Repeated(4, 0x80)); },
                     std::nullopt, {}});

    // Format 1, compressed header.
    cases.push_back({"Ima4EveryPacketGivesSixtyFourSamples",
                     [] { return Compressed(SndCompressedHeader{}, 3); }, Expected{22050, 192, {}, {}},
                     {Ima4Line(192, 22050)}});
    // An IMA4 resource without packets decodes to an empty sound, whereas a standard format-1
    // header without samples is refused.
    cases.push_back({"Ima4WithoutPackets", [] { return Compressed(SndCompressedHeader{}, 0); },
                     Expected{22050, 0, {}, {}}, {Ima4Line(0, 22050)}});
    // The signal is encoded twice, once for the input and once for the expected samples. Both runs
    // agree because TestSignal gives the same values each time.
    cases.push_back({"Ima4MatchesTheEncodersReconstruction",
                     [] { return SndWriter::Format1Compressed({}, kit::Ima4_Encode(TestSignal(128)).packets); },
                     Expected{22050, 128, kit::Ima4_Encode(TestSignal(128)).decoded, {}}, {Ima4Line(128, 22050)}});
    // The low four bits of a byte are decoded first. Step 7 with code 7 adds 0 + 7 + 3 + 1 = 11,
    // and the step index goes up by 8. Step 16 then adds 2 + 16 + 8 + 4 = 30, giving 41. Code 15
    // is the same move downwards: at step 157 it takes 293 from 240, giving -53. The first packet
    // ends at 1541 = 12 * 128 + 5, so the second starts from 4096 + 5 = 4101, and zero codes at
    // step 7 add nothing.
    cases.push_back({"Ima4HandDecodedPackets",
                     [] {
                         // Codes 7, 7, 7, 7, 15, 7 then zeros; the second packet's header holds 0x1000 and
                         // step index 0, and the running predictor's low seven bits (5) carry over.
                         Bytes packets = {0x00, 0x00, 0x77, 0x77, 0x7F};
                         // Fills the first packet up to 34 bytes, so that the next two bytes land
                         // exactly on the second packet's header.
                         packets.resize(34, 0);
                         packets.push_back(0x10);
                         packets.push_back(0x00);
                         packets.resize(68, 0);
                         return SndWriter::Format1Compressed({}, packets);
                     },
                     Expected{22050,
                              128,
                              {11, 41, 104, 240, -53, 578, 668, 750},
                              {{63, 1541}, {64, 4101}, {127, 4101}}},
                     {Ima4Line(128, 22050)}});
    // At index 88 the step is 32767, and a code 7 moves the predictor by 4095 + 32767 + 16383 +
    // 8191 = 61436. From -128 that passes the top and stops at 32767, where the second 7 leaves
    // it. The first 15 gives 32767 - 61436 = -28669, and the next one stops at -32768.
    cases.push_back({"Ima4ClampsThePredictorAndTheStepIndex",
                     [] {
                         // Header: predictor -128, step index 127 (read as 88); codes 7 then 15 run past both ends.
                         Bytes packet = {0xFF, 0xFF, 0x77};
                         packet.resize(34, 0xFF);
                         return SndWriter::Format1Compressed({}, packet);
                     },
                     Expected{22050, 64, {32767, 32767, -28669, -32768}, {{63, -32768}}}, {Ima4Line(64, 22050)}});
    // The same fraction that rounds up to 22051 with a standard header is dropped here, so the two
    // header kinds need separate rate handling.
    cases.push_back({"Ima4RateIsTruncatedNotRounded",
                     [] {
                         SndCompressedHeader header;
                         header.rate = SndRate(22050, 0x8001);
                         return Compressed(header, 1);
                     },
                     Expected{22050, 64, {}, {}}, {Ima4Line(64, 22050)}});
    // A rate just under 1 Hz truncates to zero and is refused without a log line. Rounding would
    // have made it 1.
    cases.push_back({"Ima4RateZeroGivesNothing",
                     [] {
                         SndCompressedHeader header;
                         header.rate = SndRate(0, 0xFFFF);
                         return Compressed(header, 1);
                     },
                     std::nullopt, {}});
    cases.push_back({"Ima4Stereo",
                     [] {
                         SndCompressedHeader header;
                         header.channels = 2;
                         return Compressed(header, 2);
                     },
                     std::nullopt, {kUnsupportedExtended}});
    // This case and the two after it change nothing but the format code, to show that the code
    // alone decides the refusal.
    cases.push_back({"Mac3", [] { return Compressed(WithFormat(game::FourCC('M', 'A', 'C', '3')), 2); }, std::nullopt,
                     {kUnsupportedExtended}});
    cases.push_back({"Mac6", [] { return Compressed(WithFormat(game::FourCC('M', 'A', 'C', '6')), 2); }, std::nullopt,
                     {kUnsupportedExtended}});
    cases.push_back({"Ulaw", [] { return Compressed(WithFormat(game::FourCC('u', 'l', 'a', 'w')), 2); }, std::nullopt,
                     {kUnsupportedExtended}});
    cases.push_back({"Ima4EightBitSampleSize",
                     [] {
                         SndCompressedHeader header;
                         header.sample_size = 8;
                         return Compressed(header, 1);
                     },
                     std::nullopt, {kUnsupportedExtended}});
    // One byte after a whole packet leaves 35 bytes of data, which is no multiple of 34. The
    // resource is then refused as a whole, and the complete first packet is not decoded.
    cases.push_back({"Ima4PartialPacket",
                     [] {
                         Bytes bytes = Compressed(SndCompressedHeader{}, 1);
                         bytes.push_back(0);
                         return bytes;
                     },
                     std::nullopt, {kUnsupportedExtended}});
    // The marker at offset 40 is the very last byte, so the rest of the compressed header lies
    // beyond the end. The decoder must refuse this before reading any of those fields.
    cases.push_back({"CompressedMarkerIn41Bytes",
                     [] { return kit::ByteWriter().U16BE(1).PadTo(40).U8(0xFE).Take(); }, std::nullopt,
                     {kUnsupportedExtended}});
    cases.push_back({"UnknownEncodingByte",
                     [] {
                         Bytes bytes = SndWriter::Format1Standard(SndRate(22050), Repeated(64, 0x80));
                         // Offset 40 holds the encoding byte of a format-1 resource. 0xFE there
                         // selects the compressed header, while 0xFF is neither that nor the
                         // standard value.
                         bytes[40] = 0xFF;
                         return bytes;
                     },
                     std::nullopt, {kUnsupportedExtended}});

    // Format 2.
    cases.push_back({"Format2BufferCommand",
                     [] {
                         // The command's last field is the offset of the sound header within the
                         // resource. Six leading bytes and one eight-byte command put the header
                         // at 14, and its 22 bytes put the samples at 36.
                         const SndCommand commands[] = {{0x8051, 0, SndWriter::Format2BodyOffset(1)}};
                         const Bytes data = {0x80, 0x90};
                         return SndWriter::Format2(commands, SndWriter::StandardHeader(SndRate(8000), data));
                     },
                     Expected{8000, 2, {0, 0x1010}, {}}, {Format2Line(2, 14 + 22)}});
    cases.push_back({"Format2SoundCommandAfterOtherCommands",
                     [] {
                         // The first command carries an impossible offset, which must be ignored
                         // because it is not a sound or buffer command. The offset comes from
                         // 0x8050, which works like 0x8051. The rate 11127.5 rounds up to 11128,
                         // and 0x70 minus 0x80 is 0xF0, repeated as 0xF0F0.
                         const SndCommand commands[] = {{0x0003, 0, 0xFFFFFFFF},
                                                        {0x8050, 0, SndWriter::Format2BodyOffset(2)}};
                         const Bytes data = {0x70};
                         return SndWriter::Format2(commands, SndWriter::StandardHeader(SndRate(11127, 0x8000), data));
                     },
                     Expected{11128, 1, {static_cast<std::int16_t>(0xF0F0)}, {}}, {Format2Line(1, 22 + 22)}});
    cases.push_back({"Format2WithoutABufferCommandReadsItsHeaderAtZero",
                     [] {
                         // The header then overlaps the command: its rate is parameter 1 and the top of parameter 2.
                         const SndCommand commands[] = {{0x0001, 11025, 0x00000000}};
                         // The body starts at resource offset 14, so its seventh byte, a zero,
                         // serves as the encoding byte at offset 20, and its ninth is the first
                         // sample at offset 22. The resource is 34 bytes long, which leaves 34 -
                         // 22 = 12 samples.
                         Bytes body = {0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xC0};
                         body.resize(20, 0x80);
                         return SndWriter::Format2(commands, body);
                     },
                     Expected{11025, 12, {0, 0x4040, 0}, {}}, {Format2Line(12, 22)}});
    // 65535 commands of eight bytes would need far more than the 40 bytes present. This refusal
    // logs nothing.
    cases.push_back({"Format2CommandCountPastTheEnd",
                     [] { return kit::ByteWriter().U16BE(2).U16BE(0).U16BE(0xFFFF).PadTo(40).Take(); },
                     std::nullopt, {}});
    // Adding the encoding byte's position, 20, to this offset in 32 bits would wrap round to 4,
    // which is inside the resource. The case holds the decoder to a bounds check that does not
    // wrap.
    cases.push_back({"Format2HeaderOffsetPastTheEnd",
                     [] {
                         const SndCommand commands[] = {{0x8051, 0, 0xFFFFFFF0}};
                         const Bytes header = SndWriter::StandardHeader(SndRate(8000), Repeated(8, 0x80));
                         return SndWriter::Format2(commands, header);
                     },
                     std::nullopt, {kUnsupportedSubFormat}});
    cases.push_back({"Format2CompressedHeader",
                     [] {
                         const SndCommand commands[] = {{0x8051, 0, SndWriter::Format2BodyOffset(1)}};
                         Bytes body = SndWriter::StandardHeader(SndRate(8000), Repeated(8, 0x80));
                         // The encoding byte is 20 bytes into the sound header. The compressed
                         // marker is accepted in format 1 but refused here, with the sub-format
                         // message.
                         body[20] = 0xFE;
                         return SndWriter::Format2(commands, body);
                     },
                     std::nullopt, {kUnsupportedSubFormat}});
    // The samples would start at 14 + 22 = 36, exactly the size of the resource. That counts as an
    // empty sound, not as a refusal.
    cases.push_back({"Format2DataStartAtTheEnd",
                     [] {
                         const SndCommand commands[] = {{0x8051, 0, SndWriter::Format2BodyOffset(1)}};
                         return SndWriter::Format2(commands, SndWriter::StandardHeader(SndRate(8000), {}));
                     },
                     Expected{8000, 0, {}, {}}, {Format2Line(0, 36)}});
    cases.push_back({"Format2DataStartPastTheEnd",
                     [] {
                         const SndCommand commands[] = {{0x8051, 0, SndWriter::Format2BodyOffset(1)}};
                         Bytes body = SndWriter::StandardHeader(SndRate(8000), {});
                         // The resource is now 14 + 21 = 35 bytes, one less than the sample offset
                         // of 36. The count must stop at zero, since an unsigned 35 - 36 would
                         // become a huge number.
                         body.resize(21);  // ends right after the encoding byte
                         return SndWriter::Format2(commands, body);
                     },
                     Expected{8000, 0, {}, {}}, {Format2Line(0, 36)}});
    cases.push_back({"Format2RateZeroGivesNothing",
                     [] {
                         const SndCommand commands[] = {{0x8051, 0, SndWriter::Format2BodyOffset(1)}};
                         return SndWriter::Format2(commands, SndWriter::StandardHeader(SndRate(0), Repeated(8, 0x80)));
                     },
                     std::nullopt, {}});

    // Anything else.
    cases.push_back({"ShorterThan34Bytes", [] { return kit::ByteWriter().U16BE(1).PadTo(33).Take(); }, std::nullopt,
                     {}});
    // The resource is long enough to pass the 34-byte minimum, so the version number is what
    // causes this refusal and its message.
    cases.push_back({"Format3", [] { return kit::ByteWriter().U16BE(3).PadTo(64).Take(); }, std::nullopt,
                     {kUnsupportedVersion}});
    return cases;
}

class SndDecodeTest : public ::testing::TestWithParam<SndCase> {};

TEST_P(SndDecodeTest, DecodesOrRefusesWithItsLine) {
    const SndCase& c = GetParam();
    // The input is built before the capture starts, so only lines logged from the decoding call
    // onwards are compared.
    const Bytes bytes = c.build();
    testkit::LogCapture capture;
    const auto sound = game::Snd_Decode(bytes);
    EXPECT_EQ(capture.Lines(), c.lines);

    if (!c.sound) {
        EXPECT_FALSE(sound.has_value());
        return;
    }
    ASSERT_TRUE(sound.has_value());
    const Expected& e = *c.sound;
    EXPECT_EQ(sound->sample_rate, e.rate);
    EXPECT_EQ(sound->channels, 1u);
    ASSERT_EQ(sound->samples.size(), e.count);
    // A vector that grows by repeated appending usually ends with spare capacity, so equality here
    // shows that the size was known before the samples were written.
    EXPECT_EQ(sound->samples.capacity(), sound->samples.size()) << "the output is reserved to its final size";
    // Keeps the iterator range in the next check inside the output when a case lists more leading
    // samples than it counts.
    ASSERT_LE(e.first.size(), e.count);
    EXPECT_EQ(Samples(sound->samples.begin(), sound->samples.begin() + static_cast<std::ptrdiff_t>(e.first.size())),
              e.first);
    for (const auto& [index, value] : e.at) {
        EXPECT_EQ(sound->samples.at(index), value) << "sample " << index;
    }
}

// GoogleTest needs the names to be unique and made of letters and digits, because they become part
// of the test names. A new case must follow that.
INSTANTIATE_TEST_SUITE_P(Resources, SndDecodeTest, ::testing::ValuesIn(SndCases()),
                         [](const ::testing::TestParamInfo<SndCase>& info) { return info.param.name; });

// Checks the test kit's encoder on its own, since its reconstruction serves as the expected output
// in other tests. 4096 samples at 64 to a packet give the 64 packets of 34 bytes.
TEST(Ima4EncoderTest, FollowsTheSignalClosely) {
    const Samples signal = TestSignal(4096);
    const kit::Ima4Stream stream = kit::Ima4_Encode(signal);
    ASSERT_EQ(stream.packets.size(), 64u * 34);
    ASSERT_EQ(stream.decoded.size(), signal.size());
    double signal_power = 0;
    double error_power = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal_power += double(signal[i]) * signal[i];
        // The difference is taken as int and can reach 65535, whose square does not fit in 32
        // bits, hence the conversion to double before multiplying. A power ratio of 100
        // corresponds to the 20 dB limit below.
        error_power += double(signal[i] - stream.decoded[i]) * (signal[i] - stream.decoded[i]);
    }
    // ADPCM at four bits per sample keeps well over 20 dB on a smooth signal.
    EXPECT_GT(10 * std::log10(signal_power / error_power), 20.0);
}

// The independent codec: ffmpeg's encoder and decoder for IMA4 in AIFF-C files.

Bytes PcmBytes(const Samples& samples) {
    kit::ByteWriter w;
    for (const std::int16_t s : samples) w.U16LE(static_cast<std::uint16_t>(s));
    return w.Take();
}

Samples PcmSamples(const Bytes& bytes) {
    Samples samples;
    // Two bytes, low one first, make a sample, so 0x34 0x12 becomes 0x1234. An odd byte at the end
    // is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return samples;
}

// The sound data of an AIFF-C file: the SSND chunk after its offset and block size.
Bytes AiffSoundData(const Bytes& file) {
    const game::ByteSpan bytes(file);
    // The first chunk follows the 12 bytes of "FORM", the size and the form type. A chunk needs
    // eight bytes for its id and size, so the walk stops when fewer remain.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t id = game::Bytes_ReadBe32(bytes, at);
        const std::uint32_t size = game::Bytes_ReadBe32(bytes, at + 4);
        if (id == game::FourCC('S', 'S', 'N', 'D') && size >= 8 && game::Bytes_Fits(bytes, at + 8, size)) {
            // The offset field says how many bytes to skip before the sound data. The data begins
            // at the chunk start plus 8 for the chunk header, 8 for the offset and block size, and
            // this offset.
            const std::uint32_t offset = game::Bytes_ReadBe32(bytes, at + 8);
            return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 16 + offset),
                         file.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        }
        // Chunks start at even positions, so an odd size is followed by a padding byte that the
        // size does not count. A chunk of 5 bytes therefore moves the walk on by 14.
        at += 8 + size + (size & 1);
    }
    // An empty result stands for a missing sound chunk, which the caller rules out with an
    // assertion before using the packets.
    return {};
}

// An AIFF-C file holding IMA4 packets, for the independent decoder.
Bytes AiffIma4File(const Bytes& packets, std::uint32_t rate) {
    kit::ByteWriter comm;
    comm.U16BE(1).U32BE(static_cast<std::uint32_t>(packets.size() / 34 * 64)).U16BE(16);
    // The rate as an 80-bit extended float: exponent and a mantissa with an explicit leading one.
    int exponent = 31;
    while ((rate >> exponent) == 0) --exponent;
    // The loop above looks for the highest set bit, so the rate must not be zero. For 22050 that
    // is bit 14, which gives the exponent 16397, and shifting by 49 moves that bit to the top of
    // the mantissa.
    comm.U16BE(static_cast<std::uint16_t>(16383 + exponent)).U64BE(std::uint64_t{rate} << (63 - exponent));
    comm.Text("ima4").PString("IMA 4:1").Align(2);
    kit::ByteWriter body;
    body.Text("AIFC").Text("FVER").U32BE(4).U32BE(0xA2805140);
    body.Text("COMM").U32BE(static_cast<std::uint32_t>(comm.Size())).Bytes(comm.Data());
    // The chunk size includes the eight bytes of offset and block size, both zero here. 25 packets
    // make 850 bytes of data and a size of 858.
    body.Text("SSND").U32BE(static_cast<std::uint32_t>(packets.size() + 8)).U32BE(0).U32BE(0).Bytes(packets);
    // The body is finished first because its length, including the "AIFC" type, must be written
    // ahead of it.
    kit::ByteWriter file;
    file.Text("FORM").U32BE(static_cast<std::uint32_t>(body.Size())).Bytes(body.Data());
    return file.Take();
}

class Ima4CrossCheckTest : public ::testing::Test {
protected:
    // RunFfmpeg dereferences the optional path without a check, so a missing program has to be
    // dealt with here, before a test body runs.
    void SetUp() override {
        ffmpeg_ = testkit::FindProgram("ffmpeg");
        KT_REQUIRE_TOOL(ffmpeg_.has_value(), "ffmpeg", "ffmpeg");
    }

    void RunFfmpeg(std::vector<std::string> arguments) {
        testkit::ChildOptions options;
        // With -nostdin the child does not wait for console input, and -y lets it overwrite an
        // existing file without asking.
        options.arguments = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        const auto result = testkit::RunChild(*ffmpeg_, options);
        // A fatal assertion needs a function returning void, and it leaves only this helper. The
        // child's error output is added to the failure message.
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    }

    // The output is raw 16-bit little-endian PCM, with no header to skip, which is the layout
    // PcmSamples reads.
    Samples FfmpegDecode(const std::filesystem::path& aiff) {
        const auto out = dir_ / "decoded.raw";
        RunFfmpeg({"-i", aiff.string(), "-f", "s16le", "-c:a", "pcm_s16le", out.string()});
        return PcmSamples(testkit::ReadFileBytes(out));
    }

    std::optional<std::filesystem::path> ffmpeg_;
    testkit::TempDir dir_;
};

TEST_F(Ima4CrossCheckTest, PacketsOfTheIndependentEncoderDecodeToItsOwnSamples) {
    // 64 * 40 + 17 = 2577 samples do not fill a whole number of packets, so the encoder also has
    // to deal with an incomplete last block.
    testkit::WriteFile(dir_ / "signal.raw", PcmBytes(TestSignal(64 * 40 + 17)));
    const auto aiff = dir_ / "encoded.aiff";
    RunFfmpeg({"-f", "s16le", "-ar", "22050", "-ac", "1", "-i", (dir_ / "signal.raw").string(), "-c:a",
               "adpcm_ima_qt", "-f", "aiff", aiff.string()});
    const Bytes packets = AiffSoundData(testkit::ReadFileBytes(aiff));
    ASSERT_FALSE(packets.empty());
    ASSERT_EQ(packets.size() % 34, 0u);
    // Both decoders work on the same packets, ffmpeg from the AIFF-C file and the game's decoder
    // from a snd resource wrapped around them. The samples must match exactly, with no tolerance.
    const Samples reference = FfmpegDecode(aiff);

    const auto sound = game::Snd_Decode(SndWriter::Format1Compressed({}, packets));
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->samples.size(), packets.size() / 34 * 64);
    EXPECT_EQ(sound->samples, reference);
}

// The reverse direction: our packets go to ffmpeg inside a hand-built AIFF-C file. Its output is
// compared with the game's decoder and with the encoder's own reconstruction, so an error shared
// by those two would still show up.
TEST_F(Ima4CrossCheckTest, PacketsOfOurEncoderDecodeAlikeInBothDecoders) {
    const kit::Ima4Stream stream = kit::Ima4_Encode(TestSignal(64 * 25));
    const auto aiff = dir_ / "ours.aiff";
    testkit::WriteFile(aiff, AiffIma4File(stream.packets, 22050));
    const Samples reference = FfmpegDecode(aiff);

    const auto sound = game::Snd_Decode(SndWriter::Format1Compressed({}, stream.packets));
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->samples, reference);
    EXPECT_EQ(stream.decoded, reference);
}

}  // namespace
