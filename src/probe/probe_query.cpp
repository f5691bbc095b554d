// The probe's state query: the summary, player, missions, ships, cargo, travel and system answers.
#include "probe/probe_query.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "ai/ship_queries.hpp"
#include "ai/target_choice.hpp"
#include "core/text_encoding.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_cargo.hpp"

namespace game {

namespace {

// Ships, missions and systems keep table indexes; the tables are keyed by resource id = index + 128,
// worked out in int so that an index near the top of the 16-bit range finds nothing rather than
// wrapping round.
std::optional<std::int16_t> IdOfIndex(int index) {
    // Callers pass fields such as system or class indexes straight in, so a negative one is turned
    // away here instead of becoming an id below the first: -1 would otherwise give 127.
    if (index < 0) {
        return std::nullopt;
    }
    const int id = index + kFirstScenarioId;
    // Index 32639 gives 32767, the last id that fits; 32640 gives 32768 and is refused, where the
    // cast below would have turned it negative.
    if (id > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(id);
}

// The result is null both when the index has no id and when the lookup finds no record, so callers
// either test it or hand it to NameOf, which accepts null.
const ShipClass* ClassOfIndex(const GameState& game, int index) {
    const auto id = IdOfIndex(index);
    return id ? Scenario_FindShipClass(game.scenario, *id) : nullptr;
}

const StarSystem* SystemOfIndex(const GameState& game, int index) {
    const auto id = IdOfIndex(index);
    return id ? Scenario_FindSystem(game.scenario, *id) : nullptr;
}

const Stellar* StellarOfIndex(const GameState& game, int index) {
    const auto id = IdOfIndex(index);
    return id ? Scenario_FindStellar(game.scenario, *id) : nullptr;
}

// A null record gives an empty view, so the member is still written, as "". The view points into
// the record's own name and must not outlive it; the writer copies the text at once.
template <typename Record>
std::string_view NameOf(const Record* record) {
    return record != nullptr ? std::string_view(record->name) : std::string_view();
}

std::uint64_t ActiveMissionCount(const GameState& game) {
    std::uint64_t count = 0;
    for (const MissionSlotStatus& status : game.mission_status) {
        count += status.active ? 1 : 0;
    }
    return count;
}

// Shared by the summary, player and ships answers, so that these eight members keep the same keys
// and order in all three.
void WriteMotion(ProbeJsonWriter& out, const Ship& ship) {
    out.Float("pos_x", ship.pos_x);
    out.Float("pos_y", ship.pos_y);
    out.Float("vel_x", ship.vel_x);
    out.Float("vel_y", ship.vel_y);
    out.Float("heading", ship.heading);
    out.Float("speed", ship.speed);
    out.Float("shield", ship.shield);
    out.Float("armor", ship.armor);
}

void WriteSpeedModes(ProbeJsonWriter& out, const GameState& game) {
    out.Bool("x2_mode_active", game.x2_mode_active);
    out.UInt32("gameplay_speed_multiplier", game.gameplay_speed_multiplier);
    out.Bool("jump_x2_mode", game.jump_x2_mode);
    out.UInt32("jump_speed_multiplier", static_cast<std::uint32_t>(game.jump_speed_multiplier));
}

// The player pointer is dereferenced without a test, so it must be set before this runs. Current
// shield and armor come from the ship, while their maximums come from the game state.
std::string Summary(const GameState& game) {
    const Ship& player = *game.player;
    ProbeJsonWriter out;
    out.Bool("game_active", game.game_active);
    out.String("pilot", game.pilot);
    out.Int32("credits", player.credits);
    out.Int16("system_id", player.current_system_id);
    // The number written is the table index, while the name is looked up under index + 128:
    // system_id 5 is written with the name of the record whose id is 133. The ship class below
    // works the same way.
    out.String("system", NameOf(SystemOfIndex(game, player.current_system_id)));
    out.Int16("ship_class_id", player.ship_class_id);
    out.String("ship_class", NameOf(ClassOfIndex(game, player.ship_class_id)));
    WriteMotion(out, player);
    out.Float("fuel", player.fuel_points);
    out.Float("max_shield", game.max_shield);
    out.Float("max_armor", game.max_armor);
    out.UInt64("active_missions", ActiveMissionCount(game));
    out.Int32("combat_rating", game.combat_rating);
    out.Bool("travel_engaging", game.engaging);
    WriteSpeedModes(out, game);
    out.UInt32("tick_60hz", game.tick_60hz);
    return out.CloseObject();
}

std::string Player(const GameState& game) {
    const Ship& player = *game.player;
    ProbeJsonWriter out;
    out.String("pilot", game.pilot);
    out.String("nickname", game.nickname);
    out.Int32("credits", player.credits);
    out.Int16("ship_class_id", player.ship_class_id);
    out.String("ship_name", player.ship_name);
    out.String("ship_class", NameOf(ClassOfIndex(game, player.ship_class_id)));
    WriteMotion(out, player);
    out.Float("fuel", player.fuel_points);
    out.Float("ionization_points", player.ionization_points);
    out.UInt32("ionization_color", player.ionization_color);
    out.Int32("ionization_tint_level", Ship_IonizationTintLevel(player));
    out.Float("max_shield", game.max_shield);
    out.Float("max_armor", game.max_armor);
    out.Float("fuel_capacity", game.fuel_capacity);
    out.Int16("primary_target_ship_slot", player.primary_target_ship_slot);
    out.Int32("combat_rating", game.combat_rating);
    out.Int16("current_system_id", player.current_system_id);
    WriteSpeedModes(out, game);
    return out.CloseObject();
}

// The slot table and the status table run in parallel, so one index must address both and lie
// below the size of each; Missions passes only slots below kMissionSlotCount.
std::string Mission(const GameState& game, std::size_t index) {
    const MissionSlot& slot = game.mission_slots[index];
    const MissionSlotStatus& status = game.mission_status[index];
    ProbeJsonWriter out;
    out.UInt64("slot", index);
    out.Int16("template_id", slot.template_id);
    out.UInt16("flags_primary", slot.flags_primary);
    out.UInt16("flags_secondary", slot.flags_secondary);
    out.Bool("can_abort", slot.can_abort);
    out.Bool("failed", status.failed);
    out.Bool("objective_complete", status.objective_complete);
    out.Bool("carrying_resources", slot.carrying_resources);
    out.Int16("cargo_type_id", slot.cargo_type_id);
    out.Int16("cargo_qty_tons", slot.cargo_qty_tons);
    out.Int16("pickup_mode", slot.pickup_mode);
    out.Int16("drop_off_mode", slot.drop_off_mode);
    out.Int16("travel_stellar_id", slot.travel_stellar_id);
    // The number and the name are written side by side because a stellar that is not found has the
    // name "", and only the number then tells what the slot holds. The return stellar follows the
    // same rule.
    out.String("travel_stellar", NameOf(StellarOfIndex(game, slot.travel_stellar_id)));
    out.Int16("return_stellar_id", slot.return_stellar_id);
    out.String("return_stellar", NameOf(StellarOfIndex(game, slot.return_stellar_id)));
    out.Int32("reward", slot.reward);
    out.Int16("time_limit_days_remaining", slot.time_limit_days_remaining);
    out.Int16("goal_count_remaining", slot.goal_count_remaining);
    return out.CloseObject();
}

// Inactive slots are skipped, so a position in the list is not a slot number: with slots 0 and 3
// active the list has two elements, whose "slot" members read 0 and 3.
std::string Missions(const GameState& game) {
    ProbeJsonWriter list = ProbeJsonWriter::Array();
    for (std::size_t i = 0; i < kMissionSlotCount; ++i) {
        if (game.mission_status[i].active) {
            list.AppendElement(Mission(game, i));
        }
    }
    ProbeJsonWriter out;
    // The finished array is already JSON, so it goes in with Key and Append; String would quote
    // and escape it into a text value. Ships and Cargo embed their lists the same way.
    out.Key("missions");
    out.Append(list.CloseArray());
    return out.CloseObject();
}

// The player's strength is handed in because it is the same for every element; Ships works it out.
// The members about the government and the active weapon bank are present only when those exist,
// so a reader must not count on their keys.
std::string OneShip(const GameState& game, std::size_t slot, int player_strength) {
    const Ship& ship = game.ships[slot];
    const Ship& player = *game.player;
    const ShipClass* ship_class = ClassOfIndex(game, ship.ship_class_id);
    ProbeJsonWriter out;
    out.UInt64("slot", slot);
    out.Int16("ship_class_id", ship.ship_class_id);
    out.String("ship_class", NameOf(ship_class));
    out.Int16("ship_instance_id", ship.ship_instance_id);
    out.Int16("government_id", ship.government_id);
    out.Int16("pers_def_slot", ship.pers_def_slot);
    out.Int16("mission_fleet_slot", ship.mission_fleet_slot);
    out.Int16("squad_leader_ship_slot", ship.squad_leader_ship_slot);
    out.Int8("boarded_target_latch", static_cast<std::int8_t>(ship.boarded_target_latch ? 1 : 0));
    out.Int16("fleet_recovery_hint", ship.fleet_recovery_hint);
    // Without a class record the behavior and crew read -1, while the ion capacity and decay rate
    // further down read 0; the keys themselves stay in place.
    out.Int32("class_default_ai_behavior", ship_class != nullptr ? ship_class->default_ai_behavior : -1);
    out.Int32("class_crew", ship_class != nullptr ? ship_class->crew : -1);
    WriteMotion(out, ship);
    out.Float("ionization_points", ship.ionization_points);
    out.Int32("ionization_capacity", ship_class != nullptr ? ship_class->ion_capacity : 0);
    out.Float("ionization_decay_rate", ship_class != nullptr ? ship_class->ion_dissipation_factor : 0.0f);
    out.Int32("ionization_tint_level", Ship_IonizationTintLevel(ship));
    out.Float("fuel_points", ship.fuel_points);
    out.Int16("jump_destination_stellar_id", ship.jump_destination_stellar_id);
    out.Int16("velocity_match_target_ship_slot", ship.velocity_match_target_ship_slot);
    out.Int16("ai_state_code", ship.ai_state_code);
    out.Int16("ai_behavior_code", ship.ai_behavior_code);
    out.Int16("ai_control_mode", ship.ai_control_mode);
    out.Float("ai_desired_speed", ship.ai_desired_speed);
    out.Float("ai_forward_thrust_cmd", ship.ai_forward_thrust_cmd);
    out.Float("hyperspace_jump_timer", ship.hyperspace_jump_timer);
    out.Float("ai_maneuver_timer", ship.ai_maneuver_timer);
    const auto cadence = static_cast<std::int16_t>(ship.random_ai_render_cadence);
    out.Int16("random_ai_render_cadence", cadence);
    // The product is formed in int and then narrowed, so a cadence from -54 to 54 comes through
    // whole: 54 gives 32400.
    out.Int16("player_acquisition_radius", static_cast<std::int16_t>(cadence * 600));
    out.Int32("weapon_ammo_readiness", Ship_WeaponAmmoReadiness(game, ship));
    out.Int32("perceived_combat_strength", Ship_ComputePerceivedCombatStrength(game, ship));
    out.Int32("player_perceived_combat_strength", player_strength);
    out.Bool("can_engage_player_under_cloak_rules", Ship_CanEngageUnderCloakRules(game, player, ship));
    // This lookup takes the table index itself, so the id is not shifted by 128 first. When no
    // government is found, all six members are left out rather than given defaults.
    if (const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id)) {
        out.UInt16("government_flags_primary", government->flags_primary);
        out.Int16("government_crime_tol", government->crime_tol);
        out.Float("government_max_odds", government->max_odds);
        out.Bool("government_rank_no_auto_attack", government->rank_no_auto_attack);
        out.Bool("government_rank_always_land", government->rank_always_land);
        out.Bool("government_iff_scrambler_active", government->iff_scrambler_active);
    }
    out.Int16("primary_target_ship_slot", ship.primary_target_ship_slot);
    out.Int16("escort_command_code", ship.escort_command_code);
    out.Int16("escort_command_pending", ship.escort_command_pending);
    out.Int16("ai_secondary_target_slot", ship.ai_secondary_target_slot);
    out.Int16("resolved_squad_leader_ship_slot", ship.resolved_squad_leader_ship_slot);
    out.Bool("is_any_ships_squad_leader", ship.is_any_ships_squad_leader);
    out.Bool("ai_followed_as_leader", ship.ai_followed_as_leader);
    out.Bool("ai_selected_as_resolved_target", ship.ai_selected_as_resolved_target);
    out.Int16("active_weapon_bank_slot", ship.active_weapon_bank_slot);
    out.Int8("ai_fire_trigger_latch", static_cast<std::int8_t>(ship.ai_fire_trigger_latch));
    out.Int16("inbound_weapon_threat", ship.inbound_weapon_threat);
    const std::int16_t bank = ship.active_weapon_bank_slot;
    // The slot must be checked before it indexes the banks: a negative or too large one means
    // there is no bank to describe, and the three members are left out.
    if (bank >= 0 && static_cast<std::size_t>(bank) < kWeaponBankCount) {
        const WeaponBank& active = ship.weapon_banks[static_cast<std::size_t>(bank)];
        out.Int16("active_weapon_mounted", active.mounted);
        out.Int16("active_weapon_ammo", active.ammo);
        out.Float("active_weapon_cooldown", active.cooldown);
    }
    out.Bool("arrival_monitor_active", ship.arrival_monitor_active);
    out.Float("arrival_monitor_ticks", ship.arrival_monitor_ticks);
    out.Bool("player_target", player.primary_target_ship_slot == static_cast<std::int16_t>(slot));
    return out.CloseObject();
}

// Lists the ships in use that share the player's system. When there are none the answer still
// carries "ships":[] and the tick.
std::string Ships(const GameState& game) {
    const std::int16_t system = game.player->current_system_id;
    ProbeJsonWriter list = ProbeJsonWriter::Array();
    // The player's own strength is the same for every ship listed: work it out once, on demand.
    std::optional<int> player_strength;
    // Slot 0 is never listed; the numbering starts at 1, and each element carries its own slot
    // because skipped ships leave gaps.
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        const Ship& ship = game.ships[slot];
        if (!ship.in_use || ship.current_system_id != system) {
            continue;
        }
        if (!player_strength) {
            player_strength = Ship_ComputePerceivedCombatStrength(game, *game.player);
        }
        list.AppendElement(OneShip(game, slot, *player_strength));
    }
    ProbeJsonWriter out;
    out.UInt32("tick_60hz", game.tick_60hz);
    out.Key("ships");
    out.Append(list.CloseArray());
    return out.CloseObject();
}

std::string Cargo(const GameState& game) {
    ProbeJsonWriter out;
    out.Int32("credits", game.player->credits);
    out.Float("capacity", game.capacity);
    out.Int16("fleet_capacity", Player_FleetCargoCapacity(game));
    ProbeJsonWriter bins = ProbeJsonWriter::Array();
    // Every bin is written, even an empty one, because only its position in the array tells which
    // bin it is.
    for (const std::int16_t tons : game.bins) {
        ProbeJsonWriter bin;
        bin.Int16("tons", tons);
        bins.AppendElement(bin.CloseObject());
    }
    out.Key("bins");
    out.Append(bins.CloseArray());
    ProbeJsonWriter junk = ProbeJsonWriter::Array();
    for (std::size_t id = 0; id < game.junk.size(); ++id) {
        // Only non-zero holds are written, so each needs its id: counts of 0, 3, 0, 2 give
        // elements with id 1, count 3 and id 3, count 2.
        if (game.junk[id] != 0) {
            ProbeJsonWriter hold;
            hold.UInt64("id", id);
            hold.Int16("count", game.junk[id]);
            junk.AppendElement(hold.CloseObject());
        }
    }
    out.Key("junk");
    out.Append(junk.CloseArray());
    return out.CloseObject();
}

// Reads only the game state's own travel fields, not the player's ship, and writes the ids as they
// stand without looking up names.
std::string Travel(const GameState& game) {
    ProbeJsonWriter out;
    out.Int16("travel_slot", game.travel_slot);
    out.Bool("engaging", game.engaging);
    out.Int16("engaged_stellar_id", game.engaged_stellar_id);
    out.Int16("destination_system_id", game.destination_system_id);
    out.Int16("starmap_destination_system_id", game.starmap_destination_system_id);
    out.Int16("selected_stellar_id", game.selected_stellar_id);
    out.Bool("selected_stellar_is_manual", game.selected_stellar_is_manual);
    out.Bool("hyperspace_mode", game.hyperspace_mode);
    return out.CloseObject();
}

// A system whose record is not found still gets a full answer, with its index, the name "",
// government -1 and 0 average ships.
std::string System(const GameState& game) {
    const std::int16_t index = game.player->current_system_id;
    const StarSystem* system = SystemOfIndex(game, index);
    ProbeJsonWriter out;
    out.Int16("id", index);
    out.String("name", NameOf(system));
    out.Int32("government_id", system != nullptr ? system->government : -1);
    out.Int32("avg_ships", system != nullptr ? system->avg_ships : 0);
    // The legal status table is indexed by the system index itself, without the 128. An index
    // outside it drops the reputation member, since a 0 could be taken for a real standing.
    if (index >= 0 && static_cast<std::size_t>(index) < game.legal_status.size()) {
        out.Int16("reputation", game.legal_status[static_cast<std::size_t>(index)]);
    }
    return out.CloseObject();
}

}  // namespace

