// Capturing the running game into a pilot record and applying a record to the game.
#include "pilot/pilot_record.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Converts between the running game and the flat PilotRecord that the file code reads and writes.
// PilotRecord_CaptureFromGame copies out the player, the progress through the scenario tables and
// the fleet; PilotRecord_ApplyToGame writes the same state back, but leaves spawning the saved
// fleet to its caller. Tables can be shorter or longer than the record's fixed arrays, so table
// loops run over the part both hold. Entries the scenario didn't load are mostly reset on apply
// instead of taking saved values, and -1 commonly stands for "none", since 0 is a real index.
constexpr std::int32_t kNewGameCredits = 10000;
constexpr GameDate kNewGameDate = {2250, 1, 1};
constexpr std::size_t kEscortGroupCount = 4;

// Record and game arrays are assigned whole or walked with one shared count below. A size changed
// on one side stops the build here rather than reading past an array.
static_assert(kPilotControlBitCount == kControlBitCount);
static_assert(kPilotCronCount == kCronStateCount);
static_assert(kPilotOutfitCount == kOutfitSlots && kPilotJunkCount == kJunkSlots);
static_assert(kPilotWeaponCount == kWeaponBankCount && kPilotSystemCount == kSystemSlots);

// How many entries of a scenario table the record holds: the first min(table size, record size).
template <typename Table, typename Array>
std::size_t Covered(const Table& table, const Array& array) {
    return std::min(table.size(), array.size());
}

std::int16_t AsFlag(bool value) {
    return value ? std::int16_t{1} : std::int16_t{0};
}

// A ship of the player's fleet that the record keeps: in use, led by the player, and not one of a
// mission's ships.
bool IsRecordedFleetShip(const Ship& ship) {
    return ship.in_use && ship.squad_leader_ship_slot == 0 && ship.mission_fleet_slot < 0;
}

// Packs the player's ships into two separate lists in slot order. Entry 3 of the escorts and entry
// 3 of the fighters have nothing to do with each other, and ship slot numbers aren't kept. Ships
// beyond kPilotFleetEntryCount in their list are left out.
void CaptureFleet(const GameState& game, PilotRecord& record) {
    // The entries no ship fills are empty (-1): a 0 would name class 0, and the next load would
    // put a class-0 escort in every ship slot.
    record.escort_classes.fill(-1);
    record.fighter_classes.fill(-1);
    std::size_t escorts = 0;
    std::size_t fighters = 0;
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        const Ship& ship = game.ships[slot];
        if (!IsRecordedFleetShip(ship)) {
            continue;
        }
        if (ship.ai_behavior_code == AiCode(AiBehavior::Escort) && escorts < kPilotFleetEntryCount) {
            // The hired mark is added to the class number, so class 12 is stored as 12, or as 12
            // plus the mark when hired. SpawnFleet takes the two apart again.
            const int mark = ship.hired_escort ? kPilotEscortRecoveryMark : 0;
            record.escort_classes[escorts] = static_cast<std::int16_t>(ship.ship_class_id + mark);
            record.escort_upgrade_marks[escorts] = AsFlag(ship.escort_upgrade_requested);
            record.escort_sell_marks[escorts] = AsFlag(ship.escort_sell_requested);
            ++escorts;
        } else if (ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter) && fighters < kPilotFleetEntryCount) {
            // The variant is written for filled entries alone; the loader looks at it only where
            // the fighter class is 0 or more.
            record.fighter_classes[fighters] = ship.ship_class_id;
            record.fighter_variants[fighters] = ship.government_variant;
            ++fighters;
        }
    }
}

void CaptureStellars(const std::vector<Stellar>& stellars, PilotRecord& record) {
    const std::size_t count = Covered(stellars, record.stellar_regeneration);
    for (std::size_t i = 0; i < count; ++i) {
        const Stellar& stellar = stellars[i];
        record.stellar_dominated[i] = stellar.dominated ? 1 : 0;
        // The file holds 16 bits of the strength.
        record.stellar_strength[i] = static_cast<std::int16_t>(stellar.current_strength);
        record.stellar_dominated_days[i] = stellar.tribute_days;
        record.stellar_regeneration[i] = stellar.regen_countdown;
    }
    // Entries past the table get -1, meaning no countdown is running, so they don't read as
    // destroyed stellars.
    std::fill(record.stellar_regeneration.begin() + static_cast<std::ptrdiff_t>(count),
              record.stellar_regeneration.end(), std::int16_t{-1});
}

