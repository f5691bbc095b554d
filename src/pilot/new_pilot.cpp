// Building a new game for a new pilot.
#include "pilot/new_pilot.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

#include "ai/fleet_spawns.hpp"
#include "ai/ship_slots.hpp"
#include "core/log.hpp"
#include "flight/landing_clearance.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/weapon_banks.hpp"
#include "missions/mission_progress.hpp"
#include "missions/system_visibility.hpp"
#include "pilot/char_template.hpp"
#include "pilot/intro_setup.hpp"
#include "pilot/pilot_files.hpp"
#include "pilot/pilot_record.hpp"
#include "pilot/pilot_reset.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Builds a complete new game in the game state and saves it as a pilot. The main routine stores
// the identity, loads the scenario tables, resets the world, fits out the ship, applies the
// character template, places the ship, seeds the map and populates the system. It then passes the
// result through a pilot record, runs the start script and saves. The steps share data through the
// game state, above all the player's ship class and current system, so each must run after the
// step that sets what it reads.
constexpr std::string_view kLeadingThe = "the ";
constexpr std::size_t kLeadingTheMinimumLength = 5;
constexpr std::int16_t kFirstId = 128;
constexpr std::int16_t kLastOutfitId = 639;
constexpr std::int32_t kNewGameCredits = 10000;
constexpr float kStartOffsetX = 30.0f;
constexpr float kStartOffsetY = 60.0f;
constexpr std::int16_t kNewGameFlightHints = -3;

// A row without a name counts as undefined, just like an index the table does not hold, so callers
// have one null case to handle.
const ShipClass* DefinedShipClass(const GameState& game, int index) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, index);
    return ship_class != nullptr && !ship_class->name.empty() ? ship_class : nullptr;
}

// The first listed stellar id of the system (128 and above); -1 when it lists none.
std::int16_t FirstStellarId(const StarSystem& system) {
    const auto it = std::find_if(system.stellars.begin(), system.stellars.end(),
                                 [](std::int16_t id) { return id >= kFirstId; });
    return it != system.stellars.end() ? *it : std::int16_t{-1};
}

// Needs game.player to exist, as the ship name is stored on it. The template name stored here is
// what the character template and the intro are later looked up by.
void SetIdentity(GameState& game, const NewPilotIdentity& identity, std::int16_t start_type,
                 std::string_view ship_name) {
    game.pilot = identity.pilot_name;
    game.nickname = identity.nickname;
    game.pilot_speed_bonus_off = identity.option_flag;
    game.gender_operand = identity.gender_flag ? 1 : 0;
    game.pilot_gender = game.gender_operand;
    game.pilot_template_name = identity.template_name;
    game.pilot_start_type = start_type;
    game.player->ship_name = std::string(ship_name);
}

// Must run before the start script, whose bits would otherwise be wiped. The bitset and the byte
// array are cleared together so that they agree.
void ClearControlBits(GameState& game) {
    game.control_bits.reset();
    game.control_bit_bytes.fill(0);
    game.outfit_grant_flags.fill(false);
    game.intro_shown = false;
}

// Refreshes the stats first, so the fill matches the present class and outfits. Without with_fuel
// the fuel stays as it was.
void FillFromStats(GameState& game, bool with_fuel) {
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    game.player->shield = stats.max_shield;
    game.player->armor = stats.max_armor;
    if (with_fuel) {
        game.player->fuel_points = stats.fuel_capacity;
    }
}

// The slots are cleared first; clearing them later would remove the fleets and personalities
// spawned here. The current system must already be chosen.
void PopulateStartSystem(GameState& game, std::uint64_t game_ticks) {
    const std::int16_t system = game.player->current_system_id;
    Npc_ClearSlots(game, true);
    TeskSystem_TriggerNebulaRegionEvents(game, system);
    Npc_SpawnMissionFleets(game, system, true, game_ticks);
    Mission_RerollAvailabilityRandoms(game);
    Npc_SpawnSystemPersonalities(game, system);
}

