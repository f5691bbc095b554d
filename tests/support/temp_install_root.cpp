// Install-root sandbox for tests.
#include "support/temp_install_root.hpp"

#include "core/install_root.hpp"
#include "core/platform_paths.hpp"
#include "core/resource_db.hpp"

namespace testkit {

namespace fs = std::filesystem;

// Redirects the process-wide folder lookups and resource caches into a temporary folder and undoes
// this on destruction. TempInstallRoot installs a path source made of lambdas that report its own
// folders, and its setters change a setting and install a new source. The Write and Make helpers
// put files, folders and links below the sandbox and return the path. As the state is shared by
// the process, one sandbox at a time should be alive.
void ResetResourceCaches() {
    game::InstallRoot_ResetForTesting();
    game::SupportFolder_ResetForTesting();
    game::ResourceDb::ResetForTesting();
}

// The caches are emptied before the new path source goes in, so nothing found earlier is kept.
TempInstallRoot::TempInstallRoot() {
    fs::create_directories(ExeFolder());
    ResetResourceCaches();
    InstallPathSource();
}

// The caches are emptied before the paths are given back. The folder itself goes afterwards, when
// the dir_ member is destroyed.
TempInstallRoot::~TempInstallRoot() {
    ResetResourceCaches();
    game::Platform_ResetPathSourceForTesting();
}

// The lambdas hold copies of the settings, so a change to report_base_ or pref_error_ has no
// effect until this runs again.
void TempInstallRoot::InstallPathSource() {
    game::PlatformPathSource source;
    const bool report_base = report_base_;
    const std::string base = BasePathText();
    source.base_path = [report_base, base]() -> std::optional<std::string> {
        if (!report_base) return std::nullopt;
        return base;
    };
    const std::optional<std::string> error = pref_error_;
    const std::string support = Support().string() + "/";
    auto requests = pref_requests_;
    // These local copies of the shared pointers keep the lambda below from capturing this. It
    // counts into the same objects that the accessors read, also after the source has been
    // replaced.
    auto organisation = last_organisation_;
    auto application = last_application_;
    source.pref_path = [=](const std::string& org, const std::string& app) {
        ++*requests;
        *organisation = org;
        *application = app;
        game::PlatformPrefPath result;
        // A failing request fills in the error alone and leaves the path at its default.
        if (error) {
            result.error = *error;
        } else {
            result.path = support;
        }
        return result;
    };
    game::Platform_SetPathSourceForTesting(std::move(source));
}

void TempInstallRoot::ReportNoBasePath() {
    report_base_ = false;
    InstallPathSource();
}

// Requests counted so far stay counted, since the new source shares the old counter.
void TempInstallRoot::FailPrefPath(std::string error) {
    pref_error_ = std::move(error);
    InstallPathSource();
}

fs::path TempInstallRoot::WriteCore(std::span<const std::uint8_t> bytes) const {
    const fs::path path = Root() / game::kCoreArchiveName;
    WriteFile(path, bytes);
    return path;
}

fs::path TempInstallRoot::WriteDataFile(std::string_view name, std::span<const std::uint8_t> bytes) const {
    const fs::path path = Root() / game::kDataFolderName / name;
    WriteFile(path, bytes);
    return path;
}

fs::path TempInstallRoot::WritePlugin(std::string_view name, std::span<const std::uint8_t> bytes) const {
    const fs::path path = Root() / game::kPluginsFolderName / name;
    WriteFile(path, bytes);
    return path;
}

fs::path TempInstallRoot::WriteSupportPlugin(std::string_view name, std::span<const std::uint8_t> bytes) const {
    const fs::path path = Support() / game::kPluginsFolderName / name;
    WriteFile(path, bytes);
    return path;
}

fs::path TempInstallRoot::WriteAt(std::string_view relative, std::span<const std::uint8_t> bytes) const {
    const fs::path path = Sandbox() / relative;
    WriteFile(path, bytes);
    return path;
}

fs::path TempInstallRoot::WriteAt(std::string_view relative, std::string_view text) const {
    const fs::path path = Sandbox() / relative;
    WriteFile(path, text);
    return path;
}

fs::path TempInstallRoot::MakeFolder(std::string_view relative) const {
    const fs::path path = Sandbox() / relative;
    fs::create_directories(path);
    return path;
}

fs::path TempInstallRoot::MakeLink(std::string_view relative, const fs::path& target) const {
    const fs::path path = Sandbox() / relative;
    fs::create_directories(path.parent_path());
    // The link is made whether or not its target exists.
    fs::create_symlink(target, path);
    return path;
}

void TempInstallRoot::ConfigureRoot() const {
    game::InstallRoot_SetConfigured(Root());
}

// The old directory is recorded in the initialiser, before the change; a relative folder is
// therefore created below the old directory.
WorkingDirectoryGuard::WorkingDirectoryGuard(const fs::path& folder) : previous_(fs::current_path()) {
    fs::create_directories(folder);
    fs::current_path(folder);
}

// Going back must not throw from a destructor, so an error is dropped.
WorkingDirectoryGuard::~WorkingDirectoryGuard() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

}  // namespace testkit
