// The Settings dialog: its layout, drawing, and loop.
#include "app/settings_dialog.hpp"

#include <algorithm>
#include <cmath>

#include "app/extra_prefs_dialog.hpp"
#include "app/key_settings_dialog.hpp"
#include "core/log.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/string_lookup.hpp"
#include "platform/text_draw.hpp"
#include "ui/bevel_box.hpp"
#include "ui/rect_contains.hpp"

namespace game {

namespace {

// Builds a modal preferences window from resource data, draws it each frame and applies clicks
// straight to the caller's preferences. An item's index, not its position in the list, ties
// everything together: it selects the type, the checked state, the text and the click action. The
// loop places the dialog, reads the mouse, draws, presents and then handles the waiting events,
// and closing with OK or Return writes both preference files. Drawing the background may change
// the platform's placement, so the dialog's own is set again before anything is drawn or
// hit-tested in its coordinates.
constexpr float kCheckBoxSize = 17.0f;
constexpr TeskFontFamily kTitleFamily = kFontFamilySystem;
constexpr float kTitleSize = 18.0f;
// Added to the title item's top edge to get the text's y, whereas item text is placed from the
// middle of its rectangle.
constexpr float kTitleBaseline = 17.0f;
constexpr TeskFontFamily kItemFamily = kFontFamilyGeneva;
constexpr float kItemSize = 12.0f;

// The items the dialog knows, by index: the type it treats each as and whether it is greyed.
struct KnownItem {
    // Compared with the item's own index, so reordering the layout's list does not disturb the
    // match.
    std::uint64_t index;
    std::uint8_t type;
    // Read only for check boxes; pictures and static text pick their greyed look by index in their
    // own drawing functions.
    bool greyed;
};
// Indices left out, such as 2, 3, 16 and the title's 18, keep the type from the resource and count
// as not greyed. A new working check box needs an entry here, a case in IsChecked and one in
// ClickItem.
constexpr KnownItem kKnownItems[] = {
    {0, kDitlButton, false},       {1, kDitlCheckBox, true},       {4, kDitlStaticText, false},
    {5, kDitlPicture, false},      {6, kDitlPicture, false},       {7, kDitlCheckBox, false},
    {8, kDitlCheckBox, true},      {9, kDitlCheckBox, true},       {10, kDitlCheckBox, false},
    {11, kDitlCheckBox, true},     {12, kDitlCheckBox, true},      {13, kDitlCheckBox, true},
    {14, kDitlCheckBox, true},     {15, kDitlButton, false},       {17, kDitlCheckBox, true},
    {19, kDitlCheckBox, false},    {20, kDitlCheckBox, false},     {21, kDitlCheckBox, true},
    {22, kDitlStaticText, true},   {23, kDitlStaticText, true},    {24, kDitlPicture, true},
    {25, kDitlPicture, true},      {kSettingsExtraPrefsIndex, kDitlButton, false},
};

// The result points into the constant table, so it stays valid for the whole run; it is null for
// an unlisted index.
const KnownItem* FindKnown(std::uint64_t index) {
    for (const KnownItem& known : kKnownItems) {
        if (known.index == index) {
            return &known;
        }
    }
    return nullptr;
}

bool IsGreyed(std::uint64_t index) {
    const KnownItem* known = FindKnown(index);
    return known != nullptr && known->greyed;
}

// What a check box shows; unknown check boxes show unchecked.
bool IsChecked(std::uint64_t index, const TeskPreferences& prefs) {
    // Items 8, 9, 20 and 21 show the opposite of their stored field. With fade_to_black true, box
    // 20 is unchecked; a click makes the field false and the box checked.
    switch (index) {
        case 1: return prefs.greyed_option_1;
        case 7: return prefs.music_on;
        case 8: return !prefs.greyed_option_8;
        case 9: return !prefs.greyed_option_9;
        case 10: return prefs.run_in_window;
        case 11: return prefs.ship_animation_sets;
        case 12: return prefs.greyed_option_12;
        case 13: return prefs.greyed_option_13;
        case 14: return prefs.greyed_option_14;
        case 17: return prefs.greyed_option_17;
        case 19: return prefs.landing_sound;
        case 20: return !prefs.fade_to_black;
        case 21: return !prefs.greyed_option_21;
        default: return false;
    }
}

void SetColour(SDL_Renderer* renderer, SDL_Color colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
}

void DrawButton(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& r, const std::string& text,
                bool hovered) {
    SDL_Renderer* renderer = platform.Renderer();
    // Hovering swaps the two edge colours, which makes the raised button look pressed in.
    const TeskRgbColor light = hovered ? kUiDarkerGrey : kUiLightGrey;
    const TeskRgbColor dark = hovered ? kUiLightGrey : kUiDarkerGrey;
    Ui_DrawBevelBox(renderer, r, kUiMidGrey, light, dark);
    Ui_DrawFrame(renderer, r, kUiBlack);
    // The text is centred between limits 4 units inside each side, at a y 4 below the middle. For
    // the added button at left 49, top 242, 135 wide and 20 high, that is between 53 and 180 at y
    // 256.
    Text_DrawCentered(platform, fonts, kItemFamily, kItemSize, 0, hovered ? kSettingsWhiteText : kSettingsBlackText,
                      r.x + 4.0f, r.x + r.w - 4.0f, r.y + r.h * 0.5f + 4.0f, text);
}

void DrawPicture(SdlPlatform& platform, const SettingsArrowTextures& arrows, std::uint64_t index,
                 const SDL_FRect& r) {
    SDL_Renderer* renderer = platform.Renderer();
    // Two pairs of arrows share two textures: 6 and 25 point up, and the other pictures point
    // down.
    const bool up = index == 6 || index == 25;
    const bool greyed = index >= 22 && index <= 25;
    const SdlTexture* texture = up ? arrows.up.get() : arrows.down.get();
    // Without a texture the arrow is drawn as a glyph, and greying is then done through its
    // colour.
    if (texture == nullptr) {
        SettingsDialog_DrawArrowGlyph(renderer, r, up, greyed ? kSettingsGreyedText : kSettingsBlackText);
        return;
    }
    // The colour modulation multiplies each channel, so a white pixel becomes 150 while a black
    // one stays black.
    if (greyed) {
        SDL_SetTextureColorMod(texture->Get(), kSettingsGreyedDark.red, kSettingsGreyedDark.green,
                               kSettingsGreyedDark.blue);
    }
    SDL_RenderTexture(renderer, texture->Get(), nullptr, &r);
    // The modulation stays on the texture, which the active arrow of the same direction also uses.
    // Without this reset that arrow would be drawn grey as well.
    if (greyed) {
        SDL_SetTextureColorMod(texture->Get(), 255, 255, 255);
    }
}

void DrawStaticText(SdlPlatform& platform, TeskFontCache& fonts, const DitlItem& item, const SDL_FRect& r,
                    const TeskPreferences& prefs) {
    std::string text = item.text;
    SDL_Color colour = kSettingsBlackText;
    // Items 4 and 23 show current values in place of their resource text. They are worked out on
    // every draw, so a changed volume shows in the next frame.
    if (item.index == 4) {
        text = SettingsDialog_VolumeWord(prefs.sound_volume);
    } else if (item.index == 23) {
        text = std::to_string(prefs.greyed_level);
        colour = kSettingsGreyedText;
    } else if (item.index == 22 || item.index == 24 || item.index == 25) {
        colour = kSettingsGreyedText;
    }
    Text_Draw(platform, fonts, kItemFamily, kItemSize, 0, colour, r.x + 4.0f, r.y + r.h * 0.5f + 4.0f, text);
}

// Carries out a click on the item with this index.
void ClickItem(SdlPlatform& platform, SdlAudio& audio, SdlMusic& music, TeskFontCache& fonts,
               TeskPreferences& prefs, TeskExtraPrefs& extra_prefs, const std::function<void()>& redraw_settings,
               std::uint64_t index) {
    // Changes are made in memory and take effect at once; writing them to disk is left to
    // SaveBoth. Index 0 does not get this far from the dialog loop, which closes on it first.
    switch (index) {
        case 5:
            // The level stops at 0: from 0, max(-1, 0) is 0 again. The up arrow stops at
            // kMaxSoundVolume in the same way.
            prefs.sound_volume = std::max(prefs.sound_volume - 1, 0);
            audio.SetMasterVolume(SettingsDialog_MasterVolume(prefs.sound_volume));
            break;
        case 6:
            prefs.sound_volume = std::min(prefs.sound_volume + 1, kMaxSoundVolume);
            audio.SetMasterVolume(SettingsDialog_MasterVolume(prefs.sound_volume));
            break;
        case 7:
            prefs.music_on = !prefs.music_on;
            // The preference is flipped first, so this tests the new state.
            if (prefs.music_on) {
                music.Play();
            } else if (music.IsPlaying()) {
                music.Stop();
            }
            break;
        case 10:
            prefs.run_in_window = !prefs.run_in_window;
            platform.SetWindowed(prefs.run_in_window);
            // TeskApp_Run opens the window with the extra preferences' copy, so both structures
            // have to hold the same value.
            extra_prefs.run_in_window = prefs.run_in_window;
            break;
        case 15:
            // The sub-dialog receives redraw_settings so that it can draw this dialog behind
            // itself.
            Menu_RunKeySettingsDialog(platform, fonts, prefs, redraw_settings);
            break;
        case 19:
            prefs.landing_sound = !prefs.landing_sound;
            break;
        case 20:
            prefs.fade_to_black = !prefs.fade_to_black;
            break;
        case kSettingsExtraPrefsIndex:
            Menu_RunExtraPrefsDialog(platform, fonts, extra_prefs, redraw_settings);
            break;
        default:
            break;  // greyed and unknown items do nothing
    }
}

bool SaveBoth(const TeskPreferences& prefs, TeskExtraPrefs& extra_prefs) {
    // The extra preferences' copy decides the window mode at the next start, so it is overwritten
    // with this dialog's value just before saving.
    extra_prefs.run_in_window = prefs.run_in_window;
    // Both results are stored before they are combined. Calling the saves inside the && would skip
    // the second file whenever the first failed.
    const bool extra_saved = ExtraPrefs_Save(extra_prefs);
    const bool prefs_saved = Prefs_Save(prefs);
    return extra_saved && prefs_saved;
}

}  // namespace

SDL_FRect SettingsDialog_ItemRect(const DitlItem& item) {
    // The corners become an origin and a size: left 49, top 242, right 184, bottom 262 gives x 49,
    // y 242, width 135, height 20.
    return SDL_FRect{static_cast<float>(item.left), static_cast<float>(item.top),
                     static_cast<float>(item.right) - static_cast<float>(item.left),
                     static_cast<float>(item.bottom) - static_cast<float>(item.top)};
}

std::uint8_t SettingsDialog_ItemType(const DitlItem& item) {
    // The table wins over the resource, so items 5 and 6 are clickable pictures whatever type the
    // data gives them.
    const KnownItem* known = FindKnown(item.index);
    return known != nullptr ? known->type : item.type;
}

SettingsDialogLayout SettingsDialog_BuildLayout() {
    SettingsDialogLayout layout;
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kSettingsDialogId);
    std::optional<std::vector<DitlItem>> items;
    // The item list is looked up only once the dialog itself has been found; lacking either one
    // leads to the same exit.
    if (dlog) {
        items = Resource_LoadDitl(kSettingsDialogId);
    }
    if (!dlog || !items) {
        Log_Todo("Settings DLOG/DITL 0x{:04x} unavailable; no dialog shown", static_cast<std::uint16_t>(kSettingsDialogId));
        return layout;
    }
    // Only the size is taken from the resource. The origin becomes (0, 0), which is the space the
    // item rectangles, the mouse tests and the drawing share.
    layout.rect = SDL_FRect{0.0f, 0.0f, static_cast<float>(dlog->right) - static_cast<float>(dlog->left),
                            static_cast<float>(dlog->bottom) - static_cast<float>(dlog->top)};
    layout.items = std::move(*items);
    // The added button goes last, so it is drawn over the resource's items, but an earlier
    // clickable item at the same point would win the hit test.
    DitlItem extra;
    extra.index = kSettingsExtraPrefsIndex;
    extra.top = 242;
    extra.left = 49;
    extra.bottom = 262;
    extra.right = 184;
    extra.type = kDitlButton;
    // Hit testing goes by type and does not look at this flag, so the button still answers clicks.
    extra.disabled = true;
    extra.text = "Extra Prefs";
    layout.items.push_back(std::move(extra));
    // Set only after everything is filled in; the early return leaves it false with an empty item
    // list.
    layout.valid = true;
    return layout;
}

