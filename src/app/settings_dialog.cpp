// The Settings dialog.
#include "app/settings_dialog.hpp"

namespace game {

bool TeskMenu_RunSettingsDialog(SdlPlatform& /*platform*/, SdlAudio& /*audio*/, SdlMusic& /*music*/,
                                TeskFontCache& /*fonts*/, TeskPreferences& /*prefs*/, TeskExtraPrefs& /*extra_prefs*/,
                                const std::function<void()>& /*redraw_behind*/) {
    return false;
}

}  // namespace game
