// Pixel and log-line helpers for picture tests.
#include "support/image_probe.hpp"

#include <gtest/gtest.h>

namespace testkit {

// Gives picture tests one pixel as four bytes, checked against the image's bounds, and builds the
// log line they expect in the form that LogCapture prints.
Rgba PixelAt(const game::DecodedImage& image, std::int32_t x, std::int32_t y) {
    // The buffer must hold exactly four bytes per pixel, or the offset below could miss it.
    const bool inside = x >= 0 && y >= 0 && x < image.width && y < image.height &&
                        image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    EXPECT_TRUE(inside) << "pixel (" << x << ", " << y << ") of a " << image.width << "x" << image.height << " image";
    if (!inside) return {1, 2, 3, 4};
    // In an image 10 wide, (3, 2) starts at (2 x 10 + 3) x 4 = 92.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

std::string LogLine(game::LogLevel level, std::string_view text) {
    return "[" + std::string(game::Log_LevelName(level)) + "] " + std::string(text);
}

}  // namespace testkit