// The conversion to UTF-8 comes first, so the loop works on the final bytes. Bytes of a multi-byte
// character are all 0x80 or above, match none of the escape cases and pass through unchanged.
std::string ProbeJson_Quote(std::string_view text) {
    const std::string utf8 = Text_ToUtf8(text);
    std::string quoted = "\"";
    // Room for the text and its two quotes; each escape adds a byte beyond that, and the string
    // then grows by itself.
    quoted.reserve(utf8.size() + 2);
    for (const char c : utf8) {
        switch (c) {
            case '\t':
                quoted += "\\t";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            default:
                // The cast matters where char is signed: a byte of 0x80 or above would compare as
                // negative, fall below 0x20 and turn every accented letter into spaces.
                quoted += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
                break;
        }
    }
    quoted += '"';
    return quoted;
}

// Starts the text with "[" in place of the default "{". Such a writer takes AppendElement and must
// be ended with CloseArray, as nothing checks that the brackets match.
ProbeJsonWriter ProbeJsonWriter::Array() {
    return ProbeJsonWriter('[');
}

// The comma goes before a key rather than after a value, so closing the object never has to remove
// a trailing one. Every typed member method starts here, which leaves first_ correct for the next
// member.
void ProbeJsonWriter::Key(std::string_view key) {
    if (!first_) {
        text_ += ',';
    }
    first_ = false;
    text_ += ProbeJson_Quote(key);
    text_ += ':';
}

