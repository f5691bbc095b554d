// Reader of QARN archives: a little-endian header and region table, and one region holding a
// big-endian resource map. Only read, never written, by the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/resource_archive.hpp"

namespace game {

// Layout constants shared with the tests' writer.
inline constexpr std::uint64_t kQarnHeaderSize = 24;        // magic .. region count
inline constexpr std::uint64_t kQarnRegionRecordSize = 12;
inline constexpr std::uint64_t kQarnTypeEntrySize = 12;
inline constexpr std::uint64_t kQarnResourceRecordSize = 266;
inline constexpr std::uint64_t kQarnNameFieldSize = 256;
inline constexpr std::uint32_t kQarnMaxTypeCount = 500;

// Takes the file bytes over (the archive keeps the very same buffer; no resource data are copied).
// On a refusal logs one Warn line naming the path and gives nothing.
std::optional<ResourceArchive> QarnArchive_Parse(std::vector<std::uint8_t> bytes, const std::filesystem::path& path);

}  // namespace game
