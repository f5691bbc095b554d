// The settings with no place in the classic preferences file: the install folder the player chose,
// the presentation scales, the window mode and the switches of the behaviour fixes, kept in the
// text file "Kal Tesk Extra Prefs.ini".
#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kExtraPrefsFileName = "Kal Tesk Extra Prefs.ini";
inline constexpr float kMinPresentationScale = 0.5f;
inline constexpr float kMaxPresentationScale = 4.0f;
// Longer lines are reported and skipped; no sensible value comes near it.
inline constexpr std::size_t kExtraPrefsMaxLineBytes = 64 * 1024;

struct TeskExtraPrefs {
    std::optional<std::filesystem::path> install_root;
    float ui_scale = 1.0f;
    float flight_scene_scale = 1.0f;
    float mission_scale = 1.0f;  // on top of ui_scale
    // The six switches stay together in this order: the game session copies them as one block.
    bool safe = true;
    bool outfit_slot_balance = true;
    bool outfit_prices = true;
    bool cron_events = true;
    bool particle_fog = true;
    bool weapon_cadence = true;
    bool run_in_window = true;  // mirrored into the classic preferences

    bool operator==(const TeskExtraPrefs&) const = default;
};

// The support folder joined with "Kal Tesk Extra Prefs.ini"; empty without a support folder.
std::optional<std::filesystem::path> ExtraPrefs_GetPath();

// Resets every field, then reads the file. False when there is no path or the file cannot be opened;
// true otherwise, however many of its lines were refused. Logs nothing itself on a missing file.
bool ExtraPrefs_Load(TeskExtraPrefs& prefs);

// Resets every field, then applies the text line by line. Bad lines are reported (with `path_text`
// and their line number) and skipped; the rest still applies.
void ExtraPrefs_Parse(std::istream& in, TeskExtraPrefs& prefs, std::string_view path_text);

// The file's text for these preferences. Nothing when the install root cannot be written so that it
// reads back as it is (it holds a line break).
std::optional<std::string> ExtraPrefs_Format(const TeskExtraPrefs& prefs);

// Writes the file, replacing the old one only once the new one is complete. False after one ERROR
// line; the old file is then unchanged.
bool ExtraPrefs_Save(const TeskExtraPrefs& prefs);

// Space, tab, carriage return and line feed off both ends; no other character counts as blank.
std::string_view ExtraPrefs_Trim(std::string_view text);

// A presentation scale: a whole decimal number, finite, in 0.5..4. Nothing otherwise.
std::optional<float> ExtraPrefs_ReadScale(std::string_view value);

// A switch: "1", "true", "on", "yes" or "0", "false", "off", "no" in any ASCII case. Nothing otherwise.
std::optional<bool> ExtraPrefs_ReadSwitch(std::string_view value);

}  // namespace game
