// Fleet and personality spawns, and the arrival population of a system.
#include "ai/fleet_spawns.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/formation.hpp"
#include "ai/ship_slots.hpp"
#include "ai/spawn_support.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/weapon_banks.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_expressions.hpp"
#include "missions/mission_targets.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Puts ships into a system: fleets of a lead with escorts, single personalities, the ships of
// active missions, and an arrival population that mixes several kinds. A spawner first decides
// whether anything qualifies, then takes a ship slot, writes class, government and AI fields into
// it, and last sets position and motion. The spawners for fleets and personalities return the slot
// or -1, and callers adjust the ship through that slot afterwards. All of them work on the shared
// GameState, and chance is spent in a fixed order, so moving a draw changes what a given random
// sequence produces.
constexpr std::int16_t kSpawnReserve = 8;
constexpr std::int16_t kLastNpcSlot = 63;
constexpr std::int16_t kFirstStellarId = 128;
// Tested as a bit of the `flags` argument of Npc_SpawnFleet. The -1 passed by Npc_SpawnRandomFleet
// has it set, while a plain behavior code does not.
constexpr std::uint16_t kLeadTakesClassBehavior = 0x8000;
constexpr std::int16_t kFleetFlagCarriesCargo = 0x0001;
constexpr std::int16_t kFirstWarshipBehavior = 3;  // class AI types below this are traders
constexpr std::size_t kCargoHolds = 6;
constexpr int kEscortScatter = 150;  // hyperspace escorts land within this many px of the lead
constexpr int kGateFanBase = 5;      // gate escorts leave 5..19 degrees and steps after the lead
constexpr int kGateFanSpan = 14;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr std::uint64_t kQuoteSteps = 360;
// Shifting a 32-bit draw right by 24 leaves 0..255, which is why Npc_SpawnRandomFleet can only
// reach the first 256 fleets.
constexpr int kFleetTryShift = 24;  // the fleet try is the top byte of one draw
constexpr std::int16_t kLastExplicitPersonality = 1022;
constexpr std::int32_t kRandomPersonalitySpan = 1021;  // random personalities are drawn from 0..1021
constexpr std::int16_t kPersFlagStartsHostile = 0x0002;
constexpr std::int16_t kPersFlagNoFuel = 0x0001;
constexpr std::int16_t kClassAnimFlagDerelictFrame = 0x0002;
constexpr std::int16_t kAiTypeEscort = 6;
constexpr int kTrafficKindSpan = 6;  // U7 = U[0..6]
constexpr std::int16_t kFollowPlayerSystem = -6;
constexpr std::int16_t kLastSystemIndex = 2047;
constexpr std::int16_t kMissionGoalNearCentre = 3;
constexpr std::int16_t kMissionGoalDisabled = 5;
constexpr std::int16_t kMissionBehaviorEscortPlayer = 1;
constexpr std::int16_t kMissionStartCloaked = 2;
constexpr std::int16_t kLastStellarStart = -16;
constexpr std::int16_t kBoardableTimeLimitLow = -31999;
constexpr std::uint16_t kMissionFlagAutoAbort = 0x0001;
// A 32-bit draw shifted right by 23 leaves 0..511; less the base of 256 that is an offset of
// -256..255.
constexpr int kJitterShift = 23;
constexpr float kJitterBase = 256.0f;

template <typename... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
    Log_Write(kLogDebug, fmt::format(format, std::forward<Args>(args)...));
}

// The weighted pick, the random try and Npc_SpawnFleet share this test, so they agree on which
// fleets may appear. It does not check that the lead class exists in the table; Npc_SpawnFleet
// copes with that case itself.
bool FleetCanSpawn(const FleetDef& fleet) {
    return fleet.lead_class >= 0 && fleet.runtime_flag;
}

// The cargo a trader of a cargo fleet carries: 1 + U[0..cargo - 1] tons (1 without a draw for a
// hold of 1 ton or less) in the hold U[0..5].
void LoadFleetCargo(GameState& game, Ship& ship, const FleetDef& fleet, const ShipClass* ship_class) {
    if ((fleet.value_288 & kFleetFlagCarriesCargo) == 0 || ship_class == nullptr ||
        ship_class->default_ai_behavior >= kFirstWarshipBehavior) {
        return;
    }
    std::int32_t amount = 1;
    // A class with 20 tons of space draws 0..19 and so carries 1..20. The test also keeps the
    // upper bound of the draw from falling below zero when the class has no space.
    if (ship_class->cargo_space > 1) {
        amount = 1 + Random_UniformInRange(game, 0, ship_class->cargo_space - 1);
    }
    const auto hold =
        static_cast<std::size_t>(Random_UniformInRange(game, 0, static_cast<std::int32_t>(kCargoHolds) - 1));
    ship.cargo_share[hold] = static_cast<std::int16_t>(amount);
}

