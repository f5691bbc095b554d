// The geometry of an encounter window from the data's dialog layout: the window size of a DLOG and
// the rectangles of its item list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "core/resource_loaders.hpp"

namespace game {

struct DialogLayout {
    SDL_FRect window_rect{0.0f, 0.0f, 0.0f, 0.0f};  // at 0, 0
    std::vector<DitlItem> items;
};

// DLOG `dlog_id` and its item list; nothing when either is missing or the size is no window (one
// Warn line for a bad size).
std::optional<DialogLayout> DialogLayout_Load(std::int16_t dlog_id);

// x = left, y = top, w = right - left, h = bottom - top.
SDL_FRect DialogLayout_ItemRect(const DitlItem& item);

// Sets the rectangle of each item whose 0-based index names a target (null targets are skipped);
// rectangles without an item keep their values.
void DialogLayout_ApplyItems(const DialogLayout& layout, std::span<SDL_FRect* const> targets_by_index);

}  // namespace game
