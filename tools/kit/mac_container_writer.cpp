// Mac container writers. All fields big-endian; the layouts are those the container readers of
// the time expect, so that independent unpackers accept what these write.
#include "kit/mac_container_writer.hpp"

#include <string_view>

#include "kit/byte_writer.hpp"

namespace kit {

namespace {

constexpr std::uint32_t kAppleSingleMagic = 0x00051600;
constexpr std::uint32_t kAppleDoubleMagic = 0x00051607;
constexpr std::uint32_t kAppleVersion = 0x00020000;
constexpr std::uint32_t kEntryDataFork = 1;
constexpr std::uint32_t kEntryResourceFork = 2;
constexpr std::uint32_t kEntryRealName = 3;
constexpr std::uint32_t kEntryFinderInfo = 9;
constexpr std::uint32_t kSomeMacDate = 0xB5E3A2C0;  // an arbitrary time in the Mac's epoch

// The MacBinary II header checksum: CRC-16 with polynomial 0x1021 and start value 0.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

struct AppleEntry {
    std::uint32_t id = 0;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> AppleWrap(std::uint32_t magic, const std::vector<AppleEntry>& entries) {
    ByteWriter w;
    w.U32BE(magic).U32BE(kAppleVersion).Pad(16).U16BE(static_cast<std::uint16_t>(entries.size()));
    std::size_t offset = 26 + 12 * entries.size();
    for (const AppleEntry& entry : entries) {
        w.U32BE(entry.id)
            .U32BE(static_cast<std::uint32_t>(offset))
            .U32BE(static_cast<std::uint32_t>(entry.bytes.size()));
        offset += entry.bytes.size();
    }
    for (const AppleEntry& entry : entries) {
        w.Bytes(entry.bytes);
    }
    return w.Take();
}

}  // namespace

std::vector<std::uint8_t> MacBinaryWrap(std::span<const std::uint8_t> fork, const MacBinaryOptions& options) {
    const std::string_view name = std::string_view(options.name).substr(0, 63);
    ByteWriter w;
    w.U8(0).U8(static_cast<std::uint8_t>(name.size())).Text(name).PadTo(65);
    w.U32BE(options.file_type).U32BE(options.creator);
    w.U8(0);   // Finder flags, high byte
    w.U8(0);   // always 0
    w.Pad(6);  // icon position and folder
    w.U8(0);   // protected
    w.U8(0);   // always 0
    w.U32BE(static_cast<std::uint32_t>(options.data_fork.size()));
    w.U32BE(static_cast<std::uint32_t>(fork.size()));
    w.U32BE(kSomeMacDate).U32BE(kSomeMacDate);
    w.U16BE(0);  // comment length
    w.U8(0);     // Finder flags, low byte
    w.PadTo(120);
    w.U16BE(0);         // secondary header length
    w.U8(129).U8(129);  // written by version II, readable from version II
    w.U16BE(Crc16(w.Data()));
    w.PadTo(128);
    w.Bytes(options.data_fork).Align(128);
    w.Bytes(fork).Align(128);
    return w.Take();
}

std::vector<std::uint8_t> AppleSingleWrap(std::span<const std::uint8_t> fork, std::span<const std::uint8_t> data_fork) {
    const std::string_view name = "Tesk Data";
    return AppleWrap(kAppleSingleMagic, {{kEntryRealName, {name.begin(), name.end()}},
                                         {kEntryDataFork, {data_fork.begin(), data_fork.end()}},
                                         {kEntryResourceFork, {fork.begin(), fork.end()}}});
}

std::vector<std::uint8_t> AppleDoubleWrap(std::span<const std::uint8_t> fork) {
    ByteWriter finder_info;
    finder_info.U32BE(game::FourCC('r', 's', 'r', 'c')).U32BE(game::FourCC('K', 'T', 'S', 'K')).Pad(24);
    return AppleWrap(kAppleDoubleMagic,
                     {{kEntryFinderInfo, finder_info.Take()}, {kEntryResourceFork, {fork.begin(), fork.end()}}});
}

std::filesystem::path SidecarWrite(const std::filesystem::path& path, std::span<const std::uint8_t> fork,
                                   std::span<const std::uint8_t> data_fork) {
    const std::filesystem::path sidecar = path.parent_path() / ("._" + path.filename().string());
    WriteFileBytes(path, data_fork);
    WriteFileBytes(sidecar, AppleDoubleWrap(fork));
    return sidecar;
}

}  // namespace kit
