// Output formats of tesk-data that common tools read: PAM images and WAV sounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "core/decoded_sound.hpp"

namespace tesk_data {

// A netpbm PAM file: RGBA samples of 8 bits, rows from the top. False when the file cannot be written.
bool WritePam(const std::filesystem::path& path, std::int32_t width, std::int32_t height,
              std::span<const std::uint8_t> rgba);

// A RIFF WAVE file: 16-bit little-endian PCM with the sound's channel count and sample rate.
bool WriteWav(const std::filesystem::path& path, const game::DecodedSound& sound);

}  // namespace tesk_data
