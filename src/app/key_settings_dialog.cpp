// The Key Settings dialog: its layout, drawing and loop.
#include "app/key_settings_dialog.hpp"

#include "app/settings_dialog.hpp"
#include "core/log.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "platform/key_map.hpp"
#include "platform/text_draw.hpp"
#include "ui/bevel_box.hpp"
#include "ui/rect_contains.hpp"

namespace game {

namespace {

// Edits a working copy of the key bindings and writes it back only on confirmation.
// KeySettings_LoadLayout supplies the item rectangles, which drawing and hit-testing both use, so
// a click lands on what is seen. Box n, codes[n] and kStoredKeySlotOrder[n] stand for the same
// binding throughout. Menu_RunKeySettingsDialog redraws the whole dialog on each pass, then
// applies the queued events to the codes and the selected box. ConfirmCodes is the one place that
// changes the preferences.
constexpr std::size_t kOkItem = 0;
constexpr std::size_t kCancelItem = 1;
constexpr std::size_t kSetDefaultItem = 2;
constexpr std::size_t kBackdropItem = 3;
// The buttons' labels are the program's, whatever the data's items say.
constexpr const char* kButtonLabels[] = {"OK", "Cancel", "Set Default"};

// Takes one unit off every side, which costs two in width and height: 40 by 20 at (10, 10) becomes
// 38 by 18 at (11, 11). This leaves room for the frame, which in a selected box is drawn before
// the fill.
SDL_FRect InsetByOne(const SDL_FRect& r) {
    return SDL_FRect{r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f};
}

// The first key box holding the point, as a box number.
std::optional<std::size_t> BoxAt(const KeySettingsLayout& layout, float x, float y) {
    // The result counts boxes, not items: a hit on item 6 gives box 2, since the boxes start at
    // item 4.
    for (std::size_t n = 0; n < kStoredKeySlotCount && kKeySettingsFirstBox + n < layout.items.size(); ++n) {
        if (Rect_ContainsPoint(SettingsDialog_ItemRect(layout.items[kKeySettingsFirstBox + n]), x, y)) {
            return n;
        }
    }
    return std::nullopt;
}

// Writes the codes into the preferences and saves them; nothing when two boxes share a code.
enum class Confirm { Refused, Saved, NotSaved };
// Duplicates are looked for before the first write, so a refusal leaves the preferences exactly as
// they were.
Confirm ConfirmCodes(const KeySettingsCodes& codes, TeskPreferences& prefs) {
    if (KeySettings_HasDuplicate(codes)) {
        return Confirm::Refused;
    }
    for (std::size_t n = 0; n < kStoredKeySlotCount; ++n) {
        // Turns box order back into key-map slots, the inverse of KeySettings_CodesFromKeyMap.
        // Slots that are not in kStoredKeySlotOrder keep their keys.
        prefs.key_map[kStoredKeySlotOrder[n]] = codes[n];
    }
    // The new codes are already in `prefs` here, so a failed save does not take them back.
    return Prefs_Save(prefs) ? Confirm::Saved : Confirm::NotSaved;
}

}  // namespace

std::optional<KeySettingsLayout> KeySettings_LoadLayout() {
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kKeySettingsDialogId);
    std::optional<std::vector<DitlItem>> items;
    if (!dlog) {
        Log_Todo("Key Settings DLOG 0x{:04x} unavailable", static_cast<std::uint16_t>(kKeySettingsDialogId));
    } else {
        items = Resource_LoadDitl(dlog->ditl_id);
        if (!items) {
            Log_Todo("Key Settings DITL 0x{:04x} unavailable", static_cast<std::uint16_t>(dlog->ditl_id));
        }
    }
    // The size check is what lets the dialog loop index the three buttons without a bounds test. A
    // list that is too short gets only this log line; a missing resource has already been named by
    // one above.
    if (!dlog || !items || items->size() < kKeySettingsItemCount) {
        Log_Todo("cancelled: Key Settings dialog resources 0x{:04x} missing",
                 static_cast<std::uint16_t>(kKeySettingsDialogId));
        return std::nullopt;
    }
    KeySettingsLayout layout;
    // Only the size of the DLOG is kept, moved to the origin: left 100 and right 500 give x = 0
    // and a width of 400. Where the dialog sits in the window is settled by SettingsDialog_Place.
    layout.rect = SDL_FRect{0.0f, 0.0f, static_cast<float>(dlog->right) - static_cast<float>(dlog->left),
                            static_cast<float>(dlog->bottom) - static_cast<float>(dlog->top)};
    layout.items = std::move(*items);
    return layout;
}

