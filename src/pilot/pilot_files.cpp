// Loading and saving pilot files, and the "Last Pilot" marker.
#include "pilot/pilot_files.hpp"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "ai/ship_slots.hpp"
#include "core/file_replace.hpp"
#include "core/install_root.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "core/text_encoding.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/system_visibility.hpp"
#include "pilot/pilot_record.hpp"
#include "pilot/pilot_reset.hpp"
#include "scenario/calendar.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// Moves a pilot between its file on disk and the running game. A load reads the bytes, parses them
// into a PilotRecord, repairs that record against the installed scenario tables, settles where the
// pilot stands and applies it to the GameState; the fleet, mission texts, ship figures and map
// state are then rebuilt from the applied game, so those steps have to follow it. A save runs the
// other way: capture, serialize, replace the file. Both directions end by pointing the marker at
// the file, and Pilot_OpenLast follows that marker back into Pilot_LoadFile after resetting the
// player and the world.
constexpr std::int16_t kFirstId = 128;
// A ship class with this tech_level counts as undefined even when it still has a name.
constexpr std::int16_t kRetiredClassMarker = -9999;
constexpr std::int16_t kFighterBehavior = 5;
constexpr std::int16_t kNoVariant = -1;
constexpr std::uint16_t kMissionRestockAuxShips = 0x10;
// The countdown is this base plus a random draw, so a draw of 25 gives 95.
constexpr std::int16_t kAuxSpawnDelayBase = 70;
constexpr int kAuxSpawnDelayRange = 70;
// Counted in bytes of the text, not in characters on screen.
constexpr std::size_t kMissionShipTextMax = 62;
constexpr int kRollRange = 100;
constexpr std::size_t kRolledClassCount = 768;
constexpr std::size_t kRolledOutfitCount = 512;
constexpr std::int16_t kSpriteFlagSharedSets = 0x80;
constexpr std::int16_t kNoFlightHints = 32767;
constexpr int kDegreesInCircle = 360;

// The whole file at `path`, read only when it is a regular file (after following links) of at most
// `max_bytes`; nothing for anything else, so a FIFO, a device or a folder never blocks or floods
// the reader.
std::optional<std::vector<std::uint8_t>> ReadSmallRegularFile(const fs::path& path, std::uintmax_t max_bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec)) || ec) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    // The size is checked before the buffer is allocated, so the allocation below stays within
    // max_bytes. An empty file passes and comes back as an empty vector, which callers have to
    // tell apart from nothing.
    if (ec || size > max_bytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives a shorter vector: with 500 bytes reported
    // and 320 read, 320 remain and no zero padding reaches the parser.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A file that grew meanwhile is taken as read, up to the size it had.
    return bytes;
}

// RepairRecord and SpawnFleet share this test, so the player's ship and the fleet are held to the
// same rule. An index without a table entry counts as undefined, which lets callers pass a saved
// number unchecked.
bool ShipClassDefined(const ScenarioTables& tables, int index) {
    const ShipClass* ship_class = Table_AtIndex(tables.ship_classes, index);
    // A class the installed data no longer holds reads as an unnamed default record.
    return ship_class != nullptr && !ship_class->name.empty() && ship_class->tech_level != kRetiredClassMarker;
}

// The pilot's name: the file's name up to its first ".", in the game's character set.
std::string PilotNameOfFile(const fs::path& path) {
    // "Ann.old.plt" gives "Ann". The cut is made on the file system's spelling, before the
    // conversion to the game's character set.
    std::string name = path.filename().string();
    if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
        name.resize(dot);
    }
    return Text_Utf8ToMacRoman(name);
}