// Every run of '#' becomes a random number: a first digit 1..9, then digits 0..9.
std::string FillQuoteDigits(GameState& game, const std::string& quote) {
    std::string text;
    text.reserve(quote.size());
    bool in_run = false;
    for (const char c : quote) {
        if (c != '#') {
            text.push_back(c);
            // Ends the run, so that the next '#' after ordinary text again starts with a digit
            // other than 0.
            in_run = false;
            continue;
        }
        // The first digit comes from 0..8 plus 1, so a number never starts with zero. For "##
        // tons", draws of 3 and 0 give "40 tons".
        const std::int32_t digit = in_run ? Random_UniformInRange(game, 0, 9) : Random_UniformInRange(game, 0, 8) + 1;
        text.push_back(static_cast<char>('0' + digit));
        in_run = true;
    }
    return text;
}

void ShowFleetQuote(GameState& game, const FleetDef& fleet) {
    if (fleet.value_286 <= 0) {
        return;
    }
    const std::uint16_t count = Str_CountListEntries(fleet.value_286);
    // An empty list has to leave here, before the count is used as the bound of a draw.
    if (count == 0) {
        return;
    }
    // List entries count from 1, hence the 1 added to a draw that starts at 0.
    const auto entry = static_cast<std::uint16_t>(1 + Random_UniformBelow(game, count));
    const std::optional<std::string> quote = Str_GetListEntry(fleet.value_286, entry);
    if (!quote) {
        return;
    }
    Hud_SetStatusMessage(game, FillQuoteDigits(game, *quote), kQuoteSteps);
}

// Puts the ship on the arrival circle in a random direction, heading for the centre.
void PlaceAtArrivalCircle(GameState& game, Ship& ship) {
    const float angle = Spawn_RandomAngle(game);
    const float radius = Npc_ArrivalRadius();
    // Heading 0 points towards negative y, so angle 0 puts the ship at (0, -radius).
    ship.pos_x = std::sin(angle) * radius;
    ship.pos_y = -std::cos(angle) * radius;
    // Reverses the direction out of the centre. At (0, -radius) this yields half a turn, which
    // points towards positive y and back to the middle.
    ship.heading = std::atan2(-ship.pos_x, ship.pos_y);
}

// The result -1 covers a system missing from the table as well as a record that holds -1, and
// Spawn_LinkMatches then treats both as having no government.
std::int16_t SystemGovernment(const GameState& game, std::int16_t system) {
    const StarSystem* record = Table_AtIndex(game.scenario.systems, system);
    return record != nullptr ? record->government : std::int16_t{-1};
}

bool MissionShipsBelongHere(GameState& game, const MissionSlot& mission, std::int16_t system) {
    // Ships that follow the player belong to whatever system is being filled, so no lookup is made
    // for them.
    if (mission.ship_system == kFollowPlayerSystem) {
        return true;
    }
    // The range is checked before the lookup. The mission's system is then compared through its
    // visible twin, so a mission naming one of a set of twins matches the one the lookup returns
    // and not simply its own number.
    return mission.ship_system >= 0 && mission.ship_system <= kLastSystemIndex &&
           System_ResolveVisibleTwin(game, mission.ship_system) == system;
}

// The personality's ship after a spawn in the arrival population: it drifts at a hundredth of its
// class's speed, unless its government flies derelicts, which stand still.
void SetDrift(GameState& game, Ship& ship) {
    // Adds to the velocity the ship already has instead of replacing it. A class speed of 300 adds
    // 3 along the heading; a ship whose class is not in the table is left as it is.
    if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id)) {
        ship.vel_x += std::sin(ship.heading) * (ship_class->speed / 100.0f);
        ship.vel_y += -std::cos(ship.heading) * (ship_class->speed / 100.0f);
    }
}

void StopDerelict(GameState& game, Ship& ship) {
    if (Spawn_IsDerelictGovernment(game.scenario, ship.government_id)) {
        ship.vel_x = 0.0f;
        ship.vel_y = 0.0f;
        ship.speed = 0.0f;
    }
}

}  // namespace

