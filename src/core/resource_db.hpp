// The process-wide resource database: every archive of the install folder and the plug-in
// folders, opened once on the first lookup; later archives override earlier ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/four_cc.hpp"
#include "core/resource_archive.hpp"

namespace game {

// A looked-up resource: a copy of its bytes, which the caller owns, and its name.
struct ResourceData {
    std::vector<std::uint8_t> bytes;
    std::string name;
};

struct ResourceKey {
    ResType type = 0;
    std::int16_t id = 0;
    bool operator==(const ResourceKey&) const = default;
};

inline constexpr ResType kResTypeChar = FourCC('c', 'h', kMacAUmlaut, 'r');

class ResourceDb {
public:
    // The one database, created empty on first use.
    static ResourceDb& Instance();

    // Opens the archives on the first call, whatever the outcome; later calls do nothing. The
    // install root must be settled before: an empty database stays empty for the run.
    void EnsureOpen();

    // Opens one file and appends it when it is an archive. A missing file is skipped silently.
    void AddArchiveFile(const std::filesystem::path& path);

    // The first resource of that type whose name has exactly these bytes (case-sensitive),
    // searching from the last opened archive to the first.
    std::optional<ResourceData> FindByName(ResType type, std::string_view name);

    // The opened archives, in opening order (opens them first). For scans that go beyond the
    // lookups, such as the first resource of a type in the last archive that has one.
    const std::vector<ResourceArchive>& Archives();

    // The archive and entry that a lookup of (type, id) finds: the last archive that holds it, the
    // first match in its order. Both null when none does. Opens the archives first.
    struct Located {
        const ResourceArchive* archive = nullptr;
        const ResourceEntry* entry = nullptr;
    };
    Located Locate(ResType type, std::int16_t id);

    // Back to the empty, unopened state of program start.
    static void ResetForTesting();

private:
    ResourceDb() = default;

    // Every (type, id) with the position of the copy a lookup finds, built on the first lookup
    // after the archives change, so that a lookup (a miss included) costs no scan of every entry.
    struct IndexSlot {
        std::uint32_t archive = 0;
        std::uint32_t entry = 0;
    };
    void BuildIndex();

    bool opened_ = false;
    std::vector<ResourceArchive> archives_;
    std::unordered_map<std::uint64_t, IndexSlot> index_;
    bool index_built_ = false;
};

// The bytes of (type, id) from the last archive that holds it (the first match in its order).
// Lookups never log; a missing resource is for the caller to report.
std::optional<std::vector<std::uint8_t>> Resource_GetBytes(ResType type, std::int16_t id);

// The same lookup, with the resource's name.
std::optional<ResourceData> Resource_GetWithName(ResType type, std::int16_t id);

// A character template ('chär') by its exact name.
std::optional<ResourceData> Resource_GetCharByName(std::string_view name);

// Every (type, id) of every archive, from the last archive to the first, each in its own order;
// overridden resources are listed too, after the copy that overrides them.
std::vector<ResourceKey> Resource_ListAll();

// Finds a media file (such as the music track) in the support "Tesk Plug-ins", then the install
// plug-ins folder, then "Tesk Files". Logs a Todo line when none has it.
std::optional<std::filesystem::path> Resource_LocateMediaFile(const std::string& name);

// The install root's "Tesk Plug-ins" when it is a folder, else its "Plug-ins" (existing or not).
std::filesystem::path Resource_InstallPluginsFolder(const std::filesystem::path& root);

// The regular files of a folder (links followed) whose names do not start with '.', sorted with
// Resource_ArchiveFileLess. Sub-folders are not searched; an unreadable folder gives nothing.
std::vector<std::filesystem::path> Resource_ListArchiveFiles(const std::filesystem::path& folder);

// File-name order: ASCII A-Z folded to a-z, then unsigned bytes, a proper prefix first. No locale.
bool Resource_ArchiveFileLess(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace game
