// MacBinary and AppleSingle/AppleDouble readers and the sidecar lookup. The container fields are
// 32-bit; every sum of them is taken in 64 bits.
#include "core/mac_containers.hpp"

#include <vector>

#include "core/resource_archive.hpp"

namespace game {

namespace {

// Positions in the 128-byte header, counted from its first byte. The two length fields are
// adjacent big-endian 32-bit values, 83 to 86 and 87 to 90.
constexpr std::uint64_t kMacBinaryNameLengthAt = 1;
constexpr std::uint64_t kMacBinaryMaxNameLength = 63;
constexpr std::uint64_t kMacBinaryZeroByteA = 74;
constexpr std::uint64_t kMacBinaryZeroByteB = 82;
constexpr std::uint64_t kMacBinaryDataLengthAt = 83;
constexpr std::uint64_t kMacBinaryResourceLengthAt = 87;
constexpr std::uint64_t kMacBinaryBlock = 128;

// Filled in only after every header test has passed, so offset plus length never exceeds the file
// size that was tested. The offset counts from the start of the file.
struct MacBinaryLayout {
    std::uint64_t fork_offset = 0;
    std::uint64_t fork_length = 0;
};

// The header tests, shared by the detection on a file's head and the extraction from the whole
// file. The data fork's length is rounded up to whole 128-byte blocks; 0xFFFFFFFF rounds to
// 2^32, which only 64-bit arithmetic holds.
std::optional<MacBinaryLayout> MacBinary_ReadLayout(ByteSpan head, std::uint64_t file_size) {
    // Both sizes matter because detection may pass just the head of a larger file. With 128 bytes
    // present, the fixed-position reads below need no further bounds checks.
    if (head.size() < kMacBinaryHeaderSize || file_size < kMacBinaryHeaderSize) {
        return std::nullopt;
    }
    if (Bytes_ReadU8(head, 0) != 0) {
        return std::nullopt;
    }
    const std::uint64_t name_length = Bytes_ReadU8(head, kMacBinaryNameLengthAt);
    if (name_length < 1 || name_length > kMacBinaryMaxNameLength) {
        return std::nullopt;
    }
    // The name starts right after its length byte. At most 63 bytes are read, ending at offset 64,
    // so the loop stays inside the header.
    for (std::uint64_t i = 0; i < name_length; ++i) {
        if (Bytes_ReadU8(head, 2 + i) == 0) {
            return std::nullopt;
        }
    }
    if (Bytes_ReadU8(head, kMacBinaryZeroByteA) != 0 || Bytes_ReadU8(head, kMacBinaryZeroByteB) != 0) {
        return std::nullopt;
    }
    const std::uint64_t resource_length = Bytes_ReadBe32(head, kMacBinaryResourceLengthAt);
    if (resource_length == 0) {
        return std::nullopt;
    }
    const std::uint64_t data_length = Bytes_ReadBe32(head, kMacBinaryDataLengthAt);
    const std::uint64_t data_blocks = (data_length + kMacBinaryBlock - 1) / kMacBinaryBlock * kMacBinaryBlock;
    // The first comparison keeps the unsigned subtraction in the second from wrapping. For
    // example, a data length of 300 rounds up to 384, the fork starts at 512, and a 286-byte fork
    // needs a file of at least 798 bytes. Extra bytes after the fork are accepted.
    if (file_size < data_blocks + kMacBinaryHeaderSize ||
        file_size - data_blocks - kMacBinaryHeaderSize < resource_length) {
        return std::nullopt;
    }
    return MacBinaryLayout{kMacBinaryHeaderSize + data_blocks, resource_length};
}

}  // namespace

// Tests the header alone. The fork's contents are not parsed, so a true result does not promise
// that extraction succeeds.
bool MacBinary_IsHeader(ByteSpan head, std::uint64_t file_size) {
    return MacBinary_ReadLayout(head, file_size).has_value();
}

bool AppleSingle_IsHeader(ByteSpan head) {
    if (head.size() < 8) {
        return false;
    }
    const std::uint32_t magic = Bytes_ReadBe32(head, 0);
    return (magic == kAppleSingleMagic || magic == kAppleDoubleMagic) && Bytes_ReadBe32(head, 4) == 0x00020000;
}

// The whole file serves as both head and size, so the layout that comes back lies within the span
// being cut.
std::optional<ResourceForkImage> MacBinary_ExtractFork(ByteSpan whole) {
    const std::optional<MacBinaryLayout> layout = MacBinary_ReadLayout(whole, whole.size());
    if (!layout) {
        return std::nullopt;
    }
    return ResourceFork_Parse(whole.subspan(layout->fork_offset, layout->fork_length));
}

std::optional<ResourceForkImage> AppleSingle_ExtractFork(ByteSpan whole) {
    const std::uint64_t f = whole.size();
    // Bytes too short to hold the entry count also take the bare-fork path, even if their magic
    // and version match.
    if (f < kAppleSingleEntriesStart || !AppleSingle_IsHeader(whole)) {
        return ResourceFork_Parse(whole);
    }
    const std::uint64_t entry_count = Bytes_ReadBe16(whole, 24);
    // Checking the whole table here lets the loop read entries without bounds checks. Two entries
    // take 24 bytes, so the file must have at least 50.
    if (entry_count == 0 || kAppleSingleEntrySize * entry_count > f - kAppleSingleEntriesStart) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < entry_count; ++i) {
        const std::uint64_t entry = kAppleSingleEntriesStart + kAppleSingleEntrySize * i;
        if (Bytes_ReadBe32(whole, entry) != kAppleSingleResourceForkId) {
            continue;
        }
        // The first resource-fork entry decides, even when a later one would be usable.
        const std::uint64_t offset = Bytes_ReadBe32(whole, entry + 4);
        const std::uint64_t length = Bytes_ReadBe32(whole, entry + 8);
        // The offset is tested first so that the subtraction cannot wrap. An offset equal to the
        // file size passes only with length 0.
        if (offset > f || length > f - offset) {
            return std::nullopt;
        }
        return ResourceFork_Parse(whole.subspan(offset, length));
    }
    // A valid container without a resource-fork entry yields nothing; it is not retried as a bare
    // fork.
    return std::nullopt;
}

// "Data/Ships.rez" gives "Data/._Ships.rez"; a bare file name has an empty parent and stays
// relative.
std::filesystem::path ResourceFork_SidecarPath(const std::filesystem::path& path) {
    return path.parent_path() / ("._" + path.filename().string());
}

std::optional<ResourceForkImage> ResourceFork_LoadSidecar(const std::filesystem::path& path) {
    const std::optional<std::vector<std::uint8_t>> whole = File_ReadAll(ResourceFork_SidecarPath(path));
    if (!whole) {
        return std::nullopt;
    }
    return AppleSingle_ExtractFork(*whole);
}

}  // namespace game