std::unique_ptr<SdlTexture> KeySettings_LoadBackdrop(SdlPlatform& platform) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kPictResourceType, kKeySettingsBackdropPict);
    if (!bytes) {
        return nullptr;
    }
    const std::optional<DecodedImage> image = Pict_Decode(*bytes);
    std::unique_ptr<SdlTexture> texture;
    if (image) {
        texture = SdlTexture_CreateFromRgba(platform.Renderer(), image->width, image->height, image->pixels);
    }
    // Reached for a failed decode and for a failed texture upload alike. The caller carries on
    // with a null backdrop, and KeySettings_Draw then paints a plain framed area.
    if (texture == nullptr) {
        Log_Todo("Key Settings backdrop PICT 0x{:04x} failed to decode",
                 static_cast<std::uint16_t>(kKeySettingsBackdropPict));
    }
    return texture;
}

KeySettingsCodes KeySettings_CodesFromKeyMap(const std::array<PcKeyCode, kKeyMapSlotCount>& key_map) {
    KeySettingsCodes codes{};
    for (std::size_t n = 0; n < kStoredKeySlotCount; ++n) {
        codes[n] = key_map[kStoredKeySlotOrder[n]];
    }
    return codes;
}

bool KeySettings_HasDuplicate(const KeySettingsCodes& codes) {
    for (std::size_t a = 0; a < codes.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a code with itself. Codes are
        // compared as plain values, so two boxes both holding kPcKeyUnbound also count as
        // duplicates.
        for (std::size_t b = a + 1; b < codes.size(); ++b) {
            if (codes[a] == codes[b]) {
                return true;
            }
        }
    }
    return false;
}

void KeySettings_Draw(SdlPlatform& platform, TeskFontCache& fonts, const KeySettingsLayout& layout,
                      const SdlTexture* backdrop, const KeySettingsCodes& codes, std::size_t selected,
                      const std::function<void()>& redraw_behind) {
    // What lies behind is drawn before the dialog's own placement is set, so it does not use the
    // dialog's coordinates.
    SettingsDialog_DrawBehind(platform, redraw_behind);
    // This placement stays in force after the call; the dialog loop relies on it when it reads the
    // mouse position.
    SettingsDialog_Place(platform, layout.rect.w, layout.rect.h);
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    Ui_SetDrawColor(renderer, kUiWhite);
    SDL_RenderFillRect(renderer, &layout.rect);
    Ui_DrawFrame(renderer, layout.rect, kUiBlack);

    if (layout.items.size() > kBackdropItem) {
        const SDL_FRect area = SettingsDialog_ItemRect(layout.items[kBackdropItem]);
        if (backdrop != nullptr) {
            SDL_RenderTexture(renderer, backdrop->Get(), nullptr, &area);
        } else {
            Ui_SetDrawColor(renderer, kUiWhite);
            SDL_RenderFillRect(renderer, &area);
            Ui_DrawFrame(renderer, area, kUiBlack);
        }
    }
    // The item index also picks the label, so the three button items must keep the order of
    // kButtonLabels.
    for (std::size_t i = kOkItem; i <= kSetDefaultItem && i < layout.items.size(); ++i) {
        const SDL_FRect r = SettingsDialog_ItemRect(layout.items[i]);
        Ui_DrawBevelBox(renderer, r, kUiMidGrey, kUiLightGrey, kUiDarkerGrey);
        Ui_DrawFrame(renderer, r, kUiBlack);
        // The text's y is the middle of the button plus 4: a button at y = 100 with height 20 puts
        // it at 114.
        Text_DrawCentered(platform, fonts, kFontFamilyGeneva, 12.0f, 0, kSettingsBlackText, r.x + 4.0f,
                          r.x + r.w - 4.0f, r.y + r.h * 0.5f + 4.0f, kButtonLabels[i]);
    }
    for (std::size_t n = 0; n < kStoredKeySlotCount && kKeySettingsFirstBox + n < layout.items.size(); ++n) {
        const SDL_FRect r = SettingsDialog_ItemRect(layout.items[kKeySettingsFirstBox + n]);
        const SDL_FRect inner = InsetByOne(r);
        const bool is_selected = n == selected;
        // The boxes are opaque whatever the backdrop holds.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        // Selection swaps the colours: black fill, white frame and white text instead of the
        // reverse. The order of frame and fill does not matter, as the inset fill never touches
        // the frame.
        if (is_selected) {
            Ui_DrawFrame(renderer, r, kUiWhite);
            Ui_SetDrawColor(renderer, kUiBlack);
            SDL_RenderFillRect(renderer, &inner);
        } else {
            Ui_SetDrawColor(renderer, kUiWhite);
            SDL_RenderFillRect(renderer, &inner);
            Ui_DrawFrame(renderer, r, kUiBlack);
        }
        // Blending is switched back on before the text, as it was off only for the box itself.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        Text_Draw(platform, fonts, kFontFamilyGeneva, 12.0f, 0, is_selected ? kSettingsWhiteText : kSettingsBlackText,
                  r.x + 5.0f, r.y + 15.0f, KeyMap_FormatKeyName(codes[n]));
    }
}

