// The player's classic preferences: key bindings, music, sound volume and option bytes, and their
// 140-byte file "Kal Tesk Prefs.prf". The key map that reads the bindings lives in platform/key_map.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_map.hpp"
#include "platform/pc_key_code.hpp"

namespace game {

inline constexpr std::size_t kStoredKeySlotCount = 34;
inline constexpr std::size_t kPrefsFileSize = 140;
inline constexpr std::uint16_t kPrefsFormatTag = 105;
inline constexpr std::string_view kPrefsFileName = "Kal Tesk Prefs.prf";

// The user-bindable slots in the order the file stores them (one word each from offset 8) and the
// Key Settings dialog lists them.
inline constexpr std::array<std::uint8_t, kStoredKeySlotCount> kStoredKeySlotOrder = {
    21, 22, 20, 19, 24, 7, 12, 13, 14, 8, 4, 5, 2, 3, 0, 1, 10, 11,
    42, 48, 49, 50, 51, 23, 6, 16, 15, 17, 18, 41, 9, 25, 40, 52};

// The greyed options are only shown by the Settings dialog, written back into the file and forced
// to their defaults on every load.
struct TeskPreferences {
    std::array<PcKeyCode, kKeyMapSlotCount> key_map{};
    bool music_on = true;
    std::int32_t sound_volume = 5;  // 0..8 as the Settings dialog keeps it; a file may hold more
    std::int32_t greyed_level = 3;
    bool greyed_option_1 = true;
    bool greyed_option_8 = true;
    bool greyed_option_9 = false;
    bool run_in_window = true;  // mirrored from the extra preferences
    bool ship_animation_sets = true;
    bool greyed_option_12 = true;
    bool greyed_option_13 = true;
    bool greyed_option_14 = true;
    bool greyed_option_17 = true;
    bool landing_sound = true;   // the landed screen plays the stellar's own sound
    bool fade_to_black = false;  // the flight scene fades to black instead of white
    bool greyed_option_21 = true;
    bool starmap_borders = true;  // mirrored with the game state's starmap_show_borders

    bool operator==(const TeskPreferences&) const = default;
};

// The default bindings of slots 0..52; slots 53..81 become 0. Nothing else is touched.
void Prefs_SetDefaultKeyMap(TeskPreferences& prefs);
// The default key map and every other field at its default.
void Prefs_SetDefaults(TeskPreferences& prefs);

// The file's bytes for these preferences.
std::array<std::uint8_t, kPrefsFileSize> Prefs_Encode(const TeskPreferences& prefs);
// Reads a file's bytes: exactly 140 with the format tag, else false and `out` untouched. Only
// the music switch, the volume, the stored key slots, the landing sound, the starmap borders and
// the fade colour are taken from the file; everything else comes back at its default.
bool Prefs_Decode(std::span<const std::uint8_t> bytes, TeskPreferences& out);

// The support folder joined with "Kal Tesk Prefs.prf"; empty without a support folder.
std::optional<std::filesystem::path> Prefs_GetPath();
// Reads and validates the file; on failure `out` is untouched.
bool Prefs_Parse(const std::filesystem::path& path, TeskPreferences& out);
// Prefs_Parse of Prefs_GetPath; false without a path. Logs nothing: the caller logs its fallback.
bool Prefs_Load(TeskPreferences& prefs);
// Writes the file (creating its folder), replacing the old one only once the new one is complete.
// False after one ERROR line; the old file is then unchanged.
bool Prefs_Write(const std::filesystem::path& path, const TeskPreferences& prefs);
// Prefs_Write to Prefs_GetPath (false, silently, without one); INFO "preferences: saved" on success.
bool Prefs_Save(const TeskPreferences& prefs);

}  // namespace game