std::optional<std::size_t> SettingsDialog_ItemAt(const SettingsDialogLayout& layout, float x, float y) {
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const std::uint8_t type = SettingsDialog_ItemType(layout.items[i]);
        // Greyed check boxes and pictures are hits too; ClickItem is what ignores them. A check
        // box's whole rectangle counts, so clicking its label works like clicking the box.
        if ((type == kDitlButton || type == kDitlCheckBox || type == kDitlPicture) &&
            Rect_ContainsPoint(SettingsDialog_ItemRect(layout.items[i]), x, y)) {
            // This is a position in the list. Callers must read the item's index from it before
            // choosing an action.
            return i;
        }
    }
    return std::nullopt;
}

std::function<void()> SettingsDialog_RedrawLambda(SdlPlatform& platform, TeskFontCache& fonts,
                                                  const SettingsDialogLayout& layout, const TeskPreferences& prefs,
                                                  const SettingsArrowTextures& arrows,
                                                  const std::function<void()>& redraw_behind) {
    // The captures are references, so each call shows the preferences as they are at that moment.
    // It also means that a temporary passed as redraw_behind would be left dangling once this
    // function returns.
    return [&platform, &fonts, &layout, &prefs, &arrows, &redraw_behind] {
        SettingsDialog_Draw(platform, fonts, layout, prefs, arrows, std::nullopt, redraw_behind);
    };
}

