// Placement arithmetic: fitting logical areas into the window and recomputing them on resize.
#include "platform/placement.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Computes where a logical area lands in the window and at what scale, and keeps in the result the
// inputs needed to compute it again. The basic fits record a mode and their sizes; the clamped fit
// also copies its parent's mode, sizes and bound. Resolve later switches on those recorded fields,
// rebuilds the parent first where it can, and runs the same fit for the new window size. Results
// are returned by value and no state is shared between calls.
bool AllPositive(float a, float b, float c, float d) {
    return a > 0.0f && b > 0.0f && c > 0.0f && d > 0.0f;
}

float SnapValue(float value, float unit) {
    return static_cast<float>(std::lround(value / unit)) * unit;
}

}  // namespace

Placement Placement_FitLogicalCanvas(float logical_width, float logical_height, float available_width,
                                     float available_height, float max_scale) {
    Placement result;
    if (AllPositive(logical_width, logical_height, available_width, available_height)) {
        float s = std::min(available_width / logical_width, available_height / logical_height);
        // For 1024x768 in 1920x1200 with a bound of 1.5, the ratios are 1.875 and 1.5625, so the
        // bound wins: the area is 1536x1152 at origin (192, 24).
        s = std::min(s, max_scale);
        result.origin_x = (available_width - s * logical_width) * 0.5f;
        result.origin_y = (available_height - s * logical_height) * 0.5f;
        result.width = s * logical_width;
        result.height = s * logical_height;
        result.scale = s;
    }
    // The inputs are recorded even when a size was not positive and nothing was fitted, so Resolve
    // can still produce a proper fit once the window has a usable size.
    result.max_scale = max_scale;
    result.logical_width = logical_width;
    result.logical_height = logical_height;
    result.available_width = available_width;
    result.available_height = available_height;
    result.mode = PlacementMode::FitLogicalCanvas;
    return result;
}

Placement Placement_ScaledWindow(float available_width, float available_height, float scale) {
    Placement result;
    result.width = available_width;
    result.height = available_height;
    result.scale = scale;
    result.max_scale = scale;
    // Avoids dividing by zero; at scale 1.5 a width of 1920 becomes 1280 logical units, while a
    // scale of zero or less leaves the logical size equal to the window size.
    if (scale > 0.0f) {
        result.logical_width = available_width / scale;
        result.logical_height = available_height / scale;
    } else {
        result.logical_width = available_width;
        result.logical_height = available_height;
    }
    result.available_width = available_width;
    result.available_height = available_height;
    result.mode = PlacementMode::ScaledWindow;
    return result;
}

Placement Placement_FitRect(const SDL_FRect& rect, float logical_width, float logical_height, float max_scale) {
    Placement result;
    if (AllPositive(logical_width, logical_height, rect.w, rect.h)) {
        const float s = std::min({rect.w / logical_width, rect.h / logical_height, max_scale});
        result.width = s * logical_width;
        result.height = s * logical_height;
        // Half the leftover space gives the margin inside the rectangle; adding the rectangle's
        // corner turns it into window coordinates.
        result.origin_x = (rect.w - result.width) * 0.5f + rect.x;
        result.origin_y = (rect.h - result.height) * 0.5f + rect.y;
        result.scale = s;
    } else {
        // Nothing can be fitted, so the result is an empty area at the rectangle's corner with the
        // default scale of 1.
        result.origin_x = rect.x;
        result.origin_y = rect.y;
    }
    result.max_scale = max_scale;
    result.logical_width = logical_width;
    result.logical_height = logical_height;
    result.available_width = rect.w;
    result.available_height = rect.h;
    result.parent_rect = rect;
    result.mode = PlacementMode::FitRect;
    return result;
}

