// A sandbox for everything that finds folders: an install root, an executable folder, a
// per-user support folder and a working directory, all in one temporary folder. While it lives,
// the media library's paths point into it and the process-wide caches start empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/temp_dir.hpp"

namespace testkit {

class TempInstallRoot {
public:
    TempInstallRoot();   // resets the caches and points the platform paths into the sandbox
    ~TempInstallRoot();  // resets them again and gives the platform paths back
    TempInstallRoot(const TempInstallRoot&) = delete;
    TempInstallRoot& operator=(const TempInstallRoot&) = delete;

    const std::filesystem::path& Sandbox() const { return dir_.Path(); }
    std::filesystem::path Root() const { return Sandbox() / "install"; }      // the install root
    std::filesystem::path ExeFolder() const { return Sandbox() / "bin"; }     // reported base path
    std::filesystem::path Support() const { return Sandbox() / "support"; }   // reported pref path

    // The text reported as the executable's folder: ExeFolder() with a trailing separator, as
    // the media library reports it.
    std::string BasePathText() const { return ExeFolder().string() + "/"; }

    // Files of the install root and the support folder; each returns the path written.
    std::filesystem::path WriteCore(std::span<const std::uint8_t> bytes) const;
    std::filesystem::path WriteDataFile(std::string_view name, std::span<const std::uint8_t> bytes) const;
    std::filesystem::path WritePlugin(std::string_view name, std::span<const std::uint8_t> bytes) const;
    std::filesystem::path WriteSupportPlugin(std::string_view name, std::span<const std::uint8_t> bytes) const;

    // Any file, folder or symbolic link, relative to the sandbox.
    std::filesystem::path WriteAt(std::string_view relative, std::span<const std::uint8_t> bytes) const;
    std::filesystem::path WriteAt(std::string_view relative, std::string_view text) const;
    std::filesystem::path MakeFolder(std::string_view relative) const;
    std::filesystem::path MakeLink(std::string_view relative, const std::filesystem::path& target) const;

    // Makes Root() the configured install root (as the preferences would).
    void ConfigureRoot() const;

    // What the media library reports: no base path, or a failing preference-path request.
    void ReportNoBasePath();
    void FailPrefPath(std::string error);
    // How often the preference path was asked for, and with which names the last time.
    int PrefPathRequests() const { return *pref_requests_; }
    const std::string& LastOrganisation() const { return *last_organisation_; }
    const std::string& LastApplication() const { return *last_application_; }

private:
    void InstallPathSource();

    TempDir dir_;
    bool report_base_ = true;
    std::optional<std::string> pref_error_;
    std::shared_ptr<int> pref_requests_ = std::make_shared<int>(0);
    std::shared_ptr<std::string> last_organisation_ = std::make_shared<std::string>();
    std::shared_ptr<std::string> last_application_ = std::make_shared<std::string>();
};

// Changes the working directory for the life of a scope.
class WorkingDirectoryGuard {
public:
    explicit WorkingDirectoryGuard(const std::filesystem::path& folder);
    ~WorkingDirectoryGuard();
    WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
    WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

private:
    std::filesystem::path previous_;
};

// Forgets the install root, the support folder and the resource database, as at program start.
void ResetResourceCaches();

}  // namespace testkit
