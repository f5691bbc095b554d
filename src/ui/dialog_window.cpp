// Dialog windows: loading, one pass of the modal loop, drawing and the item accessors.
#include "ui/dialog_window.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/log.hpp"
#include "platform/picture_texture.hpp"
#include "platform/probe_publish.hpp"
#include "platform/text_draw.hpp"
#include "ui/bevel_box.hpp"
#include "ui/rect_contains.hpp"
#include "ui/render_clip_scope.hpp"
#include "ui/word_wrap.hpp"

namespace game {

namespace {

// Loads a dialog from its resources and serves it one frame at a time. ditl_items holds the loaded
// layout and items the changing state; the same index in both is the same item, while callers
// count items from 1. A modal step drains the input, which either changes that state (focus, text,
// popup choice) or reports an item number, and then draws the result. Buttons, check boxes and
// radio buttons are only reported, so setting their value is up to the caller. Drawing and hit
// tests share the same rectangle helpers, which keeps what is seen and what is clicked in
// agreement.
constexpr SDL_Color kTextBlack{0, 0, 0, 255};
constexpr SDL_Color kTextWhite{255, 255, 255, 255};
// SetTextSelection reads an end above this as "the end of the text".
constexpr std::int32_t kSelectionEndOfText = 253;

// Makes negative ids print as plain 16-bit numbers: -1 becomes 0xffff in the log and 65535 in a
// screen name.
std::uint16_t PrintedId(std::int16_t id) {
    return static_cast<std::uint16_t>(id);
}

// Guards each access by item number, so item - 1 is a valid index into both vectors. Number 0
// always fails, which lets a focused_item of 0 mean that nothing has the focus.
bool HasItem(const UiDialogWindow& window, std::size_t item) {
    return item >= 1 && item <= window.items.size() && item <= window.ditl_items.size();
}

// The item's rectangle in the dialog's logical coordinates.
SDL_FRect ItemRect(const UiDialogWindow& window, const DitlItem& item) {
    // Item edges are relative to the window's corner: an item from left 20 to right 100 in a
    // window at x 0 starts at 20 and is 80 wide.
    return SDL_FRect{window.rect.x + static_cast<float>(item.left), window.rect.y + static_cast<float>(item.top),
                     static_cast<float>(item.right) - static_cast<float>(item.left),
                     static_cast<float>(item.bottom) - static_cast<float>(item.top)};
}

// The open list of a popup, directly below the item.
SDL_FRect PopupListRect(const SDL_FRect& item_rect, std::size_t entry_count) {
    // Used for the drawing and for the click test alike; a change here must also fit the row
    // rectangles in DrawPopup.
    return SDL_FRect{item_rect.x, item_rect.y + item_rect.h, item_rect.w,
                     kDialogPopupRowHeight * static_cast<float>(entry_count)};
}

// C-locale lower case: only the ASCII capitals change.
std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

short ItemNumber(std::size_t index) {
    return static_cast<short>(index + 1);
}

// Reports the window and its buttons at their mapped positions, so it must run while the dialog's
// own placement is in force. A button's id is its text in lower case, or its item number when it
// has no text: the third item becomes button_3. Two buttons with the same text share an id.
void PublishScreen(SdlPlatform& platform, const UiDialogWindow& window) {
    const Placement& placed = platform.placement;
    std::vector<ProbeElement> elements;
    elements.push_back(ProbeElement{"window", placed.MapRect(window.rect)});
    for (std::size_t i = 0; i < window.ditl_items.size(); ++i) {
        const DitlItem& item = window.ditl_items[i];
        if (item.type != kDitlButton) {
            continue;
        }
        std::string id = item.text.empty() ? "button_" + std::to_string(i + 1) : LowerAscii(item.text);
        elements.push_back(ProbeElement{std::move(id), placed.MapRect(ItemRect(window, item))});
    }
    Probe_PublishScreen(platform, "ui_dialog_ditl_" + std::to_string(PrintedId(window.ditl_id)), std::move(elements));
}

void HandleClick(UiDialogWindow& window, float x, float y, short& hit_item) {
    // An open list takes the click, whatever lies under it, and closes.
    for (std::size_t i = 0; i < window.items.size(); ++i) {
        UiDialogItem& item = window.items[i];
        if (!item.popup_open) {
            continue;
        }
        const SDL_FRect list = PopupListRect(ItemRect(window, window.ditl_items[i]), item.popup_entries.size());
        // A click outside the list leaves the value as it was, but still closes the list and is
        // used up.
        if (Rect_ContainsPoint(list, x, y) && !item.popup_entries.empty()) {
            // Values count from 1: a click two and a half rows down is row 2 and sets the value 3.
            // The clamp keeps a point on the list's very edge within the entries.
            const auto row = static_cast<std::int64_t>(std::floor((y - list.y) / kDialogPopupRowHeight));
            const auto count = static_cast<std::int64_t>(item.popup_entries.size());
            item.value = static_cast<std::int32_t>(std::clamp<std::int64_t>(1 + row, 1, count));
        }
        item.popup_open = false;
        return;
    }

    // Only a hit ends the search: a later item under the same point may still react.
    for (std::size_t i = 0; i < window.ditl_items.size() && i < window.items.size(); ++i) {
        const DitlItem& ditl = window.ditl_items[i];
        if (!Rect_ContainsPoint(ItemRect(window, ditl), x, y)) {
            continue;
        }
        UiDialogItem& item = window.items[i];
        switch (ditl.type) {
            case kDitlButton:
            case kDitlCheckBox:
            case kDitlRadioButton:
                // Only the number is reported; the item's value stays as it is, so a check box
                // does not toggle by itself.
                hit_item = ItemNumber(i);
                return;
            case kDitlControl:
                // A popup without entries never opens, so it cannot swallow the next click.
                if (!item.popup_entries.empty()) {
                    item.popup_open = true;
                }
                break;
            case kDitlEditText:
                // The focus moves here and the caret goes behind the last byte, wherever in the
                // field the click fell. Equal selection ends mean a caret.
                window.focused_item = i + 1;
                item.selection_start = static_cast<std::int32_t>(item.text.size());
                item.selection_end = item.selection_start;
                break;
            default:
                break;
        }
    }
}

// A selection held to the text: a caller may have set one past the end, or shortened the text
// under it, and editing or drawing must never reach outside the bytes.
struct ClampedSelection {
    std::size_t start = 0;
    std::size_t end = 0;
};

// On a 5-byte text a selection of 2 to 300 becomes 2 to 5, and a negative end becomes 0. The
// item's own fields stay unchanged.
ClampedSelection ClampSelection(const UiDialogItem& item) {
    const auto length = static_cast<std::int64_t>(item.text.size());
    return ClampedSelection{static_cast<std::size_t>(std::clamp<std::int64_t>(item.selection_start, 0, length)),
                            static_cast<std::size_t>(std::clamp<std::int64_t>(item.selection_end, 0, length))};
}

void SetSelection(UiDialogItem& item, std::size_t start, std::size_t end) {
    item.selection_start = static_cast<std::int32_t>(start);
    item.selection_end = static_cast<std::int32_t>(end);
}

void EditFocusedItem(UiDialogWindow& window, const UiInputEvent& event) {
    if (!HasItem(window, window.focused_item) || window.ditl_items[window.focused_item - 1].type != kDitlEditText) {
        return;
    }
    UiDialogItem& item = window.items[window.focused_item - 1];
    // Judged on the raw values, since clamping can hide it: 9 to 7 on a 5-byte text becomes 5 to
    // 5, which looks like a caret.
    const bool reversed = item.selection_start > item.selection_end;
    auto [s, e] = ClampSelection(item);
    if (event.kind == UiInputKind::Backspace) {
        if (reversed) {
            return;
        }
        // A caret removes the one byte before it, and nothing at the start of the text; a
        // selection is removed as a whole and leaves the caret at its start.
        if (s == e && s > 0) {
            item.text.erase(s - 1, 1);
            SetSelection(item, s - 1, s - 1);
        } else if (s < e) {
            item.text.erase(s, e - s);
            SetSelection(item, s, s);
        }
        return;
    }
    // Typing replaces the selection: in "abcd" with 1 to 3 selected, an x gives "axd" and puts the
    // caret at 2.
    if (s < e) {
        item.text.erase(s, e - s);
    }
    // The character is stored as a single byte, which is why the caret moves on by exactly one.
    item.text.insert(item.text.begin() + static_cast<std::ptrdiff_t>(s), static_cast<char>(event.character));
    SetSelection(item, s + 1, s + 1);
}

void HandleEvent(SdlPlatform& platform, UiDialogWindow& window, const UiInputEvent& event, short& hit_item) {
    switch (event.kind) {
        case UiInputKind::Return:
            // Return stands for the first button in item order; a dialog without buttons ignores
            // it.
            for (std::size_t i = 0; i < window.ditl_items.size(); ++i) {
                if (window.ditl_items[i].type == kDitlButton) {
                    hit_item = ItemNumber(i);
                    return;
                }
            }
            return;
        case UiInputKind::Escape:
            // Escape needs a button whose text is exactly "Cancel", capital included; without one
            // the key does nothing.
            for (std::size_t i = 0; i < window.ditl_items.size(); ++i) {
                if (window.ditl_items[i].type == kDitlButton && window.ditl_items[i].text == "Cancel") {
                    hit_item = ItemNumber(i);
                    return;
                }
            }
            return;
        case UiInputKind::Char:
        case UiInputKind::Backspace:
            EditFocusedItem(window, event);
            return;
        case UiInputKind::Click: {
            const SDL_FPoint mouse = platform.MousePosition();
            HandleClick(window, mouse.x, mouse.y, hit_item);
            return;
        }
        case UiInputKind::Key:
            return;
    }
}

// Measures with the family, size and style that DrawDialogText draws with. Carets, highlights and
// right-aligned entries are placed by this width and would drift if the two differed.
int TextWidth(TeskFontCache& fonts, std::string_view text) {
    return fonts.TextWidth(kDialogFontFamily, kDialogFontSize, 0, text);
}

void DrawDialogText(SdlPlatform& platform, TeskFontCache& fonts, SDL_Color colour, float x, float baseline,
                    std::string_view text) {
    Text_Draw(platform, fonts, kDialogFontFamily, kDialogFontSize, 0, colour, x, baseline, text);
}

// Bytes [start, end) of an edit text at x on its baseline; nothing for an empty run.
void DrawTextRun(SdlPlatform& platform, TeskFontCache& fonts, const std::string& text, std::size_t start,
                 std::size_t end, float x, float baseline, SDL_Color colour) {
    end = std::min(end, text.size());
    if (start >= end) {
        return;
    }
    DrawDialogText(platform, fonts, colour, x, baseline, std::string_view(text).substr(start, end - start));
}

void DrawButton(SdlPlatform& platform, TeskFontCache& fonts, const UiDialogWindow& window, std::size_t index,
                const SDL_FRect& r) {
    SDL_Renderer* renderer = platform.Renderer();
    const UiDialogItem& item = window.items[index];
    // A value other than 0 shows the button pressed: a darker fill, with the dark edge now at the
    // top left and the light one at the bottom right.
    if (item.value != 0) {
        Ui_DrawBevelBox(renderer, r, kUiDarkGrey, kUiDarkerGrey, kUiLightGrey);
    } else {
        Ui_DrawBevelBox(renderer, r, kUiMidGrey, kUiLightGrey, kUiDarkerGrey);
    }
    Ui_DrawFrame(renderer, r, kUiBlack);
    Text_DrawCentered(platform, fonts, kDialogFontFamily, kDialogFontSize, 0, kTextBlack, r.x + 4, r.x + r.w - 4,
                      r.y + r.h * 0.5f + 4, window.ditl_items[index].text);
    // The focus frame leaves 3 pixels free at the left and top and 4 at the right and bottom: on
    // an 80-pixel-wide button it runs from column 3 to column 75.
    if (window.focused_item == index + 1) {
        Ui_DrawFrame(renderer, SDL_FRect{r.x + 3, r.y + 3, r.w - 7, r.h - 7}, kUiBlack);
    }
}

// Serves radio buttons too, which therefore look the same. The box sits at the item's top left,
// while the label is centred on the item's height.
void DrawCheckBox(SdlPlatform& platform, TeskFontCache& fonts, const UiDialogWindow& window, std::size_t index,
                  const SDL_FRect& r) {
    SDL_Renderer* renderer = platform.Renderer();
    const bool on = window.items[index].value != 0;
    const SDL_FRect box{r.x, r.y, kDialogCheckBoxSize, kDialogCheckBoxSize};
    Ui_DrawBevelBox(renderer, box, kUiMidGrey, on ? kUiDarkerGrey : kUiLightGrey, on ? kUiLightGrey : kUiDarkerGrey);
    Ui_DrawFrame(renderer, box, kUiBlack);
    if (on) {
        Ui_SetDrawColor(renderer, kUiWhite);
        SDL_RenderLine(renderer, r.x + 3, r.y + 3, r.x + 14, r.y + 14);
        SDL_RenderLine(renderer, r.x + 14, r.y + 3, r.x + 3, r.y + 14);
    }
    DrawDialogText(platform, fonts, kTextBlack, r.x + 20, r.y + r.h * 0.5f + 5, window.ditl_items[index].text);
}

void DrawPopup(SdlPlatform& platform, TeskFontCache& fonts, const UiDialogItem& item, const SDL_FRect& r) {
    SDL_Renderer* renderer = platform.Renderer();
    Ui_DrawBevelBox(renderer, r, kUiMidGrey, kUiLightGrey, kUiDarkerGrey);
    Ui_DrawFrame(renderer, r, kUiBlack);
    const float baseline = r.y + r.h * 0.5f + 4;
    if (!item.popup_title.empty()) {
        DrawDialogText(platform, fonts, kTextBlack, r.x + 4, baseline, item.popup_title);
    }
    const auto count = static_cast<std::int64_t>(item.popup_entries.size());
    // The value is a 1-based choice; 0 or a number past the last entry shows no choice at all.
    if (item.value >= 1 && item.value <= count) {
        const std::string& entry = item.popup_entries[static_cast<std::size_t>(item.value - 1)];
        if (!entry.empty()) {
            const float width = static_cast<float>(TextWidth(fonts, entry));
            // Right-aligned to end 16 pixels before the item's edge: 10 for the arrow and 6 as a
            // gap.
            DrawDialogText(platform, fonts, kTextBlack, r.x + r.w - 10 - 6 - width, baseline, entry);
        }
    }
    Ui_SetDrawColor(renderer, kUiBlack);
    // Four lines, each one pixel shorter at both ends, form an arrow pointing down: the first is
    // 10 pixels wide, the last 4.
    for (int i = 0; i < 4; ++i) {
        const float fi = static_cast<float>(i);
        const float y = r.y + r.h * 0.5f - 2 + fi;
        SDL_RenderLine(renderer, r.x + r.w - 10 + fi, y, r.x + r.w - 1 - fi, y);
    }
    if (!item.popup_open || item.popup_entries.empty()) {
        return;
    }
    const SDL_FRect list = PopupListRect(r, item.popup_entries.size());
    Ui_SetDrawColor(renderer, kUiWhite);
    SDL_RenderFillRect(renderer, &list);
    Ui_DrawFrame(renderer, list, kUiBlack);
    for (std::size_t k = 0; k < item.popup_entries.size(); ++k) {
        // Row k starts k row heights below the item, the same spacing by which HandleClick turns a
        // click into a row.
        const SDL_FRect row{r.x, r.y + r.h + kDialogPopupRowHeight * static_cast<float>(k), r.w, kDialogPopupRowHeight};
        const bool selected = static_cast<std::int64_t>(k) + 1 == item.value;
        if (selected) {
            Ui_SetDrawColor(renderer, kUiBlack);
            SDL_RenderFillRect(renderer, &row);
        }
        DrawDialogText(platform, fonts, selected ? kTextWhite : kTextBlack, r.x + 4, row.y + 14, item.popup_entries[k]);
    }
}

void DrawStaticText(SdlPlatform& platform, TeskFontCache& fonts, const UiDialogItem& item, const DitlItem& ditl,
                    const SDL_FRect& r) {
    // Text set at run time replaces the resource's text; setting it to an empty string brings the
    // resource's text back.
    const std::string& text = item.text.empty() ? ditl.text : item.text;
    // A float outside the range of int has no defined conversion, so the width is bounded before
    // the cast. It is then at least 1, even for an item with no width.
    const int width = std::max(1, static_cast<int>(std::clamp(r.w, -1.0e9f, 1.0e9f)));
    const std::vector<std::string> lines =
        Text_WrapLines(text, width, [&fonts](std::string_view line) { return TextWidth(fonts, line); });
    RenderClipScope clip(platform.Renderer(), r);
    // Text is placed by its baseline, so the first one lies an ascent below the top edge to keep
    // the line inside the box.
    float baseline = r.y + static_cast<float>(fonts.Ascent(kDialogFontFamily, kDialogFontSize, 0));
    const auto line_height = static_cast<float>(fonts.LineHeight(kDialogFontFamily, kDialogFontSize, 0));
    for (const std::string& line : lines) {
        // Lines below the box are clipped away; there is nothing more to see once past it.
        if (baseline - line_height > r.y + r.h) {
            break;
        }
        DrawDialogText(platform, fonts, kTextBlack, r.x, baseline, line);
        baseline += line_height;
    }
}

void DrawEditText(SdlPlatform& platform, TeskFontCache& fonts, const UiDialogItem& item, bool focused,
                  const SDL_FRect& r) {
    SDL_Renderer* renderer = platform.Renderer();
    // The bevel is one pixel larger on each side, so the black frame lies just inside it on the
    // item's own edge.
    Ui_DrawBevelBox(renderer, SDL_FRect{r.x - 1, r.y - 1, r.w + 2, r.h + 2}, kUiWhite, kUiLightGrey, kUiWhite);
    Ui_DrawFrame(renderer, r, kUiBlack);
    // Long text is cut off at the field's inner edge and does not scroll. The lower bounds keep
    // the clip from having a zero or negative size in a tiny field.
    RenderClipScope clip(renderer, SDL_FRect{r.x + 3, r.y + 3, std::max(r.w - 6, 1.0f), std::max(r.h - 3, 1.0f)});
    const float left = r.x + 3;
    const float baseline = r.y + r.h - 3;
    const std::string& text = item.text;
    const auto [s, e] = ClampSelection(item);
    if (focused && s < e) {
        // Both ends are measured from the start of the text: with 1 to 3 selected in "abcd", x1
        // follows "a" and x2 follows "abc".
        const float x1 = left + static_cast<float>(TextWidth(fonts, std::string_view(text).substr(0, s)));
        const float x2 = left + static_cast<float>(TextWidth(fonts, std::string_view(text).substr(0, e)));
        Ui_SetDrawColor(renderer, kUiBlack);
        const SDL_FRect highlight{x1, r.y + 1, std::max(x2 - x1, 1.0f), r.h - 2};
        // The highlight has to be filled before the three runs, or it would cover the selected
        // text, which is drawn in white on it.
        SDL_RenderFillRect(renderer, &highlight);
        DrawTextRun(platform, fonts, text, 0, s, left, baseline, kTextBlack);
        DrawTextRun(platform, fonts, text, s, e, x1, baseline, kTextWhite);
        DrawTextRun(platform, fonts, text, e, text.size(), x2, baseline, kTextBlack);
        return;
    }
    DrawTextRun(platform, fonts, text, 0, text.size(), left, baseline, kTextBlack);
    // The caret shows in even blink periods and hides in odd ones. It follows the platform's
    // clock, so it blinks only as long as the caller keeps drawing.
    if (focused && (platform.RealTicks() / kDialogCaretBlinkMs) % 2 == 0) {
        const float cx = left + static_cast<float>(TextWidth(fonts, std::string_view(text).substr(0, s)));
        Ui_SetDrawColor(renderer, kUiBlack);
        SDL_RenderLine(renderer, cx, r.y + 3, cx, r.y + r.h - 3);
    }
}

// Draws a plain grey box for an icon item, and also stands in for a picture that has no texture.
void DrawIcon(SDL_Renderer* renderer, const SDL_FRect& r) {
    Ui_SetDrawColor(renderer, kUiLightGrey);
    SDL_RenderFillRect(renderer, &r);
    Ui_DrawFrame(renderer, r, kUiBlack);
}

void DrawPicture(SdlPlatform& platform, UiDialogWindow& window, std::size_t index, const SDL_FRect& r) {
    UiDialogItem& item = window.items[index];
    const std::int16_t pict_id = window.ditl_items[index].resource_id;
    // The texture is loaded at the first draw and kept in the item, so later frames reuse it. A
    // picture id of 0 means none and is never looked up.
    if (item.picture == nullptr && pict_id != 0) {
        item.picture = Pict_LoadTexture(platform, pict_id);
        // Retried, and reported, on every draw while the picture stays missing.
        if (item.picture == nullptr) {
            Log_Todo("dialog 0x{:04x} item {} PICT {:#06x} unavailable", PrintedId(window.ditl_id), index + 1,
                     PrintedId(pict_id));
        }
    }
    if (item.picture == nullptr) {
        DrawIcon(platform.Renderer(), r);
        return;
    }
    // The null source rectangle takes the whole texture, which is stretched to the item's size
    // whatever its own proportions are.
    SDL_RenderTexture(platform.Renderer(), item.picture->Get(), nullptr, &r);
}

}  // namespace

// The DLOG names the DITL, so they load in that order, and without either there is no window. A
// missing menu is tolerated: its popup just has no entries.
std::optional<UiDialogWindow> UiWindow_LoadDialog(SdlPlatform& /*platform*/, std::int16_t dlog_id) {
    const std::optional<DlogResource> dlog = Resource_LoadDlog(dlog_id);
    if (!dlog) {
        Log_Todo("DLOG {:#06x} could not be located", PrintedId(dlog_id));
        return std::nullopt;
    }
    std::optional<std::vector<DitlItem>> ditl = Resource_LoadDitl(dlog->ditl_id);
    if (!ditl) {
        Log_Todo("DITL {:#06x} (DLOG {:#06x}) could not be located", PrintedId(dlog->ditl_id), PrintedId(dlog_id));
        return std::nullopt;
    }
    UiDialogWindow window;
    window.bounds = UiDialogBounds{dlog->top, dlog->left, dlog->bottom, dlog->right};
    window.ditl_id = dlog->ditl_id;
    window.ditl_items = std::move(*ditl);
    // Gives each layout item its state; the rest of the code relies on the two vectors having the
    // same length.
    window.items.resize(window.ditl_items.size());
    // The window's rectangle starts at 0, 0 and keeps only the size: left 100 and right 420 give a
    // width of 320. The position from the resource remains in bounds, and the placement of the
    // modal step decides where the dialog appears.
    window.rect = SDL_FRect{0.0f, 0.0f, static_cast<float>(dlog->right) - static_cast<float>(dlog->left),
                            static_cast<float>(dlog->bottom) - static_cast<float>(dlog->top)};
    window.focused_item = 0;
    for (std::size_t i = 0; i < window.ditl_items.size(); ++i) {
        const DitlItem& ditl_item = window.ditl_items[i];
        if (ditl_item.type != kDitlControl || ditl_item.resource_id == 0) {
            continue;
        }
        // Only control items with a resource id get here; their entries can still be supplied
        // later through UiWindow_SetItemChoices.
        if (std::optional<MenuResource> menu = Resource_LoadMenu(ditl_item.resource_id)) {
            window.items[i].popup_title = std::move(menu->title);
            window.items[i].popup_entries = std::move(menu->items);
        }
    }
    return window;
}

// One frame of the modal loop: the caller repeats it until hit_item is something other than -1,
// which means that no item was hit in this pass.
void UiWindow_RunModalStep(SdlPlatform& platform, TeskFontCache& fonts, UiDialogWindow& window, short& hit_item,
                           const std::function<void()>& redraw_behind) {
    hit_item = -1;
    if (redraw_behind) {
        // Runs before the dialog's placement is set, so the background is drawn under the caller's
        // placement, and it comes first so that the dialog lies on top.
        redraw_behind();
    }
    // Stays in force to the end of the function, so publishing, click handling and drawing all
    // work with the same placement.
    PlacementScope placed(
        platform, Placement_FitRectClamped(platform.placement, window.rect.w, window.rect.h, platform.ui_scale));
    PublishScreen(platform, window);
    // Events after a hit stay queued for the caller's next pass.
    while (hit_item == -1) {
        const std::optional<UiInputEvent> event = platform.PollEvent();
        if (!event) {
            break;
        }
        HandleEvent(platform, window, *event, hit_item);
    }
    // Drawn after the events, so a popup just opened or a character just typed is visible in this
    // very frame.
    UiWindow_Draw(platform, fonts, window);
    platform.Present();
    platform.DelayFrame();
}

// The window is not const because a picture item keeps its texture once drawing has loaded it.
// Without a renderer nothing is drawn or loaded.
void UiWindow_Draw(SdlPlatform& platform, TeskFontCache& fonts, UiDialogWindow& window) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    Ui_SetDrawColor(renderer, kUiWhite);
    SDL_RenderFillRect(renderer, &window.rect);
    Ui_DrawFrame(renderer, window.rect, kUiBlack);
    RenderClipScope clip(renderer, window.rect);
    // Items are painted in list order, so where two overlap the later one lies on top.
    for (std::size_t i = 0; i < window.ditl_items.size() && i < window.items.size(); ++i) {
        const DitlItem& ditl = window.ditl_items[i];
        const SDL_FRect r = ItemRect(window, ditl);
        switch (ditl.type) {
            case kDitlButton:
                DrawButton(platform, fonts, window, i, r);
                break;
            case kDitlCheckBox:
            case kDitlRadioButton:
                DrawCheckBox(platform, fonts, window, i, r);
                break;
            case kDitlControl:
                DrawPopup(platform, fonts, window.items[i], r);
                break;
            case kDitlStaticText:
                DrawStaticText(platform, fonts, window.items[i], ditl, r);
                break;
            case kDitlEditText:
                DrawEditText(platform, fonts, window.items[i], window.focused_item == i + 1, r);
                break;
            case kDitlPicture:
                DrawPicture(platform, window, i, r);
                break;
            case kDitlIcon:
                DrawIcon(renderer, r);
                break;
            default:
                break;
        }
    }
}

