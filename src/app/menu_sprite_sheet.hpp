// The frames of one main-menu sprite: the decoded pixels, kept for hit tests and composing, and
// one texture per frame for drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl_texture.hpp"

namespace game {

struct MenuSpriteSheet {
    std::int32_t frame_width = 0;
    std::int32_t frame_height = 0;
    std::vector<std::vector<std::uint8_t>> frames;        // RGBA, frame_width × frame_height × 4 each
    std::vector<std::unique_ptr<SdlTexture>> textures;  // one per frame, in frame order
};

}  // namespace game
