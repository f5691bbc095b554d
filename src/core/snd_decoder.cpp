// 'snd ' resources: the format-1 fixed header at 20 (standard or IMA4 compressed) and format-2
// command lists pointing at a standard header. Every field is read through the bounds-checked reader.
#include "core/snd_decoder.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/log.hpp"

namespace game {

namespace {

constexpr std::size_t kMinimumSize = 34;

// Fields of a sound header, from its start.
constexpr std::size_t kHeaderRate = 8;       // 16.16 fixed point
constexpr std::size_t kHeaderEncoding = 20;
constexpr std::size_t kHeaderSamples = 22;   // 8-bit samples of the standard form

// Format 1: the sound header sits at 20, behind one data type and one command.
constexpr std::size_t kFormat1Header = 20;
constexpr std::size_t kFormat1RateOffset = kFormat1Header + kHeaderRate;
constexpr std::size_t kFormat1EncodingOffset = kFormat1Header + kHeaderEncoding;
constexpr std::size_t kFormat1SamplesOffset = kFormat1Header + kHeaderSamples;

// Fields of the compressed header that the IMA4 branch checks.
constexpr std::size_t kCompressedChannelsOffset = 24;
constexpr std::size_t kCompressedFormatOffset = 60;
constexpr std::size_t kCompressedSampleSizeOffset = 82;
constexpr std::size_t kCompressedDataOffset = 84;

constexpr std::uint8_t kEncodingStandard = 0x00;
constexpr std::uint8_t kEncodingCompressed = 0xFE;
constexpr std::uint32_t kCompressionIma4 = FourCC('i', 'm', 'a', '4');

// Format 2: a command count at 4 and 8-byte commands from 6.
constexpr std::size_t kFormat2CommandCountOffset = 4;
constexpr std::size_t kFormat2CommandsOffset = 6;
constexpr std::size_t kCommandSize = 8;
constexpr std::uint16_t kSoundCommand = 0x8050;
constexpr std::uint16_t kBufferCommand = 0x8051;

constexpr std::size_t kIma4PacketSize = 34;
constexpr std::size_t kIma4SamplesPerPacket = 64;

constexpr std::array<std::int32_t, 89> kImaStepTable = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr std::array<std::int32_t, 16> kImaIndexChange = {-1, -1, -1, -1, 2, 4, 6, 8,
                                                          -1, -1, -1, -1, 2, 4, 6, 8};

// A 16.16 rate rounded to the nearest hertz; the sum wraps in 32 bits like the rest of the field.
std::uint32_t RoundedRate(ByteSpan bytes, std::uint64_t offset) {
    return static_cast<std::uint32_t>(Bytes_ReadBe32(bytes, offset) + 0x8000u) >> 16;
}

// 8-bit samples are offset binary (0x80 is silence); the signed byte is repeated in both halves so
// that full scale maps to full scale.
std::vector<std::int16_t> DecodeOffsetBinary(ByteSpan bytes, std::size_t start) {
    std::vector<std::int16_t> samples;
    if (start >= bytes.size()) return samples;
    samples.reserve(bytes.size() - start);
    for (std::size_t i = start; i < bytes.size(); ++i) {
        const std::uint16_t s = static_cast<std::uint8_t>(bytes[i] + 0x80);
        samples.push_back(static_cast<std::int16_t>(s * 256 + s));
    }
    return samples;
}

std::vector<std::int16_t> DecodeIma4(ByteSpan bytes, std::size_t start) {
    const std::size_t packets = (bytes.size() - start) / kIma4PacketSize;
    std::vector<std::int16_t> samples;
    samples.reserve(packets * kIma4SamplesPerPacket);
    std::int32_t predictor = 0;
    for (std::size_t p = 0; p < packets; ++p) {
        const std::size_t packet = start + p * kIma4PacketSize;
        const std::uint16_t header = Bytes_ReadBe16(bytes, packet);
        // The header holds only the top nine bits of the predictor; the low seven carry on from the
        // previous packet.
        predictor = static_cast<std::int16_t>((header & 0xFF80u) | (static_cast<std::uint16_t>(predictor) & 0x7Fu));
        std::int32_t index = std::min<std::int32_t>(header & 0x7F, 88);
        for (std::size_t b = 0; b < kIma4PacketSize - 2; ++b) {
            const std::uint8_t data = Bytes_ReadU8(bytes, packet + 2 + b);
            // The low nibble holds the earlier sample.
            for (const int code : {data & 0x0F, data >> 4}) {
                const std::int32_t step = kImaStepTable[static_cast<std::size_t>(index)];
                std::int32_t diff = step >> 3;
                if (code & 1) diff += step >> 2;
                if (code & 2) diff += step >> 1;
                if (code & 4) diff += step;
                if (code & 8) diff = -diff;
                predictor = std::clamp(predictor + diff, -32768, 32767);
                index = std::clamp(index + kImaIndexChange[static_cast<std::size_t>(code)], 0, 88);
                samples.push_back(static_cast<std::int16_t>(predictor));
            }
        }
    }
    return samples;
}

std::optional<DecodedSound> MakeSound(std::uint32_t rate, std::vector<std::int16_t> samples) {
    DecodedSound sound;
    sound.sample_rate = rate;
    sound.channels = 1;
    sound.samples = std::move(samples);
    return sound;
}

std::optional<DecodedSound> DecodeFormat1(ByteSpan bytes) {
    const std::size_t size = bytes.size();
    // Too short to hold the encoding byte counts as a standard header.
    if (size <= kFormat1EncodingOffset || Bytes_ReadU8(bytes, kFormat1EncodingOffset) == kEncodingStandard) {
        if (size <= kFormat1SamplesOffset) {
            Log_Todo("format-1 'NONE' snd resource has no sample data");
            return std::nullopt;
        }
        const std::uint32_t rate = RoundedRate(bytes, kFormat1RateOffset);
        if (rate == 0) return std::nullopt;
        auto samples = DecodeOffsetBinary(bytes, kFormat1SamplesOffset);
        Log_Write(kLogDebug, fmt::format("decoded format-1 'NONE' 8-bit snd  with {} samples at {} Hz",
                                         samples.size(), rate));
        return MakeSound(rate, std::move(samples));
    }

    if (Bytes_ReadU8(bytes, kFormat1EncodingOffset) == kEncodingCompressed && size >= kCompressedDataOffset &&
        Bytes_ReadBe32(bytes, kCompressedChannelsOffset) == 1 &&
        Bytes_ReadBe32(bytes, kCompressedFormatOffset) == kCompressionIma4 &&
        Bytes_ReadBe16(bytes, kCompressedSampleSizeOffset) == 16 &&
        (size - kCompressedDataOffset) % kIma4PacketSize == 0) {
        // Only the integer part of the rate: a compressed sound's rate is not rounded.
        const std::uint32_t rate = Bytes_ReadBe16(bytes, kFormat1RateOffset);
        if (rate == 0) return std::nullopt;
        auto samples = DecodeIma4(bytes, kCompressedDataOffset);
        Log_Write(kLogDebug,
                  fmt::format("decoded Apple IMA4 snd with {} samples at {} Hz", samples.size(), rate));
        return MakeSound(rate, std::move(samples));
    }

    Log_Todo("unsupported extended snd resource layout");
    return std::nullopt;
}

std::optional<DecodedSound> DecodeFormat2(ByteSpan bytes) {
    // The header offset is a u32 from the data: every offset derived from it is 64-bit.
    std::uint64_t header = 0;
    const std::uint16_t command_count = Bytes_ReadBe16(bytes, kFormat2CommandCountOffset);
    for (std::uint32_t i = 0; i < command_count; ++i) {
        const std::uint64_t command = kFormat2CommandsOffset + std::uint64_t{i} * kCommandSize;
        if (!Bytes_Fits(bytes, command, kCommandSize)) break;
        const std::uint16_t number = Bytes_ReadBe16(bytes, command);
        if (number == kBufferCommand || number == kSoundCommand) {
            header = Bytes_ReadBe32(bytes, command + 4);
            break;
        }
    }

    const std::uint64_t encoding = header + kHeaderEncoding;
    if (encoding >= bytes.size() || Bytes_ReadU8(bytes, encoding) != kEncodingStandard) {
        Log_Todo("snd  sub-formats other than 'NONE' 8-bit are not decoded yet");
        return std::nullopt;
    }
    // The rate field ends before the encoding byte, so it lies inside the resource too.
    const std::uint32_t rate = RoundedRate(bytes, header + kHeaderRate);
    if (rate == 0) return std::nullopt;

    const std::uint64_t data = header + kHeaderSamples;
    auto samples = DecodeOffsetBinary(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(data, bytes.size())));
    Log_Write(kLogDebug, fmt::format("decoded 'NONE' 8-bit snd  with {} samples from offset {}", samples.size(), data));
    return MakeSound(rate, std::move(samples));
}

}  // namespace

std::optional<DecodedSound> Snd_Decode(ByteSpan bytes) {
    if (bytes.size() < kMinimumSize) return std::nullopt;
    switch (Bytes_ReadBe16(bytes, 0)) {
        case 1:
            return DecodeFormat1(bytes);
        case 2:
            return DecodeFormat2(bytes);
        default:
            Log_Todo("unsupported snd resource container version");
            return std::nullopt;
    }
}

}  // namespace game