// Decides whether a fleet's or personality's link code admits a system. The code is read by range:
// a system, a government, its allies, anyone but it, or its enemies. The order of the tests
// matters, because the special personality code lies inside the system range and the later ranges
// rely on a real government.
bool Spawn_LinkMatches(const ScenarioTables& tables, std::int16_t code, std::int16_t system, std::int16_t government,
                       bool personality) {
    // -1 admits any system, and a code equal to the system's table index matches directly.
    if (code == -1 || code == system) {
        return true;
    }
    // For a personality 9999 means a system without a government. For a fleet the same code falls
    // through to the range below and is read as a system.
    if (personality && code == 9999) {
        return government == -1;
    }
    // Codes for systems start at 128 while the table starts at 0, so 130 stands for system index
    // 2.
    if (code >= 128 && code <= 9999) {
        return code - 128 == system;
    }
    if (code >= 10000 && code <= 14999) {
        return code - 10000 == government;
    }
    // The remaining ranges all ask about a relation to a government, so a system without one
    // matches none of them. That includes the "anyone but" range, which would otherwise accept -1.
    if (government < 0) {
        return false;
    }
    if (code >= 15000 && code <= 19999) {
        return Government_AreAllied(tables, static_cast<std::int16_t>(code - 15000), government);
    }
    if (code >= 20000 && code <= 24999) {
        // Code 20003 admits each system that has a government other than 3.
        return government != code - 20000;
    }
    if (code >= 25000 && code <= 29999) {
        return Government_AreHostile(tables, static_cast<std::int16_t>(code - 25000), government);
    }
    return false;
}

// Picks one of the system's fleets by weight, or returns -1 if none can spawn. It only chooses;
// nothing is allocated here. The engine is a parameter, so the caller decides which random
// sequence pays for the draw.
std::int16_t System_PickFleet(const StarSystem& system, const ScenarioTables& tables, std::mt19937& engine) {
    // The record's own count is capped at the array size, so a larger count cannot index past the
    // end.
    const int count = std::min<int>(static_cast<int>(system.indirect_values.size()), system.indirect_count);
    // Both passes use this filter. If they differed, the total and the running sum would no longer
    // cover the same weights.
    auto counts = [&](int k) {
        const FleetDef* fleet = Table_AtIndex(tables.fleet_defs, system.indirect_values[static_cast<std::size_t>(k)]);
        return fleet != nullptr && FleetCanSpawn(*fleet);
    };
    std::int32_t total = 0;
    for (int k = 0; k < count; ++k) {
        if (counts(k)) {
            total += system.indirect_probabilities[static_cast<std::size_t>(k)];
        }
    }
    // Returns before the draw, whose range of 0..total - 1 would be empty.
    if (total <= 0) {
        return -1;
    }
    const std::int32_t roll = Random_UniformInRange(engine, 0, total - 1);
    std::int32_t running = 0;
    for (int k = 0; k < count; ++k) {
        if (!counts(k)) {
            continue;
        }
        running += system.indirect_probabilities[static_cast<std::size_t>(k)];
        // With weights 10 and 30 the roll is 0..39: rolls 0..9 take the first fleet and 10..39 the
        // second.
        if (running >= roll + 1) {
            return system.indirect_values[static_cast<std::size_t>(k)];
        }
    }
    // The running sum ends at the total, which is at least roll + 1, so the loop has returned by
    // then; this only completes the function.
    return -1;
}