bool Menu_RunKeySettingsDialog(SdlPlatform& platform, TeskFontCache& fonts, TeskPreferences& prefs,
                               const std::function<void()>& redraw_behind) {
    // KeySettings_Draw changes the platform's placement on every frame; this scope gives the
    // caller's back on every way out.
    PlacementScope caller_placement(platform, platform.placement);
    const std::optional<KeySettingsLayout> layout = KeySettings_LoadLayout();
    if (!layout) {
        return false;
    }
    const std::unique_ptr<SdlTexture> backdrop = KeySettings_LoadBackdrop(platform);
    // A copy, so Escape, Cancel and a quit request need no undo: they just drop it.
    KeySettingsCodes codes = KeySettings_CodesFromKeyMap(prefs.key_map);
    Log_Info("opening Key Settings dialog (DLOG 0x{:04x})", static_cast<std::uint16_t>(kKeySettingsDialogId));
    std::size_t selected = 0;

    while (!platform.QuitRequested()) {
        // Drawing comes before polling so that the dialog's placement is set by the time the first
        // click is tested.
        KeySettings_Draw(platform, fonts, *layout, backdrop.get(), codes, selected, redraw_behind);
        platform.Present();
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            switch (event->kind) {
                case UiInputKind::Escape:
                    return false;
                // Escape and Return events are handled before the binding case, so they never
                // rebind a box.
                case UiInputKind::Return:
                    // A refusal keeps the dialog open with the codes as typed. A failed save
                    // closes it and returns false, just as Cancel does.
                    if (const Confirm result = ConfirmCodes(codes, prefs); result != Confirm::Refused) {
                        return result == Confirm::Saved;
                    }
                    break;
                case UiInputKind::Click: {
                    const SDL_FPoint at = platform.MousePosition();
                    // Boxes are tested before buttons, so a box wins where the data's rectangles
                    // overlap.
                    if (const std::optional<std::size_t> box = BoxAt(*layout, at.x, at.y)) {
                        selected = *box;
                        break;
                    }
                    const auto hits = [&](std::size_t item) {
                        return Rect_ContainsPoint(SettingsDialog_ItemRect(layout->items[item]), at.x, at.y);
                    };
                    if (hits(kOkItem)) {
                        if (const Confirm result = ConfirmCodes(codes, prefs); result != Confirm::Refused) {
                            return result == Confirm::Saved;
                        }
                    } else if (hits(kCancelItem)) {
                        return false;
                    } else if (hits(kSetDefaultItem)) {
                        // Replaces the working codes only; the defaults still need OK to reach the
                        // preferences.
                        const std::array<PcKeyCode, kKeyMapSlotCount> defaults = KeyMap_DefaultKeys();
                        codes = KeySettings_CodesFromKeyMap(defaults);
                        selected = 0;
                    }
                    break;
                }
                // All three kinds bind by key code, so Backspace is assigned like any other key
                // and does not clear the box. Events without a code are ignored.
                case UiInputKind::Char:
                case UiInputKind::Key:
                case UiInputKind::Backspace:
                    if (event->key_code != kPcKeyNone) {
                        codes[selected] = event->key_code;
                        // Moves on to the next box, so the keys can be typed in one run; after the
                        // last of the 34 boxes, 33 wraps to 0. A duplicate is accepted here and
                        // only stops the confirmation.
                        selected = (selected + 1) % kStoredKeySlotCount;
                    }
                    break;
            }
        }
        platform.DelayFrame();
    }
    // Reached only through a quit request, which discards unconfirmed changes.
    return false;
}

}  // namespace game