void SettingsDialog_DrawBehind(SdlPlatform& platform, const std::function<void()>& redraw_behind) {
    // Calling an empty std::function throws, so the callback is tested first.
    if (redraw_behind) {
        redraw_behind();
        return;
    }
    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(Placement_ScaledWindow(window.width, window.height, 1.0f));
    if (SDL_Renderer* renderer = platform.Renderer()) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
}

void SettingsDialog_Place(SdlPlatform& platform, float width, float height) {
    const FloatSize window = platform.WindowSize();
    // The window size is read on every call, so the dialog follows a resize from one frame to the
    // next.
    platform.SetPlacement(Placement_FitLogicalCanvas(width, height, window.width, window.height, platform.ui_scale));
}

void SettingsDialog_Draw(SdlPlatform& platform, TeskFontCache& fonts, const SettingsDialogLayout& layout,
                         const TeskPreferences& prefs, const SettingsArrowTextures& arrows,
                         std::optional<std::size_t> hover, const std::function<void()>& redraw_behind) {
    SettingsDialog_DrawBehind(platform, redraw_behind);
    // This must follow the background, which may have left a placement of its own. An invalid
    // layout still gets the background but nothing on top of it.
    SettingsDialog_Place(platform, layout.rect.w, layout.rect.h);
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr || !layout.valid) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    Ui_SetDrawColor(renderer, kUiWhite);
    SDL_RenderFillRect(renderer, &layout.rect);
    Ui_DrawFrame(renderer, layout.rect, kUiBlack);

    // The title is painted before the items because its white fill would otherwise cover any item
    // overlapping it. Only the first item with the title index is used, and the wording is fixed
    // here instead of coming from the item.
    for (const DitlItem& item : layout.items) {
        if (item.index != kSettingsTitleIndex) {
            continue;
        }
        const SDL_FRect r = SettingsDialog_ItemRect(item);
        Ui_SetDrawColor(renderer, kUiWhite);
        SDL_RenderFillRect(renderer, &r);
        Ui_SetDrawColor(renderer, kUiBlack);
        // The rule lies on the last row inside the rectangle: for a top of 10 and a height of 20
        // it is at y 29.
        SDL_RenderLine(renderer, r.x, r.y + r.h - 1.0f, r.x + r.w, r.y + r.h - 1.0f);
        Text_DrawCentered(platform, fonts, kTitleFamily, kTitleSize, 0, kSettingsBlackText, r.x, r.x + r.w,
                          r.y + kTitleBaseline, "Preferences");
        break;
    }

    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const DitlItem& item = layout.items[i];
        const SDL_FRect r = SettingsDialog_ItemRect(item);
        switch (SettingsDialog_ItemType(item)) {
            case kDitlButton:
                // An empty hover compares unequal to every position, so no button is lit without
                // one. Other item types do not react to the mouse.
                DrawButton(platform, fonts, r, item.text, hover == i);
                break;
            case kDitlCheckBox: {
                const bool greyed = IsGreyed(item.index);
                SettingsDialog_DrawCheckBox(renderer, r.x, r.y, IsChecked(item.index, prefs), greyed);
                // The label begins 20 units from the left: the 17-unit box and a gap of 3.
                Text_Draw(platform, fonts, kItemFamily, kItemSize, 0, greyed ? kSettingsGreyedText : kSettingsBlackText,
                          r.x + 20.0f, r.y + r.h * 0.5f + 5.0f, item.text);
                break;
            }
            case kDitlStaticText:
                DrawStaticText(platform, fonts, item, r, prefs);
                break;
            case kDitlPicture:
                DrawPicture(platform, arrows, item.index, r);
                break;
            default:
                break;
        }
    }
}

