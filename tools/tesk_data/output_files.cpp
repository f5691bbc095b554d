// PAM and WAV writers for tesk-data.
#include "tesk_data/output_files.hpp"

#include <fstream>
#include <string>

#include <fmt/format.h>

#include "kit/byte_writer.hpp"

namespace tesk_data {

namespace {

// Writes images and sounds as files, replacing what was there. The two public functions prepare a
// header and hand it to WriteAll, which writes a head and then a body. For an image the body is
// the caller's pixels, unchanged; for a sound the samples are already in the head and the body is
// empty.
bool WriteAll(const std::filesystem::path& path, std::span<const std::uint8_t> head,
              std::span<const std::uint8_t> body) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

bool WritePam(const std::filesystem::path& path, std::int32_t width, std::int32_t height,
              std::span<const std::uint8_t> rgba) {
    const std::string header =
        fmt::format("P7\nWIDTH {}\nHEIGHT {}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", width, height);
    return WriteAll(path, std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()), rgba);
}

bool WriteWav(const std::filesystem::path& path, const game::DecodedSound& sound) {
    const std::uint32_t channels = sound.channels;
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    kit::ByteWriter w;
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of headers less 8 is 36, so 100
    // samples give 200 data bytes and a size of 236.
    w.Text("RIFF").U32LE(36 + data_bytes).Text("WAVE");
    w.Text("fmt ").U32LE(16).U16LE(1).U16LE(static_cast<std::uint16_t>(channels)).U32LE(sound.sample_rate);
    // Bytes per second, bytes per frame and bits per sample: stereo at 22050 Hz gives 88200, 4 and
    // 16.
    w.U32LE(sound.sample_rate * channels * 2).U16LE(static_cast<std::uint16_t>(channels * 2)).U16LE(16);
    w.Text("data").U32LE(data_bytes);
    for (const std::int16_t sample : sound.samples) {
        w.U16LE(static_cast<std::uint16_t>(sample));
    }
    return WriteAll(path, w.Data(), {});
}

}  // namespace tesk_data
