// Reading and writing the pilot file. One layout list per block serves both directions, so the
// reader and the writer cannot drift apart.
#include "pilot/pilot_file_format.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "core/log.hpp"
#include "pilot/pilot_record.hpp"
#include "scenario/credits.hpp"
#include "scenario/resource_text.hpp"

namespace game {

namespace {

// Block 1 (offsets from the block's start).
constexpr std::uint64_t kB1StartStellar = 0;
// Offsets are fixed by the file format, so a new field cannot be inserted between existing ones
// without making older pilot files unreadable.
constexpr std::uint64_t kB1ShipClass = 2;
constexpr std::uint64_t kB1Commodities = 4;
constexpr std::uint64_t kB1Shield = 16;
constexpr std::uint64_t kB1Fuel = 18;
// Stored as month, day, year, while the record's date is built year first, so both directions name
// each offset instead of copying a run. The mission deadlines in the status headers are stored
// year first.
constexpr std::uint64_t kB1Month = 20;
constexpr std::uint64_t kB1Day = 22;
constexpr std::uint64_t kB1Year = 24;
// The room up to the next offset bounds each array in the record: 4122 - 26 = 4096 bytes, so 2048
// values of 16 bits. A longer array would spill into the outfits.
constexpr std::uint64_t kB1Explored = 26;
constexpr std::uint64_t kB1Outfits = 4122;
constexpr std::uint64_t kB1Legal = 5146;
constexpr std::uint64_t kB1WeaponCounts = 9242;
constexpr std::uint64_t kB1WeaponAmmo = 9754;
constexpr std::uint64_t kB1Credits = 10266;
constexpr std::uint64_t kB1StatusHeaders = 10270;
// Sixteen entries of 2278 bytes fill 36448 bytes and end at 47038, exactly where the control bits
// start. The sixteen headers of 20 bytes before them likewise end at 10590.
constexpr std::uint64_t kB1Missions = 10590;
constexpr std::uint64_t kB1ControlBits = 47038;
constexpr std::uint64_t kB1Dominated = 57038;
constexpr std::uint64_t kB1Escorts = 59086;
constexpr std::uint64_t kB1Fighters = 59214;
constexpr std::uint64_t kB1UpgradeMarks = 59342;
constexpr std::uint64_t kB1SellMarks = 59470;
constexpr std::uint64_t kB1Variants = 59598;
// The last field: four bytes from 59726 end at 59730, which is kPilotBlock1Size. Adding a field
// here means growing that constant, and shorter existing files would then be skipped by the size
// check.
constexpr std::uint64_t kB1CombatRating = 59726;
constexpr std::uint64_t kStatusHeaderSize = 20;

// Block 2.
constexpr std::uint64_t kB2Version = 0;
constexpr std::uint64_t kB2Option = 2;
constexpr std::uint64_t kB2Gender = 4;
constexpr std::uint64_t kB2Strength = 6;
constexpr std::uint64_t kB2PersonalityA = 4102;
constexpr std::uint64_t kB2PersonalityB = 6150;
constexpr std::uint64_t kB2DominatedDays = 8326;
constexpr std::uint64_t kB2IntroPlayed = 12422;
constexpr std::uint64_t kB2DisasterDays = 12424;
constexpr std::uint64_t kB2DisasterStellar = 12936;
constexpr std::uint64_t kB2Junk = 13448;
constexpr std::uint64_t kB2Economy = 13704;
constexpr std::uint64_t kB2CronA = 13712;
constexpr std::uint64_t kB2CronB = 14736;
constexpr std::uint64_t kB2Reinforcement = 15760;
constexpr std::uint64_t kB2Regeneration = 19856;
constexpr std::uint64_t kB2EscortCommands = 23952;
// The 64-byte field ends at 24024, where the tint begins. The two being adjacent matters, because
// a length byte of 63 makes the reader test the tint's first byte as the terminator.
constexpr std::uint64_t kB2Nickname = 23960;
constexpr std::uint64_t kB2Tint = 24024;
constexpr std::uint64_t kB2Ranks = 24030;
constexpr std::uint64_t kB2DatePrefix = 24286;
// This text takes 16 bytes and ends at 24318; the writer leaves the rest of the block, up to
// 26366, at zero.
constexpr std::uint64_t kB2DateSuffix = 24302;
// Block 2 is read at all only when it reaches the tint.
constexpr std::size_t kB2ReadableSize = 24024;

// The nickname field: 64 bytes, written as at most 63 characters and a NUL. A first byte of 1..63
// followed, that many bytes on, by a NUL marks the length-prefixed form.
constexpr std::size_t kNicknameField = 64;
constexpr std::size_t kNicknameWritten = 63;
// One length byte, 62 characters and the closing NUL make 64. With 63 characters the NUL would
// have to be the first byte of the tint.
constexpr std::size_t kNicknamePrefixedMax = 62;
// One less than the 16 bytes between the two date offsets, so that a full-length text still has a
// NUL inside its own field.
constexpr std::size_t kDateTextWritten = 15;

// The highest ship class accepted on loading; anything outside 0..767 is replaced by 0 and
// reported as a repair.
constexpr std::int16_t kMaxShipClass = 767;
constexpr std::int16_t kVersion107 = 107;  // answered with a code of its own
// Compared after the test for 107, which also lies below this limit and would otherwise get the
// general old-version code.
constexpr std::int16_t kLastOldVersion = 299;
// A plain block starts with a small little-endian word: a stellar index of at most 2047 in block
// 1, the version 300 in block 2. This limit and kPilotMaxStartStellar must move together.
constexpr std::uint16_t kPlainBlockBelow = 2048;

// Mission entry (2278 bytes). The 16-bit members by their offset; the rest of the entry keeps the
// slot's block.
struct MissionShort {
    std::uint64_t offset;
    // A pointer to member lets one table drive both reading and writing. It takes only signed
    // 16-bit members, so the unsigned flags, the bytes and the 32-bit reward are handled
    // separately.
    std::int16_t MissionSlot::*member;
};
// The array size must equal the number of rows. If it is larger, the extra elements hold offset 0
// and a null member pointer, and using that is undefined behaviour.
constexpr std::array<MissionShort, 38> kMissionShorts = {{
    {0, &MissionSlot::travel_stellar_id},
    {4, &MissionSlot::return_stellar_id},
    {6, &MissionSlot::ship_count},
    {8, &MissionSlot::ship_dude_index},
    {10, &MissionSlot::ship_goal},
    {12, &MissionSlot::ship_behavior},
    {14, &MissionSlot::ship_start},
    {16, &MissionSlot::ship_system},
    {18, &MissionSlot::cargo_type_id},
    {20, &MissionSlot::cargo_qty_tons},
    {22, &MissionSlot::pickup_mode},
    {24, &MissionSlot::drop_off_mode},
    {26, &MissionSlot::scan_mask},
    {28, &MissionSlot::completion_government},
    {30, &MissionSlot::completion_reward},
    {32, &MissionSlot::date_post_increment},
    {38, &MissionSlot::ships_destroyed},
    {40, &MissionSlot::ships_boarded},
    {42, &MissionSlot::ships_disabled},
    {44, &MissionSlot::goal_count_remaining},
    {46, &MissionSlot::ships_chased_off},
    {48, &MissionSlot::goal_target_count},
    // The classic layout puts these nine at odd offsets.
    {53, &MissionSlot::brief_text_id},
    {55, &MissionSlot::quick_brief_text_id},
    {57, &MissionSlot::cargo_loaded_text_id},
    {59, &MissionSlot::cargo_dropped_text_id},
    {61, &MissionSlot::completion_text_id},
    {63, &MissionSlot::failure_text_id},
    {65, &MissionSlot::refuse_text_id},
    {67, &MissionSlot::ship_done_text_id},
    {69, &MissionSlot::time_limit_days_remaining},
    {71, &MissionSlot::ship_name_list_id},
    {73, &MissionSlot::ship_name_index},
    {75, &MissionSlot::ship_spawn_delay},
    {77, &MissionSlot::template_id},
    {79, &MissionSlot::ship_subtitle_list_id},
    {81, &MissionSlot::ship_subtitle_index},
    {83, &MissionSlot::ship_class_choice},
}};
// Kept apart from the first table because the two flag words at 85 and 87 and the unmodelled bytes
// 89 to 96 lie between them.
constexpr std::array<MissionShort, 6> kMissionAuxShorts = {{
    {97, &MissionSlot::aux_ship_count},
    {99, &MissionSlot::aux_ship_dude_index},
    {101, &MissionSlot::aux_ship_system},
    {103, &MissionSlot::aux_ships_spawned},
    {105, &MissionSlot::aux_spawn_countdown},
    {107, &MissionSlot::aux_ships_remaining},
}};
constexpr std::uint64_t kMissionReward = 34;
constexpr std::uint64_t kMissionCanAbort = 50;
constexpr std::uint64_t kMissionCarrying = 51;
constexpr std::uint64_t kMissionFlagsPrimary = 85;
constexpr std::uint64_t kMissionFlagsSecondary = 87;
// The event scripts lie back to back from here, each kMissionScriptSize bytes long; the last one
// has to end within the 2278-byte entry, since neither direction checks it.
constexpr std::uint64_t kMissionScripts = 492;

// The arrays of 16-bit values of each block, for both directions.
template <typename Record, typename Visit>
void VisitBlock1Shorts(Record& record, Visit visit) {
    // Record is const when writing and mutable when reading, and the visitor takes the element
    // count from the array's type. A new array needs just a line here to be both saved and loaded.
    visit(kB1Commodities, record.commodity_tons);
    visit(kB1Explored, record.system_explored);
    visit(kB1Outfits, record.outfit_counts);
    visit(kB1Legal, record.legal_records);
    visit(kB1WeaponCounts, record.weapon_counts);
    visit(kB1WeaponAmmo, record.weapon_ammo);
    visit(kB1Escorts, record.escort_classes);
    visit(kB1Fighters, record.fighter_classes);
    visit(kB1UpgradeMarks, record.escort_upgrade_marks);
    visit(kB1SellMarks, record.escort_sell_marks);
    visit(kB1Variants, record.fighter_variants);
}

// Tint and ranks are visited although a readable block may end at 24024, before both; in such a
// block they come out as 0.
template <typename Record, typename Visit>
void VisitBlock2Shorts(Record& record, Visit visit) {
    visit(kB2Strength, record.stellar_strength);
    visit(kB2PersonalityA, record.personality_flag_a);
    visit(kB2PersonalityB, record.personality_flag_b);
    visit(kB2DominatedDays, record.stellar_dominated_days);
    visit(kB2DisasterDays, record.disaster_days_left);
    visit(kB2DisasterStellar, record.disaster_stellar);
    visit(kB2Junk, record.junk_tons);
    visit(kB2Economy, record.economy_indexes);
    visit(kB2CronA, record.cron_state_a);
    visit(kB2CronB, record.cron_state_b);
    visit(kB2Reinforcement, record.reinforcement_cooldown);
    visit(kB2Regeneration, record.stellar_regeneration);
    visit(kB2EscortCommands, record.escort_group_commands);
    visit(kB2Tint, record.player_tint_color);
    visit(kB2Ranks, record.rank_active);
}

// Reads one block in the file's byte order; a field past the block's end reads 0.
class BlockReader {
public:
    // Keeps a view and no copy, so the file bytes or the descrambled storage must outlive the
    // reader.
    BlockReader(ByteSpan bytes, bool big_endian) : bytes_(bytes), big_endian_(big_endian) {}