// Spawns one lead and its escorts and returns the lead's slot, or -1 if the fleet cannot spawn or
// the lead gets no slot. Missing escorts do not count as failure: a fleet may come out smaller
// than it was rolled.
std::int16_t Npc_SpawnFleet(GameState& game, std::int16_t system, std::int16_t fleet, std::int16_t flags,
                            bool show_quote) {
    const FleetDef* record = Table_AtIndex(game.scenario.fleet_defs, fleet);
    if (record == nullptr || !FleetCanSpawn(*record)) {
        return -1;
    }
    const std::int16_t lead_slot = Npc_AllocateSlot(game, system, kSpawnReserve);
    if (lead_slot < 0) {
        return -1;
    }
    Ship& lead = game.ships[static_cast<std::size_t>(lead_slot)];
    lead.ship_class_id = record->lead_class;
    lead.government_id = record->government;
    const ShipClass* lead_class = Table_AtIndex(game.scenario.ship_classes, lead.ship_class_id);
    // Without the top bit `flags` is itself the behavior code. With it the class default applies,
    // or 0 when the class is not in the table.
    if ((static_cast<std::uint16_t>(flags) & kLeadTakesClassBehavior) == 0) {
        lead.ai_behavior_code = flags;
    } else {
        lead.ai_behavior_code = lead_class != nullptr ? lead_class->default_ai_behavior : std::int16_t{0};
    }
    // A lead whose class is not in the table still spawns, but with no shield, armor or escape
    // pods. The rolls that depend on the ship's set-up are skipped for it.
    if (lead_class != nullptr) {
        lead.hostile_to_player = Ship_RollHostileToPlayer(game, lead);
        lead.cargo_pickup_ready = Ship_HasScoopOutfit(game, lead);
        lead.shield = lead_class->max_shield;
        lead.armor = lead_class->max_armor;
        lead.escape_pods_left = lead_class->value_76;
    } else {
        lead.shield = 0.0f;
        lead.armor = 0.0f;
        lead.escape_pods_left = 0;
    }
    lead.pers_def_slot = -1;
    lead.mission_fleet_slot = -1;
    lead.grudge = 0;
    lead.credits = 0;
    lead.jump_destination_stellar_id = -2;
    lead.mission_ship_slot = -1;
    lead.pos_x = 0.0f;
    lead.pos_y = 0.0f;
    lead.vel_x = 0.0f;
    lead.vel_y = 0.0f;
    lead.heading = 0.0f;
    lead.speed = 0.0f;
    lead.ai_state_code = AiCode(AiState::Idle);

    // The lead comes out of a gate, or else out of hyperspace at the system edge.
    const std::int16_t gate_id = Ship_PickArrivalGate(game, lead);
    // An id below 128 means that no gate was picked. An id without a stellar record also leaves
    // `gate` null, and the lead then takes the hyperspace path.
    const Stellar* gate = gate_id >= kFirstStellarId ? Scenario_FindStellar(game.scenario, gate_id) : nullptr;
    if (gate != nullptr) {
        lead.pos_x = gate->x;
        lead.pos_y = gate->y;
        Ship_BeginLaunchFromStellar(game, lead, gate_id);
    } else {
        // Position and heading are set before the arrival velocity, and all of it before the
        // escorts are made, since they copy the lead's motion.
        PlaceAtArrivalCircle(game, lead);
        lead.speed = 0.0f;
        Spawn_SetArrivalVelocity(lead);
        Ship_BeginArrival(game, lead);
    }
    LoadFleetCargo(game, lead, *record, lead_class);
    Ship_ArmFromClassDefaults(game, lead);

    for (std::size_t group = 0; group < record->escort_classes.size(); ++group) {
        const std::int16_t minimum = record->escort_min[group];
        const std::int16_t maximum = record->escort_max[group];
        // A minimum of 2 and a maximum of 5 give 2 plus 0..3. When the maximum is not above the
        // minimum, the count is the minimum and no draw is spent.
        const std::int32_t count =
            maximum > minimum ? minimum + Random_UniformInRange(game, 0, maximum - minimum) : minimum;
        const std::int16_t escort_class_id = record->escort_classes[group];
        const ShipClass* escort_class = Table_AtIndex(game.scenario.ship_classes, escort_class_id);
        // The count has been rolled by now, so a group skipped for its class still uses up its
        // draw.
        if (escort_class == nullptr || !escort_class->runtime_flag || count <= 0) {
            continue;
        }
        for (std::int32_t n = 0; n < count; ++n) {
            const std::int16_t escort_slot = Npc_AllocateSlot(game, system, kSpawnReserve);
            if (escort_slot < 0) {
                // Ends this group only. The next group asks for a slot again, and the escorts
                // already made stay with the fleet.
                break;
            }
            Ship& escort = game.ships[static_cast<std::size_t>(escort_slot)];
            escort.ai_behavior_code = AiCode(AiBehavior::Escort);
            escort.squad_leader_ship_slot = lead_slot;
            escort.ship_class_id = escort_class_id;
            escort.dude_index = -1;
            escort.pers_def_slot = -1;
            escort.government_id = record->government;
            escort.shield = escort_class->max_shield;
            escort.armor = escort_class->max_armor;
            escort.escape_pods_left = escort_class->value_76;
            escort.hostile_to_player = Ship_RollHostileToPlayer(game, escort);
            escort.cargo_pickup_ready = Ship_HasScoopOutfit(game, escort);
            escort.jump_destination_stellar_id = -2;
            escort.jump_origin_system_id = -2;
            escort.trail_target_slot = -1;
            // The lead has already begun its arrival or launch, so these copies carry the motion
            // it ended up with.
            escort.vel_x = lead.vel_x;
            escort.vel_y = lead.vel_y;
            escort.speed = lead.speed;
            escort.heading = lead.heading;
            escort.ResetAiState();
            // Written after ResetAiState, so that the reset cannot undo the link to the lead.
            escort.resolved_squad_leader_ship_slot = lead_slot;
            escort.ai_selected_as_resolved_target = true;
            Ship_ArmFromClassDefaults(game, escort);
            LoadFleetCargo(game, escort, *record, escort_class);

            if (gate == nullptr) {
                // The draw of 0..299 less 150 gives -150..149 on each axis, so the escorts land in
                // a square around the lead.
                escort.pos_x = lead.pos_x + static_cast<float>(Random_UniformInRange(game, 0, 2 * kEscortScatter - 1) -
                                                               kEscortScatter);
                escort.pos_y = lead.pos_y + static_cast<float>(Random_UniformInRange(game, 0, 2 * kEscortScatter - 1) -
                                                               kEscortScatter);
                Ship_BeginArrival(game, escort);
            } else {
                escort.pos_x = gate->x;
                escort.pos_y = gate->y;
                Ship_BeginLaunchFromStellar(game, escort, gate_id);
                // Replaces the heading copied from the lead, and has to follow the launch call so
                // that the launch cannot overwrite it. A draw of 0..14 plus 5 turns the escort
                // 5..19 degrees to the same side each time.
                escort.heading =
                    lead.heading +
                    static_cast<float>(Random_UniformInRange(game, 0, kGateFanSpan) + kGateFanBase) * kDegreesToRadians;
                // A separate draw, added to whatever the timer holds after the launch, so escorts
                // from one gate do not all wait equally long.
                escort.ai_maneuver_timer +=
                    static_cast<float>(Random_UniformInRange(game, 0, kGateFanSpan) + kGateFanBase);
            }
        }
    }

    // Called once after the loops, when each escort that got a slot has its leader, class and
    // starting position.
    Ship_PlaceEscortsInFormation(game, lead, true);
    if (show_quote) {
        ShowFleetQuote(game, *record);
    }
    return lead_slot;
}

