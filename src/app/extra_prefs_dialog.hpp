// The Extra Prefs dialog: the three presentation scales and the six switches of corrections to the
// classic game. The data holds no layout for it: it borrows the Settings dialog's width and title
// box and places everything else itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "app/extra_prefs.hpp"
#include "app/settings_dialog.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

inline constexpr float kExtraPrefsDialogHeight = 372.0f;
inline constexpr float kExtraPrefsScaleStep = 0.05f;
inline constexpr float kExtraPrefsDescriptionWidth = 230.0f;

// What a point of the dialog hits.
inline constexpr int kExtraPrefsHitNothing = 0;
inline constexpr int kExtraPrefsHitOk = 1;
inline constexpr int kExtraPrefsHitFirstOption = 8;

struct ExtraPrefsDialogLayout {
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};        // (0, 0, Settings width, 372)
    SDL_FRect title_rect{0.0f, 0.0f, 0.0f, 0.0f};  // the Settings title box; all 0 without one
    SDL_FRect ok_rect{0.0f, 0.0f, 0.0f, 0.0f};
    bool valid = false;  // DLOG and DITL 4003 were both found
};

// One switch row: its hit code, the switch it flips, and its Mac OS Roman title and description.
struct BugFixOption {
    int code = 0;
    bool TeskExtraPrefs::* field = nullptr;
    std::string_view title;
    std::string_view description;
};
extern const std::array<BugFixOption, 6> kBugFixOptions;

// One scale row: its top, label, value and the hit codes of its arrows.
struct ExtraPrefsScaleRow {
    float top = 0.0f;
    std::string_view label;
    float TeskExtraPrefs::* field = nullptr;
    int up_code = 0;
    int down_code = 0;
};
extern const std::array<ExtraPrefsScaleRow, 3> kExtraPrefsScaleRows;

// The top of option row i (0..5): 184, 220, 242, 264, 286, 308.
float ExtraPrefsDialog_OptionTop(std::size_t row);

// Runs the dialog over the caller's background. True when closed with OK or Return; false on
// Escape, a quit request or when it cannot be built. Every way out but the last stores the edited
// values and saves the file; the platform keeps the scales as last stepped.
bool Menu_RunExtraPrefsDialog(SdlPlatform& platform, TeskFontCache& fonts, TeskExtraPrefs& extra_prefs,
                              const std::function<void()>& redraw_behind);

// The layout from DLOG and DITL 4003; not valid (after a Todo line) when either is missing.
ExtraPrefsDialogLayout ExtraPrefsDialog_BuildLayout();

// The hit code of a point in the dialog's own coordinates.
int ExtraPrefsDialog_HitTest(const ExtraPrefsDialogLayout& layout, float x, float y);

// One step of a scale: (old ± 0.05) on the grid of 0.05 (halves away from zero), within 0.5..4.
float ExtraPrefsDialog_StepScale(float old_value, bool up);

// Writes the three working scales to the platform and logs them.
void ExtraPrefsDialog_ApplyScales(SdlPlatform& platform, const TeskExtraPrefs& working);

// One frame without presenting; a hovered option shows its description by the mouse (window
// coordinates).
void ExtraPrefsDialog_Draw(SdlPlatform& platform, TeskFontCache& fonts, const ExtraPrefsDialogLayout& layout,
                           const TeskExtraPrefs& working, const SettingsArrowTextures& arrows, int hover,
                           SDL_FPoint mouse_window, const std::function<void()>& redraw_behind);

// The description box of a hovered option, near the mouse (window coordinates) and inside the window.
void ExtraPrefsDialog_DrawDescription(SdlPlatform& platform, TeskFontCache& fonts, SDL_FPoint mouse_window,
                                      std::string_view description);

// Words split at runs of blanks, lines filled up to `max_width`; a word wider than that stands alone.
std::vector<std::string> ExtraPrefsDialog_WrapText(TeskFontCache& fonts, std::string_view text, float max_width);

}  // namespace game