// Drops from the record what the installed scenario can't back and returns whether anything
// changed. An empty table skips its check: every lookup in it would fail, and the pilot would lose
// all holdings of that kind. Entries are cleared in place, so this has to run before the record is
// applied to the game.
bool RepairRecord(const ScenarioTables& tables, PilotRecord& record) {
    bool repaired = false;
    if (!tables.outfits.empty()) {
        for (std::size_t i = 0; i < record.outfit_counts.size(); ++i) {
            const Outfit* outfit = Table_AtIndex(tables.outfits, static_cast<int>(i));
            // A count of 2 for outfit 300 is cleared when the table ends at 280 or the entry has
            // no name. Counts of zero or less are left alone and don't mark the record as
            // repaired.
            if (record.outfit_counts[i] > 0 && (outfit == nullptr || outfit->name.empty())) {
                record.outfit_counts[i] = 0;
                repaired = true;
            }
        }
    }
    if (!tables.weapons.empty()) {
        for (std::size_t i = 0; i < record.weapon_counts.size(); ++i) {
            const Weapon* weapon = Table_AtIndex(tables.weapons, static_cast<int>(i));
            // Ammunition without a mounted weapon also counts as held, so both numbers are cleared
            // together.
            const bool held = record.weapon_counts[i] > 0 || record.weapon_ammo[i] > 0;
            if (held && (weapon == nullptr || weapon->name.empty())) {
                record.weapon_counts[i] = 0;
                record.weapon_ammo[i] = 0;
                repaired = true;
            }
        }
    }
    if (!tables.junk_defs.empty()) {
        for (std::size_t i = 0; i < record.junk_tons.size(); ++i) {
            const JunkDef* junk = Table_AtIndex(tables.junk_defs, static_cast<int>(i));
            // Junk and ranks are judged by their loaded flag, where outfits and weapons are judged
            // by having a name.
            if (record.junk_tons[i] > 0 && (junk == nullptr || !junk->loaded)) {
                record.junk_tons[i] = 0;
                repaired = true;
            }
        }
    }
    if (!tables.ranks.empty()) {
        for (std::size_t i = 0; i < record.rank_active.size(); ++i) {
            const Rank* rank = Table_AtIndex(tables.ranks, static_cast<int>(i));
            if (record.rank_active[i] != 0 && (rank == nullptr || !rank->loaded)) {
                record.rank_active[i] = 0;
                repaired = true;
            }
        }
    }
    if (!tables.ship_classes.empty() && !ShipClassDefined(tables, record.ship_class)) {
        // The substitute is the first defined class in table order. If no class is defined it
        // stays 0, and the record still counts as repaired.
        std::int16_t substitute = 0;
        for (std::size_t i = 0; i < tables.ship_classes.size(); ++i) {
            if (ShipClassDefined(tables, static_cast<int>(i))) {
                substitute = static_cast<std::int16_t>(i);
                break;
            }
        }
        const ShipClass* chosen = Table_AtIndex(tables.ship_classes, substitute);
        const std::string chosen_name = chosen != nullptr && !chosen->name.empty() ? chosen->name : "<none>";
        // Logged before the class is overwritten, so the message can name the saved one. The
        // resource number is the index plus 128: class 5 shows as 0x85.
        Log_Warn(
            "pilot load: saved ship class {} (resource {:#x}) is not defined; substituting class {} '{}' and "
            "reporting repairs (an unavailable plugin is a likely cause)",
            record.ship_class, record.ship_class + kFirstId, substitute, chosen_name);
        record.ship_class = substitute;
        repaired = true;
    }
    return repaired;
}

// A system outside the record reads as unexplored (0), so CurrentSystemOf can pass a stellar's
// system index without checking its range first.
std::int16_t SavedExplored(const PilotRecord& record, int system) {
    if (system < 0 || static_cast<std::size_t>(system) >= record.system_explored.size()) {
        return 0;
    }
    return record.system_explored[static_cast<std::size_t>(system)];
}

// The system the pilot stands in: the start stellar's own system, then the first system listing
// it, then the first explored system, each only when the file has it explored; else system 0.
std::int16_t CurrentSystemOf(const ScenarioTables& tables, const PilotRecord& record) {
    if (record.start_stellar >= 0) {
        const Stellar* stellar = Table_AtIndex(tables.stellars, record.start_stellar);
        if (stellar != nullptr && SavedExplored(record, stellar->system_index) != 0) {
            return stellar->system_index;
        }
        // The lookup takes a stellar id rather than an index, hence the added 128: index 12 is
        // looked up as 140.
        const std::int16_t listing = System_FindByStellar(tables.systems, record.start_stellar + kFirstId);
        if (listing >= 0 && SavedExplored(record, listing) != 0) {
            return listing;
        }
    }
    // Stops at the shorter of the two, so the result is an index both the table and the record
    // hold.
    const std::size_t systems = std::min(tables.systems.size(), record.system_explored.size());
    for (std::size_t i = 0; i < systems; ++i) {
        if (record.system_explored[i] != 0) {
            return static_cast<std::int16_t>(i);
        }
    }
    return 0;
}