// Makes a single try and often spawns nothing. A fleet is a candidate if it can spawn and its link
// code admits the system or the system's government.
std::int16_t Npc_SpawnRandomFleet(GameState& game, std::int16_t system, bool show_quote) {
    if (Table_AtIndex(game.scenario.systems, system) == nullptr) {
        return -1;
    }
    const std::int16_t government = SystemGovernment(game, system);
    const auto is_candidate = [&](const FleetDef& fleet) {
        return FleetCanSpawn(fleet) && Spawn_LinkMatches(game.scenario, fleet.value_28, system, government, false);
    };
    // This scan only settles whether a draw is worth making; without a candidate no random number
    // is spent.
    bool any = false;
    for (const FleetDef& fleet : game.scenario.fleet_defs) {
        if (is_candidate(fleet)) {
            any = true;
            break;
        }
    }
    if (!any) {
        return -1;
    }
    // The draw is a table index, not a choice among the candidates. Each candidate has a chance of
    // 1 in 256, so with 10 of them about 10 tries in 256 succeed; the rest hit an unsuitable fleet
    // or run past the table.
    const std::uint32_t fleet_try = static_cast<std::uint32_t>(game.random()) >> kFleetTryShift;
    if (fleet_try >= game.scenario.fleet_defs.size() || !is_candidate(game.scenario.fleet_defs[fleet_try])) {
        return -1;
    }
    return Npc_SpawnFleet(game, system, static_cast<std::int16_t>(fleet_try), -1, show_quote);
}