// An unknown item reads as 0, which a caller cannot tell from an item whose value is 0.
std::int32_t UiWindow_GetItemValue(const UiDialogWindow& window, std::size_t item) {
    return HasItem(window, item) ? window.items[item - 1].value : 0;
}

// Stored without a range check: a popup given a value outside its entries simply shows no choice.
void UiWindow_SetItemValue(UiDialogWindow& window, std::size_t item, std::int32_t value) {
    if (HasItem(window, item)) {
        window.items[item - 1].value = value;
    }
}

std::string UiWindow_GetItemText(const UiDialogWindow& window, std::size_t item) {
    return HasItem(window, item) ? window.items[item - 1].text : std::string();
}

void UiWindow_SetItemText(UiDialogWindow& window, std::size_t item, std::string_view text) {
    // The selection is left alone even if the new text is shorter; ClampSelection holds it to the
    // text when it is next used.
    if (HasItem(window, item)) {
        window.items[item - 1].text = std::string(text);
    }
}

std::optional<std::string> UiWindow_GetItemChoice(const UiDialogWindow& window, std::size_t item, std::int32_t choice) {
    if (!HasItem(window, item)) {
        return std::nullopt;
    }
    const std::vector<std::string>& entries = window.items[item - 1].popup_entries;
    // Choices count from 1 like the popup's value, so that value can be passed straight in; 0
    // gives no result, whereas an entry with empty text gives an empty string.
    if (choice < 1 || static_cast<std::size_t>(choice) > entries.size()) {
        return std::nullopt;
    }
    return entries[static_cast<std::size_t>(choice - 1)];
}

