// The install root (the folder of the game data) and the per-user support folder: found once per
// run and cached. Both caches are process-wide and used from the main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace game {

inline constexpr std::string_view kCoreArchiveName = "Tesk.rez";
inline constexpr std::string_view kDataFolderName = "Tesk Files";
inline constexpr std::string_view kInstallFolderName = "Kal Tesk";
inline constexpr std::string_view kPluginsFolderName = "Tesk Plug-ins";
inline constexpr std::string_view kLegacyPluginsFolderName = "Plug-ins";
inline constexpr std::string_view kSupportOrganisation = "Brenmoor Software";
inline constexpr std::string_view kSupportApplication = "Kal Tesk";

// Whether a folder holds the game data: an entry "Tesk.rez" of any kind, or a folder "Tesk Files".
// A status query that fails (no access, a dangling link) counts as absent.
bool InstallRoot_IsValid(const std::filesystem::path& folder);

// Looks in the executable's folder, its sub-folder "Kal Tesk", then "Kal Tesk" and
// "../../../Kal Tesk" relative to the working directory. Relative candidates stay relative.
std::optional<std::filesystem::path> InstallRoot_Search();

// The install root, worked out once (a failure included) until InstallRoot_SetConfigured.
std::optional<std::filesystem::path> InstallRoot_Resolve();

// Remembers the root the player chose or the preferences hold, and forgets the cached answer.
// The root is not tested here; an invalid one is dropped silently by the next resolution.
void InstallRoot_SetConfigured(std::optional<std::filesystem::path> root);

// Turns what the player picked (the game's executable or a folder) into an absolute install root.
std::optional<std::filesystem::path> InstallRoot_ValidateChosenFolder(const std::filesystem::path& chosen);

// The weakly canonical form of a path, or the path itself when that cannot be computed.
std::filesystem::path Path_CanonicalOrSelf(const std::filesystem::path& p);

// Asks the media library for the preference folder and makes sure it exists.
std::optional<std::filesystem::path> SupportFolder_Create();

// The support folder, worked out on the first call; a failure is final for the run.
std::optional<std::filesystem::path> SupportFolder_Resolve();

// A named folder inside the support folder, created when missing (on every request).
std::optional<std::filesystem::path> SupportFolder_GetSubfolder(std::string_view name);

// Forget both caches and the configured root, as at program start.
void InstallRoot_ResetForTesting();
void SupportFolder_ResetForTesting();

}  // namespace game
