// Where a logical drawing area (the 1024x768 canvas or a dialog box) sits in the window, at what
// scale, and how it is recomputed when the window changes size or pixel density.
#pragma once

#include <cstdint>

#include <SDL3/SDL_rect.h>

namespace game {

// How a placement is recomputed for a new window size.
enum class PlacementMode : std::int32_t {
    Fixed = 0,             // never recomputed
    FitLogicalCanvas = 1,  // the logical canvas centred in the window
    ScaledWindow = 2,      // the whole window at a fixed zoom
    FitRect = 3,           // fitted into a rectangle, or over a parent placement
};

struct Placement {
    // Top-left corner and size of the placed area, in window coordinates.
    float origin_x = 0.0f;
    float origin_y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;      // window units per logical unit
    float max_scale = 1.0f;  // the bound the placement was fitted with
    float logical_width = 0.0f;
    float logical_height = 0.0f;
    float available_width = 0.0f;  // the space it was fitted into
    float available_height = 0.0f;
    // The rectangle of a fit-rectangle placement; for one fitted over a parent, the parent's own
    // rectangle (a fit-rectangle parent) or the parent's origin and size.
    SDL_FRect parent_rect{0.0f, 0.0f, 0.0f, 0.0f};
    float parent_logical_width = 0.0f;
    float parent_logical_height = 0.0f;
    float parent_available_width = 0.0f;
    float parent_available_height = 0.0f;
    PlacementMode parent_mode = PlacementMode::Fixed;
    // The parent's centre as a fraction of the available size; keeps a dialog where it was when the
    // window changes.
    float anchor_x = 0.5f;
    float anchor_y = 0.5f;
    bool has_parent = false;
    float parent_max_scale = 1.0f;
    PlacementMode mode = PlacementMode::Fixed;

    // A copy whose origin and size are whole multiples of the scale, so logical pixels land on
    // whole logical units of the viewport.
    Placement SnapToPixels() const;
    // This placement recomputed by its mode for a window of the given size.
    Placement Resolve(float available_width, float available_height) const;
    // A logical rectangle in window coordinates.
    SDL_FRect MapRect(const SDL_FRect& logical) const;
};

// The logical canvas (lw x lh) centred in the available size, at most max_scale.
Placement Placement_FitLogicalCanvas(float logical_width, float logical_height, float available_width,
                                     float available_height, float max_scale);

// The whole available size as the canvas, at a fixed zoom.
Placement Placement_ScaledWindow(float available_width, float available_height, float scale);

// A logical area centred in a window rectangle, at most max_scale.
Placement Placement_FitRect(const SDL_FRect& rect, float logical_width, float logical_height, float max_scale);

// A logical box (a dialog) centred over a parent placement and kept inside the parent's available space.
Placement Placement_FitRectClamped(const Placement& parent, float logical_width, float logical_height, float max_scale);

}  // namespace game
