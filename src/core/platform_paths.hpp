// The two folders the media library reports: the executable's folder and the per-user preference
// folder. Tests replace the source so that they never touch the real user folders.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace game {

// The answer to a preference-path request: the folder's text, or nothing and the library's error text.
struct PlatformPrefPath {
    std::optional<std::string> path;
    std::string error;
};

// The executable's folder as the media library reports it (usually with a trailing separator),
// or nothing when it cannot tell.
std::optional<std::string> Platform_GetBasePath();

// The per-user preference folder for an organisation and an application; the library creates it.
PlatformPrefPath Platform_GetPrefPath(const std::string& organisation, const std::string& application);

// A replacement for the media library's answers. An empty function keeps the library's answer.
struct PlatformPathSource {
    std::function<std::optional<std::string>()> base_path;
    std::function<PlatformPrefPath(const std::string& organisation, const std::string& application)> pref_path;
};

void Platform_SetPathSourceForTesting(PlatformPathSource source);
void Platform_ResetPathSourceForTesting();

}  // namespace game
