// Collision masks: building them from decoded sheets, caching them per sprite, and the two tests.
#include "core/sprite_mask.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"

namespace game {

namespace {

using MaskCache = std::vector<std::optional<SpriteMaskList>>;

// Both stores share this lookup. The vector is indexed by the resource id itself, and the optional
// in an entry tells an id not yet tried (no value) from one already tried (a list, perhaps empty).
template <typename Loader>
const SpriteMaskList& FindOrLoad(MaskCache& cache, std::uint16_t id, Loader load) {
    if (cache.size() < static_cast<std::size_t>(id) + 1) {
        // Asking first for id 200 makes 201 entries, 200 of them without a value. Growing moves
        // the lists but hands over their heap buffers, so a reference to a list goes stale while a
        // pointer to a mask stays good.
        cache.resize(static_cast<std::size_t>(id) + 1);
    }
    // Taken after the resize, which may have moved the entry. The loaders are static members and
    // cannot grow the cache while this reference is in use.
    std::optional<SpriteMaskList>& entry = cache[id];
    if (!entry) {
        // A failure is stored as an empty list, so the resource is not looked up again.
        entry = load(id).value_or(SpriteMaskList{});
    }
    return *entry;
}

// The pointer leads into the list's own heap buffer, so it outlives the reference through which
// the list was passed.
const SpriteMask* FrameOf(const SpriteMaskList& masks, std::int32_t frame) {
    if (masks.empty()) {
        return nullptr;
    }
    // The empty case has returned above, so last is at least 0 and the clamp bounds are in order.
    // With 36 masks, frame 40 gives mask 35 and frame -1 gives mask 0.
    const std::int64_t last = static_cast<std::int64_t>(masks.size()) - 1;
    return &masks[static_cast<std::size_t>(std::clamp<std::int64_t>(frame, 0, last))];
}

// The common tail of both loaders. A missing expected_size skips the size comparison; every
// failure comes back as nothing, which FindOrLoad then stores as an empty list.
std::optional<SpriteMaskList> MasksFromSheet(ByteSpan bytes, const std::optional<SpinSpec>& expected_size) {
    const std::optional<DecodedRled> decoded = Rled_Decode(bytes);
    if (!decoded) {
        return std::nullopt;
    }
    if (expected_size && (decoded->width != expected_size->frame_width || decoded->height != expected_size->frame_height)) {
        return std::nullopt;
    }
    SpriteMaskList masks;
    if (!SpriteMask_BuildFromFrames(*decoded, masks)) {
        return std::nullopt;
    }
    return masks;
}

// Dividing avoids a width × height product that could overflow, and the width test before it rules
// out division by zero. A 32 × 32 mask with 1024 bits passes (1024 / 32 = 32); with 1023 bits it
// fails (31).
bool MaskUsable(const SpriteMask& mask) {
    return mask.width > 0 && mask.height > 0 &&
           mask.bits.size() / static_cast<std::size_t>(mask.width) >= static_cast<std::size_t>(mask.height);
}

// Positions beyond this are far outside any system; clamping keeps the corner arithmetic in 64 bits.
constexpr float kMaxCoordinate = 1.0e15f;

// x rounded to the nearest integer, halves away from zero; nothing for NaN.
std::optional<std::int64_t> RoundedCoordinate(float x) {
    // NaN passes through std::clamp unchanged, and converting it to an integer is undefined, so it
    // has to leave here. Infinities go on and become the clamp limits.
    if (std::isnan(x)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::round(std::clamp(x, -kMaxCoordinate, kMaxCoordinate)));
}

}  // namespace

const SpriteMaskList& SpriteMaskStore::FindOrLoadRledMasks(std::uint16_t rled_id) {
    // The two caches are separate, so a sheet reached both by its rlëD id and through a spïn is
    // built once in each.
    return FindOrLoad(rled_masks_, rled_id, &SpriteMaskStore::LoadRledMasks);
}

const SpriteMaskList& SpriteMaskStore::FindOrLoadSpinMasks(std::uint16_t spin_id) {
    return FindOrLoad(spin_masks_, spin_id, &SpriteMaskStore::LoadSpinMasks);
}

const SpriteMask* SpriteMaskStore::RledFrameMask(std::uint16_t rled_id, std::int32_t frame) {
    return FrameOf(FindOrLoadRledMasks(rled_id), frame);
}

const SpriteMask* SpriteMaskStore::SpinFrameMask(std::uint16_t spin_id, std::int32_t frame) {
    return FrameOf(FindOrLoadSpinMasks(spin_id), frame);
}

// Loads the sprite on first use like the other lookups. A frame whose data was too short still
// counts, since it keeps its place in the list with an empty mask.
std::int32_t SpriteMaskStore::SpinFrameCount(std::uint16_t spin_id) {
    // Sheets hold at most 65,535 frames.
    return static_cast<std::int32_t>(FindOrLoadSpinMasks(spin_id).size());
}

// Resource ids are signed, so ids from 32768 up turn negative in the cast: 65535 asks for resource
// -1.
std::optional<SpriteMaskList> SpriteMaskStore::LoadRledMasks(std::uint16_t rled_id) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        Resource_GetBytes(kRledResourceType, static_cast<std::int16_t>(rled_id));
    if (!bytes) {
        return std::nullopt;
    }
    return MasksFromSheet(*bytes, std::nullopt);
}