Placement Placement_FitRectClamped(const Placement& parent, float logical_width, float logical_height,
                                   float max_scale) {
    float aw = parent.available_width;
    float ah = parent.available_height;
    // A parent that records no available space, such as one filled in by hand, lends its own size
    // instead.
    if (aw <= 0.0f || ah <= 0.0f) {
        aw = parent.width;
        ah = parent.height;
    }
    const float centre_x = parent.origin_x + parent.width * 0.5f;
    const float centre_y = parent.origin_y + parent.height * 0.5f;

    // A degenerate size keeps the box at its largest scale rather than collapsing it.
    float s = max_scale;
    if (AllPositive(logical_width, logical_height, aw, ah)) {
        s = std::min({aw / logical_width, ah / logical_height, max_scale});
    }
    const float w = logical_width * s;
    const float h = logical_height * s;

    // Called for the scale, mode and recorded inputs; the origin and size it centres in the whole
    // space are overwritten below with ones centred on the parent.
    Placement result = Placement_FitRect(SDL_FRect{0.0f, 0.0f, aw, ah}, logical_width, logical_height, max_scale);
    // The inner max matters because std::clamp needs its upper bound not to be below the lower
    // one. With aw 800, w 600 and a centre at 200, the origin would be -100 and is moved to 0.
    result.origin_x = std::clamp(centre_x - w * 0.5f, 0.0f, std::max(aw - w, 0.0f));
    result.origin_y = std::clamp(centre_y - h * 0.5f, 0.0f, std::max(ah - h, 0.0f));
    result.width = w;
    result.height = h;

    result.parent_mode = parent.mode;
    result.parent_logical_width = parent.logical_width;
    result.parent_logical_height = parent.logical_height;
    result.parent_available_width = parent.available_width;
    result.parent_available_height = parent.available_height;
    // A fit-rectangle parent passes on the rectangle it was itself fitted into, not its resulting
    // outline; the other modes have no such rectangle, so their outline is kept.
    if (parent.mode == PlacementMode::FitRect) {
        result.parent_rect = parent.parent_rect;
    } else {
        result.parent_rect = SDL_FRect{parent.origin_x, parent.origin_y, parent.width, parent.height};
    }
    result.parent_max_scale = parent.max_scale;
    // Without available space the anchor stays at its default of 0.5, the middle of the window.
    if (aw > 0.0f && ah > 0.0f) {
        result.anchor_x = centre_x / aw;
        result.anchor_y = centre_y / ah;
    }
    // Over a Fixed parent this is false and parent_mode is Fixed too, so Resolve ends at its last
    // line and fits the box into the parent's recorded outline.
    result.has_parent = parent.mode != PlacementMode::Fixed;
    return result;
}

Placement Placement::SnapToPixels() const {
    // A scale that is not positive would break the division in SnapValue, so whole window units
    // are used instead.
    const float unit = scale > 0.0f ? scale : 1.0f;
    Placement result = *this;
    result.origin_x = SnapValue(origin_x, unit);
    result.origin_y = SnapValue(origin_y, unit);
    result.width = SnapValue(width, unit);
    result.height = SnapValue(height, unit);
    return result;
}

Placement Placement::Resolve(float aw, float ah) const {
    // The first three modes need only this placement's own fields. FitRect leaves the switch,
    // because its answer depends on what it was fitted over.
    switch (mode) {
        case PlacementMode::Fixed:
            return *this;
        case PlacementMode::FitLogicalCanvas:
            return Placement_FitLogicalCanvas(logical_width, logical_height, aw, ah, max_scale);
        case PlacementMode::ScaledWindow:
            return Placement_ScaledWindow(aw, ah, max_scale);
        case PlacementMode::FitRect:
            break;
    }

    switch (parent_mode) {
        case PlacementMode::FitLogicalCanvas: {
            // The parent is refitted to the new window from its recorded logical size and bound,
            // and the box is then centred on that fresh parent, just as when it was first placed.
            const Placement parent =
                Placement_FitLogicalCanvas(parent_logical_width, parent_logical_height, aw, ah, parent_max_scale);
            return Placement_FitRectClamped(parent, logical_width, logical_height, max_scale);
        }
        case PlacementMode::ScaledWindow: {
            const Placement parent = Placement_ScaledWindow(aw, ah, parent_max_scale);
            return Placement_FitRectClamped(parent, logical_width, logical_height, max_scale);
        }
        case PlacementMode::FitRect: {
            if (!has_parent) {
                const Placement parent =
                    Placement_FitRect(parent_rect, parent_logical_width, parent_logical_height, parent_max_scale);
                return Placement_FitRectClamped(parent, logical_width, logical_height, max_scale);
            }
            // A box over another box: its parent cannot be rebuilt from here, so it keeps its centre at
            // the same fraction of the window instead.
            float s = max_scale;
            if (AllPositive(logical_width, logical_height, aw, ah)) {
                s = std::min({aw / logical_width, ah / logical_height, max_scale});
            }
            const float w = s * logical_width;
            const float h = s * logical_height;
            // Starting from a copy keeps the anchor and the parent fields, so the next Resolve
            // works from the same fraction again. With anchor_x 0.5, a window 1280 wide and a box
            // 600 wide, the origin is 640 - 300 = 340.
            Placement result = *this;
            result.origin_x = std::clamp(aw * anchor_x - w * 0.5f, 0.0f, std::max(aw - w, 0.0f));
            result.origin_y = std::clamp(ah * anchor_y - h * 0.5f, 0.0f, std::max(ah - h, 0.0f));
            result.width = w;
            result.height = h;
            result.scale = s;
            result.available_width = aw;
            result.available_height = ah;
            return result;
        }
        case PlacementMode::Fixed:
            break;
    }
    // A plain fit-rectangle placement does not depend on the window.
    return Placement_FitRect(parent_rect, logical_width, logical_height, max_scale);
}

// With scale 1.5 and origin (192, 24), the logical rectangle (100, 20, 200, 40) becomes (342, 54,
// 300, 60). Only the position takes the origin; the size is just scaled.
SDL_FRect Placement::MapRect(const SDL_FRect& logical) const {
    return SDL_FRect{logical.x * scale + origin_x, logical.y * scale + origin_y, logical.w * scale, logical.h * scale};
}

}  // namespace game
