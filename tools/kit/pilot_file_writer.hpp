// Writer of pilot files for tests and the fuzz seeds, independent of the game's own writer: two
// blocks of any length in either byte order, fields put at their offsets by name or by number,
// the container's length words free to lie, and the key stream over a block with given constants.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

inline constexpr std::size_t kPilotBlock1Length = 59730;
inline constexpr std::size_t kPilotBlock2Length = 26366;

// Offsets of the layout, block 1.
inline constexpr std::size_t kPilotStartStellarAt = 0;
inline constexpr std::size_t kPilotShipClassAt = 2;
inline constexpr std::size_t kPilotCommoditiesAt = 4;
inline constexpr std::size_t kPilotShieldAt = 16;
inline constexpr std::size_t kPilotFuelAt = 18;
inline constexpr std::size_t kPilotMonthAt = 20;
inline constexpr std::size_t kPilotDayAt = 22;
inline constexpr std::size_t kPilotYearAt = 24;
inline constexpr std::size_t kPilotExploredAt = 26;
inline constexpr std::size_t kPilotOutfitsAt = 4122;
inline constexpr std::size_t kPilotLegalAt = 5146;
inline constexpr std::size_t kPilotWeaponCountsAt = 9242;
inline constexpr std::size_t kPilotWeaponAmmoAt = 9754;
inline constexpr std::size_t kPilotCreditsAt = 10266;
inline constexpr std::size_t kPilotStatusHeadersAt = 10270;  // 16 x 20 bytes
inline constexpr std::size_t kPilotStatusHeaderLength = 20;
inline constexpr std::size_t kPilotMissionsAt = 10590;  // 16 x 2278 bytes
inline constexpr std::size_t kPilotMissionLength = 2278;
inline constexpr std::size_t kPilotControlBitsAt = 47038;
inline constexpr std::size_t kPilotDominatedAt = 57038;
inline constexpr std::size_t kPilotEscortsAt = 59086;
inline constexpr std::size_t kPilotFightersAt = 59214;
inline constexpr std::size_t kPilotUpgradeMarksAt = 59342;
inline constexpr std::size_t kPilotSellMarksAt = 59470;
inline constexpr std::size_t kPilotVariantsAt = 59598;
inline constexpr std::size_t kPilotCombatRatingAt = 59726;

// Block 2.
inline constexpr std::size_t kPilotVersionAt = 0;
inline constexpr std::size_t kPilotOptionAt = 2;
inline constexpr std::size_t kPilotGenderAt = 4;
inline constexpr std::size_t kPilotStrengthAt = 6;
inline constexpr std::size_t kPilotPersonalityAAt = 4102;
inline constexpr std::size_t kPilotPersonalityBAt = 6150;
inline constexpr std::size_t kPilotDominatedDaysAt = 8326;
inline constexpr std::size_t kPilotIntroPlayedAt = 12422;
inline constexpr std::size_t kPilotDisasterDaysAt = 12424;
inline constexpr std::size_t kPilotDisasterStellarAt = 12936;
inline constexpr std::size_t kPilotJunkAt = 13448;
inline constexpr std::size_t kPilotEconomyAt = 13704;
inline constexpr std::size_t kPilotCronAAt = 13712;
inline constexpr std::size_t kPilotCronBAt = 14736;
inline constexpr std::size_t kPilotReinforcementAt = 15760;
inline constexpr std::size_t kPilotRegenerationAt = 19856;
inline constexpr std::size_t kPilotEscortCommandsAt = 23952;
inline constexpr std::size_t kPilotNicknameAt = 23960;
inline constexpr std::size_t kPilotTintAt = 24024;
inline constexpr std::size_t kPilotRanksAt = 24030;
inline constexpr std::size_t kPilotDatePrefixAt = 24286;
inline constexpr std::size_t kPilotDateSuffixAt = 24302;

// Offsets inside a mission entry: its 16-bit fields (in their slot member order), the 32-bit
// reward, the two flag bytes, the two flag words and the six 255-byte scripts.
inline constexpr std::array<std::size_t, 44> kPilotMissionShortsAt = {
    0,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 38, 40, 42,  44,  46,  48,
    53, 55, 57, 59, 61, 63, 65, 67, 69, 71, 73, 75, 77, 79, 81, 83, 97, 99, 101, 103, 105, 107};
