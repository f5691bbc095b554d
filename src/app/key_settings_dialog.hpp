// The Key Settings dialog: the 34 user-bindable flight keys in boxes over the data's backdrop,
// rebound by typing, written to the preferences file only on OK.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "platform/preferences.hpp"
#include "core/resource_loaders.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

inline constexpr std::int16_t kKeySettingsDialogId = 4002;
inline constexpr std::int16_t kKeySettingsBackdropPict = 139;
// OK, Cancel, Set Default, the backdrop area, then one box per stored slot.
inline constexpr std::size_t kKeySettingsFirstBox = 4;
inline constexpr std::size_t kKeySettingsItemCount = kKeySettingsFirstBox + kStoredKeySlotCount;

using KeySettingsCodes = std::array<PcKeyCode, kStoredKeySlotCount>;

struct KeySettingsLayout {
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};  // (0, 0, DLOG width, DLOG height)
    std::vector<DitlItem> items;
};

// Runs the dialog over the caller's background. True only when the new bindings were confirmed and
// the preferences file was written; the preferences keep the confirmed bindings either way.
bool Menu_RunKeySettingsDialog(SdlPlatform& platform, TeskFontCache& fonts, TeskPreferences& prefs,
                               const std::function<void()>& redraw_behind);

// The layout of DLOG 4002 and the DITL it names; nothing (after the Todo lines) when either is
// missing or the DITL has too few items.
std::optional<KeySettingsLayout> KeySettings_LoadLayout();

// PICT 139 as a texture; nothing, silently, when missing, or after a Todo line when it cannot be
// decoded.
std::unique_ptr<SdlTexture> KeySettings_LoadBackdrop(SdlPlatform& platform);

// The stored slots' bindings, in the order the boxes show them.
KeySettingsCodes KeySettings_CodesFromKeyMap(const std::array<PcKeyCode, kKeyMapSlotCount>& key_map);

// Whether two boxes hold the same code (which blocks confirming).
bool KeySettings_HasDuplicate(const KeySettingsCodes& codes);

// One frame without presenting: what lies behind, then the dialog centred in the window.
void KeySettings_Draw(SdlPlatform& platform, TeskFontCache& fonts, const KeySettingsLayout& layout,
                      const SdlTexture* backdrop, const KeySettingsCodes& codes, std::size_t selected,
                      const std::function<void()>& redraw_behind);

}  // namespace game
