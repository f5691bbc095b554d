// Pilot files: loading one into the running game, saving the running game under the pilot's name in
// the "Pilots" folder, and the "Last Pilot" marker that names the file to resume at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "pilot/pilot_file_format.hpp"

namespace game {

struct GameState;

// What the loaders answer besides 0 (loaded cleanly), kPilotLoadRepaired and the parser's codes.
inline constexpr int kPilotUnreadable = -43;  // no such file, an empty or unreadable one, or no marker
inline constexpr int kPilotNoLastPilot = kPilotUnreadable;

inline constexpr std::string_view kPilotsFolderName = "Pilots";
inline constexpr std::string_view kLastPilotMarkerName = "Last Pilot";
inline constexpr std::string_view kPilotFileExtension = ".plt";
// The largest pilot file and marker read; anything bigger is not one of ours.
inline constexpr std::uintmax_t kPilotFileMaxBytes = 16u * 1024u * 1024u;
inline constexpr std::uintmax_t kLastPilotMarkerMaxBytes = 64u * 1024u;

// The "Pilots" folder of the per-user support folder, created when missing; nothing when there is
// no support folder.
std::optional<std::filesystem::path> Pilot_GetPilotsFolder();

// Reads a pilot file and applies it: 0 loaded, kPilotLoadRepaired loaded after repairs against the
// installed scenario, kPilotUnreadable (not a regular file after following links, over 16 MiB,
// empty or unreadable) or a parse code, after which the game is as the caller's resets left it.
// Callers reset the player and the world first. The pilot's name is the file's name up to its
// first "."; on success the marker is pointed at the file, its escorts and fighters spawned again.
int Pilot_LoadFile(const std::filesystem::path& path, GameState& game);

// Resets the player and the world and loads the pilot the marker names. kPilotUnreadable, with the
// game untouched, when there is no marker, it is empty, or it names a file outside the Pilots
// folder (a relative name is taken inside the folder).
int Pilot_OpenLast(GameState& game);

// Writes the running game to "<pilot>.plt" in `pilots_folder` with the stellar index the pilot
// stands at, then points the marker at it. False, with an ERROR line, when the name cannot be a file
// name there, the file could not be replaced (the old one is then left whole) or the marker could
// not be written (the pilot file is written by then).
bool Pilot_Save(const std::filesystem::path& pilots_folder, GameState& game, std::int16_t start_stellar_index);

// Records `pilot_file` (its path's bytes and one NUL) in the Pilots folder's marker, replacing it
// whole. False, with an ERROR line, when there is no Pilots folder or the marker could not be written.
bool Pilot_WriteLastPilotMarker(const std::filesystem::path& pilot_file);

// The path names an existing file that is neither a folder nor a symbolic link.
bool Path_IsRegularFile(const std::filesystem::path& path);

// The 0-based index of a stellar id: ids of 128 and above less 128, smaller values unchanged.
std::int16_t Stellar_IdToIndex(std::int16_t id);

}  // namespace game