// Writes the saved state onto the stellars the record covers. Those the scenario didn't load end
// up undominated with no strength and no tribute days, whatever the record says.
void ApplyStellars(const PilotRecord& record, std::vector<Stellar>& stellars) {
    const std::size_t count = Covered(stellars, record.stellar_regeneration);
    for (std::size_t i = 0; i < count; ++i) {
        Stellar& stellar = stellars[i];
        stellar.dominated = stellar.loaded && record.stellar_dominated[i] != 0;
        // A dominated stellar starts its strength and its days of tribute over.
        const bool keep = stellar.loaded && !stellar.dominated;
        stellar.current_strength = keep ? record.stellar_strength[i] : 0;
        stellar.tribute_days = keep ? record.stellar_dominated_days[i] : std::int16_t{0};
        const std::int16_t regeneration = record.stellar_regeneration[i];
        // The countdown also decides the live flags. A saved 5 keeps 5 and sets them to -1; 0 or
        // -1 is stored as -1 and the flags go back to the stellar's own.
        if (regeneration <= 0) {
            stellar.regen_countdown = -1;
            stellar.live_flags = stellar.flags;
        } else {
            stellar.regen_countdown = regeneration;
            stellar.live_flags = -1;  // destroyed until the countdown ends
        }
    }
}

// The first saved flag decides whether the second one counts: without it grudge_mark is cleared
// even if it was saved as set. Where value_4 is 0 or less, value_fixed_1 is cleared and
// grudge_mark isn't touched.
void ApplyPersonalities(const PilotRecord& record, std::vector<Personality>& personalities) {
    const std::size_t count = Covered(personalities, record.personality_flag_a);
    for (std::size_t i = 0; i < count; ++i) {
        Personality& personality = personalities[i];
        if (personality.value_4 <= 0) {
            personality.value_fixed_1 = 0;
        } else if (personality.loaded && record.personality_flag_a[i] != 0) {
            personality.value_fixed_1 = 1;
            personality.grudge_mark = AsFlag(record.personality_flag_b[i] != 0);
        } else {
            personality.value_fixed_1 = 0;
            personality.grudge_mark = 0;
        }
    }
}

// Escorts already flying take the saved command of the group their class belongs to.
void ApplyEscortCommands(GameState& game) {
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        Ship& ship = game.ships[slot];
        if (!ship.in_use || ship.squad_leader_ship_slot != 0) {
            continue;
        }
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        if (ship_class == nullptr) {
            continue;
        }
        const auto group = static_cast<std::size_t>(ship_class->escort_group);
        // A negative group becomes a huge number in the unsigned cast, so the sign is tested on
        // the original value. A class outside the four groups leaves the ship's command unchanged.
        if (ship_class->escort_group >= 0 && group < kEscortGroupCount) {
            ship.escort_command_code = game.escort_group_commands[group];
        }
    }
}

// Restores the disasters, crons and ranks that run or are held over game days. `tables` is the
// game's own scenario, so the writes land in the running game.
void ApplyTimedState(const PilotRecord& record, ScenarioTables& tables, GameState& game) {
    const std::size_t disasters = Covered(tables.disasters, record.disaster_days_left);
    for (std::size_t i = 0; i < disasters; ++i) {
        Disaster& disaster = tables.disasters[i];
        if (disaster.loaded) {
            disaster.days_left = record.disaster_days_left[i];
            disaster.target_stellar = record.disaster_stellar[i];
        } else {
            disaster.days_left = 0;
            disaster.value_4 = 0;
            disaster.target_stellar = -1;
        }
    }
    // Runs over the game's cron states rather than the table, so states past the end of the table
    // are reset too.
    for (std::size_t i = 0; i < game.cron_state.size(); ++i) {
        CronState& state = game.cron_state[i];
        const bool defined = i < tables.crons.size() && tables.crons[i].loaded;
        const std::int16_t a = record.cron_state_a[i];
        const std::int16_t b = record.cron_state_b[i];
        if (defined) {
            state.days_left = a;
            state.wait_days = b;
            // The record has no active field; it is worked out from the two counters. A saved -1
            // and 3 gives active, -1 and -1 gives inactive, which is the pair the capture writes
            // for an inactive cron.
            state.active = AsFlag(a >= 0 || b >= 0);
        } else {
            state = CronState{0, -1, -1};
        }
    }
    const std::size_t ranks = Covered(tables.ranks, record.rank_active);
    for (std::size_t i = 0; i < ranks; ++i) {
        // A saved rank that the scenario didn't load is dropped.
        tables.ranks[i].held = tables.ranks[i].loaded && record.rank_active[i] != 0;
    }
}

}  // namespace

