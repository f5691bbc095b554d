// Wraps a resource fork in the Mac file containers it travels in off the Mac: MacBinary,
// AppleSingle, AppleDouble, and a "._" sidecar beside a data file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/four_cc.hpp"

namespace kit {

struct MacBinaryOptions {
    std::string name = "Tesk Data";  // the Mac file name, 1 to 63 bytes
    std::vector<std::uint8_t> data_fork;
    game::ResType file_type = game::FourCC('r', 's', 'r', 'c');
    game::ResType creator = game::FourCC('K', 'T', 'S', 'K');
};

// A MacBinary II file: the 128-byte header with its checksum, the data fork and then the fork,
// each padded to a multiple of 128 bytes.
std::vector<std::uint8_t> MacBinaryWrap(std::span<const std::uint8_t> fork, const MacBinaryOptions& options = {});

// An AppleSingle file holding the real name, the data fork and the resource fork, in that order.
std::vector<std::uint8_t> AppleSingleWrap(std::span<const std::uint8_t> fork,
                                          std::span<const std::uint8_t> data_fork = {});

// An AppleDouble file holding Finder info and then the resource fork.
std::vector<std::uint8_t> AppleDoubleWrap(std::span<const std::uint8_t> fork);

// Writes the data file at `path` (empty unless given) and, beside it, its AppleDouble sidecar
// "._" + file name holding the fork. Returns the sidecar's path.
std::filesystem::path SidecarWrite(const std::filesystem::path& path, std::span<const std::uint8_t> fork,
                                   std::span<const std::uint8_t> data_fork = {});

}  // namespace kit
