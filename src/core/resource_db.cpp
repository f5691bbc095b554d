// Opening order of the archives, the lookups over them and the media-file locator.
#include "core/resource_db.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/install_root.hpp"
#include "core/log.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// Packs the pair into one integer: the type above bit 16, the id in the low 16 bits. The unsigned
// cast keeps a negative id from sign-extending over the type: type 1 with id -1 gives 0x1FFFF,
// where a plain widening would set every bit.
std::uint64_t IndexKey(ResType type, std::int16_t id) {
    return (std::uint64_t{type} << 16) | static_cast<std::uint16_t>(id);
}

// Detaches a result from the archive's buffer, so callers may keep it after the archives change.
// An empty span gives an empty vector.
std::vector<std::uint8_t> CopyOf(ByteSpan bytes) {
    return {bytes.begin(), bytes.end()};
}

// Serves comparison only; the path itself is never changed. Bytes outside A-Z, including those of
// multi-byte characters, pass through as they are.
std::string FoldedFileName(const fs::path& p) {
    std::string name = p.filename().string();
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

// Where plain char is signed, a byte such as 0xE4 would be negative and sort before every ASCII
// letter; the casts give the same order on all platforms.
bool UnsignedLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

ResourceDb& ResourceDb::Instance() {
    static ResourceDb instance;
    return instance;
}

void ResourceDb::EnsureOpen() {
    if (opened_) {
        return;
    }
    // Set first: the opening below runs at most once per run, whatever it finds.
    opened_ = true;

    // Leaving here keeps opened_ set, so lookups go on against an empty list and the root is not
    // searched for again.
    const std::optional<fs::path> root = InstallRoot_Resolve();
    if (!root) {
        return;  // the install-root search has logged
    }

    // The order of the four sources is their precedence: a lookup prefers the archive opened last,
    // so support plug-ins override bundled ones, those override the data folder, and the core
    // archive yields to all of them.
    AddArchiveFile(*root / kCoreArchiveName);
    // AddArchiveFile does not report whether it added anything, so each source's count is taken
    // from how far the list has grown.
    const std::size_t core_count = archives_.size();

    for (const fs::path& file : Resource_ListArchiveFiles(*root / kDataFolderName)) {
        AddArchiveFile(file);
    }
    const std::size_t data_count = archives_.size() - core_count;

    for (const fs::path& file : Resource_ListArchiveFiles(Resource_InstallPluginsFolder(*root))) {
        AddArchiveFile(file);
    }
    const std::size_t bundled_count = archives_.size() - core_count - data_count;

    if (const std::optional<fs::path> support_plugins = SupportFolder_GetSubfolder(kPluginsFolderName)) {
        for (const fs::path& file : Resource_ListArchiveFiles(*support_plugins)) {
            AddArchiveFile(file);
        }
    }
    const std::size_t support_count = archives_.size() - core_count - data_count - bundled_count;

    if (archives_.empty()) {
        Log_Todo("no resource archives were found under '{}'", root->string());
        return;
    }
    Log_Info("resource DB: {} archive(s) ({} core, {} Tesk Files, {} bundled plugin, {} support plugin) under {}",
             archives_.size(), core_count, data_count, bundled_count, support_count, root->string());
}

void ResourceDb::AddArchiveFile(const fs::path& path) {
    std::error_code ec;
    // Tested before the loader runs, because the loader logs the files it refuses and an absent
    // one should leave no line.
    if (!fs::exists(fs::status(path, ec))) {
        return;
    }
    std::optional<ResourceArchive> archive = ResourceArchive_Load(path);
    if (!archive) {
        return;  // the loader has logged why
    }
    // Growing the vector may move its elements, so pointers handed out earlier by Locate must not
    // be used after this.
    archives_.push_back(std::move(*archive));
    // The index knows nothing of the new archive; clearing the flag makes the next Locate rebuild
    // it.
    index_built_ = false;
    Log_Info("opened resource archive {}", path.string());
}

// Names are not indexed, so this walks the entries directly: archives backwards, entries forwards,
// which gives the same precedence as Locate has for ids.
std::optional<ResourceData> ResourceDb::FindByName(ResType type, std::string_view name) {
    EnsureOpen();
    for (auto it = archives_.rbegin(); it != archives_.rend(); ++it) {
        for (const ResourceEntry& entry : it->entries) {
            if (entry.type == type && entry.name == name) {
                return ResourceData{CopyOf(ResourceArchive_EntryBytes(*it, entry)), entry.name};
            }
        }
    }
    return std::nullopt;
}

const std::vector<ResourceArchive>& ResourceDb::Archives() {
    EnsureOpen();
    return archives_;
}

ResourceDb::Located ResourceDb::Locate(ResType type, std::int16_t id) {
    EnsureOpen();
    if (!index_built_) {
        BuildIndex();
    }
    const auto it = index_.find(IndexKey(type, id));
    if (it == index_.end()) {
        return {};
    }
    const ResourceArchive& archive = archives_[it->second.archive];
    // Both pointers lead into archives_ and hold only until an archive is added or the database is
    // reset.
    return {&archive, &archive.entries[it->second.entry]};
}

void ResourceDb::BuildIndex() {
    index_.clear();
    std::size_t total = 0;
    for (const ResourceArchive& archive : archives_) {
        total += archive.entries.size();
    }
    // An upper bound, since duplicate keys share one slot; it spares rehashing while the index
    // fills.
    index_.reserve(total);
    // Archives in opening order, so a later archive's copy replaces an earlier one's; inside one
    // archive the first entry keeps its place, as a scan in map order would find it.
    for (std::size_t a = 0; a < archives_.size(); ++a) {
        const std::vector<ResourceEntry>& entries = archives_[a].entries;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const IndexSlot slot{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(e)};
            const auto [it, inserted] = index_.try_emplace(IndexKey(entries[e].type, entries[e].id), slot);
            // Say archive 0 holds a key at entries 2 and 7, and archive 1 at entry 4. Slot {0,2}
            // goes in, {0,7} is ignored as the same archive, and {1,4} replaces it.
            if (!inserted && it->second.archive != slot.archive) {
                it->second = slot;
            }
        }
    }
    index_built_ = true;
}