// Spawns the recorded escorts and fighters and returns kPilotLoadRepaired if a saved class is
// undefined, otherwise kPilotFileRead. A ship that gets no slot is left out without changing the
// result. The ships join the player's ship already in the game, so the record has to be applied
// first.
int SpawnFleet(GameState& game, const PilotRecord& record) {
    int result = kPilotFileRead;
    // Clearing comes before the loop so that it can't take away the ships spawned below.
    Npc_ClearSlots(game, true);
    for (std::size_t i = 0; i < kPilotFleetEntryCount; ++i) {
        const std::int16_t escort = record.escort_classes[i];
        if (escort >= 0) {
            // One number holds both the class and the hired mark: a hired escort of class 12 is
            // saved as 12 + kPilotEscortRecoveryMark. The remainder gives back 12, and the
            // comparison below gives back the mark.
            const auto ship_class = static_cast<std::int16_t>(escort % kPilotEscortRecoveryMark);
            if (!ShipClassDefined(game.scenario, ship_class)) {
                result = kPilotLoadRepaired;
            } else if (const std::int16_t slot = Npc_SpawnPlayerEscort(game, ship_class, -1); slot >= 0) {
                Ship& ship = game.ships[static_cast<std::size_t>(slot)];
                ship.hired_escort = escort >= kPilotEscortRecoveryMark;
                ship.escort_upgrade_requested = record.escort_upgrade_marks[i] != 0;
                ship.escort_sell_requested = record.escort_sell_marks[i] != 0;
            }
        }
        const std::int16_t fighter = record.fighter_classes[i];
        if (fighter >= 0) {
            if (!ShipClassDefined(game.scenario, fighter)) {
                result = kPilotLoadRepaired;
            } else if (const std::int16_t slot = Npc_SpawnPlayerEscort(game, fighter, -1); slot >= 0) {
                Ship& ship = game.ships[static_cast<std::size_t>(slot)];
                // Fighters come from the same spawn call as escorts, so the behavior and the hired
                // flag it may have set are replaced here.
                ship.ai_behavior_code = kFighterBehavior;
                ship.hired_escort = false;
                ship.ResetAiState();
                // Without a saved variant the ship keeps the one it was spawned with.
                if (record.fighter_variants[i] != kNoVariant) {
                    ship.government_variant = record.fighter_variants[i];
                }
            }
        }
    }
    return result;
}

// Returns an empty text for a list id below 128, an index of 0 or less, or an entry that can't be
// found; a longer text is cut to 62 bytes. The index test also keeps a negative number from
// turning into a large unsigned one in the cast.
std::string MissionShipText(std::int16_t list, std::int16_t index) {
    if (list < kFirstId || index <= 0) {
        return {};
    }
    std::string text = Str_GetListEntry(list, static_cast<std::uint16_t>(index)).value_or(std::string());
    if (text.size() > kMissionShipTextMax) {
        text.resize(kMissionShipTextMax);
    }
    return text;
}

