// The Settings dialog of the main menu's SET PREFS.
#pragma once

#include <functional>

#include "app/extra_prefs.hpp"
#include "app/preferences.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_music.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

// Runs the Settings dialog over the caller's background; true when it was closed with OK and the
// preference files were saved. For now there is no dialog: it answers false at once.
bool TeskMenu_RunSettingsDialog(SdlPlatform& platform, SdlAudio& audio, SdlMusic& music, TeskFontCache& fonts,
                                TeskPreferences& prefs, TeskExtraPrefs& extra_prefs,
                                const std::function<void()>& redraw_behind);

}  // namespace game