std::optional<SpriteMaskList> SpriteMaskStore::LoadSpinMasks(std::uint16_t spin_id) {
    const std::optional<std::vector<std::uint8_t>> descriptor =
        Resource_GetBytes(kSpinResourceType, static_cast<std::int16_t>(spin_id));
    if (!descriptor) {
        return std::nullopt;
    }
    const std::optional<SpinSpec> spin = Resource_ParseSpin(*descriptor);
    // A zero frame size is turned down before the sheet is fetched.
    if (!spin || spin->frame_width == 0 || spin->frame_height == 0) {
        return std::nullopt;
    }
    // The descriptor's mask id names no usable mask data: the masks come from the sheet's alpha.
    const std::optional<std::vector<std::uint8_t>> sheet =
        Resource_GetBytes(kRledResourceType, static_cast<std::int16_t>(spin->image_id));
    if (!sheet) {
        return std::nullopt;
    }
    // Passing the descriptor along makes MasksFromSheet compare the frame sizes.
    return MasksFromSheet(*sheet, spin);
}

bool SpriteMask_BuildFromFrames(const DecodedRled& decoded, SpriteMaskList& masks) {
    // Cleared before the size check, so a false result leaves no masks of an earlier sheet behind.
    masks.clear();
    if (decoded.width < 1 || decoded.height < 1) {
        return false;
    }
    const std::size_t pixels = static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
    masks.reserve(decoded.frames.size());
    for (const std::vector<std::uint8_t>& frame : decoded.frames) {
        // The entry is added before the length check, so mask n belongs to frame n even when an
        // earlier frame was too short.
        SpriteMask& mask = masks.emplace_back();
        if (frame.size() / 4 < pixels) {
            continue;  // left empty
        }
        mask.width = decoded.width;
        mask.height = decoded.height;
        mask.bits.resize(pixels);
        for (std::size_t i = 0; i < pixels; ++i) {
            // A pixel takes four bytes with alpha last: pixel 2 has its alpha at byte 2 × 4 + 3 =
            // 11. Partly transparent pixels count as solid.
            mask.bits[i] = frame[i * 4 + 3] != 0 ? 1 : 0;
        }
    }
    return true;
}

