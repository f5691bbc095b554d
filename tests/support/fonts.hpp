// System fonts the tests copy at test time (from the Debian packages that tools/setup installs),
// and the independent font tool used as a cross-check.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSerifPath = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
inline constexpr const char* kLiberationSansPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
inline constexpr const char* kLiberationSerifPath =
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";

// The bytes of a system font; empty when it is not installed.
std::vector<std::uint8_t> ReadSystemFont(const std::filesystem::path& path);

// The table tags that fonttools' "ttx -l" lists for a font file, in its order; nothing when
// fonttools is not installed. A listing that fails gives an empty list.
std::optional<std::vector<std::string>> FontTools_ListTables(const std::filesystem::path& font);

}  // namespace testkit