// Adds no comma and leaves first_ alone, so it must follow a Key and supply exactly one complete
// value.
void ProbeJsonWriter::Append(std::string_view json) {
    text_ += json;
}

void ProbeJsonWriter::String(std::string_view key, std::string_view value) {
    Key(key);
    text_ += ProbeJson_Quote(value);
}

// The cast to int makes sure that a char-sized value is written as a number: 65 gives 65, not a
// letter.
void ProbeJsonWriter::Int8(std::string_view key, std::int8_t value) {
    Key(key);
    fmt::format_to(std::back_inserter(text_), "{}", static_cast<int>(value));
}

void ProbeJsonWriter::Int16(std::string_view key, std::int16_t value) {
    Key(key);
    fmt::format_to(std::back_inserter(text_), "{}", value);
}

void ProbeJsonWriter::UInt16(std::string_view key, std::uint16_t value) {
    Key(key);
    fmt::format_to(std::back_inserter(text_), "{}", value);
}

void ProbeJsonWriter::Int32(std::string_view key, std::int32_t value) {
    Key(key);
    fmt::format_to(std::back_inserter(text_), "{}", value);
}

void ProbeJsonWriter::UInt32(std::string_view key, std::uint32_t value) {
    Key(key);
    fmt::format_to(std::back_inserter(text_), "{}", value);
}