// Rebuilds the parts of active missions that follow from other saved values; inactive slots are
// left as loaded. It works on the game's own slots, so PilotRecord_ApplyToGame must have filled
// them and set the date.
void RestoreMissions(GameState& game) {
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        MissionSlotStatus& status = game.mission_status[slot];
        if (!status.active) {
            continue;
        }
        MissionSlot& mission = game.mission_slots[slot];
        // The deadline is worked out again from the days left: 12 remaining puts it 12 days from
        // the game's current date. With zero or fewer days the deadline from the record stays.
        if (mission.time_limit_days_remaining > 0) {
            status.deadline = GameDate_DaysFromToday(game, mission.time_limit_days_remaining);
        }
        mission.ship_display_name = MissionShipText(mission.ship_name_list_id, mission.ship_name_index);
        mission.ship_display_subtitle = MissionShipText(mission.ship_subtitle_list_id, mission.ship_subtitle_index);
        // With this flag the auxiliary ships return at full number, whatever was left of them at
        // the save.
        if ((mission.flags_primary & kMissionRestockAuxShips) != 0) {
            mission.aux_ships_remaining = mission.aux_ship_count;
        }
        mission.aux_spawn_countdown =
            static_cast<std::int16_t>(kAuxSpawnDelayBase + Random_UniformBelow(game, kAuxSpawnDelayRange));
        mission.aux_ships_spawned = 0;
    }
}

// The player's ship and its escorts start unfolded and calm: no banking, glow or hit flash.
void SettlePlayerShip(GameState& game) {
    Ship& player = *game.player;
    player.set_step_direction = 0;
    player.bank_level = 0.0f;
    if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, player.ship_class_id)) {
        // Selects the ship's last animation set: a class with 4 sets gets index 3.
        player.set_index = static_cast<std::int16_t>(ship_class->animation_sets - 1);
    }
    player.hit_level = 0.0f;
    player.weapon_glow = 0.0f;
    player.hit_accumulator = 0.0f;
    // Starts at 1 because slot 0 is the player, the leader the test below looks for.
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        Ship& ship = game.ships[slot];
        if (!ship.in_use || ship.squad_leader_ship_slot != 0) {
            continue;
        }
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        const bool shares_sets = ship_class != nullptr && (ship_class->sprite_flags & kSpriteFlagSharedSets) != 0;
        // Escorts whose class has the shared-sets flag copy the index just given to the player, so
        // the player's has to be set before this loop; others start at set 0.
        ship.set_index = shares_sets ? player.set_index : std::int16_t{0};
    }
}

// Draws new hire and availability numbers, shifted by one so that a draw of 0 becomes a roll of 1.
// The class loop is bounded by class_hire_rolls, so class_availability_rolls must be at least as
// long.
void RerollAvailability(GameState& game) {
    for (std::size_t j = 0; j < kRolledClassCount && j < game.class_hire_rolls.size(); ++j) {
        game.class_hire_rolls[j] = static_cast<std::int16_t>(1 + Random_UniformBelow(game, kRollRange));
        game.class_availability_rolls[j] = static_cast<std::int16_t>(1 + Random_UniformBelow(game, kRollRange));
    }
    for (std::size_t k = 0; k < kRolledOutfitCount && k < game.outfit_availability_rolls.size(); ++k) {
        game.outfit_availability_rolls[k] = static_cast<std::int16_t>(1 + Random_UniformBelow(game, kRollRange));
    }
}

// The path lies in `folder` or below it, once both are resolved (links followed, "." and ".."
// folded away).
bool PathLiesIn(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts don't exist, so a marker naming a deleted
    // pilot gets through to the load, which then reports it unreadable.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) {
        return false;
    }
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) {
        return false;
    }
    auto p = resolved.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        if (b->empty()) {
            continue;  // the empty last part of a folder path that ends in a separator
        }
        // Paths are compared part by part and not as text, so a sibling folder "Pilots2" doesn't
        // pass as lying in "Pilots".
        if (p == resolved.end() || *p != *b) {
            return false;
        }
    }
    // Something must be left after the folder's parts, so the folder itself doesn't count as lying
    // inside it.
    return p != resolved.end();
}

// Returns plain success and leaves the exact outcome in `status` for callers that word their log
// line by it.
bool ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes, FileReplaceStatus& status) {
    status = File_ReplaceContents(path, bytes);
    return status == FileReplaceStatus::Replaced;
}

}  // namespace

std::optional<fs::path> Pilot_GetPilotsFolder() {
    return SupportFolder_GetSubfolder(kPilotsFolderName);
}

bool Path_IsRegularFile(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, unlike the check in ReadSmallRegularFile, so a
    // marker that is a link is refused.
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::is_regular_file(status);
}