inline constexpr std::size_t kPilotMissionRewardAt = 34;
inline constexpr std::size_t kPilotMissionCanAbortAt = 50;
inline constexpr std::size_t kPilotMissionCarryingAt = 51;
inline constexpr std::size_t kPilotMissionFlagsAt = 85;  // primary, then secondary
inline constexpr std::size_t kPilotMissionScriptsAt = 492;
inline constexpr std::size_t kPilotMissionScriptLength = 255;

enum class PilotByteOrder { Little, Big };

// The key stream: each group of four bytes XORed with the key, most significant byte first; then
// key -= step, key ^= mix.
struct PilotKeyConstants {
    std::uint32_t start = 0;
    std::uint32_t step = 0;
    std::uint32_t mix = 0;
};

// One zero-filled block of a fixed length; writes past its end are cut.
class PilotBlockWriter {
public:
    PilotBlockWriter(std::size_t length, PilotByteOrder order);

    PilotBlockWriter& U8(std::size_t offset, std::uint8_t value);
    PilotBlockWriter& I16(std::size_t offset, std::int16_t value);
    PilotBlockWriter& I32(std::size_t offset, std::int32_t value);
    PilotBlockWriter& Bytes(std::size_t offset, std::span<const std::uint8_t> bytes);
    // The text's bytes alone; the block's zeros end it.
    PilotBlockWriter& Text(std::size_t offset, std::string_view text);

    std::vector<std::uint8_t>& Data() { return bytes_; }
    const std::vector<std::uint8_t>& Data() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    PilotByteOrder order_;
};

class PilotFileWriter {
public:
    // Version 300 (in the file's order) already stands at the head of block 2.
    explicit PilotFileWriter(PilotByteOrder order = PilotByteOrder::Little, std::size_t block1 = kPilotBlock1Length,
                             std::size_t block2 = kPilotBlock2Length);

    PilotBlockWriter& Block1() { return block1_; }
    PilotBlockWriter& Block2() { return block2_; }

    PilotFileWriter& StartStellar(std::int16_t index);
    PilotFileWriter& ShipClass(std::int16_t index);
    PilotFileWriter& Fuel(std::uint16_t value);
    PilotFileWriter& Date(std::int16_t year, std::int16_t month, std::int16_t day);
    PilotFileWriter& Credits(std::int32_t value);
    PilotFileWriter& CombatRating(std::int32_t value);
    PilotFileWriter& Version(std::int16_t value);
    PilotFileWriter& Option(std::int16_t value);
    PilotFileWriter& Gender(std::int16_t value);
    // At most 64 bytes in the nickname's field, as given.
    PilotFileWriter& Nickname(std::string_view text);
    // The length byte, then the characters.
    PilotFileWriter& NicknamePrefixed(std::uint8_t length, std::string_view text);
    PilotFileWriter& Tint(std::int16_t red, std::int16_t green, std::int16_t blue);
    PilotFileWriter& DatePrefix(std::string_view text);
    PilotFileWriter& DateSuffix(std::string_view text);
    // The bytes after block 2; ShipName writes the name and one NUL.
    PilotFileWriter& Tail(std::span<const std::uint8_t> bytes);
    PilotFileWriter& ShipName(std::string_view name);
    // The length words the container states, in place of the blocks' real lengths.
    PilotFileWriter& StatedLength1(std::uint32_t length);
    PilotFileWriter& StatedLength2(std::uint32_t length);
    // Runs the key stream over block 1 or 2 (as it stands at Build) with these constants.
    PilotFileWriter& Scramble(int block, const PilotKeyConstants& key);

    std::vector<std::uint8_t> Build() const;

private:
    PilotBlockWriter block1_;
    PilotBlockWriter block2_;
    std::vector<std::uint8_t> tail_;
    std::optional<std::uint32_t> stated1_;
    std::optional<std::uint32_t> stated2_;
    std::optional<PilotKeyConstants> scramble1_;
    std::optional<PilotKeyConstants> scramble2_;
};

// The key stream over bytes in place (it is its own inverse).
void PilotKeyStream_Apply(std::span<std::uint8_t> bytes, const PilotKeyConstants& key);

}  // namespace kit