// The new game passes through a pilot record as a loaded pilot does: what the record keeps comes
// from the game, the rest from the new-game defaults.
void ApplyNewGameRecord(GameState& game) {
    // The capture is complete before anything is written back. A record field that is not copied
    // below returns to the game with its new-game default, so a value set earlier in the new-game
    // sequence survives only if it is copied here or set again afterwards.
    const auto captured = std::make_unique<PilotRecord>(PilotRecord_CaptureFromGame(game));
    const auto record = std::make_unique<PilotRecord>(PilotRecord_NewGameDefaults());
    PilotRecord& r = *record;
    const PilotRecord& c = *captured;
    r.pilot_name = c.pilot_name;
    r.nickname = c.nickname;
    r.ship_name = c.ship_name;
    r.credits = c.credits;
    r.date = c.date;
    r.date_prefix = c.date_prefix;
    r.date_suffix = c.date_suffix;
    r.ship_class = c.ship_class;
    r.current_system = c.current_system;
    r.escape_pod_countdown = c.escape_pod_countdown;
    r.death_countdown = c.death_countdown;
    r.shield = c.shield;
    r.armor = c.armor;
    r.fuel = c.fuel;
    r.position = c.position;
    r.velocity = c.velocity;
    r.heading = c.heading;
    r.speed = c.speed;
    r.weapon_counts = c.weapon_counts;
    r.weapon_ammo = c.weapon_ammo;
    r.outfit_counts = c.outfit_counts;
    r.control_bits = c.control_bits;
    r.legal_records = c.legal_records;
    r.system_explored = c.system_explored;
    r.option_flag = c.option_flag;
    r.gender_flag = c.gender_flag;
    r.combat_rating = c.combat_rating;
    // Taken from the game, not from the capture. The copy stops at the shorter array, and
    // cooldowns beyond that keep their defaults.
    std::copy(game.system_reinforcement_counts.begin(),
              game.system_reinforcement_counts.begin() +
                  static_cast<std::ptrdiff_t>(std::min(game.system_reinforcement_counts.size(),
                                                       r.reinforcement_cooldown.size())),
              r.reinforcement_cooldown.begin());
    r.escort_group_commands = c.escort_group_commands;
    r.stellar_regeneration = c.stellar_regeneration;
    // The flags come from the scenario's personalities and must be in the record before it is
    // applied.
    PilotRecord_CapturePersonalityFlags(game.scenario.personalities, r);
    PilotRecord_ApplyToGame(r, game);
}

}  // namespace

void Name_StripLeadingThe(std::string& text) {
    // At least one character must remain: "the x" becomes "x", while "the " alone is kept. The
    // match is case-sensitive, so "The Hawk" is unchanged, and only one prefix is removed.
    if (text.size() >= kLeadingTheMinimumLength && text.starts_with(kLeadingThe)) {
        text.erase(0, kLeadingThe.size());
    }
}

// Refuses an empty name, path punctuation and control characters. A dot is refused anywhere, so
// "J. Doe" fails.
bool Pilot_IsUsableName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the
        // cast lets accented letters pass.
        const auto byte = static_cast<unsigned char>(c);
        return c == '.' || c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F;
    });
}

// Expects the player's ship class to be set. Outfits and weapon banks are emptied before the class
// is looked up, so an undefined class leaves an empty inventory and not an old one.
void Pilot_SeedStartingInventory(GameState& game) {
    Ship& player = *game.player;
    game.outfit_counts.fill(0);
    for (WeaponBank& bank : player.weapon_banks) {
        bank = WeaponBank{};
    }
    const std::int16_t class_index = player.ship_class_id;
    const ShipClass* ship_class = DefinedShipClass(game, class_index);
    if (ship_class == nullptr) {
        Log_Todo("starting inventory left empty: default ship class id {} not in the scenario tables", class_index);
        return;
    }
    // Used only for the log line.
    int default_outfits = 0;
    for (std::size_t i = 0; i < ship_class->default_outfit_ids.size(); ++i) {
        const std::int16_t id = ship_class->default_outfit_ids[i];
        if (id >= kFirstId) {
            ++default_outfits;
        }
        // Ids 128 to 639 map to indices 0 to 511, and the upper bound keeps the write inside that
        // range. The count is assigned, not added, so an id listed twice keeps its last count.
        if (id >= kFirstId && id <= kLastOutfitId) {
            game.outfit_counts[static_cast<std::size_t>(id - kFirstId)] = ship_class->default_outfit_counts[i];
        }
    }
    // The order matters from here: the banks must be filled before outfits are synced from them,
    // the outfit effects need the final counts, and the shield, armor and fuel fill needs those
    // effects.
    Player_SetClassDefaultWeapons(game, class_index);
    game.shots.clear();
    Player_SyncWeaponOutfitsFromBanks(game);
    Player_RecomputeOutfitEffects(game);
    FillFromStats(game, true);
    Log_Info("new-game inventory seeded from ship class '{}' ({} default outfits)", ship_class->name,
             default_outfits);
}