// Starts a pilot with 10000 credits on the first day of 2250. The arrays filled with -1 are those
// where 0 would mean something: class 0 as an escort, stellar 0 as a disaster's target, or a cron
// that ApplyTimedState would read as active.
PilotRecord PilotRecord_NewGameDefaults() {
    PilotRecord record;
    record.credits = kNewGameCredits;
    record.combat_rating = 0;
    record.date = kNewGameDate;
    record.stellar_regeneration.fill(-1);
    record.disaster_days_left.fill(-1);
    record.disaster_stellar.fill(-1);
    record.cron_state_a.fill(-1);
    record.cron_state_b.fill(-1);
    record.escort_classes.fill(-1);
    record.fighter_classes.fill(-1);
    record.fighter_variants.fill(-1);
    return record;
}

// Reduces both values to 0 or 1, so a larger grudge_mark comes back as 1. Entries past the table
// keep what the record held.
void PilotRecord_CapturePersonalityFlags(const std::vector<Personality>& personalities, PilotRecord& record) {
    const std::size_t count = Covered(personalities, record.personality_flag_a);
    for (std::size_t i = 0; i < count; ++i) {
        record.personality_flag_a[i] = AsFlag(personalities[i].value_fixed_1 != 0);
        record.personality_flag_b[i] = AsFlag(personalities[i].grudge_mark != 0);
    }
}

// Builds a fresh record and leaves the game unchanged. Whatever isn't copied here, such as the
// start stellar, keeps the record's default and has to be supplied by the caller.
PilotRecord PilotRecord_CaptureFromGame(const GameState& game) {
    PilotRecord record;
    const Ship& player = *game.player;
    const ScenarioTables& tables = game.scenario;

    record.pilot_name = game.pilot;
    record.nickname = game.nickname;
    record.ship_name = player.ship_name;
    record.credits = player.credits;
    record.combat_rating = game.combat_rating;
    record.ship_class = player.ship_class_id;
    record.current_system = player.current_system_id;
    record.date = game.date;
    record.date_prefix = game.date_prefix;
    record.date_suffix = game.date_suffix;
    for (std::size_t i = 0; i < record.player_tint_color.size(); ++i) {
        // The record's tint parts are signed: 65535 is stored as -1, and the cast back in
        // PilotRecord_ApplyToGame gives 65535 again.
        record.player_tint_color[i] = static_cast<std::int16_t>(game.player_tint[i]);
    }
    record.escape_pod_countdown = player.escape_pods_left;
    record.death_countdown = player.death_countdown;
    record.shield = player.shield;
    record.armor = player.armor;
    record.fuel = player.fuel_points;
    record.position = {player.pos_x, player.pos_y};
    record.velocity = {player.vel_x, player.vel_y};
    record.heading = player.heading;
    record.speed = player.speed;
    record.intro_frames = game.intro_pict_ids;
    record.intro_frame_ticks = game.intro_pict_ticks;
    record.intro_text_desc = game.intro_text_desc_id;
    record.intro_played = game.intro_shown;
    record.option_flag = game.pilot_speed_bonus_off;
    record.gender_flag = game.gender_operand != 0;
    record.commodity_tons = game.bins;
    record.outfit_counts = game.outfit_counts;
    record.junk_tons = game.junk;
    record.escort_group_commands = game.escort_group_commands;
    record.economy_indexes = game.economy_indexes;
    record.mission_status = game.mission_status;
    record.missions = game.mission_slots;

    for (std::size_t bank = 0; bank < kWeaponBankCount; ++bank) {
        record.weapon_counts[bank] = player.weapon_banks[bank].mounted;
        record.weapon_ammo[bank] = player.weapon_banks[bank].ammo;
    }

    for (std::size_t i = 0; i < Covered(tables.systems, record.system_explored); ++i) {
        record.system_explored[i] = tables.systems[i].explored_level;
    }
    // With no legal status in the game, the record's default entries stand.
    if (!game.legal_status.empty()) {
        const std::size_t count = Covered(game.legal_status, record.legal_records);
        std::copy_n(game.legal_status.begin(), count, record.legal_records.begin());
    }

    // The byte mirror is kept where it agrees with the bit; a disagreement is settled by the bit.
    for (std::size_t bit = 0; bit < kPilotControlBitCount; ++bit) {
        const std::uint8_t byte = game.control_bit_bytes[bit];
        const bool set = game.control_bits.test(bit);
        // A byte of 7 with its bit set stays 7; 7 with the bit clear becomes 0, and 0 with the bit
        // set becomes 1. A plain 0 or 1 would lose the first case's value.
        record.control_bits[bit] = (byte != 0) == set ? byte : static_cast<std::uint8_t>(set ? 1 : 0);
    }

    PilotRecord_CapturePersonalityFlags(tables.personalities, record);
    CaptureStellars(tables.stellars, record);

    for (std::size_t i = 0; i < Covered(tables.disasters, record.disaster_days_left); ++i) {
        record.disaster_days_left[i] = tables.disasters[i].days_left;
        record.disaster_stellar[i] = tables.disasters[i].target_stellar;
    }
    for (std::size_t i = 0; i < Covered(tables.ranks, record.rank_active); ++i) {
        record.rank_active[i] = AsFlag(tables.ranks[i].held);
    }
    for (std::size_t i = 0; i < kPilotCronCount; ++i) {
        const CronState& state = game.cron_state[i];
        // Inactive crons are written as -1 in both counters, because ApplyTimedState tells active
        // from inactive by their sign.
        record.cron_state_a[i] = state.active != 0 ? state.days_left : std::int16_t{-1};
        record.cron_state_b[i] = state.active != 0 ? state.wait_days : std::int16_t{-1};
    }

    CaptureFleet(game, record);
    return record;
}

