// Pixel collision masks of sprite frames, built from the same 'rlëD' data the sprites are drawn
// from, and the collision tests of the flight simulation: pixel-exact, or by circles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/rled_decoder.hpp"

namespace game {

// One frame's opaque pixels: bits[y × width + x] is 1 where the frame's alpha is not 0. A mask may
// be empty (0 × 0, no bits): the frame's data was too short.
struct SpriteMask {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bits;
};

// What an object collides with: a mask owned by a SpriteMaskStore (may be null), the frame it was
// taken for, and the half sizes by which it is centred on the object's position.
struct SpriteMaskPlacement {
    const SpriteMask* mask = nullptr;
    std::int32_t frame = 0;
    float half_width = 0.0f;
    float half_height = 0.0f;

    bool operator==(const SpriteMaskPlacement&) const = default;
};

using SpriteMaskList = std::vector<SpriteMask>;

// The masks of every frame of the sprites asked for, by spïn id and by rlëD id, built on first use
// and kept for the store's life: returned pointers stay valid until the store goes. A sprite whose
// masks cannot be built is remembered as an empty list and never looked up again. Its user holds it
// through a shared pointer. Memory grows with the highest id asked for (one entry per id).
class SpriteMaskStore {
public:
    // The mask of frame n (clamped to the sheet's frames), or null when the sprite has none.
    const SpriteMask* RledFrameMask(std::uint16_t rled_id, std::int32_t frame);
    const SpriteMask* SpinFrameMask(std::uint16_t spin_id, std::int32_t frame);
    // How many frame masks the spïn has; 0 when none could be built.
    std::int32_t SpinFrameCount(std::uint16_t spin_id);

    // The cache entry of the id, built on first use (an empty list for a failure). The reference
    // is good until the next call that may grow the cache; the masks themselves never move.
    const SpriteMaskList& FindOrLoadRledMasks(std::uint16_t rled_id);
    const SpriteMaskList& FindOrLoadSpinMasks(std::uint16_t spin_id);

    // Builds the masks straight from the resource database; nothing on any failure. No log lines:
    // the sprite loaders report the same failures when the sprite is drawn.
    static std::optional<SpriteMaskList> LoadRledMasks(std::uint16_t rled_id);
    // Follows the descriptor to its sheet; the sheet's frame size must equal the descriptor's.
    static std::optional<SpriteMaskList> LoadSpinMasks(std::uint16_t spin_id);

private:
    std::vector<std::optional<SpriteMaskList>> spin_masks_;
    std::vector<std::optional<SpriteMaskList>> rled_masks_;
};

// Replaces `masks` by one mask per decoded frame, in order. False (and an empty list) when the
// frame size is below 1; a frame with fewer than width × height × 4 bytes gets an empty mask.
bool SpriteMask_BuildFromFrames(const DecodedRled& decoded, SpriteMaskList& masks);

// Whether two objects centred at (ax, ay) and (bx, by) touch. With use_pixel_masks and a usable
// mask on both sides, their masks must share a set pixel; otherwise their circles must meet
// (negative radii count as 0, the distance rounded to whole pixels, halves away from zero).
bool SpriteMask_TestCollision(const SpriteMaskPlacement& a, float ax, float ay, std::int32_t a_radius,
                              const SpriteMaskPlacement& b, float bx, float by, std::int32_t b_radius,
                              bool use_pixel_masks);

// Whether two masks, each centred by its half sizes at its position (top-left corner rounded to a
// whole pixel, halves away from zero), share a set pixel. False for an empty or short mask.
bool SpriteMask_TestOverlap(const SpriteMask& a, float ax, float ay, float a_half_width, float a_half_height,
                            const SpriteMask& b, float bx, float by, float b_half_width, float b_half_height);

}  // namespace game