// Puts the ship beside the system's first listed stellar, or at (0, 60) when there is none to use.
// The current system must already be chosen.
void Pilot_PlaceAtStartSystem(GameState& game) {
    Ship& player = *game.player;
    const std::int16_t s = player.current_system_id;
    // The index comes from a template and is not checked against the tables there, so it is tested
    // before use.
    if (s >= 0 && static_cast<std::size_t>(s) < game.system_reinforcement_timers.size()) {
        game.system_reinforcement_timers[static_cast<std::size_t>(s)] = -1.0f;
        game.system_reinforcement_counts[static_cast<std::size_t>(s)] = 0;
    }
    const StarSystem* system = Table_AtIndex(game.scenario.systems, s);
    if (system != nullptr) {
        game.starmap_center_x = static_cast<float>(system->x);
        game.starmap_center_y = static_cast<float>(system->y);
    }
    // Set first, so that both early returns below leave a defined position.
    player.pos_x = 0.0f;
    player.pos_y = kStartOffsetY;
    if (system == nullptr) {
        Log_Todo("starting system {:#x} not in scenario tables; spawn kept at the origin", s + kFirstId);
        return;
    }
    const std::int16_t id = FirstStellarId(*system);
    const Stellar* stellar = id >= kFirstId ? Table_AtIndex(game.scenario.stellars, id - kFirstId) : nullptr;
    if (stellar == nullptr) {
        return;
    }
    // A stellar at (100, -50) puts the ship at (130, 10).
    player.pos_x = static_cast<float>(stellar->x) + kStartOffsetX;
    player.pos_y = static_cast<float>(stellar->y) + kStartOffsetY;
    Log_Write(kLogDebug, fmt::format("spawning new pilot near landing stellar '{}' at ({}, {})", stellar->name,
                                     stellar->x, stellar->y));
}

// Wipes the knowledge of every system, then marks the start system and its visible neighbours as
// visited. An unknown start system leaves the map blank.
void Pilot_SeedStartDiscovery(GameState& game) {
    for (StarSystem& system : game.scenario.systems) {
        system.explored_level = 0;
        system.known_on_map = false;
    }
    const std::int16_t s = game.player->current_system_id;
    const StarSystem* system = Table_AtIndex(game.scenario.systems, s);
    if (system == nullptr) {
        Log_Todo("starting system {} out of range; discovery left empty", s);
        return;
    }
    // Copied so that the loop does not read through the system pointer while the calls inside it
    // work on the game.
    const std::array<std::int16_t, 16> links = system->links;
    // The start system is raised itself as well as the head of its twin group; for neighbours only
    // the head is raised.
    System_RaiseExploredLevel(game, s, 1);
    System_RaiseExploredLevel(game, System_GetTwinGroupHead(game, s), 1);
    for (const std::int16_t link : links) {
        // Unused links are below 128 and are dropped before the subtraction could make a negative
        // index. Link 140 is system 12.
        if (link >= kFirstId && System_IsVisible(game, static_cast<std::int16_t>(link - kFirstId))) {
            System_RaiseExploredLevel(game, System_GetTwinGroupHead(game, static_cast<std::int16_t>(link - kFirstId)),
                                      1);
        }
    }
    // These work from the explored levels, so they follow the last raise.
    System_UpdateVisibility(game);
    System_RefreshMapKnowledge(game);
    Log_Info("starting system discovery seeded: {} (resource {}) and adjacent neighbours now visited on the starmap",
             s, s + kFirstId);
}

