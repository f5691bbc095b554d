// The quantity prompt of the trade center and the stores.
#include "landed/windows/quantity_dialog.hpp"

#include <string>

#include "core/string_lookup.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "ui/dialog_window.hpp"

namespace game {

namespace {

constexpr std::size_t kAcceptItem = 1;
constexpr std::size_t kPromptItem = 2;
constexpr std::size_t kCountItem = 3;
constexpr std::size_t kCancelItem = 4;

constexpr std::int16_t kMessageList = 2002;
constexpr std::uint16_t kPromptEntry = 371;

// Puts `text` in the count field, all of it selected so that typing replaces it.
void ShowCount(UiDialogWindow& window, const std::string& text) {
    UiWindow_SetItemText(window, kCountItem, text);
    UiWindow_SetTextSelection(window, kCountItem, 0, static_cast<std::int32_t>(text.size()));
}

}  // namespace

std::optional<std::int32_t> QuantityDialog_ParseCount(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > kQuantityTypedLimit) {
            return std::nullopt;
        }
    }
    return value;
}

std::uint16_t RunQuantityDialog(SdlPlatform& platform, std::int16_t maximum, const std::function<void()>& redraw) {
    std::optional<UiDialogWindow> window = UiWindow_LoadDialog(platform, kQuantityDialogId);
    if (!window) {
        return 0;
    }
    // The dialog may move the placement; the caller's is current again on every way out.
    platform.PushPlacement(platform.placement);
    TeskFontCache fonts;
    UiWindow_SetItemText(*window, kPromptItem, Str_GetListEntry(kMessageList, kPromptEntry).value_or(std::string()));
    const std::string maximum_text = std::to_string(maximum);
    ShowCount(*window, maximum_text);

    std::uint16_t answer = 0;
    while (!platform.QuitRequested()) {
        short hit = -1;
        UiWindow_RunModalStep(platform, fonts, *window, hit, redraw);
        if (platform.QuitRequested() || hit == static_cast<short>(kCancelItem)) {
            break;
        }
        if (hit != static_cast<short>(kAcceptItem)) {
            continue;
        }
        const std::string typed = UiWindow_GetItemText(*window, kCountItem);
        if (typed.empty()) {
            ShowCount(*window, "0");
            continue;
        }
        const std::optional<std::int32_t> count = QuantityDialog_ParseCount(typed);
        if (!count) {
            continue;  // left as typed, for the player to mend
        }
        if (*count > maximum) {
            ShowCount(*window, maximum_text);
            continue;
        }
        answer = static_cast<std::uint16_t>(*count);
        break;
    }
    platform.PopPlacement();
    return answer;
}

}  // namespace game
