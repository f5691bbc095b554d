// Reads decoded pictures and expected log lines in tests: one pixel at a time, and the printed
// form of a log line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/decoded_image.hpp"
#include "core/log.hpp"

namespace testkit {

using Rgba = std::array<std::uint8_t, 4>;

// The pixel at (x, y); a coordinate outside the image fails the current test and gives {1, 2, 3, 4}.
Rgba PixelAt(const game::DecodedImage& image, std::int32_t x, std::int32_t y);

// The line as LogCapture::Lines prints it, e.g. "[WARN] cicn: truncated palette".
std::string LogLine(game::LogLevel level, std::string_view text);

}  // namespace testkit
