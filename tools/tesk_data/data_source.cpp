// Opening a PATH argument, and the argument parsers shared by the subcommands.
#include "tesk_data/data_source.hpp"

#include <charconv>
#include <system_error>

#include <fmt/format.h>

#include "core/install_root.hpp"
#include "core/resource_db.hpp"

namespace tesk_data {

namespace fs = std::filesystem;

// Turns a PATH into a DataSource and answers lookups on it in one of two ways. A folder is opened
// through the shared resource database, so its DataSource carries just a flag; a file is loaded
// into the DataSource itself. The listing and lookup functions branch on that flag and then use
// the archive without testing it, so they need a DataSource that DataSource_Open returned. The two
// parsers stand apart from this and give a value only when the whole text is a number in range.
std::optional<DataSource> DataSource_Open(const fs::path& path) {
    std::error_code ec;
    // The overload with an error code reports a missing path through the status instead of
    // throwing, which leaves the messages below to explain it.
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        if (!game::InstallRoot_IsValid(path)) {
            fmt::print(stderr, "tesk-data: '{}' holds neither Tesk.rez nor Tesk Files\n", path.string());
            return std::nullopt;
        }
        game::InstallRoot_SetConfigured(path);
        game::ResourceDb::Instance().EnsureOpen();
        return DataSource{true, std::nullopt};
    }
    if (!fs::exists(status)) {
        fmt::print(stderr, "tesk-data: '{}' does not exist\n", path.string());
        return std::nullopt;
    }
    std::optional<game::ResourceArchive> archive = game::ResourceArchive_Load(path);
    if (!archive) {
        fmt::print(stderr, "tesk-data: '{}' is not a resource archive\n", path.string());
        return std::nullopt;
    }
    return DataSource{false, std::move(archive)};
}

std::vector<const game::ResourceArchive*> DataSource_Archives(const DataSource& source) {
    std::vector<const game::ResourceArchive*> archives;
    if (!source.is_install_root) {
        // Points into the caller's source, so the pointer is good only while that DataSource lives
        // and stays where it is.
        archives.push_back(&*source.archive);
        return archives;
    }
    for (const game::ResourceArchive& archive : game::ResourceDb::Instance().Archives()) {
        archives.push_back(&archive);
    }
    return archives;
}

std::optional<std::vector<std::uint8_t>> DataSource_GetBytes(const DataSource& source, game::ResType type,
                                                             std::int16_t id) {
    if (source.is_install_root) {
        return game::Resource_GetBytes(type, id);
    }
    const game::ResourceEntry* entry = game::ResourceArchive_FindEntry(*source.archive, type, id);
    if (entry == nullptr) {
        return std::nullopt;
    }
    const game::ByteSpan bytes = game::ResourceArchive_EntryBytes(*source.archive, *entry);
    // Copied out, so the result outlives the archive, unlike the span it is made from.
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<game::ResType> ParseTypeCode(std::string_view text) {
    if (text.size() != 8) {
        return std::nullopt;
    }
    game::ResType value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Parsing stops at the first character that is not a hex digit, so the end test is needed:
    // 0x506943 has eight characters but stops at the x and is refused.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int16_t> ParseResourceId(std::string_view text) {
    // Wider than the result, so that 40000 is read whole and then refused by the range test. A
    // minus sign is accepted, a plus sign or a leading space is not.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < -32768 ||
        value > 32767) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace tesk_data
