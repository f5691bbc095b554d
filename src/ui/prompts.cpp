// Confirm and text-entry prompts over the dialog windows.
#include "ui/prompts.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "ui/dialog_window.hpp"

namespace game {

// Loads a dialog layout, fills its text items and calls UiWindow_RunModalStep until the step
// reports an item that ends the prompt. The chosen item comes back through `hit`, which starts at
// -1 for no item. A quit request outranks an accept that arrives in the same step, so callers see
// a decline or no text. The window lives in a local optional, so it is destroyed on the way out of
// either function.
bool RunConfirmDialog(SdlPlatform& platform, TeskFontCache& fonts, std::string_view prompt,
                      const std::function<void()>& redraw_behind) {
    std::optional<UiDialogWindow> window = UiWindow_LoadDialog(platform, kConfirmDialogId);
    if (!window) {
        Log_Todo("confirm dialog DLOG 0xbba unavailable; treating the prompt as declined");
        return false;
    }
    // A layout without the prompt's item still runs, without the text.
    UiWindow_SetItemText(*window, kConfirmPromptItem, prompt);
    short hit = -1;
    while (!platform.QuitRequested() && hit != kConfirmAcceptItem && hit != kConfirmDeclineItem) {
        UiWindow_RunModalStep(platform, fonts, *window, hit, redraw_behind);
    }
    return !platform.QuitRequested() && hit == kConfirmAcceptItem;
}

std::optional<std::string> RunTextEntryDialog(SdlPlatform& platform, TeskFontCache& fonts, std::string_view prompt,
                                              std::string_view initial_text, int max_length,
                                              const std::function<void()>& redraw_behind) {
    std::optional<UiDialogWindow> window = UiWindow_LoadDialog(platform, kTextEntryDialogId);
    if (!window) {
        Log_Todo("text-entry dialog DLOG 0xbb9 unavailable; treating the prompt as cancelled");
        return std::nullopt;
    }
    UiWindow_SetItemText(*window, kTextEntryPromptItem, prompt);
    // Item numbers count from 1, so a layout needs at least five items to have the field. A
    // smaller one still runs, without the initial text.
    if (window->items.size() >= kTextEntryFieldItem) {
        UiWindow_SetItemText(*window, kTextEntryFieldItem, initial_text);
        // The whole text selected, so that typing replaces it.
        UiWindow_SetTextSelection(*window, kTextEntryFieldItem, 0, static_cast<std::int32_t>(initial_text.size()));
    }
    short hit = -1;
    while (true) {
        if (platform.QuitRequested()) {
            return std::nullopt;
        }
        UiWindow_RunModalStep(platform, fonts, *window, hit, redraw_behind);
        bool accepted = false;
        if (hit == kTextEntryAcceptItem) {
            const std::size_t length = UiWindow_GetItemText(*window, kTextEntryFieldItem).size();
            // The sign is tested before the cast, because -1 as a size_t would be a huge limit and
            // let any text through. A length equal to max_length is accepted.
            if (max_length >= 0 && length <= static_cast<std::size_t>(max_length)) {
                accepted = true;
            } else {
                // Too long: select what would fit but one byte, for the player to see and retype.
                UiWindow_SetTextSelection(*window, kTextEntryFieldItem, 0, std::max(max_length, 0) - 1);
            }
        }
        if (hit == kTextEntryDeclineItem) {
            return std::nullopt;
        }
        // Forgets the item just handled, so a refused accept does not linger into the next step.
        hit = -1;
        if (accepted) {
            if (platform.QuitRequested()) {
                return std::nullopt;
            }
            return UiWindow_GetItemText(*window, kTextEntryFieldItem);
        }
    }
}

}  // namespace game
