// The Mac file containers a resource fork travels in off the Mac: MacBinary, AppleSingle,
// AppleDouble and the "._" sidecar beside a data file. They only cut the fork out; the fork
// itself is read by the resource-fork reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/byte_reader.hpp"
#include "core/resource_fork.hpp"

namespace game {

inline constexpr std::uint64_t kMacBinaryHeaderSize = 128;
inline constexpr std::uint32_t kAppleSingleMagic = 0x00051600;
inline constexpr std::uint32_t kAppleDoubleMagic = 0x00051607;
inline constexpr std::uint32_t kAppleSingleResourceForkId = 2;
inline constexpr std::uint64_t kAppleSingleEntriesStart = 26;
inline constexpr std::uint64_t kAppleSingleEntrySize = 12;

// Whether a file's head (its first 128 bytes) is a MacBinary header whose resource fork, not
// empty, fits in a file of `file_size` bytes.
bool MacBinary_IsHeader(ByteSpan head, std::uint64_t file_size);

// Whether the bytes start with an AppleSingle or AppleDouble magic and version.
bool AppleSingle_IsHeader(ByteSpan head);

// The resource fork of a whole MacBinary file; nothing when the header or the fork is unusable.
std::optional<ResourceForkImage> MacBinary_ExtractFork(ByteSpan whole);

// The resource fork (entry 2) of a whole AppleSingle or AppleDouble file. Bytes without such a
// header are read as a bare fork, so a sidecar may also hold a bare fork.
std::optional<ResourceForkImage> AppleSingle_ExtractFork(ByteSpan whole);

// The file "._" + the path's file name, in the path's folder, as an AppleDouble file (or a bare
// fork); nothing when it is absent or unusable.
std::optional<ResourceForkImage> ResourceFork_LoadSidecar(const std::filesystem::path& path);

// Where the sidecar of a data file lies.
std::filesystem::path ResourceFork_SidecarPath(const std::filesystem::path& path);

}  // namespace game