// Spawns one personality and returns its slot or -1. An explicit index skips the checks on link,
// activity and control expression, but not the rule that a personality flies once. With -1 the
// candidates are gathered first and a single draw must then hit one of them.
std::int16_t Npc_SpawnPersShip(GameState& game, std::int16_t system, bool exclude_derelicts, std::int16_t personality) {
    std::vector<Personality>& table = game.scenario.personalities;
    std::bitset<kPersonalitySlots> candidates;
    std::int16_t p = personality;
    // Only an index inside the table asks for one personality; every other value takes the random
    // path, where -1 draws and anything else finds no candidate.
    const bool explicit_pick = p >= 0 && p <= kLastExplicitPersonality && static_cast<std::size_t>(p) < table.size();
    if (explicit_pick) {
        candidates.set(static_cast<std::size_t>(p));
        // An explicit pick marks the record as loaded, and it stays so even if the spawn fails
        // further down. Callers that care about the flag must test it before they call.
        table[static_cast<std::size_t>(p)].loaded = true;
    } else {
        if (Table_AtIndex(game.scenario.systems, system) == nullptr) {
            return -1;
        }
        const std::int16_t government = SystemGovernment(game, system);
        // Caps the scan at 1023 records. The bitset must be large enough for them, because
        // std::bitset::set throws on an index past its end.
        const std::size_t last = std::min<std::size_t>(table.size(), kLastExplicitPersonality + 1);
        for (std::size_t i = 0; i < last; ++i) {
            const Personality& record = table[i];
            // `value_4` becomes the AI behavior code below, so a record without a positive one is
            // left out of the random path.
            if (!record.loaded || record.value_fixed_1 == 0 || !record.active || record.value_4 <= 0 ||
                !Spawn_LinkMatches(game.scenario, record.value_0, system, government, true)) {
                continue;
            }
            // Applies to the random path alone; an explicit pick may be a derelict whatever the
            // argument says.
            if (exclude_derelicts && record.government != -1 &&
                Spawn_IsDerelictGovernment(game.scenario, record.government)) {
                continue;
            }
            if (!Mission_TestControlExpression(game, record.text_52)) {
                continue;
            }
            candidates.set(i);
        }
    }
    // A personality flies once: one already in space (not as a mission's ship) is no candidate.
    for (std::size_t slot = 1; slot <= static_cast<std::size_t>(kLastNpcSlot); ++slot) {
        const Ship& ship = game.ships[slot];
        if (ship.in_use && ship.mission_fleet_slot == -1 && ship.pers_def_slot >= 0 &&
            static_cast<std::size_t>(ship.pers_def_slot) < candidates.size()) {
            candidates.reset(static_cast<std::size_t>(ship.pers_def_slot));
        }
    }
    if (candidates.none()) {
        return -1;
    }
    // Drawn only after at least one candidate is known. The draw is again an index, so 5
    // candidates within 0..1021 give a chance of 5 in 1022 per call.
    if (p == -1) {
        p = static_cast<std::int16_t>(Random_UniformInRange(game, 0, kRandomPersonalitySpan));
    }
    if (p < 0 || static_cast<std::size_t>(p) >= candidates.size() || !candidates.test(static_cast<std::size_t>(p))) {
        return -1;
    }
    const Personality& record = table[static_cast<std::size_t>(p)];

    const std::int16_t slot = Npc_AllocateSlot(game, system, kSpawnReserve);
    if (slot < 0) {
        return -1;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    ship.pers_def_slot = p;
    ship.ship_class_id = record.ship_class;
    ship.dude_index = -1;
    ship.government_id = record.government;
    ship.ai_behavior_code = record.value_4;
    // Only three cadences come out: 1 for values up to 1, 2 for exactly 2, and 4 for anything
    // above.
    if (record.value_6 <= 1) {
        ship.random_ai_render_cadence = 1;
    } else if (record.value_6 > 2) {
        ship.random_ai_render_cadence = 4;
    } else {
        ship.random_ai_render_cadence = static_cast<std::uint16_t>(record.value_6);
    }
    // Rolled into its own variable first, so the roll takes place even for a personality that
    // starts hostile anyway.
    const bool rolled_hostile = Ship_RollHostileToPlayer(game, ship);
    ship.hostile_to_player = rolled_hostile || (record.value_50 & kPersFlagStartsHostile) != 0;
    ship.cargo_pickup_ready = Ship_HasScoopOutfit(game, ship);
    ship.escort_command_code = -1;

    Ship_ArmFromClassDefaults(game, ship);
    // The record's weapons are added to the class's own, so the class defaults must be in the
    // banks first. The loop stops at the shorter of the two arrays.
    for (std::size_t bank = 0; bank < ship.weapon_banks.size() && bank < record.weapon_counts.size(); ++bank) {
        ship.weapon_banks[bank].mounted =
            static_cast<std::int16_t>(ship.weapon_banks[bank].mounted + record.weapon_counts[bank]);
        ship.weapon_banks[bank].ammo =
            static_cast<std::int16_t>(ship.weapon_banks[bank].ammo + record.weapon_ammo[bank]);
    }

    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    ship.shield = ship_class != nullptr ? ship_class->max_shield : 0.0f;
    ship.armor = ship_class != nullptr ? ship_class->max_armor : 0.0f;
    ship.fuel_points = ship_class != nullptr && (record.value_382 & kPersFlagNoFuel) == 0
                           ? static_cast<float>(ship_class->max_fuel)
                           : 0.0f;
    // A factor of 1.5 turns a shield of 100 into 150. Zero or a negative factor leaves the class
    // values alone.
    if (record.factor_40 > 0.0f) {
        ship.shield *= record.factor_40;
        ship.armor *= record.factor_40;
    }
    // Comes after the scaling, so the factor can neither give a derelict a shield nor lift its
    // armor above the disabled level.
    const bool derelict = record.government != -1 && Spawn_IsDerelictGovernment(game.scenario, record.government);
    if (derelict && ship_class != nullptr) {
        ship.shield = 0.0f;
        ship.armor = Spawn_DisabledArmor(*ship_class);
        ship.vel_x = 0.0f;
        ship.vel_y = 0.0f;
        ship.speed = 0.0f;
    }

    ship.ResetAiState();
    if (record.index_48 >= 0) {
        Mission_ResolveDefinitionTargets(game, record.index_48);
    }
    // The second derelict step waits until ResetAiState and the mission targets are done, so that
    // its heading, speed and glow are the last ones written.
    if (derelict && ship_class != nullptr) {
        ship.heading = Spawn_RandomAngle(game);
        ship.vel_x = 0.0f;
        ship.speed = 0.0f;
        ship.engine_glow_steps = 0;
        if ((ship_class->sprite_flags & kClassAnimFlagDerelictFrame) != 0) {
            // Sets are numbered from 0, so a class with 4 animation sets shows set 3, its last.
            ship.set_index = static_cast<std::int16_t>(ship_class->animation_sets - 1);
        }
    }
    LogDebug("spawned pers ship: slot {} class {} govt {} ai {} pers 0x{:x} '{}'", slot, ship.ship_class_id,
             ship.government_id, ship.ai_behavior_code, p, record.name);
    return slot;
}

// Goes through the active missions and spawns the ships that belong in this system. The
// adjustments after each spawn run in order, and a later one overrides an earlier one, as when a
// stellar start replaces the position near the centre.
void Npc_SpawnMissionFleets(GameState& game, std::int16_t system, bool arrival, std::uint64_t /*clock_ms*/) {
    for (std::size_t i = 0; i < kMissionSlotCount; ++i) {
        if (!game.mission_status[i].active) {
            continue;
        }
        const MissionSlot& mission = game.mission_slots[i];
        // Ships come out only once the spawn delay is negative; at 0 or more the mission is still
        // waiting.
        if (!MissionShipsBelongHere(game, mission, system) || mission.ship_count < 1 || mission.ship_spawn_delay >= 0) {
            continue;
        }
        const auto mission_slot = static_cast<std::int16_t>(i);
        std::int32_t count = mission.ship_count;
        if (mission.ship_system == kFollowPlayerSystem && mission.ship_behavior == kMissionBehaviorEscortPlayer) {
            // Escorts that follow the player come back only as far as some are missing.
            for (std::size_t slot = 1; slot <= static_cast<std::size_t>(kLastNpcSlot); ++slot) {
                // With 3 ships ordered and 2 still in space, one is spawned. Without this, each
                // call would add a full set beside the ships still flying.
                if (game.ships[slot].in_use && game.ships[slot].mission_fleet_slot == mission_slot) {
                    --count;
                }
            }
            if (count <= 0) {
                continue;
            }
        }
        const StarSystem* system_record = Table_AtIndex(game.scenario.systems, system);
        for (std::int32_t n = 0; n < count; ++n) {
            const std::int16_t slot = Npc_SpawnMissionShip(game, mission.ship_dude_index, -1, system, mission_slot);
            if (slot < 0) {
                LogDebug("mission fleet {} spawn failed in system {}", i, system);
                // One failure does not end the mission's fleet; the remaining ships are still
                // tried.
                continue;
            }
            Ship& ship = game.ships[static_cast<std::size_t>(slot)];
            const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
            if (mission.ship_goal == kMissionGoalNearCentre) {
                ship.pos_x =
                    static_cast<float>(static_cast<std::uint32_t>(game.random()) >> kJitterShift) - kJitterBase;
                ship.pos_y =
                    static_cast<float>(static_cast<std::uint32_t>(game.random()) >> kJitterShift) - kJitterBase;
            }
            // Turns the fresh ship into a drifting hulk: no motion, no shield, and armor at the
            // disabled level if the class is known.
            if (mission.ship_goal == kMissionGoalDisabled) {
                ship.heading = Spawn_RandomAngle(game);
                ship.vel_x = 0.0f;
                ship.vel_y = 0.0f;
                ship.speed = 0.0f;
                ship.shield = 0.0f;
                if (ship_class != nullptr) {
                    ship.armor = Spawn_DisabledArmor(*ship_class);
                }
                // The latch is set for a remaining limit from -31999 up to 0; a positive or a
                // lower value leaves it untouched.
                if (mission.time_limit_days_remaining >= kBoardableTimeLimitLow &&
                    mission.time_limit_days_remaining <= 0) {
                    ship.boarded_target_latch = true;
                }
            }
            if (mission.ship_start <= -1 && mission.ship_start >= kLastStellarStart && system_record != nullptr) {
                // A start of -1 names the first stellar and -16 the sixteenth. The range test
                // above keeps the index within 0..15.
                const std::int16_t stellar_id =
                    system_record->stellars[static_cast<std::size_t>(-mission.ship_start - 1)];
                if (stellar_id >= kFirstStellarId) {
                    if (const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id)) {
                        ship.pos_x = stellar->x;
                        ship.pos_y = stellar->y;
                    }
                }
            }
            if (mission.ship_behavior == kMissionBehaviorEscortPlayer) {
                // The leader in slot 0 is the player's ship, so these fields make the ship one of
                // the player's own escorts.
                ship.ai_behavior_code = kAiTypeEscort;
                ship.squad_leader_ship_slot = 0;
                ship.resolved_squad_leader_ship_slot = 0;
                ship.trail_target_slot = 0;
                if (arrival) {
                    // Reads through the player pointer, which therefore has to be set when
                    // `arrival` is true.
                    ship.heading = game.player->heading;
                }
            }
            ship.jump_destination_stellar_id = -2;
            if (mission.ship_start == kMissionStartCloaked) {
                Ship_BeginCloak(game, ship);
            }
        }
        // Comes after the ships are out and is reached even if some of them failed to spawn. A
        // mission skipped further up does not get here.
        if ((mission.flags_primary & kMissionFlagAutoAbort) != 0) {
            Mission_AutoAbort(game, mission_slot);
        }
    }
}