// Overwrites the player's ship and the game's progress with the record, without checking classes
// or holdings; Pilot_LoadFile repairs the record first. The plain fields come first and the
// helpers at the end, because the helpers read what was set above them. Ships aren't spawned here.
void PilotRecord_ApplyToGame(const PilotRecord& record, GameState& game) {
    Ship& player = *game.player;
    ScenarioTables& tables = game.scenario;

    game.pilot = record.pilot_name;
    game.nickname = record.nickname;
    player.ship_name = record.ship_name;
    player.credits = record.credits;
    game.combat_rating = record.combat_rating;
    player.ship_class_id = record.ship_class;
    player.current_system_id = record.current_system;
    game.date = record.date;
    game.date_prefix = record.date_prefix;
    game.date_suffix = record.date_suffix;
    for (std::size_t i = 0; i < game.player_tint.size(); ++i) {
        game.player_tint[i] = static_cast<std::uint16_t>(record.player_tint_color[i]);
    }
    player.escape_pods_left = record.escape_pod_countdown;
    player.death_countdown = record.death_countdown;
    player.shield = record.shield;
    player.armor = record.armor;
    player.fuel_points = record.fuel;
    player.pos_x = record.position[0];
    player.pos_y = record.position[1];
    player.vel_x = record.velocity[0];
    player.vel_y = record.velocity[1];
    player.heading = record.heading;
    player.speed = record.speed;
    game.intro_pict_ids = record.intro_frames;
    game.intro_pict_ticks = record.intro_frame_ticks;
    game.intro_text_desc_id = record.intro_text_desc;
    game.intro_shown = record.intro_played;
    game.pilot_speed_bonus_off = record.option_flag;
    // The record keeps a yes or no, so both gender fields end up as the same 0 or 1.
    game.gender_operand = record.gender_flag ? 1 : 0;
    game.pilot_gender = game.gender_operand;
    for (std::size_t bank = 0; bank < kWeaponBankCount; ++bank) {
        player.weapon_banks[bank].mounted = record.weapon_counts[bank];
        player.weapon_banks[bank].ammo = record.weapon_ammo[bank];
    }
    game.bins = record.commodity_tons;
    game.junk = record.junk_tons;
    game.outfit_counts = record.outfit_counts;
    game.economy_indexes = record.economy_indexes;
    game.mission_status = record.mission_status;
    game.mission_slots = record.missions;
    // The ship's class and outfits changed under the cached figures.
    game.player_stats_valid = false;

    for (std::size_t group = 0; group < kEscortGroupCount; ++group) {
        // Anything below -1 is raised to -1: a saved -5 becomes -1, while 3 stays 3.
        game.escort_group_commands[group] = std::max<std::int16_t>(record.escort_group_commands[group], -1);
    }

    const std::size_t systems = Covered(tables.systems, record.system_explored);
    for (std::size_t i = 0; i < systems; ++i) {
        tables.systems[i].explored_level = record.system_explored[i];
    }
    // Resizes the list to the number of systems covered, so a longer list from before doesn't keep
    // old entries at its end.
    game.legal_status.assign(record.legal_records.begin(),
                             record.legal_records.begin() + static_cast<std::ptrdiff_t>(systems));

    // Bytes and bits are both set from the same array, so they agree after a load, and a byte such
    // as 7 is kept as it is.
    game.control_bit_bytes = record.control_bits;
    for (std::size_t bit = 0; bit < kPilotControlBitCount; ++bit) {
        game.control_bits.set(bit, record.control_bits[bit] != 0);
    }

    ApplyPersonalities(record, tables.personalities);
    ApplyStellars(record, tables.stellars);
    // Comes after the group commands were copied, or the ships would take the previous pilot's
    // commands.
    ApplyEscortCommands(game);
    ApplyTimedState(record, tables, game);
}

}  // namespace game