std::int16_t Stellar_IdToIndex(std::int16_t id) {
    // Id 140 gives index 12; -1 stays -1, so a "none" value passes through.
    return id >= kFirstId ? static_cast<std::int16_t>(id - kFirstId) : id;
}

int Pilot_LoadFile(const fs::path& path, GameState& game) {
    const std::optional<std::vector<std::uint8_t>> bytes = ReadSmallRegularFile(path, kPilotFileMaxBytes);
    if (!bytes || bytes->empty()) {
        return kPilotUnreadable;
    }
    // The record is over 100 KB.
    auto record = std::make_unique<PilotRecord>();
    int result = PilotFile_Parse(*bytes, *record);
    // Up to here only the local record has been written, so a parse failure leaves the game as it
    // was.
    if (result != kPilotFileRead && result != kPilotLoadRepaired) {
        return result;
    }
    // The file's name decides the pilot's name, so a renamed file loads under its new name.
    record->pilot_name = PilotNameOfFile(path);
    const ScenarioTables& tables = game.scenario;
    if (RepairRecord(tables, *record)) {
        result = kPilotLoadRepaired;
    }

    // A pilot without a start stellar is put at the first loaded one. The load counts as repaired
    // even when none is found and the value stays negative.
    if (record->start_stellar < 0) {
        const auto in_play = std::find_if(tables.stellars.begin(), tables.stellars.end(),
                                          [](const Stellar& stellar) { return stellar.loaded; });
        if (in_play != tables.stellars.end()) {
            record->start_stellar = static_cast<std::int16_t>(in_play - tables.stellars.begin());
        }
        result = kPilotLoadRepaired;
    }
    // Has to follow the choice of start stellar above, which it reads first.
    record->current_system = CurrentSystemOf(tables, *record);
    if (const Stellar* stellar = Table_AtIndex(tables.stellars, record->start_stellar); stellar && stellar->loaded) {
        record->position = {static_cast<float>(stellar->x), static_cast<float>(stellar->y)};
        const int degrees = Random_UniformBelow(game, kDegreesInCircle);
        // The heading is in radians: a draw of 90 degrees becomes about 1.571.
        record->heading = static_cast<float>(degrees * std::numbers::pi / 180.0);
        record->velocity = {0.0f, 0.0f};
        record->speed = 0.0f;
    } else {
        // The file holds no place of its own: the ship stays where the reset put it.
        const Ship& player = *game.player;
        // PilotRecord_ApplyToGame writes place and motion without a condition, so the ship's
        // present values are copied into the record to survive it.
        record->position = {player.pos_x, player.pos_y};
        record->velocity = {player.vel_x, player.vel_y};
        record->heading = player.heading;
        record->speed = player.speed;
    }

    PilotRecord_ApplyToGame(*record, game);
    game.mission_last_roll_stellar = -1;
    std::error_code ec;
    // Pilot_OpenLast takes a relative marker as relative to the Pilots folder, not the working
    // directory, so the full path is recorded. If it can't be found, the path is used as given. A
    // failed marker write doesn't fail the load.
    const fs::path absolute = fs::absolute(path, ec);
    Pilot_WriteLastPilotMarker(ec ? path : absolute);

    // With no ship classes installed each saved escort would look undefined, so the fleet is
    // skipped and not reported as repaired.
    if (!game.scenario.ship_classes.empty() && SpawnFleet(game, *record) != kPilotFileRead) {
        result = kPilotLoadRepaired;
    }
    RestoreMissions(game);

    // The outfit effects are worked out first, then the ship's figures. The maxima replace the
    // shield and armor just applied from the record, so a loaded ship starts at full strength.
    Player_RecomputeOutfitEffects(game);
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    game.player->shield = stats.max_shield;
    game.player->armor = stats.max_armor;

    System_UpdateVisibility(game);
    System_RefreshMapKnowledge(game);
    if (const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id)) {
        game.starmap_center_x = static_cast<float>(system->x);
        game.starmap_center_y = static_cast<float>(system->y);
    }
    // Runs after SpawnFleet because it also sets the animation index of the player's escorts.
    SettlePlayerShip(game);
    RerollAvailability(game);
    game.launch_greeting_counter = kNoFlightHints;
    Log_Write(kLogDebug, fmt::format("pilot load: '{}' restored (jump dest stellar {}, system {})", path.string(),
                                     record->start_stellar, record->current_system));
    return result;
}