    std::uint8_t U8(std::uint64_t offset) const { return Bytes_ReadU8(bytes_, offset); }
    std::uint16_t U16(std::uint64_t offset) const {
        return big_endian_ ? Bytes_ReadBe16(bytes_, offset) : Bytes_ReadLe16(bytes_, offset);
    }
    std::int16_t I16(std::uint64_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    std::int32_t I32(std::uint64_t offset) const {
        return static_cast<std::int32_t>(big_endian_ ? Bytes_ReadBe32(bytes_, offset) : Bytes_ReadLe32(bytes_, offset));
    }
    template <std::size_t N>
    void Shorts(std::uint64_t offset, std::array<std::int16_t, N>& out) const {
        // Each value goes through I16, so the byte order and the zero for values past the end are
        // handled one element at a time; a field cut off midway keeps its leading values.
        for (std::size_t i = 0; i < N; ++i) {
            out[i] = I16(offset + 2 * i);
        }
    }
    template <std::size_t N>
    void Bytes(std::uint64_t offset, std::array<std::uint8_t, N>& out) const {
        const ByteSpan field = Bytes_Slice(bytes_, offset, N);
        // All or nothing: if the block does not hold all N bytes, the destination keeps what it
        // had, unlike the 16-bit arrays, whose missing values become 0.
        if (field.size() == N) {
            std::copy(field.begin(), field.end(), out.begin());
        }
    }
    // At most `count` characters from `offset`, ending at a NUL or the block's end.
    std::string Text(std::uint64_t offset, std::uint64_t count) const {
        return Resource_ReadCStringBefore(bytes_, offset, offset + count);
    }
    ByteSpan Span() const { return bytes_; }
    bool BigEndian() const { return big_endian_; }

private:
    ByteSpan bytes_;
    bool big_endian_;
};

// Writes one block, little-endian. The offsets are the layout's own, all inside the block.
class BlockWriter {
public:
    explicit BlockWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