void SettingsDialog_DrawCheckBox(SDL_Renderer* renderer, float x, float y, bool checked, bool greyed) {
    if (renderer == nullptr) {
        return;
    }
    const SDL_FRect box{x, y, kCheckBoxSize, kCheckBoxSize};
    const TeskRgbColor fill = greyed ? kSettingsGreyedFill : kUiMidGrey;
    const TeskRgbColor light = greyed ? kSettingsGreyedLight : kUiLightGrey;
    const TeskRgbColor dark = greyed ? kSettingsGreyedDark : kUiDarkerGrey;
    // Swapping the edge colours makes a checked box look sunken.
    Ui_DrawBevelBox(renderer, box, fill, checked ? dark : light, checked ? light : dark);
    Ui_DrawFrame(renderer, box, kUiBlack);
    if (checked) {
        SetColour(renderer, greyed ? kSettingsGreyedText : kSettingsWhiteText);
        // For a box at (10, 20) the two strokes join (13, 23) to (24, 34) and (24, 23) to (13,
        // 34).
        SDL_RenderLine(renderer, x + 3.0f, y + 3.0f, x + 14.0f, y + 14.0f);
        SDL_RenderLine(renderer, x + 14.0f, y + 3.0f, x + 3.0f, y + 14.0f);
    }
}

