// Encounter window geometry from the data's dialog layouts.
#include "encounters/windows/dialog_layout.hpp"

#include "core/log.hpp"

namespace game {

namespace {

// A dialog layout larger than this is bad data, not a window.
constexpr float kLargestDialogSide = 4096.0f;

}  // namespace

// Returns nothing if either resource fails to load or the size is unusable, so a caller that gets
// a layout has both a real window size and its items.
std::optional<DialogLayout> DialogLayout_Load(std::int16_t dlog_id) {
    const std::optional<DlogResource> dlog = Resource_LoadDlog(dlog_id);
    if (!dlog) {
        return std::nullopt;
    }
    const float width = static_cast<float>(dlog->right - dlog->left);
    const float height = static_cast<float>(dlog->bottom - dlog->top);
    if (!(width > 0.0f && height > 0.0f && width <= kLargestDialogSide && height <= kLargestDialogSide)) {
        Log_Warn("DLOG 0x{:04x} has no usable window size ({} x {})", static_cast<std::uint16_t>(dlog_id), width,
                 height);
        return std::nullopt;
    }
    std::optional<std::vector<DitlItem>> items = Resource_LoadDitl(dlog->ditl_id);
    if (!items) {
        return std::nullopt;
    }
    // The window's position on screen is dropped and just its size kept, with the origin at 0, 0.
    return DialogLayout{SDL_FRect{0.0f, 0.0f, width, height}, std::move(*items)};
}

// Turns edges into position and size: left 10, top 20, right 90, bottom 44 gives 80 by 24 at 10,
// 20.
SDL_FRect DialogLayout_ItemRect(const DitlItem& item) {
    return SDL_FRect{static_cast<float>(item.left), static_cast<float>(item.top),
                     static_cast<float>(item.right - item.left), static_cast<float>(item.bottom - item.top)};
}

// The position in the span is the item index. Null entries and indexes past the end are skipped, a
// target without an item keeps its old value, and the last of duplicate items wins.
void DialogLayout_ApplyItems(const DialogLayout& layout, std::span<SDL_FRect* const> targets_by_index) {
    for (const DitlItem& item : layout.items) {
        if (item.index < targets_by_index.size() && targets_by_index[item.index] != nullptr) {
            *targets_by_index[item.index] = DialogLayout_ItemRect(item);
        }
    }
}

}  // namespace game
