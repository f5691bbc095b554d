// What a PATH argument names: one archive file, opened on its own, or an install root, opened
// through the resource database exactly as the game opens it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/resource_archive.hpp"

namespace tesk_data {

struct DataSource {
    bool is_install_root = false;
    std::optional<game::ResourceArchive> archive;  // the file, when PATH is a file
};

// Nothing (after a message on standard error) when PATH is neither an archive nor an install root.
std::optional<DataSource> DataSource_Open(const std::filesystem::path& path);

// The archives in the database's open order (one for a file).
std::vector<const game::ResourceArchive*> DataSource_Archives(const DataSource& source);

// The bytes a lookup returns: the database's override order for a root, the first match in map
// order for a file.
std::optional<std::vector<std::uint8_t>> DataSource_GetBytes(const DataSource& source, game::ResType type,
                                                             std::int16_t id);

// Argument parsing: TYPE is exactly 8 hex digits, ID a decimal number in the i16 range.
std::optional<game::ResType> ParseTypeCode(std::string_view text);
std::optional<std::int16_t> ParseResourceId(std::string_view text);

}  // namespace tesk_data