// Fills a system in two parts. The first makes `avg_ships` tries at random traffic, the second
// goes through the personalities the system lists with their own chances. Failed tries are not
// repeated, so the number is a target and not a promise.
void Npc_SpawnSystemPersonalities(GameState& game, std::int16_t system) {
    const StarSystem* record = Table_AtIndex(game.scenario.systems, system);
    if (record == nullptr) {
        return;
    }
    for (std::int16_t k = 0; k < record->avg_ships; ++k) {
        std::int16_t slot = -1;
        // One try in 7 goes to a personality. The others draw again, and 1 in 7 of those becomes a
        // fleet, so 49 tries split on average into 7 personalities, 6 fleets and 36 ordinary
        // ships.
        if (Random_UniformInRange(game, 0, kTrafficKindSpan) == 0) {
            slot = Npc_SpawnPersShip(game, system, false, -1);
            if (slot >= 0) {
                StopDerelict(game, game.ships[static_cast<std::size_t>(slot)]);
            }
        } else if (Random_UniformInRange(game, 0, kTrafficKindSpan) == 0) {
            Npc_SpawnRandomFleet(game, system, false);
            // A fleet uses up one try however many ships it has, and skips the drift because
            // Npc_SpawnFleet has already set its motion.
            continue;
        } else {
            slot = Npc_SpawnRandomDudeShip(game, system, kSpawnReserve);
        }
        if (slot < 0) {
            continue;
        }
        SetDrift(game, game.ships[static_cast<std::size_t>(slot)]);
    }

    for (std::size_t k = 0; k < record->personality_indexes.size(); ++k) {
        const std::int16_t p = record->personality_indexes[k];
        if (p < 0 || static_cast<std::size_t>(p) >= game.scenario.personalities.size()) {
            continue;
        }
        const Personality& personality = game.scenario.personalities[static_cast<std::size_t>(p)];
        // Must be tested here, since the explicit spawn below sets `loaded` itself and would bring
        // in an absent personality.
        if (!personality.loaded) {
            LogDebug("system {} personality[{}] pers 0x{:x} '{}' skipped: not present", system, k, p, personality.name);
            continue;
        }
        // The explicit pick does not test the expression either, so this is the only place where
        // it can hold back a listed personality.
        if (!Mission_TestControlExpression(game, personality.text_52)) {
            LogDebug("system {} personality[{}] pers 0x{:x} '{}' skipped: ActiveOn '{}' false", system, k, p,
                     personality.name, personality.text_52);
            continue;
        }
        // The roll is 1..100, so a chance of 40 passes on 1..40, a chance of 0 never passes and
        // 100 always does.
        const std::int32_t roll = Random_UniformInRange(game, 0, 99) + 1;
        const std::int16_t chance = record->personality_probabilities[k];
        if (chance < roll) {
            LogDebug("system {} personality[{}] pers 0x{:x} '{}' skipped: roll {} > prob {}", system, k, p,
                     personality.name, roll, chance);
            continue;
        }
        // Can still fail after a good roll, when the personality is already flying or no slot is
        // free.
        const std::int16_t slot = Npc_SpawnPersShip(game, system, false, p);
        if (slot < 0) {
            LogDebug("system {} personality[{}] pers 0x{:x} '{}' spawn failed (dedup/alloc)", system, k, p,
                     personality.name);
            continue;
        }
        Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        SetDrift(game, ship);
        // Follows the drift, so the velocity just added is cleared again for a derelict.
        StopDerelict(game, ship);
    }
}

}  // namespace game