void SettingsDialog_DrawArrowGlyph(SDL_Renderer* renderer, const SDL_FRect& rect, bool up, SDL_Color colour) {
    if (renderer == nullptr) {
        return;
    }
    SetColour(renderer, colour);
    // Rounding the centre down to whole units keeps the one-unit rows aligned.
    const float cx = std::floor(rect.x + rect.w * 0.5f);
    const float cy = std::floor(rect.y + rect.h * 0.5f);
    // Integer division gives half-widths 0, 1, 2, 4 going up the count, or 4, 2, 1, 0 for the down
    // arrow. The zero row is skipped, so three rows remain, 2, 4 and 8 wide: at cy - 2, cy - 1 and
    // cy when up, and in reverse order from cy to cy + 2 when down.
    for (int i = 0; i < 4; ++i) {
        // Up: a point at the top, widest at cy. Down: widest at cy, a point at the bottom.
        const int half = up ? 4 * i / 3 : 4 * (3 - i) / 3;
        const float y = up ? cy - 3.0f + static_cast<float>(i) : cy + static_cast<float>(i);
        // Rows are trimmed to the rectangle's sides; one that is trimmed to nothing or lies above
        // or below it is skipped.
        const float left = std::max(cx - static_cast<float>(half), rect.x);
        const float right = std::min(cx + static_cast<float>(half), rect.x + rect.w);
        if (half == 0 || right <= left || y < rect.y || y >= rect.y + rect.h) {
            continue;
        }
        const SDL_FRect row{left, y, right - left, 1.0f};
        SDL_RenderFillRect(renderer, &row);
    }
}