void ResourceDb::ResetForTesting() {
    ResourceDb& db = Instance();
    db.opened_ = false;
    db.archives_.clear();
    db.index_.clear();
    db.index_built_ = false;
}

// A resource of zero length comes back as an empty vector, which differs from nothing, the answer
// for a missing one.
std::optional<std::vector<std::uint8_t>> Resource_GetBytes(ResType type, std::int16_t id) {
    const ResourceDb::Located found = ResourceDb::Instance().Locate(type, id);
    if (found.entry == nullptr) {
        return std::nullopt;
    }
    return CopyOf(ResourceArchive_EntryBytes(*found.archive, *found.entry));
}

std::optional<ResourceData> Resource_GetWithName(ResType type, std::int16_t id) {
    const ResourceDb::Located found = ResourceDb::Instance().Locate(type, id);
    if (found.entry == nullptr) {
        return std::nullopt;
    }
    return ResourceData{CopyOf(ResourceArchive_EntryBytes(*found.archive, *found.entry)), found.entry->name};
}

std::optional<ResourceData> Resource_GetCharByName(std::string_view name) {
    return ResourceDb::Instance().FindByName(kResTypeChar, name);
}

std::vector<ResourceKey> Resource_ListAll() {
    const std::vector<ResourceArchive>& archives = ResourceDb::Instance().Archives();
    std::vector<ResourceKey> keys;
    // Walking backwards puts the copy a lookup would find ahead of its duplicates, so a caller
    // that keeps the first of each key keeps the effective one.
    for (auto it = archives.rbegin(); it != archives.rend(); ++it) {
        for (const ResourceEntry& entry : it->entries) {
            keys.push_back(ResourceKey{entry.type, entry.id});
        }
    }
    return keys;
}

std::optional<fs::path> Resource_LocateMediaFile(const std::string& name) {
    std::vector<fs::path> folders;
    if (std::optional<fs::path> support_plugins = SupportFolder_GetSubfolder(kPluginsFolderName)) {
        folders.push_back(std::move(*support_plugins));
    }
    // Without an install root the support folder is still searched.
    if (const std::optional<fs::path> root = InstallRoot_Resolve()) {
        folders.push_back(Resource_InstallPluginsFolder(*root));
        folders.push_back(*root / kDataFolderName);
    }
    for (const fs::path& folder : folders) {
        fs::path candidate = folder / name;
        std::error_code ec;
        const fs::file_status status = fs::status(candidate, ec);
        if (!ec && fs::exists(status)) {
            return candidate;
        }
    }
    Log_Todo("Tesk media file '{}' was not found", name);
    return std::nullopt;
}

fs::path Resource_InstallPluginsFolder(const fs::path& root) {
    fs::path preferred = root / kPluginsFolderName;
    std::error_code ec;
    if (fs::is_directory(fs::status(preferred, ec)) && !ec) {
        return preferred;
    }
    // Returned unchecked; if it does not exist either, listing it gives no files.
    return root / kLegacyPluginsFolderName;
}

std::vector<fs::path> Resource_ListArchiveFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // The error-code forms do not throw on a file-system error. A folder that cannot be opened
    // skips the loop, and a failure midway ends it with the files gathered so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        // Hidden files and "._" sidecars start with '.'; a sidecar is found through its data file.
        if (name.empty() || name.front() == '.') {
            continue;
        }
        // Kept apart from the loop's own error code, so one unreadable item is passed over instead
        // of ending the listing.
        std::error_code status_error;
        const fs::file_status status = fs::status(path, status_error);
        if (status_error || !fs::is_regular_file(status)) {
            continue;
        }
        files.push_back(path);
    }
    // Names equal after folding (possible on case-sensitive file systems) are ordered by their raw
    // bytes, so the opening order never depends on the order the folder happens to list them in.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        // With "a.dat" and "A.dat" neither folded name is less, so the raw bytes decide: 'A'
        // (0x41) comes before 'a' (0x61), and "a.dat", opened later, overrides.
        if (Resource_ArchiveFileLess(a, b)) return true;
        if (Resource_ArchiveFileLess(b, a)) return false;
        return UnsignedLess(a.filename().string(), b.filename().string());
    });
    return files;
}

// Only the last path component counts, not the folder. "a" sorts before "B" here, although the raw
// byte of 'B' is smaller.
bool Resource_ArchiveFileLess(const fs::path& a, const fs::path& b) {
    return UnsignedLess(FoldedFileName(a), FoldedFileName(b));
}

}  // namespace game