bool SpriteMask_TestCollision(const SpriteMaskPlacement& a, float ax, float ay, std::int32_t a_radius,
                              const SpriteMaskPlacement& b, float bx, float by, std::int32_t b_radius,
                              bool use_pixel_masks) {
    // The null tests must come before MaskUsable, which dereferences. One unusable mask is enough
    // to send both objects to the circle test.
    if (use_pixel_masks && a.mask != nullptr && b.mask != nullptr && MaskUsable(*a.mask) && MaskUsable(*b.mask)) {
        return SpriteMask_TestOverlap(*a.mask, ax, ay, a.half_width, a.half_height, *b.mask, bx, by, b.half_width,
                                      b.half_height);
    }
    const std::uint64_t r = static_cast<std::uint64_t>(std::max(a_radius, 0)) +
                            static_cast<std::uint64_t>(std::max(b_radius, 0));
    // Each axis alone must be within r; past that check every square below fits in 64 bits
    // (r < 2^32) and the sum is compared as r² − dy² so that it cannot overflow either.
    const double dx = std::fabs(static_cast<double>(std::round(ax - bx)));
    const double dy = std::fabs(static_cast<double>(std::round(ay - by)));
    if (!(dx <= static_cast<double>(r)) || !(dy <= static_cast<double>(r))) {
        return false;  // also for NaN positions
    }
    const std::uint64_t ux = static_cast<std::uint64_t>(dx);
    const std::uint64_t uy = static_cast<std::uint64_t>(dy);
    // With radii 3 and 2, r is 5: an offset of (3, 4) gives 9 <= 25 - 16 and touches, while (4, 4)
    // gives 16 <= 9 and does not. The axis check above keeps the subtraction from going below
    // zero.
    return ux * ux <= r * r - uy * uy;
}

bool SpriteMask_TestOverlap(const SpriteMask& a, float ax, float ay, float a_half_width, float a_half_height,
                            const SpriteMask& b, float bx, float by, float b_half_width, float b_half_height) {
    // Checked here too because this function can be called directly, and the row pointers below
    // rely on the bits covering width × height.
    if (!MaskUsable(a) || !MaskUsable(b)) {
        return false;
    }
    const std::optional<std::int64_t> a_left = RoundedCoordinate(ax - a_half_width);
    const std::optional<std::int64_t> a_top = RoundedCoordinate(ay - a_half_height);
    const std::optional<std::int64_t> b_left = RoundedCoordinate(bx - b_half_width);
    const std::optional<std::int64_t> b_top = RoundedCoordinate(by - b_half_height);
    if (!a_left || !a_top || !b_left || !b_top) {
        return false;
    }
    // The common rectangle in world pixels, right and bottom exclusive. Masks 8 wide at left edges
    // 10 and 15 share columns 15 to 17; at 10 and 18 they share none, as left equals right.
    const std::int64_t left = std::max(*a_left, *b_left);
    const std::int64_t right = std::min(*a_left + a.width, *b_left + b.width);
    const std::int64_t top = std::max(*a_top, *b_top);
    const std::int64_t bottom = std::min(*a_top + a.height, *b_top + b.height);
    if (left >= right || top >= bottom) {
        return false;
    }
    const std::size_t span = static_cast<std::size_t>(right - left);
    for (std::int64_t row = top; row < bottom; ++row) {
        // World position back to an index in the mask: with the corner at (10, 10) and width 8,
        // row 12 and left 15 give 2 × 8 + 5 = 21. Both offsets are non-negative because left and
        // top are the larger of the two corners.
        const std::uint8_t* a_row = a.bits.data() + static_cast<std::size_t>((row - *a_top) * a.width + (left - *a_left));
        const std::uint8_t* b_row = b.bits.data() + static_cast<std::size_t>((row - *b_top) * b.width + (left - *b_left));
        // The whole row is combined before the one test, so the loop has no branch and vectorises.
        std::uint8_t common = 0;
        for (std::size_t column = 0; column < span; ++column) {
            common |= static_cast<std::uint8_t>((a_row[column] != 0) & (b_row[column] != 0));
        }
        if (common != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace game