void ProbeJsonWriter::Float(std::string_view key, float value) {
    Key(key);
    // The key is already in the text at this point, so this path too must write a value before it
    // returns.
    if (!std::isfinite(value)) {
        text_ += "null";
        return;
    }
    // Values closer to zero than 0.005 read as 0.00, so a very small rate cannot be told from
    // none.
    fmt::format_to(std::back_inserter(text_), "{:.2f}", value);
}

void ProbeJsonWriter::UInt64(std::string_view key, std::uint64_t value) {
    Key(key);
    fmt::format_to(std::back_inserter(text_), "{}", value);
}

void ProbeJsonWriter::Bool(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
}

// Uses the same first_ flag as Key, which is why one writer must build either an object or an
// array, not a mixture.
void ProbeJsonWriter::AppendElement(std::string_view element) {
    if (!first_) {
        text_ += ',';
    }
    first_ = false;
    text_ += element;
}

// Moves the text out, so the writer is spent after this call and must not be added to or closed
// again. The move is spelled out because returning a member would otherwise copy it.
std::string ProbeJsonWriter::CloseObject() {
    text_ += '}';
    return std::move(text_);
}

// Ends the writer as CloseObject does: the text is moved out and the writer must not be used
// again.
std::string ProbeJsonWriter::CloseArray() {
    text_ += ']';
    return std::move(text_);
}

// Matching is case-sensitive, so "Ships" gets the error answer. The missions, travel and error
// answers do not touch the player pointer; the others need it set.
std::string Probe_AnswerQuery(const GameState& game, std::string_view query) {
    if (query.empty() || query == "summary") {
        return Summary(game);
    }
    if (query == "player") {
        return Player(game);
    }
    if (query == "missions") {
        return Missions(game);
    }
    if (query == "ships") {
        return Ships(game);
    }
    if (query == "cargo") {
        return Cargo(game);
    }
    if (query == "travel") {
        return Travel(game);
    }
    if (query == "system") {
        return System(game);
    }
    // The query goes back through String, so quotes or control characters in it are escaped and
    // the error answer stays valid JSON.
    ProbeJsonWriter out;
    out.String("error", "unknown query");
    out.String("query", query);
    return out.CloseObject();
}

std::int32_t Ship_IonizationTintLevel(const Ship& ship) {
    // Tested first, because the two tints may still hold levels while nothing is drawn, and those
    // must not be reported.
    if (!ship.tint_shown) {
        return -1;
    }
    return ship.tint_overlay_on ? ship.tint_overlay.level : ship.tint_primary.level;
}

}  // namespace game