std::unique_ptr<SdlTexture> SettingsDialog_LoadPictTexture(SdlPlatform& platform, std::int16_t id) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kPictResourceType, id);
    if (!bytes) {
        return nullptr;
    }
    const std::optional<DecodedImage> image = Pict_Decode(*bytes);
    std::unique_ptr<SdlTexture> texture;
    if (image) {
        texture = SdlTexture_CreateFromRgba(platform.Renderer(), image->width, image->height, image->pixels);
    }
    // A failed decode and a failed texture creation both end here with a null texture, for which
    // DrawPicture falls back to the glyph.
    if (texture == nullptr) {
        Log_Todo("preferences PICT 0x{:04x} failed to decode", static_cast<std::uint16_t>(id));
    }
    return texture;
}

SettingsArrowTextures SettingsDialog_LoadArrowTextures(SdlPlatform& platform) {
    SettingsArrowTextures arrows;
    arrows.up = SettingsDialog_LoadPictTexture(platform, kSettingsUpArrowPict);
    arrows.down = SettingsDialog_LoadPictTexture(platform, kSettingsDownArrowPict);
    return arrows;
}

std::string SettingsDialog_VolumeWord(std::int32_t level) {
    // The unsigned cast covers both ends with one comparison: -1 turns into 4294967295, which is
    // above 8.
    if (static_cast<std::uint32_t>(level) > static_cast<std::uint32_t>(kMaxSoundVolume)) {
        return " ";
    }
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kStrListResourceType, kSoundVolumeWordsList);
    // A STR# list starts with a two-byte count, so anything shorter cannot be parsed.
    if (!bytes || bytes->size() < 2) {
        Log_Todo("STR# 0x{:04x} (sound-volume words) unavailable for the Settings dialog",
                 static_cast<std::uint16_t>(kSoundVolumeWordsList));
        return {};
    }
    // List entries count from 1, so level 0 reads entry 1 and level 8 reads entry 9. An entry that
    // cannot be read gives an empty word.
    return Str_ParseListEntry(*bytes, static_cast<std::uint16_t>(level + 1)).value_or(std::string{});
}

float SettingsDialog_MasterVolume(std::int32_t level) {
    // The 64-bit type keeps the multiplication by 8 from overflowing for a very large level. Level
    // 4 gives 32 / 128 = 0.25 and level 8, the dialog's highest, gives 0.5; the cap of 1.0 is
    // reached from level 16.
    const std::int64_t counted = std::max<std::int64_t>(level, 0);
    return static_cast<float>(std::min<std::int64_t>(counted * 8, 128)) / 128.0f;
}

