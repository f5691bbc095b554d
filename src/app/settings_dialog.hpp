// The Settings dialog of the main menu's SET PREFS: the classic preferences window laid out by the
// data's DLOG/DITL 4003 with one added "Extra Prefs" button. It edits the preferences in place,
// applies music, volume and window mode at once, and opens the Key Settings and Extra Prefs dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include "app/extra_prefs.hpp"
#include "platform/preferences.hpp"
#include "core/resource_loaders.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_music.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

inline constexpr std::int16_t kSettingsDialogId = 4003;
inline constexpr std::int16_t kSettingsUpArrowPict = 134;
inline constexpr std::int16_t kSettingsDownArrowPict = 135;
inline constexpr std::int16_t kSoundVolumeWordsList = 136;
inline constexpr std::int32_t kMaxSoundVolume = 8;

// Items are named by their 0-based place in the DITL (index n is item n + 1 of the classic
// numbering); the added button has its own index.
inline constexpr std::uint64_t kSettingsExtraPrefsIndex = 1000;
inline constexpr std::uint64_t kSettingsTitleIndex = 18;

// The dialogs' colours (the greys of the bevelled boxes are the toolkit's).
inline constexpr TeskRgbColor kSettingsGreyedFill{205, 205, 205};
inline constexpr TeskRgbColor kSettingsGreyedLight{222, 222, 222};
inline constexpr TeskRgbColor kSettingsGreyedDark{150, 150, 150};
inline constexpr SDL_Color kSettingsGreyedText{160, 160, 160, 255};
inline constexpr SDL_Color kSettingsBlackText{0, 0, 0, 255};
inline constexpr SDL_Color kSettingsWhiteText{255, 255, 255, 255};

struct SettingsDialogLayout {
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};  // (0, 0, DLOG width, DLOG height)
    std::vector<DitlItem> items;             // the DITL's items, then the "Extra Prefs" button
    bool valid = false;                      // DLOG and DITL 4003 were both found
};

// Either texture may be missing; the arrow glyph takes its place.
struct SettingsArrowTextures {
    std::unique_ptr<SdlTexture> up;    // PICT 134
    std::unique_ptr<SdlTexture> down;  // PICT 135
};

// How the dialog closed: with OK or Return (`confirmed`), and whether both preference files were
// then written.
struct SettingsDialogResult {
    bool confirmed = false;
    bool files_saved = false;
};

// Runs the dialog over the caller's background. OK and Return save the extra preferences, then the
// preferences; Escape and a quit request save nothing but keep the changes made in memory.
SettingsDialogResult SettingsDialog_Run(SdlPlatform& platform, SdlAudio& audio, SdlMusic& music,
                                        TeskFontCache& fonts, TeskPreferences& prefs, TeskExtraPrefs& extra_prefs,
                                        const std::function<void()>& redraw_behind);

// The same, answering whether the dialog was closed with OK or Return, whatever the saves did.
bool TeskMenu_RunSettingsDialog(SdlPlatform& platform, SdlAudio& audio, SdlMusic& music, TeskFontCache& fonts,
                                TeskPreferences& prefs, TeskExtraPrefs& extra_prefs,
                                const std::function<void()>& redraw_behind);

// The layout from DLOG and DITL 4003; not valid (after a Todo line) when either is missing.
SettingsDialogLayout SettingsDialog_BuildLayout();

// An item's rectangle in the dialog's own coordinates.
SDL_FRect SettingsDialog_ItemRect(const DitlItem& item);

// The type an item acts and draws as: the known indices' own, the DITL's for every other.
std::uint8_t SettingsDialog_ItemType(const DitlItem& item);

// The first button, check box or picture whose rectangle holds the point (dialog coordinates; left
// and top inside, right and bottom outside), as its position in `items`.
std::optional<std::size_t> SettingsDialog_ItemAt(const SettingsDialogLayout& layout, float x, float y);

// One frame without presenting: what lies behind, then the dialog centred in the window.
void SettingsDialog_Draw(SdlPlatform& platform, TeskFontCache& fonts, const SettingsDialogLayout& layout,
                         const TeskPreferences& prefs, const SettingsArrowTextures& arrows,
                         std::optional<std::size_t> hover, const std::function<void()>& redraw_behind);

// What the Key Settings and Extra Prefs dialogs draw behind themselves: the Settings dialog as it
// stands (without a hover) over its own background. Everything it names must outlive it.
std::function<void()> SettingsDialog_RedrawLambda(SdlPlatform& platform, TeskFontCache& fonts,
                                                  const SettingsDialogLayout& layout, const TeskPreferences& prefs,
                                                  const SettingsArrowTextures& arrows,
                                                  const std::function<void()>& redraw_behind);

// Calls `redraw_behind`, or without one clears the whole window to black.
void SettingsDialog_DrawBehind(SdlPlatform& platform, const std::function<void()>& redraw_behind);

// Centres a dialog of the given size in the window, at most at the platform's UI scale.
void SettingsDialog_Place(SdlPlatform& platform, float width, float height);

// A decoded picture as a texture. Nothing, silently, for a missing picture; nothing after a Todo
// line naming its id for one that does not decode.
std::unique_ptr<SdlTexture> SettingsDialog_LoadPictTexture(SdlPlatform& platform, std::int16_t id);
SettingsArrowTextures SettingsDialog_LoadArrowTextures(SdlPlatform& platform);

// The word for a volume level: entry level + 1 of STR# 136, " " for a level outside 0..8, empty
// (with a Todo line, every call) without the list.
std::string SettingsDialog_VolumeWord(std::int32_t level);

// The sound-effect master volume of a level: min(level x 8, 128) / 128, a negative level as 0.
float SettingsDialog_MasterVolume(std::int32_t level);

// The small arrow drawn in place of a missing arrow picture, centred in the rectangle.
void SettingsDialog_DrawArrowGlyph(SDL_Renderer* renderer, const SDL_FRect& rect, bool up, SDL_Color colour);

// Draws a check box's 17 x 17 box at (x, y): bevelled, edges swapped when checked, a cross when
// checked; greyed colours for a greyed item.
void SettingsDialog_DrawCheckBox(SDL_Renderer* renderer, float x, float y, bool checked, bool greyed);

}  // namespace game