    // Nothing here checks bounds, so an offset or array that leaves the block writes over whatever
    // follows it in the file buffer.
    void U8(std::uint64_t offset, std::uint8_t value) { bytes_[offset] = value; }
    void U16(std::uint64_t offset, std::uint16_t value) {
        // Low byte first whatever the host's own order: 300 is 0x012C and is stored as 2C 01.
        bytes_[offset] = static_cast<std::uint8_t>(value);
        bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void I16(std::uint64_t offset, std::int16_t value) { U16(offset, static_cast<std::uint16_t>(value)); }
    void I32(std::uint64_t offset, std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        U16(offset, static_cast<std::uint16_t>(bits));
        U16(offset + 2, static_cast<std::uint16_t>(bits >> 16));
    }
    void Flag(std::uint64_t offset, bool value) { I16(offset, value ? 1 : 0); }
    template <std::size_t N>
    void Shorts(std::uint64_t offset, const std::array<std::int16_t, N>& values) {
        for (std::size_t i = 0; i < N; ++i) {
            I16(offset + 2 * i, values[i]);
        }
    }
    void Bytes(std::uint64_t offset, std::span<const std::uint8_t> values) {
        std::copy(values.begin(), values.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    // At most `count` characters; the bytes after them stay 0, so the text ends with a NUL.
    void Text(std::uint64_t offset, std::string_view text, std::size_t count) {
        const std::string_view kept = text.substr(0, count);
        // No NUL is written, so the text is terminated only if the bytes behind it are already 0.
        // Writing a shorter text over a longer one would leave the old tail in place.
        Bytes(offset, {reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()});
    }
    std::uint8_t At(std::uint64_t offset) const { return bytes_[offset]; }

private:
    std::span<std::uint8_t> bytes_;
};

// A float stored in 16 bits: truncated toward zero (NaN 0, saturated to 32 bits), its low 16 bits.
std::uint16_t FileWord_FromFloat(float value) {
    // The cast keeps the value modulo 65536: 300.7 is stored as 300, 70000 as 4464 and -1 as
    // 65535. Fuel is read back unsigned, so whole values from 0 to 65535 survive a round trip.
    return static_cast<std::uint16_t>(Credits_FromDouble(value));
}

// Decides by the first word alone. Version 300 in big-endian order, bytes 01 2C, becomes 4A 4D
// under the first key; read little-endian that is 19786, well over the limit, so the block counts
// as scrambled.
bool IsScrambled(ByteSpan block, bool force) {
    if (block.size() <= 1) {
        return false;
    }
    return force || Bytes_ReadLe16(block, 0) >= kPlainBlockBelow;
}

// The block as it reads: itself, or its descrambled copy in `storage`.
ByteSpan Unscrambled(ByteSpan block, bool force, std::vector<std::uint8_t>& storage) {
    if (!IsScrambled(block, force)) {
        return block;
    }
    // Works on a copy because the input is a read-only view of the file. The returned span points
    // into the storage, which must therefore live, unchanged, as long as the block is in use.
    storage.assign(block.begin(), block.end());
    PilotFile_Descramble(storage, force);
    return storage;
}

void ReadStatusHeader(const BlockReader& reader, std::uint64_t at, MissionSlotStatus& status) {
    status.active = reader.U8(at) != 0;
    status.travel_done = reader.U8(at + 1) != 0;
    status.objective_complete = reader.U8(at + 2) != 0;
    status.failed = reader.U8(at + 3) != 0;
    status.flags_primary = reader.U16(at + 4);
    // Year, month, day, in the order the writer below uses for the same three offsets.
    status.deadline = {reader.I16(at + 6), reader.I16(at + 8), reader.I16(at + 10)};
    // The values start at byte 12 of a 20-byte header, so there is room for four; a fifth would
    // run into the next slot's header.
    for (std::size_t i = 0; i < status.working_values.size(); ++i) {
        status.working_values[i] = reader.I16(at + 12 + 2 * i);
    }
}

void WriteStatusHeader(BlockWriter& writer, std::uint64_t at, const MissionSlotStatus& status) {
    writer.U8(at, status.active ? 1 : 0);
    writer.U8(at + 1, status.travel_done ? 1 : 0);
    writer.U8(at + 2, status.objective_complete ? 1 : 0);
    writer.U8(at + 3, status.failed ? 1 : 0);
    writer.U16(at + 4, status.flags_primary);
    writer.I16(at + 6, status.deadline.year);
    writer.I16(at + 8, status.deadline.month);
    writer.I16(at + 10, status.deadline.day);
    for (std::size_t i = 0; i < status.working_values.size(); ++i) {
        writer.I16(at + 12 + 2 * i, status.working_values[i]);
    }
}

// The entry is kept whole in the slot's block, then its modelled fields are read out of it.
void ReadMissionEntry(ByteSpan entry, bool big_endian, MissionSlot& mission) {
    // Copies all 2278 bytes, so the slot's block must be at least that long. The bytes no field
    // models, such as 2 to 3 and 109 to 491, survive a load and save only through this copy.
    std::copy(entry.begin(), entry.end(), mission.raw_definition.begin());
    const BlockReader reader(entry, big_endian);
    for (const MissionShort& field : kMissionShorts) {
        mission.*field.member = reader.I16(field.offset);
    }
    for (const MissionShort& field : kMissionAuxShorts) {
        mission.*field.member = reader.I16(field.offset);
    }
    mission.reward = reader.I32(kMissionReward);
    mission.can_abort = reader.U8(kMissionCanAbort) != 0;
    mission.carrying_resources = reader.U8(kMissionCarrying) != 0;
    mission.flags_primary = reader.U16(kMissionFlagsPrimary);
    mission.flags_secondary = reader.U16(kMissionFlagsSecondary);
    for (std::size_t event = 0; event < kMissionEventCount; ++event) {
        const ByteSpan script = entry.subspan(kMissionScripts + event * kMissionScriptSize, kMissionScriptSize);
        // The whole fixed-size field is copied, including what follows a NUL, so the script array
        // needs room for kMissionScriptSize bytes.
        std::copy(script.begin(), script.end(), reinterpret_cast<std::uint8_t*>(mission.event_scripts[event].data()));
    }
}

void WriteMissionEntry(std::span<std::uint8_t> entry, const MissionSlot& mission) {
    // The kept block must go first: the current field values are then laid over it. In the other
    // order the stale values from the time of loading would replace them.
    std::copy(mission.raw_definition.begin(), mission.raw_definition.end(), entry.begin());
    BlockWriter writer(entry);
    for (const MissionShort& field : kMissionShorts) {
        writer.I16(field.offset, mission.*field.member);
    }
    for (const MissionShort& field : kMissionAuxShorts) {
        writer.I16(field.offset, mission.*field.member);
    }
    writer.I32(kMissionReward, mission.reward);
    writer.U8(kMissionCanAbort, mission.can_abort ? 1 : 0);
    writer.U8(kMissionCarrying, mission.carrying_resources ? 1 : 0);
    writer.U16(kMissionFlagsPrimary, mission.flags_primary);
    writer.U16(kMissionFlagsSecondary, mission.flags_secondary);
    for (std::size_t event = 0; event < kMissionEventCount; ++event) {
        const auto* script = reinterpret_cast<const std::uint8_t*>(mission.event_scripts[event].data());
        writer.Bytes(kMissionScripts + event * kMissionScriptSize, {script, kMissionScriptSize});
    }
}

// Returns whether the ship class had to be repaired.
bool ReadBlock1(const BlockReader& reader, PilotRecord& record) {
    bool repaired = false;
    record.start_stellar = reader.I16(kB1StartStellar);
    const std::int16_t ship_class = reader.I16(kB1ShipClass);
    if (ship_class < 0 || ship_class > kMaxShipClass) {
        Log_Todo("pilot load: ship class {} out of range; falling back to 0", ship_class);
        // Loading continues with class 0 rather than failing: a stored -5 or 768 gives class 0,
        // and the parser then answers kPilotLoadRepaired unless block 2 brings a version code.
        record.ship_class = 0;
        repaired = true;
    } else {
        record.ship_class = ship_class;
    }
    record.fuel = static_cast<float>(reader.U16(kB1Fuel));
    record.date = {reader.I16(kB1Year), reader.I16(kB1Month), reader.I16(kB1Day)};
    record.credits = reader.I32(kB1Credits);
    record.combat_rating = reader.I32(kB1CombatRating);
    VisitBlock1Shorts(record, [&](std::uint64_t offset, auto& values) { reader.Shorts(offset, values); });
    reader.Bytes(kB1ControlBits, record.control_bits);
    reader.Bytes(kB1Dominated, record.stellar_dominated);
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        ReadStatusHeader(reader, kB1StatusHeaders + slot * kStatusHeaderSize, record.mission_status[slot]);
        const ByteSpan entry = reader.Span().subspan(kB1Missions + slot * kMissionSlotBlockSize, kMissionSlotBlockSize);
        ReadMissionEntry(entry, reader.BigEndian(), record.missions[slot]);
    }
    return repaired;
}

std::string ReadNickname(const BlockReader& reader) {
    const std::uint8_t length = reader.U8(kB2Nickname);
    // The position just after the counted characters. A length of 4 puts it at field byte 5, a
    // length of 63 at field byte 64, which is already the tint.
    const std::uint64_t end = kB2Nickname + 1 + length;
    // The byte that ends a length-prefixed nickname; one past the block counts as not a NUL.
    const bool prefixed =
        length >= 1 && length <= kNicknameWritten && Bytes_Fits(reader.Span(), end, 1) && reader.U8(end) == 0;
    if (prefixed) {
        return reader.Text(kB2Nickname + 1, length);
    }
    return reader.Text(kB2Nickname, kNicknameField);
}

// kPilotFileRead, or a version code.
int ReadBlock2(const BlockReader& reader, PilotRecord& record) {
    const std::int16_t version = reader.I16(kB2Version);
    // Both version codes come from plain little-endian blocks, since the parser rejects a
    // descrambled block that does not say 300. They return before any field of block 2 reaches the
    // record.
    if (version == kVersion107) {
        return kPilotFileVersion107;
    }
    if (version <= kLastOldVersion) {
        return kPilotFileOldVersion;
    }
    // Only a stored 1 counts as set for these two flags, while the intro flag below accepts any
    // nonzero value; the writer stores 1 or 0 for all three.
    record.option_flag = reader.I16(kB2Option) == 1;
    record.gender_flag = reader.I16(kB2Gender) == 1;
    record.intro_played = reader.I16(kB2IntroPlayed) != 0;
    VisitBlock2Shorts(record, [&](std::uint64_t offset, auto& values) { reader.Shorts(offset, values); });
    for (std::int16_t& command : record.escort_group_commands) {
        // Raises anything below -1 to -1 and leaves the rest alone: -7 becomes -1, 3 stays 3.
        command = std::max<std::int16_t>(command, -1);
    }
    record.nickname = ReadNickname(reader);
    record.date_prefix = reader.Text(kB2DatePrefix, kDateTextWritten);
    record.date_suffix = reader.Text(kB2DateSuffix, kDateTextWritten);
    return kPilotFileRead;
}

// The plain nickname, unless its first character and the byte that many places on would make the
// reader take it as length-prefixed: then the length-prefixed form, which reads back exactly.
void WriteNickname(BlockWriter& writer, std::string_view nickname) {
    const std::string_view plain = nickname.substr(0, kNicknameWritten);
    writer.Text(kB2Nickname, plain, kNicknameWritten);
    // An empty nickname gives 0 here and stays in the plain form, as does one starting with a byte
    // above 63, which covers letters.
    const std::uint8_t first = writer.At(kB2Nickname);
    if (first < 1 || first > kNicknameWritten || writer.At(kB2Nickname + 1 + first) != 0) {
        return;
    }
    // Example: a tab followed by "Ace" starts with byte 9, and field byte 10 is 0, so the reader
    // would drop the tab. Stored as 4, tab, A, c, e, 0 it reads back whole. A 63-character name
    // loses its last character here.
    const std::string_view kept = plain.substr(0, kNicknamePrefixedMax);
    // The plain text is already in the field, so it is cleared first; otherwise the byte after the
    // shifted text might not be the NUL that marks this form.
    for (std::uint64_t at = kB2Nickname; at < kB2Nickname + kNicknameField; ++at) {
        writer.U8(at, 0);
    }
    writer.U8(kB2Nickname, static_cast<std::uint8_t>(kept.size()));
    writer.Text(kB2Nickname + 1, kept, kNicknamePrefixedMax);
}

// Leaves out the mission entries, which the serializer writes through their own subspans. The
// start stellar comes in separately because it has already been brought into range there.
void WriteBlock1(BlockWriter& writer, const PilotRecord& record, std::int16_t start_stellar) {
    writer.I16(kB1StartStellar, start_stellar);
    writer.I16(kB1ShipClass, record.ship_class);
    writer.U16(kB1Shield, FileWord_FromFloat(record.shield));
    writer.U16(kB1Fuel, FileWord_FromFloat(record.fuel));
    writer.I16(kB1Month, record.date.month);
    writer.I16(kB1Day, record.date.day);
    writer.I16(kB1Year, record.date.year);
    writer.I32(kB1Credits, record.credits);
    writer.I32(kB1CombatRating, record.combat_rating);
    VisitBlock1Shorts(record, [&](std::uint64_t offset, const auto& values) { writer.Shorts(offset, values); });
    writer.Bytes(kB1ControlBits, record.control_bits);
    writer.Bytes(kB1Dominated, record.stellar_dominated);
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        WriteStatusHeader(writer, kB1StatusHeaders + slot * kStatusHeaderSize, record.mission_status[slot]);
    }
}

void WriteBlock2(BlockWriter& writer, const PilotRecord& record) {
    // Writes the current version whatever version the record was loaded from.
    writer.I16(kB2Version, kPilotFileVersion);
    writer.Flag(kB2Option, record.option_flag);
    writer.Flag(kB2Gender, record.gender_flag);
    writer.Flag(kB2IntroPlayed, record.intro_played);
    VisitBlock2Shorts(record, [&](std::uint64_t offset, const auto& values) { writer.Shorts(offset, values); });
    // After the tint: the nickname's form depends on the byte that follows the field.
    WriteNickname(writer, record.nickname);
    writer.Text(kB2DatePrefix, record.date_prefix, kDateTextWritten);
    writer.Text(kB2DateSuffix, record.date_suffix, kDateTextWritten);
}

}  // namespace

void PilotFile_Descramble(std::span<std::uint8_t> block, bool force) {
    if (!IsScrambled(block, force)) {
        return;
    }
    // The key starts afresh for each block, so the two blocks can be decoded independently and in
    // either order.
    std::uint32_t key = kPilotKeyStream.start;
    for (std::size_t at = 0; at < block.size(); at += 4) {
        // The last group may be short: a block of kPilotBlock1Size bytes leaves two over, and
        // these use the two highest bytes of the last key.
        const std::size_t group = std::min<std::size_t>(4, block.size() - at);
        for (std::size_t k = 0; k < group; ++k) {
            block[at + k] ^= static_cast<std::uint8_t>(key >> (24 - 8 * k));
        }
        // Unsigned arithmetic wraps, and the stream depends on it: 0x4B616C54 less the step is
        // 0xFAF7FFE5, and the XOR with the mix makes the second key 0x8EA49E93.
        key -= kPilotKeyStream.step;
        key ^= kPilotKeyStream.mix;
    }
}

int PilotFile_Parse(ByteSpan file, PilotRecord& record) {
    // The container: two little-endian lengths, each block inside the file. The sums are 64-bit.
    if (file.size() < 8) {
        return kPilotFileMalformed;
    }
    // Held in 64 bits so that adding two lengths near 4 GiB cannot wrap around and slip past the
    // checks below.
    const std::uint64_t length1 = Bytes_ReadLe32(file, 0);
    if (length1 == 0 || !Bytes_Fits(file, 4, length1) || !Bytes_Fits(file, 4 + length1, 4)) {
        return kPilotFileMalformed;
    }
    const std::uint64_t length2 = Bytes_ReadLe32(file, 4 + length1);
    // At least two bytes, because the version word is read from this block before its full size is
    // tested.
    if (length2 < 2 || !Bytes_Fits(file, 8 + length1, length2)) {
        return kPilotFileMalformed;
    }
    const ByteSpan stored1 = Bytes_Slice(file, 4, length1);
    const ByteSpan stored2 = Bytes_Slice(file, 8 + length1, length2);
    // The second check above guarantees that this start is at most the file's size, so the subspan
    // is valid; it is empty when nothing follows block 2.
    const ByteSpan tail = file.subspan(static_cast<std::size_t>(8 + length1 + length2));

    std::vector<std::uint8_t> storage2;
    // Block 2 is decoded first because its version word reveals the byte order, which block 1
    // cannot show by itself.
    const ByteSpan block2 = Unscrambled(stored2, false, storage2);
    // 300 is stored as 2C 01 in one order and 01 2C in the other, so at most one of the two tests
    // can hold.
    const bool little300 = Bytes_ReadLe16(block2, kB2Version) == kPilotFileVersion;
    const bool big300 = Bytes_ReadBe16(block2, kB2Version) == kPilotFileVersion;
    // A block that was descrambled and still names no version in either order is not a pilot.
    if (block2.data() != stored2.data() && !little300 && !big300) {
        return kPilotFileMalformed;
    }
    // A plain block with some other version stays little-endian, so that its version can still be
    // judged when the block is read.
    const bool big_endian = !little300 && big300;
    std::vector<std::uint8_t> storage1;
    // Big-endian forces the descrambling, since the first word can mislead. Start stellar 100 is
    // 00 64, scrambled 4B 05, which reads little-endian as 1355 and would pass for a plain block.
    const ByteSpan block1 = Unscrambled(stored1, big_endian, storage1);

    bool repaired = false;
    if (block1.size() < kPilotBlock1Size) {
        // Not an error: the record keeps its defaults for this block, and block 2 and the ship's
        // name are still read.
        Log_Todo("pilot load: block1 too short (size {}); restore skipped", block1.size());
    } else {
        repaired = ReadBlock1(BlockReader(block1, big_endian), record);
    }
    if (block2.size() < kB2ReadableSize) {
        Log_Todo("pilot load: block2 too short; restore skipped");
    } else if (const int code = ReadBlock2(BlockReader(block2, big_endian), record); code != kPilotFileRead) {
        // A version code takes precedence over a repair in block 1, and the ship's name is left
        // unread.
        return code;
    }
    record.ship_name = Resource_ReadCString(tail, 0);
    return repaired ? kPilotLoadRepaired : kPilotFileRead;
}

std::vector<std::uint8_t> PilotFile_Serialize(const PilotRecord& record, std::int16_t start_stellar) {
    // A larger index would make the first block look scrambled to the reader.
    if (start_stellar < 0 || start_stellar > kPilotMaxStartStellar) {
        Log_Warn("pilot save: start stellar {} out of range; stored as 0", start_stellar);
        // A negative index needs this as much as a large one: -1 would be stored as FF FF, read as
        // 65535 and taken for a scrambled block.
        start_stellar = 0;
    }
    // The zero fill is relied upon: it ends the texts and the ship's name and fills the unused
    // ranges. A four-letter ship name gives 8 + 59730 + 26366 + 4 + 1 = 86109 bytes.
    std::vector<std::uint8_t> file(8 + kPilotBlock1Size + kPilotBlock2Size + record.ship_name.size() + 1, 0);
    const std::span<std::uint8_t> bytes(file);
    BlockWriter container(bytes);
    container.I32(0, static_cast<std::int32_t>(kPilotBlock1Size));
    // The layout is length, block, length, block, name: the second length lies at 59734, block 2
    // at 59738 and the name at 86104, matching the offsets the parser derives from the lengths.
    container.I32(4 + kPilotBlock1Size, static_cast<std::int32_t>(kPilotBlock2Size));

    const std::span<std::uint8_t> block1 = bytes.subspan(4, kPilotBlock1Size);
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        WriteMissionEntry(block1.subspan(kB1Missions + slot * kMissionSlotBlockSize, kMissionSlotBlockSize),
                          record.missions[slot]);
    }
    BlockWriter writer1(block1);
    WriteBlock1(writer1, record, start_stellar);
    BlockWriter writer2(bytes.subspan(8 + kPilotBlock1Size, kPilotBlock2Size));
    WriteBlock2(writer2, record);
    // The buffer is one byte longer than the name, so the zero after its last character serves as
    // the terminator.
    container.Text(8 + kPilotBlock1Size + kPilotBlock2Size, record.ship_name, record.ship_name.size());
    return file;
}

}  // namespace game
