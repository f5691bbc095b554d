// The one internal picture form every image decoder produces: RGBA bytes, rows from the top.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // width x height x 4 bytes: rows top to bottom, pixels left to right, each pixel R, G, B, A.
    std::vector<std::uint8_t> pixels;
};

}  // namespace game
