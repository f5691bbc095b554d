// The pilot file: two fixed blocks of 16- and 32-bit values and the ship's name, read from either
// byte order (older files are big-endian, with a key stream over their blocks) and written
// little-endian and plain. Converts between file bytes and a PilotRecord; the game is not touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/byte_reader.hpp"

namespace game {

struct PilotRecord;

// What the parser answers.
inline constexpr int kPilotFileRead = 0;
inline constexpr int kPilotLoadRepaired = -46;  // read; a value out of range was replaced
inline constexpr int kPilotFileMalformed = -43;
inline constexpr int kPilotFileVersion107 = -45;
inline constexpr int kPilotFileOldVersion = -42;  // any other version of 299 or below

inline constexpr std::size_t kPilotBlock1Size = 59730;
inline constexpr std::size_t kPilotBlock2Size = 26366;
inline constexpr std::int16_t kPilotFileVersion = 300;
// The stellar index the file can hold without its first block being taken as scrambled.
inline constexpr std::int16_t kPilotMaxStartStellar = 2047;

// The key stream over the blocks of a scrambled file: each group of four bytes is XORed with the
// key, most significant byte first; then key -= step and key ^= mix.
struct PilotKeyStream {
    std::uint32_t start = 0;
    std::uint32_t step = 0;
    std::uint32_t mix = 0;
};
inline constexpr PilotKeyStream kPilotKeyStream = {0x4B616C54, 0x50696C6F, 0x74536176};

// Reads a whole pilot file into `record`, which the caller default-constructed. Returns
// kPilotFileRead, kPilotLoadRepaired, kPilotFileMalformed (nothing read), or a version code (the
// record may hold block 1 by then; discard it). A short block is skipped with a log line.
int PilotFile_Parse(ByteSpan file, PilotRecord& record);

// The complete little-endian file of a record, with `start_stellar` at the head of block 1. A start
// stellar outside 0..2047 is stored as 0.
std::vector<std::uint8_t> PilotFile_Serialize(const PilotRecord& record, std::int16_t start_stellar);

// Undoes the key stream over one block in place. Blocks of one byte or less are left alone, and so,
// unless `force` is set, is a block whose first little-endian word is below 2048 (a plain block).
void PilotFile_Descramble(std::span<std::uint8_t> block, bool force);

}  // namespace game