SettingsDialogResult SettingsDialog_Run(SdlPlatform& platform, SdlAudio& audio, SdlMusic& music,
                                        TeskFontCache& fonts, TeskPreferences& prefs, TeskExtraPrefs& extra_prefs,
                                        const std::function<void()>& redraw_behind) {
    // The dialog replaces the current placement every frame; the copy keeps the caller's.
    PlacementScope caller_placement(platform, platform.placement);
    const SettingsDialogLayout layout = SettingsDialog_BuildLayout();
    if (!layout.valid) {
        Log_Todo("cancelled: Settings dialog resources 0x{:04x} missing", static_cast<std::uint16_t>(kSettingsDialogId));
        return {};
    }
    Log_Info("opening Settings dialog (DLOG 0x{:04x})", static_cast<std::uint16_t>(kSettingsDialogId));
    const SettingsArrowTextures arrows = SettingsDialog_LoadArrowTextures(platform);
    // The callback refers to layout and arrows, so it is declared after them and is destroyed
    // before them.
    const std::function<void()> redraw_settings =
        SettingsDialog_RedrawLambda(platform, fonts, layout, prefs, arrows, redraw_behind);

    // A quit request is noticed between frames and ends the dialog unconfirmed, without saving.
    while (!platform.QuitRequested()) {
        // The mouse position is read in the current placement, so the dialog's must be in force
        // before the hover test.
        SettingsDialog_Place(platform, layout.rect.w, layout.rect.h);
        const SDL_FPoint mouse = platform.MousePosition();
        SettingsDialog_Draw(platform, fonts, layout, prefs, arrows, SettingsDialog_ItemAt(layout, mouse.x, mouse.y),
                            redraw_behind);
        platform.Present();
        // All waiting events are handled before the next frame, so several clicks in one frame
        // each take effect in order.
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            switch (event->kind) {
                case UiInputKind::Return:
                    // The result is confirmed even when a save fails; files_saved carries that
                    // outcome separately.
                    return SettingsDialogResult{true, SaveBoth(prefs, extra_prefs)};
                case UiInputKind::Escape:
                    return {};
                case UiInputKind::Click: {
                    // The position comes from the platform at this moment, not from the event, and
                    // so depends on the placement being the dialog's.
                    const SDL_FPoint at = platform.MousePosition();
                    const std::optional<std::size_t> hit = SettingsDialog_ItemAt(layout, at.x, at.y);
                    if (!hit) {
                        // This leaves the switch only; the event loop goes on with the next event.
                        break;
                    }
                    const std::uint64_t index = layout.items[*hit].index;
                    // Item 0 is the OK button and closes the dialog exactly as Return does.
                    if (index == 0) {
                        return SettingsDialogResult{true, SaveBoth(prefs, extra_prefs)};
                    }
                    ClickItem(platform, audio, music, fonts, prefs, extra_prefs, redraw_settings, index);
                    // A sub-dialog leaves its own placement; the mouse is read in this one again.
                    SettingsDialog_Place(platform, layout.rect.w, layout.rect.h);
                    break;
                }
                default:
                    break;
            }
        }
        platform.DelayFrame();
    }
    return {};
}

bool TeskMenu_RunSettingsDialog(SdlPlatform& platform, SdlAudio& audio, SdlMusic& music, TeskFontCache& fonts,
                                TeskPreferences& prefs, TeskExtraPrefs& extra_prefs,
                                const std::function<void()>& redraw_behind) {
    // Only the way of closing is passed on, so a caller that must know about a failed save has to
    // use SettingsDialog_Run.
    return SettingsDialog_Run(platform, audio, music, fonts, prefs, extra_prefs, redraw_behind).confirmed;
}

}  // namespace game