void UiWindow_SetItemChoices(UiDialogWindow& window, std::size_t item, std::string_view title,
                             std::vector<std::string> entries) {
    if (!HasItem(window, item)) {
        return;
    }
    UiDialogItem& target = window.items[item - 1];
    target.popup_title = std::string(title);
    target.popup_entries = std::move(entries);
    const auto count = static_cast<std::int64_t>(target.popup_entries.size());
    // A choice past the new list falls back to its last entry: value 5 with three new entries
    // becomes 3, and with none it becomes 0. Smaller values stay, even though they may now name a
    // different entry.
    if (target.value > count) {
        target.value = static_cast<std::int32_t>(count);
    }
}

// On "hello", 0 to 255 selects everything as 0 to 5, while 0 to 100 is stored as given and only
// held to the text on use. An end before the start is raised to it and makes a caret. The item
// also takes the focus, so typing goes there if it is an edit text.
void UiWindow_SetTextSelection(UiDialogWindow& window, std::size_t item, std::int32_t start, std::int32_t end) {
    if (!HasItem(window, item)) {
        return;
    }
    UiDialogItem& target = window.items[item - 1];
    target.selection_start = std::max(start, 0);
    if (end > kSelectionEndOfText) {
        end = static_cast<std::int32_t>(std::min<std::size_t>(target.text.size(), INT32_MAX));
    }
    target.selection_end = std::max(target.selection_start, end);
    window.focused_item = item;
}

}  // namespace game
