// Install-root search and validation, and the support folder with its sub-folders.
#include "core/install_root.hpp"

#include <system_error>
#include <utility>

#include "core/log.hpp"
#include "core/platform_paths.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// Remembers the configured root and the last answer. The flag is separate from the optional so
// that "searched and found nothing" can be told apart from "not searched yet".
struct InstallRootCache {
    std::optional<fs::path> configured_root;
    std::optional<fs::path> resolved_root;
    bool root_resolved = false;
};

struct SupportFolderCache {
    std::optional<fs::path> support_folder;
    bool support_resolved = false;
};

InstallRootCache& RootCache() {
    static InstallRootCache cache;
    return cache;
}

SupportFolderCache& SupportCache() {
    static SupportFolderCache cache;
    return cache;
}

// The status of whatever a path names, links followed; a failed query reads as "not found".
fs::file_status StatusOrAbsent(const fs::path& p) {
    // The error_code overload reports file system errors instead of throwing, so an unreadable
    // candidate is merely rejected and a search moves on to the next one.
    std::error_code ec;
    const fs::file_status status = fs::status(p, ec);
    if (ec) {
        return fs::file_status(fs::file_type::not_found);
    }
    return status;
}

}  // namespace

// The core archive only has to exist, while the data folder must really be a directory; either one
// is enough.
bool InstallRoot_IsValid(const fs::path& folder) {
    if (!fs::is_directory(StatusOrAbsent(folder))) {
        return false;
    }
    if (fs::exists(StatusOrAbsent(folder / kCoreArchiveName))) {
        return true;
    }
    return fs::is_directory(StatusOrAbsent(folder / kDataFolderName));
}

// Candidate order is priority, as the first valid folder wins. The last two are relative and
// returned as such, so they hold only while the working directory stays the same.
std::optional<fs::path> InstallRoot_Search() {
    std::vector<fs::path> candidates;
    if (const std::optional<std::string> base = Platform_GetBasePath()) {
        candidates.emplace_back(*base);
        candidates.push_back(fs::path(*base) / kInstallFolderName);
    }
    candidates.emplace_back(kInstallFolderName);
    // From a working directory of /a/b/c/d this looks for the install folder inside /a.
    candidates.push_back(fs::path("../../..") / kInstallFolderName);

    for (const fs::path& candidate : candidates) {
        if (InstallRoot_IsValid(candidate)) {
            Log_Info("install root: '{}'", candidate.string());
            return candidate;
        }
    }
    Log_Todo("no Kal Tesk install folder was found next to the executable or relative to the working directory");
    return std::nullopt;
}

// A configured root that fails validation does not end the attempt: the search runs instead.
std::optional<fs::path> InstallRoot_Resolve() {
    InstallRootCache& cache = RootCache();
    if (cache.root_resolved) {
        return cache.resolved_root;
    }
    if (cache.configured_root && InstallRoot_IsValid(*cache.configured_root)) {
        cache.resolved_root = cache.configured_root;
        Log_Info("install root (configured): '{}'", cache.resolved_root->string());
    } else {
        cache.resolved_root = InstallRoot_Search();
    }
    // Set after a failed search too, so an install that appears later goes unnoticed until the
    // cache is cleared.
    cache.root_resolved = true;
    return cache.resolved_root;
}

// Nothing is validated here; that waits for the next resolve. Without clearing the old answer,
// that resolve would return it and ignore the new root.
void InstallRoot_SetConfigured(std::optional<fs::path> root) {
    InstallRootCache& cache = RootCache();
    cache.configured_root = std::move(root);
    cache.resolved_root.reset();
    cache.root_resolved = false;
}

// A chosen file stands for its parent folder, and a folder that merely contains the install folder
// is accepted through the nested check. The cache is untouched.
std::optional<fs::path> InstallRoot_ValidateChosenFolder(const fs::path& chosen) {
    const fs::file_status status = StatusOrAbsent(chosen);
    fs::path candidate;
    if (fs::is_regular_file(status)) {
        candidate = chosen.parent_path();
    } else if (fs::is_directory(status)) {
        candidate = chosen;
    } else {
        return std::nullopt;
    }
    if (InstallRoot_IsValid(candidate)) {
        return Path_CanonicalOrSelf(candidate);
    }
    const fs::path nested = candidate / kInstallFolderName;
    if (InstallRoot_IsValid(nested)) {
        return Path_CanonicalOrSelf(nested);
    }
    return std::nullopt;
}

// The weak form also accepts paths whose last parts do not exist.
fs::path Path_CanonicalOrSelf(const fs::path& p) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(p, ec);
    if (ec) {
        return p;
    }
    return canonical;
}

std::optional<fs::path> SupportFolder_Create() {
    const PlatformPrefPath pref =
        Platform_GetPrefPath(std::string(kSupportOrganisation), std::string(kSupportApplication));
    if (!pref.path) {
        Log_Error("support folder: SDL_GetPrefPath failed: {}", pref.error);
        return std::nullopt;
    }
    fs::path folder(*pref.path);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The return value would not do here, because create_directories also returns false when the
    // folder already exists.
    if (ec) {
        Log_Error("support folder: could not create '{}': {}", folder.string(), ec.message());
        return std::nullopt;
    }
    return folder;
}

// Failure is cached as well, so creation is tried and its error logged once until a reset.
std::optional<fs::path> SupportFolder_Resolve() {
    SupportFolderCache& cache = SupportCache();
    if (!cache.support_resolved) {
        cache.support_folder = SupportFolder_Create();
        cache.support_resolved = true;
    }
    return cache.support_folder;
}

std::optional<fs::path> SupportFolder_GetSubfolder(std::string_view name) {
    const std::optional<fs::path> support = SupportFolder_Resolve();
    if (!support) {
        return std::nullopt;
    }
    // The name must be relative: joining an absolute path would replace the support folder.
    fs::path folder = *support / name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log_Error("support folder: could not create '{}': {}", folder.string(), ec.message());
        return std::nullopt;
    }
    return folder;
}

void InstallRoot_ResetForTesting() {
    RootCache() = InstallRootCache{};
}

// Forgets only the remembered path; folders already created stay on disk.
void SupportFolder_ResetForTesting() {
    SupportCache() = SupportFolderCache{};
}

}  // namespace game
