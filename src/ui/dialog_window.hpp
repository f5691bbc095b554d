// Modal dialogs laid out by the data: the box from a 'DLOG', the items (buttons, check boxes, radio
// buttons, popups, static and edit texts, icons, pictures) from the 'DITL' it names. The caller owns
// the loop: it sets texts and values, runs one pass at a time until an item it cares about is hit,
// and reads the values back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "core/resource_loaders.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

// Dialog text: family 3 at size 12, plain, black unless said otherwise.
inline constexpr TeskFontFamily kDialogFontFamily = kFontFamilyGeneva;
inline constexpr float kDialogFontSize = 12.0f;
inline constexpr float kDialogPopupRowHeight = 20.0f;
inline constexpr float kDialogCheckBoxSize = 17.0f;
// The caret is shown while (real milliseconds / this) is even.
inline constexpr std::uint64_t kDialogCaretBlinkMs = 530;

// The live state of one item.
struct UiDialogItem {
    std::string text;        // Mac OS Roman; edit texts show only this, static texts when it is not empty
    std::int32_t value = 0;  // check or radio state, a pressed button (non-zero), or the popup's entry (1-based)
    // The selected bytes [start, end) of an edit text; start = end is a caret.
    std::int32_t selection_start = 0;
    std::int32_t selection_end = 0;
    std::string popup_title;
    std::vector<std::string> popup_entries;
    bool popup_open = false;
    std::unique_ptr<SdlTexture> picture;  // a picture item's texture, loaded on first draw
};

struct UiDialogBounds {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
};

// Items are numbered from 1 in every function below: item n is ditl_items[n - 1] with items[n - 1].
struct UiDialogWindow {
    UiDialogBounds bounds;
    std::int16_t ditl_id = 0;  // names the dialog for the probe harness and in log lines
    std::vector<DitlItem> ditl_items;
    std::vector<UiDialogItem> items;
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};  // the box in its own logical coordinates, at (0, 0)
    std::size_t focused_item = 0;            // the edit text that takes typing; 0 for none
};

// The window of DLOG `dlog_id`, or nothing (with a Todo line besides the loader's) when the DLOG or
// its DITL is missing. Popups get their MENU's title and entries; without the MENU they have none
// and never open. The platform is not used.
std::optional<UiDialogWindow> UiWindow_LoadDialog(SdlPlatform& platform, std::int16_t dlog_id);

// One pass of the modal loop: paints what lies behind, places the box over the current placement,
// publishes the screen to the probe harness, handles queued input until an item is hit (later
// events stay queued), draws, presents and waits one frame. `hit_item` is -1 when nothing was hit,
// else the number of the item hit. Check boxes and radio buttons are never toggled here.
void UiWindow_RunModalStep(SdlPlatform& platform, TeskFontCache& fonts, UiDialogWindow& window, short& hit_item,
                           const std::function<void()>& redraw_behind);

// Draws the window in the current placement, clipped to its box.
void UiWindow_Draw(SdlPlatform& platform, TeskFontCache& fonts, UiDialogWindow& window);

// Item accessors. An item number of 0 or above the count names no item: getters give the neutral
// value and setters do nothing.
std::int32_t UiWindow_GetItemValue(const UiDialogWindow& window, std::size_t item);
void UiWindow_SetItemValue(UiDialogWindow& window, std::size_t item, std::int32_t value);
std::string UiWindow_GetItemText(const UiDialogWindow& window, std::size_t item);
void UiWindow_SetItemText(UiDialogWindow& window, std::size_t item, std::string_view text);
// Popup entry `choice` (from 1) of the item; nothing for a missing item or entry.
std::optional<std::string> UiWindow_GetItemChoice(const UiDialogWindow& window, std::size_t item, std::int32_t choice);
// Replaces the popup's title and entries and lowers (never raises) its value to the entry count.
void UiWindow_SetItemChoices(UiDialogWindow& window, std::size_t item, std::string_view title,
                             std::vector<std::string> entries);
// Selects [max(start, 0), max(start', end)) and focuses the item; an end above 253 means the end of
// the text. The range is not otherwise held to the text: editing and drawing clamp it.
void UiWindow_SetTextSelection(UiDialogWindow& window, std::size_t item, std::int32_t start, std::int32_t end);

}  // namespace game
