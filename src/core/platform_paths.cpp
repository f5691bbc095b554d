// The only file of the core library that talks to the media library: its base and preference paths.
#include "core/platform_paths.hpp"

#include <utility>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

namespace game {

namespace {

PlatformPathSource& PathSource() {
    static PlatformPathSource source;
    return source;
}

}  // namespace

std::optional<std::string> Platform_GetBasePath() {
    if (PathSource().base_path) {
        return PathSource().base_path();
    }
    // The library owns this string and keeps it for the whole run; it must not be freed.
    const char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return std::nullopt;
    }
    return std::string(base);
}

PlatformPrefPath Platform_GetPrefPath(const std::string& organisation, const std::string& application) {
    if (PathSource().pref_path) {
        return PathSource().pref_path(organisation, application);
    }
    PlatformPrefPath result;
    char* pref = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (pref == nullptr) {
        const char* error = SDL_GetError();
        result.error = error != nullptr ? error : "";
        return result;
    }
    // This string is the caller's: copy it, then hand it back to the library's allocator.
    result.path = std::string(pref);
    SDL_free(pref);
    return result;
}

void Platform_SetPathSourceForTesting(PlatformPathSource source) {
    PathSource() = std::move(source);
}

void Platform_ResetPathSourceForTesting() {
    PathSource() = PlatformPathSource{};
}

}  // namespace game