int Pilot_OpenLast(GameState& game) {
    const std::optional<fs::path> folder = Pilot_GetPilotsFolder();
    if (!folder) {
        return kPilotUnreadable;
    }
    const fs::path marker = *folder / kLastPilotMarkerName;
    if (!Path_IsRegularFile(marker)) {
        return kPilotUnreadable;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = ReadSmallRegularFile(marker, kLastPilotMarkerMaxBytes);
    if (!bytes) {
        return kPilotUnreadable;
    }
    // Reads up to the NUL that Pilot_WriteLastPilotMarker adds, or the whole file if there is
    // none.
    const auto end = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
    const std::string text(bytes->begin(), end);
    if (text.empty()) {
        return kPilotUnreadable;
    }
    fs::path path(text);
    if (path.is_relative()) {
        path = *folder / path;
    }
    // The marker is only a file in the support folder: whatever it says, the pilot it names must
    // lie in the Pilots folder.
    if (!PathLiesIn(path, *folder)) {
        Log_Warn("pilot marker: '{}' lies outside the Pilots folder; not resumed", path.string());
        return kPilotUnreadable;
    }
    // The resets wait until the marker has been accepted, so a refusal above leaves the running
    // game alone. Once they have run, a failed load returns its code with the game in the reset
    // state.
    Pilot_ResetPlayer(game);
    Pilot_ResetWorldState(game, true);
    return Pilot_LoadFile(path, game);
}

bool Pilot_Save(const fs::path& pilots_folder, GameState& game, std::int16_t start_stellar_index) {
    const std::string& name = game.pilot;
    // Any other name is saved byte for byte, loaded ones too; these could not be a file of the folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        Log_Error("pilot save: unusable pilot name '{}'", name);
        return false;
    }
    const fs::path path = pilots_folder / (Text_MacRomanToUtf8(name) + std::string(kPilotFileExtension));
    // Catches a name that the path library splits into further parts, as where a backslash is a
    // separator too. The comparison is exact, so `pilots_folder` has to be passed without a
    // trailing separator.
    if (path.parent_path() != pilots_folder) {
        Log_Error("pilot save: unusable pilot name '{}'", name);
        return false;
    }
    const auto record = std::make_unique<PilotRecord>(PilotRecord_CaptureFromGame(game));
    // The capture doesn't fill in the start stellar, so the caller's index goes to the serializer
    // separately.
    const std::vector<std::uint8_t> bytes = PilotFile_Serialize(*record, start_stellar_index);
    FileReplaceStatus status = FileReplaceStatus::Replaced;
    if (!ReplaceFile(path, bytes, status)) {
        // A failed open is the one outcome told apart; any other failure is logged as a short
        // write.
        if (status == FileReplaceStatus::OpenFailed) {
            Log_Error("pilot save: could not open '{}' for writing", path.string());
        } else {
            Log_Error("pilot save: short write to '{}'", path.string());
        }
        return false;
    }
    Log_Write(kLogDebug, fmt::format("pilot save: wrote {} bytes to '{}'", bytes.size(), path.string()));
    return Pilot_WriteLastPilotMarker(path);
}

bool Pilot_WriteLastPilotMarker(const fs::path& pilot_file) {
    const std::optional<fs::path> folder = Pilot_GetPilotsFolder();
    if (!folder) {
        Log_Error("pilot marker: no Pilots folder to record '{}'", pilot_file.string());
        return false;
    }
    const fs::path marker = *folder / kLastPilotMarkerName;
    const std::string text = pilot_file.string();
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    FileReplaceStatus status = FileReplaceStatus::Replaced;
    if (!ReplaceFile(marker, bytes, status)) {
        Log_Error("pilot marker: could not write '{}'", marker.string());
        return false;
    }
    return true;
}

}  // namespace game