// Finds the stellar the first save is made with: a landable one if the system has it, else the
// first listed, else index 0. Run it after the ship is placed, as the search for the nearest
// depends on position.
std::int16_t Pilot_StartStellarIndex(const GameState& game) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    if (system == nullptr) {
        return 0;
    }
    const std::int16_t slot = System_NearestLandableStellarSlot(game);
    if (slot >= 0) {
        // The slot is a position in this system's own list, so the id found there still has to be
        // turned into a table index.
        return Stellar_IdToIndex(system->stellars[static_cast<std::size_t>(slot)]);
    }
    const std::int16_t id = FirstStellarId(*system);
    return id >= kFirstId ? Stellar_IdToIndex(id) : std::int16_t{0};
}

void Pilot_StartNewGame(GameState& game, const NewPilotIdentity& identity, std::int16_t start_type,
                        std::string_view ship_name, bool ship_animation_sets, std::uint64_t game_ticks,
                        const std::filesystem::path& pilots_folder) {
    SetIdentity(game, identity, start_type, ship_name);
    // Comes before the table load, which is handed the same generator; the start system draw uses
    // it later.
    GameState_ReseedRandom(game);
    // A failed load is logged and the sequence goes on, which is why later steps check their table
    // lookups.
    if (!Scenario_LoadTables(game.scenario, &game.random, ship_animation_sets)) {
        Log_Todo("scenario resource tables could not be loaded; player world uses fallback defaults");
    }
    Mission_ResetAllState(game);
    // Sized from the loaded tables, one zero per system. Before the load the list would have the
    // wrong length, and the template's standings would miss systems.
    game.legal_status.assign(game.scenario.systems.size(), 0);
    Pilot_ResetPlayer(game);
    // Stands only when the template is not found; otherwise the template's credits replace it.
    game.player->credits = kNewGameCredits;
    // Set after the player reset and before the inventory, which is chosen by this class.
    game.player->ship_class_id = start_type;
    Pilot_ResetWorldState(game, true);
    Stellar_ResetAllForNewGame(game);
    ClearControlBits(game);
    Pilot_SeedStartingInventory(game);
    // The script is kept until the game is ready for it.
    const std::string on_start = CharTemplate_ApplyToGame(game);
    Pilot_PlaceAtStartSystem(game);

    // Drops the cached stats so that the fill below works from fresh ones.
    game.player_stats_valid = false;
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
    FillFromStats(game, true);
    Log_Write(kLogDebug, fmt::format("player ship reset for new game: shield {}, armor {}, fuel {}",
                                     game.player->shield, game.player->armor, game.player->fuel_points));

    // Must precede the record step, which captures the explored levels.
    Pilot_SeedStartDiscovery(game);
    const std::int16_t start_stellar = Pilot_StartStellarIndex(game);
    PopulateStartSystem(game, game_ticks);
    // Runs once position, inventory, standings and discovery are final, because it captures them
    // all.
    ApplyNewGameRecord(game);
    // Set after the record is applied, so applying it cannot overwrite the value.
    game.launch_greeting_counter = kNewGameFlightHints;

    IntroCinematic_Configure(game, game.pilot_template_name);
    Log_Info(
        "new-game intro configured: frames {} {} {} {} for {} {} {} {} ticks each (pilot block '{}', intro text "
        "desc {})",
        game.intro_pict_ids[0], game.intro_pict_ids[1], game.intro_pict_ids[2], game.intro_pict_ids[3],
        game.intro_pict_ticks[0], game.intro_pict_ticks[1], game.intro_pict_ticks[2], game.intro_pict_ticks[3],
        game.pilot_template_name, game.intro_text_desc_id);
    game.game_active = true;
    // Running after the record step keeps the script's changes from being reset to defaults;
    // running before the save gets them into the pilot file.
    if (!on_start.empty()) {
        ControlScript_Run(game, on_start, {"OnStart", -1}, {});
    }
    // A failed save is only logged; the game stays active and can be played.
    if (!Pilot_Save(pilots_folder, game, start_stellar)) {
        Log_Error("new pilot: initial save failed for '{}'", game.pilot);
    }
    Log_Info("new pilot active: callsign '{}', start type {}", game.pilot, game.pilot_start_type);
}

}  // namespace game
