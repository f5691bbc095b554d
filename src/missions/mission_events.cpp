// Filling mission slots and the events that start and end missions.
#include "missions/mission_events.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "ai/ai_goals.hpp"
#include "ai/ship_slots.hpp"
#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_targets.hpp"
#include "missions/mission_text.hpp"
#include "scenario/calendar.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/legal_record.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Fills mission slots from definitions and takes missions through acceptance, abort, failure and
// success, including scripts, debriefs, legal records, pay and passing days. A slot's contents and
// its status are stored apart: filling sets the contents, while Mission_Accept makes the slot
// active and the ending functions make it inactive. A script can end its own mission and start
// another in the same slot. The functions therefore copy what they still need before running it,
// and several compare `mission_population_count` afterwards before they touch the slot again.
constexpr std::int16_t kFirstRecordId = 128;
constexpr int kLastGovernmentIndex = 255;
constexpr int kLastDudeIndex = 511;
constexpr std::size_t kLegalSystemLimit = 2048;
constexpr int kLastAvailabilityRoll = 999;
// The price of a mission is a reward below this; the credits change by reward + 50000.
constexpr std::int32_t kPriceThreshold = -50000;
constexpr std::int16_t kAuxCountdownBase = 70;
constexpr int kAuxCountdownSpan = 70;
constexpr std::int16_t kEscortSpawnDelay = 30;
constexpr std::int16_t kSpawnDelayBase = 100;
constexpr int kSpawnDelaySpan = 96;
constexpr std::int16_t kBehaviorEscortPlayer = 1;
constexpr std::int16_t kGoalEscort = 3;
// This code stays in the slot as it is instead of becoming a system index, so readers of
// `ship_system` must expect -6 as well as -1.
constexpr std::int16_t kShipsWherePlayerIs = -6;
constexpr float kAutoAbortFuel = 100.0f;
constexpr std::int16_t kAbortRecordFactor = -5;

// Holds the replacement script runner set for tests. While it is empty, RunSlotScript uses the
// normal interpreter.
MissionScriptRunner& ScriptRunner() {
    static MissionScriptRunner runner;
    return runner;
}

bool IsMissionSlot(int slot) {
    return slot >= 0 && slot < static_cast<int>(kMissionSlotCount);
}

const MissionDef* LoadedDefinition(const GameState& game, std::int16_t definition) {
    const MissionDef* record = Table_AtIndex(game.scenario.missions, definition);
    return record != nullptr && record->loaded ? record : nullptr;
}

// Records change in 32 bits and stay within the 16 bits they are stored in.
std::int16_t SaturateRecord(double value) {
    // The clamp must come before the cast, because converting a double outside the 16-bit range is
    // undefined.
    return static_cast<std::int16_t>(std::clamp(value, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int16_t>::max())));
}

// The caller adds in 32 bits and this cuts the sum back: 32700 + 100 gives 32767 instead of
// wrapping to a negative record.
std::int16_t SaturateRecord(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// The smallest of the three sizes lets a loop index both the legal status and the system table
// with the same number.
std::size_t LegalSystemCount(const GameState& game) {
    return std::min({game.legal_status.size(), game.scenario.systems.size(), kLegalSystemLimit});
}

// Cuts the slot's ships loose from the mission. It finds them by slot number alone, so it has to
// run while that number still means the mission that is ending.
void ReleaseShips(GameState& game, std::int16_t slot) {
    for (std::size_t i = 0; i < game.ships.size(); ++i) {
        Ship& ship = game.ships[i];
        if (!ship.in_use || ship.mission_fleet_slot != slot) {
            continue;
        }
        ship.mission_fleet_slot = -1;
        // Only a ship that followed a leader gets its class's own behaviour and a new roaming
        // goal; the others carry on as they were. If the class isn't found, the behaviour code
        // stays.
        if (ship.squad_leader_ship_slot != -1) {
            if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id)) {
                ship.ai_behavior_code = ship_class->default_ai_behavior;
            }
            ship.squad_leader_ship_slot = -1;
            Ship_SetRoamGoal(game, ship);
        }
        if (game.mission_landing_pass) {
            // A ship that leaves play is nobody's target any more.
            ship.in_use = false;
            Ship_ForgetAsTarget(game, static_cast<int>(i));
        }
    }
}

// The common close of abort, automatic abort and failure.
void ReleaseAndFree(GameState& game, std::int16_t slot) {
    const auto index = static_cast<std::size_t>(slot);
    // The ships go first, and then only two flags are cleared: the other slot contents remain
    // readable until the slot is filled again.
    ReleaseShips(game, slot);
    game.mission_slots[index].carrying_resources = false;
    game.mission_status[index].active = false;
}

void RunSlotScript(GameState& game, std::int16_t slot, MissionEvent event, std::string_view label,
                   const MissionAcceptanceSink& sink) {
    // The script's own copy: what it runs may fill the slot anew.
    const std::string script(
        ScriptText_View(game.mission_slots[static_cast<std::size_t>(slot)].event_scripts[static_cast<std::size_t>(event)]));
    const ScriptTraceLabel trace{label, slot};
    // An installed test runner replaces the interpreter completely and gets the same arguments.
    if (const MissionScriptRunner& runner = ScriptRunner()) {
        runner(game, script, slot, trace, sink);
    } else {
        ControlScript_RunForMission(game, script, slot, trace, sink);
    }
}

// True while the slot still holds the mission that was there when `count` was read.
bool SameMission(const GameState& game, std::int16_t slot, std::uint32_t count) {
    // Each filling of a slot raises its count, so this also notices when the same definition has
    // been accepted into the slot again.
    return game.mission_population_count[static_cast<std::size_t>(slot)] == count;
}

// A debrief of the mission in `slot`: dësc `desc_id` with its blocks applied and its tokens
// expanded for the slot (while it is still active: the tokens read an active slot only), or
// nothing, logged, when the text is missing or empty. A movie the dësc names is not played.
std::optional<MissionDialogText> DebriefText(const GameState& game, std::int16_t slot, std::int16_t desc_id,
                                             bool success) {
    std::optional<DescResource> desc = Resource_LoadDesc(desc_id);
    MissionDialogText text;
    if (desc) {
        if (!desc->tail_text.empty()) {
            Log_Todo("mission debrief dësc {} names movie '{}', which is not played", desc_id, desc->tail_text);
        }
        Text_ApplyConditionalBlocks(game, desc->text);
        text = {Text_ExpandTokens(game, desc->text, false, slot), desc->value};
    }
    // The text is still empty when the resource didn't load, so this one test covers both a
    // missing and an empty description.
    if (text.text.empty()) {
        if (success) {
            Log_Todo("mission success debrief dësc {} loaded empty", desc_id);
        } else {
            Log_Todo("mission failure debrief dësc {} loaded empty", desc_id);
        }
        return std::nullopt;
    }
    return text;
}

void ShowDebrief(const std::optional<MissionDialogText>& text, std::int16_t definition, std::int16_t desc_id,
                 bool success, const MissionDialogSink& sink) {
    if (!text) {
        return;
    }
    // With no sink the text is dropped and a log line takes its place, so the ending of the
    // mission never depends on a user interface.
    if (sink) {
        sink(*text);
    } else if (success) {
        Log_Todo("mission success debrief dialog (misn {} id {}) has no UI sink", definition, desc_id);
    } else {
        Log_Todo("mission failure debrief dialog (misn {} id {}) has no UI sink", definition, desc_id);
    }
}

void PassDays(GameState& game, std::int16_t days) {
    // Zero or a negative number of days passes no time.
    for (std::int16_t day = 0; day < days; ++day) {
        Calendar_AdvanceDay(game);
    }
}

// Slots mark "no text" with -1 only, so 0 and other negative ids are folded into it and later code
// needs just one comparison.
std::int16_t TextId(std::int16_t value) {
    return value < 1 ? std::int16_t{-1} : value;
}

// Turns a definition's ship system code into a system index, the code -6, or -1 for none. Codes -3
// and -4 read the mission's travel and return stellars, so those must be filled in first.
std::int16_t ShipSystemFromCode(GameState& game, const MissionSlot& mission, std::int16_t code) {
    switch (code) {
        case -1:
            return game.player->current_system_id;
        case -2:
        case -5:
            return Mission_ResolveShipSystemCode(game, code);
        case -3:
            // The travel stellar comes first; the return stellar stands in only when the first
            // isn't in the table.
            for (const std::int16_t stellar : {mission.travel_stellar_id, mission.return_stellar_id}) {
                if (Table_AtIndex(game.scenario.stellars, stellar) != nullptr) {
                    return Stellar_SystemIndex(game, stellar);
                }
            }
            Log_Todo("Mission_PopulateMissionSlotFromDef ShipSyst -3 has no travel/return stellar");
            return -1;
        case -4:
            if (Table_AtIndex(game.scenario.stellars, mission.return_stellar_id) != nullptr) {
                return Stellar_SystemIndex(game, mission.return_stellar_id);
            }
            Log_Todo("Mission_PopulateMissionSlotFromDef ShipSyst -4 has no return stellar");
            return -1;
        case kShipsWherePlayerIs:
            return kShipsWherePlayerIs;
        default:
            break;
    }
    // This has to be tested before the plain ids, since such codes are also above 128 and would
    // otherwise be taken for system ids.
    if (code > 9998) {
        return Mission_ResolveShipSystemCode(game, code);
    }
    // Id 130 becomes system index 2. What is left, 0 to 127 and the unlisted negative codes, ends
    // up as -1.
    if (code >= kFirstRecordId) {
        return static_cast<std::int16_t>(code - kFirstRecordId);
    }
    return -1;
}

// Keeps the copies in CopyScripts inside the raw block. Only the last offset is checked, which
// covers the others as long as the table is in rising order.
static_assert(kMissionScriptOffsets.back() + kMissionScriptSize <= kMissionRawSize);
static_assert(kMissionSlotBlockSize >= kMissionRawSize);

void CopyScripts(const MissionDef& def, MissionSlot& mission) {
    for (std::size_t event = 0; event < kMissionEventCount; ++event) {
        const std::size_t offset = kMissionScriptOffsets[event];
        std::memcpy(mission.event_scripts[event].data(), def.raw.data() + offset, kMissionScriptSize);
    }
    std::copy(def.raw.begin(), def.raw.end(), mission.raw_definition.begin());
}

}  // namespace

std::string_view ScriptText_View(const std::array<char, kMissionScriptSize>& field) {
    const std::string_view whole(field.data(), field.size());
    // A field filled to the end has no terminator; `find` then gives npos and the view takes the
    // whole field.
    return whole.substr(0, whole.find('\0'));
}

// Passing an empty function brings the normal interpreter back.
void Mission_SetScriptRunnerForTesting(MissionScriptRunner runner) {
    ScriptRunner() = std::move(runner);
}

// The destructor puts the earlier value back instead of false, so an inner scope that ends doesn't
// mark an outer dialog as closed.
MissionDialogScope::MissionDialogScope(GameState& game) : game_(game), previous_(game.mission_dialog_open) {
    game_.mission_dialog_open = true;
}

MissionDialogScope::~MissionDialogScope() {
    game_.mission_dialog_open = previous_;
}

// Fills the contents of the slot but leaves its status alone, so the mission isn't active until
// the caller says so. A bad slot or a definition that isn't loaded returns false before anything
// changes. An occupied slot is overwritten without question.
bool Mission_PopulateMissionSlotFromDef(GameState& game, std::int16_t definition, std::int16_t slot) {
    const MissionDef* found = LoadedDefinition(game, definition);
    if (!IsMissionSlot(slot) || found == nullptr) {
        return false;
    }
    const MissionDef& def = *found;
    const auto def_index = static_cast<std::size_t>(definition);
    MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(slot)];
    // The full reset keeps values of the previous mission from showing through where a branch
    // below sets nothing.
    mission = MissionSlot{};
    ++game.mission_population_count[static_cast<std::size_t>(slot)];

    // The destinations and cargo come from the targets resolved earlier, not from the definition's
    // codes. A definition beyond that table keeps the defaults of the reset.
    if (def_index < game.mission_def_state.size()) {
        const MissionDefTargets& targets = game.mission_def_state[def_index];
        mission.travel_stellar_id = targets.travel_stellar_id;
        mission.return_stellar_id = targets.return_stellar_id;
        mission.cargo_type_id = targets.cargo_type_id;
        mission.cargo_qty_tons = targets.cargo_qty_tons;
    }

    mission.ship_count = def.ship_count;
    // Ids from 128 up become table indices, so 130 is stored as 2; lower values are kept as they
    // are.
    mission.ship_dude_index =
        def.ship_dude >= kFirstRecordId ? static_cast<std::int16_t>(def.ship_dude - kFirstRecordId) : def.ship_dude;
    mission.ship_goal = def.ship_goal;
    mission.ship_behavior = def.ship_behavior;
    mission.ship_start = def.ship_start;
    mission.pickup_mode = def.pickup_mode;
    mission.drop_off_mode = def.drop_off_mode;
    mission.scan_mask = def.scan_mask;
    // Only offsets 0 to 255 name a government. Otherwise the reward is zeroed as well, so the
    // ending functions have no record change left to apply.
    const int government = def.value_46 - kFirstRecordId;
    if (government >= 0 && government <= kLastGovernmentIndex) {
        mission.completion_government = static_cast<std::int16_t>(government);
        mission.completion_reward = def.value_48;
    } else {
        mission.completion_government = -1;
        mission.completion_reward = 0;
    }
    mission.date_post_increment = def.value_1630;
    mission.flags_primary = static_cast<std::uint16_t>(def.flags_primary);
    mission.flags_secondary = static_cast<std::uint16_t>(def.flags_secondary);
    mission.reward = def.pay;
    // With `ship_start` at 1 the remaining count begins at 0, while `goal_target_count` still gets
    // the full number of ships.
    mission.goal_count_remaining = def.ship_start == 1 ? std::int16_t{0} : def.ship_count;
    mission.goal_target_count = def.ship_count;
    mission.can_abort = def.can_abort;
    mission.carrying_resources = false;
    mission.template_id = definition;

    const int aux_dude = def.second_ship_dude - kFirstRecordId;
    // Ids 128 to 639 give indices 0 to 511. Outside that range both the index and the count are
    // -1, and a count below 1 is stored as -1 too.
    if (aux_dude >= 0 && aux_dude <= kLastDudeIndex) {
        mission.aux_ship_dude_index = static_cast<std::int16_t>(aux_dude);
        mission.aux_ship_count = def.second_ship_count < 1 ? std::int16_t{-1} : def.second_ship_count;
    } else {
        mission.aux_ship_dude_index = -1;
        mission.aux_ship_count = -1;
    }
    mission.aux_ships_remaining = mission.aux_ship_count;
    // Unlike `ship_system` further down, this keeps the definition's code unresolved.
    mission.aux_ship_system = def.value_76;
    mission.aux_ships_spawned = 0;

    mission.ship_class_choice = -1;
    if ((mission.flags_primary & kMissionOneShipClass) != 0) {
        const DudeDef* dude = Table_AtIndex(game.scenario.dude_defs, mission.ship_dude_index);
        if (dude != nullptr && dude->loaded) {
            // The pick is repeated with the flag set to true only when the first attempt finds no
            // class. If both fail, or the record isn't loaded, the choice stays -1.
            mission.ship_class_choice = Dude_PickShipClassIndex(*dude, game.scenario, false, game.random);
            if (mission.ship_class_choice == -1) {
                mission.ship_class_choice = Dude_PickShipClassIndex(*dude, game.scenario, true, game.random);
            }
        }
    }

    // Gives 70 to 139, as the random part is below 70.
    mission.aux_spawn_countdown =
        static_cast<std::int16_t>(kAuxCountdownBase + Random_UniformBelow(game, kAuxCountdownSpan));
    // Escorts of the player wait a fixed 30, other ships 100 to 195. A `ship_start` of 0 or less
    // means no delay, stored as -1, and draws no random number.
    if (def.ship_start > 0) {
        mission.ship_spawn_delay =
            def.ship_behavior == kBehaviorEscortPlayer && def.ship_goal == kGoalEscort
                ? kEscortSpawnDelay
                : static_cast<std::int16_t>(kSpawnDelayBase + Random_UniformBelow(game, kSpawnDelaySpan));
    } else {
        mission.ship_spawn_delay = -1;
    }
    // Must come after the travel and return stellars are set above, because codes -3 and -4 look
    // them up in `mission`.
    mission.ship_system = ShipSystemFromCode(game, mission, def.ship_system);

    mission.ship_name_list_id = def.value_42;
    mission.ship_name_index = Str_PickRandomListIndex(game, def.value_42);
    mission.ship_subtitle_list_id = def.value_50;
    mission.ship_subtitle_index = Str_PickRandomListIndex(game, def.value_50);

    mission.brief_text_raw = def.value_52_copy;
    mission.brief_text_id = TextId(def.value_52);
    mission.quick_brief_text_id = TextId(def.value_54);
    mission.cargo_loaded_text_id = TextId(def.cargo_loaded_text);
    mission.cargo_dropped_text_id = TextId(def.cargo_dropped_text);
    mission.completion_text_id = TextId(def.value_60);
    mission.failure_text_id = TextId(def.value_62);
    mission.refuse_text_id = TextId(def.value_88);
    mission.ship_done_text_id = TextId(def.value_68);

    // A limit below 1 day means none; Mission_Accept sets a deadline only for a positive number of
    // days.
    mission.time_limit_days_remaining = def.time_limit < 1 ? kNoTimeLimit : def.time_limit;
    CopyScripts(def, mission);
    return true;
}

// Refusals all come before the status changes, so a false answer leaves no mission running. After
// that the script runs first, then the price, cargo and travel state follow. Missions accepted by
// the script are reported through the same `sink`.
bool Mission_Accept(GameState& game, std::int16_t definition, const MissionAcceptanceSink& sink) {
    if (LoadedDefinition(game, definition) == nullptr) {
        return false;
    }
    const auto def_index = static_cast<std::size_t>(definition);
    const std::int16_t tons =
        def_index < game.mission_def_state.size() ? game.mission_def_state[def_index].cargo_qty_tons : std::int16_t{0};
    // Both the total and the free hold must take the resolved tonnage. If the player's ship class
    // isn't in the table, the room isn't tested.
    if (tons > 0 && Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id) != nullptr &&
        (Player_ShipCargoCapacity(game) < tons || Player_FreeCargoSpace(game) < tons)) {
        return false;
    }
    // Takes the first inactive slot; when all are in use the mission is refused.
    const auto free = std::find_if(game.mission_status.begin(), game.mission_status.end(),
                                   [](const MissionSlotStatus& status) { return !status.active; });
    if (free == game.mission_status.end()) {
        return false;
    }
    const auto slot = static_cast<std::int16_t>(free - game.mission_status.begin());
    if (!Mission_PopulateMissionSlotFromDef(game, definition, slot)) {
        return false;
    }
    MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(slot)];
    MissionSlotStatus& status = *free;
    // Active before the OnAccept script runs: a mission that script accepts takes another slot.
    status.active = true;
    status.travel_done = false;
    status.objective_complete = false;
    status.failed = false;
    if (mission.time_limit_days_remaining > 0) {
        status.deadline = GameDate_DaysFromToday(game, mission.time_limit_days_remaining);
    }
    status.flags_primary = mission.flags_primary;

    // What the acceptance reads of the mission, read before its script may end it and accept
    // another into the same slot; that one's cargo and travel state are then left alone.
    const std::uint32_t filled = game.mission_population_count[static_cast<std::size_t>(slot)];
    // A script that refills the slot would overwrite `mission.reward`, so the price is taken from
    // this copy.
    const std::int32_t reward = mission.reward;
    RunSlotScript(game, slot, MissionEvent::Accept, kLabelOnAccept, sink);
    const bool same = SameMission(game, slot, filled);

    if (reward < kPriceThreshold) {
        // A reward of -60000 takes 10000 credits. The sum is made in 64 bits so it can't overflow,
        // and credits that would fall below zero become 0. The price is charged even if the script
        // has replaced the mission.
        const std::int64_t credits =
            static_cast<std::int64_t>(game.player->credits) + reward - static_cast<std::int64_t>(kPriceThreshold);
        game.player->credits = credits > 0 ? static_cast<std::int32_t>(credits) : 0;
    }
    // Pickup mode 0 means that the cargo is on board from the moment of acceptance.
    if (same && mission.pickup_mode == 0) {
        mission.carrying_resources = true;
    }
    if (same) {
        // The travel leg is done at once when there is no travel stellar. It is also done when the
        // player is already there with a mission dialog open; if `safe` is set he must have landed
        // as well.
        status.travel_done = mission.travel_stellar_id == -1 ||
                             (game.mission_dialog_open && mission.travel_stellar_id == Mission_CurrentStellar(game) &&
                              (!game.safe || game.player_landed));
    }
    if (sink) {
        sink(definition);
    }
    // A flagged mission with nothing left to do ends right here: travel done, no ships and no
    // return stellar. It must happen on the ground and not for an offer made in space. This step
    // comes after `sink`, so the acceptance is reported before the end.
    if (same && game.player_landed && !game.mission_offer_in_space &&
        (mission.flags_primary & kMissionAbortsWhenDone) != 0 && status.travel_done && mission.ship_count == 0 &&
        mission.return_stellar_id == -1) {
        Mission_AutoAbort(game, slot);
    }
    // A roll of 0 passes the chance test in the availability check, so an accepted definition
    // isn't held back by its old roll later. Definitions above index 999 keep theirs.
    if (definition <= kLastAvailabilityRoll && def_index < game.mission_availability_rolls.size()) {
        game.mission_availability_rolls[def_index] = 0;
    }
    return true;
}

// Ends a mission without touching pay, days or legal record; Mission_AutoAbort is the variant that
// settles those. With `run_script` false the mission ends silently, which Mission_FailQuick uses
// after its own script has run.
void Mission_Abort(GameState& game, std::int16_t slot, bool run_script, const MissionAcceptanceSink& sink) {
    if (!IsMissionSlot(slot)) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    // The OnAbort script may abort missions of its own definition, this one among them: the mark
    // makes that inner abort return at once instead of running the script again without end.
    if (game.mission_abort_running[index]) {
        return;
    }
    game.mission_abort_running[index] = true;
    const std::uint32_t filled = game.mission_population_count[index];
    // The ships are released before the script, while the slot number still belongs to this
    // mission. Doing it later could cut loose the ships of a mission the script has just accepted.
    ReleaseShips(game, slot);
    if (run_script) {
        RunSlotScript(game, slot, MissionEvent::Abort, kLabelOnAbort, sink);
    }
    // A mission that the script put into this slot keeps its cargo and stays active.
    if (SameMission(game, slot, filled)) {
        game.mission_slots[index].carrying_resources = false;
        game.mission_status[index].active = false;
    }
    game.mission_last_roll_stellar = -1;
    game.mission_abort_running[index] = false;
}

// Ends a mission whose work is done: it runs the abort script, passes the days, takes fuel, then
// applies pay and legal record as the flags ask. The ships are released last, and only if the slot
// still holds this mission.
void Mission_AutoAbort(GameState& game, std::int16_t slot) {
    if (!IsMissionSlot(slot)) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    // An abort of this slot is already under way (its script ends the mission once).
    if (game.mission_abort_running[index]) {
        return;
    }
    // What the end pays and costs is the mission's own, read before its script may fill the slot anew.
    const MissionSlot& mission = game.mission_slots[index];
    const std::uint32_t filled = game.mission_population_count[index];
    const std::int16_t days = mission.date_post_increment;
    const std::uint16_t flags = mission.flags_primary;
    const std::uint16_t flags_secondary = mission.flags_secondary;
    const std::int32_t reward = mission.reward;
    const std::int16_t government = mission.completion_government;
    const std::int16_t record_change = mission.completion_reward;

    game.mission_abort_running[index] = true;
    RunSlotScript(game, slot, MissionEvent::Abort, kLabelOnAbortAuto, {});
    game.mission_abort_running[index] = false;
    PassDays(game, days);
    if ((flags & kMissionTakesFuel) != 0) {
        // A tank with 60 ends at 0 instead of -40.
        game.player->fuel_points = std::max(game.player->fuel_points - kAutoAbortFuel, 0.0f);
    }
    if ((flags_secondary & kMissionAutoAbortPays) != 0) {
        Player_ApplyMissionPay(game, reward);
    }
    const bool costs_record = (flags & kMissionAbortCostsRecord) != 0;
    // The cost flag wins over the pay flag. A change of 10 then becomes -50 for the mission's
    // government alone; with only the pay flag the plain change applies and also reaches allies
    // and enemies. A factor of -5 can leave 16 bits, so 7000 ends at -32768, not -35000.
    if (game.safe && (costs_record || (flags_secondary & kMissionAutoAbortPays) != 0)) {
        const std::int16_t amount =
            costs_record ? SaturateRecord(static_cast<std::int32_t>(kAbortRecordFactor) * record_change) : record_change;
        Player_ApplyMissionLegalChange(game, government, amount, !costs_record);
    }
    if (SameMission(game, slot, filled)) {
        ReleaseAndFree(game, slot);
    }
    game.mission_last_roll_stellar = -1;
}

// Fails a mission without a debrief or a legal penalty. A mission that can be aborted is freed at
// once; any other stays active with `failed` set.
void Mission_FailQuick(GameState& game, std::int16_t slot) {
    if (!IsMissionSlot(slot)) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    const std::uint32_t filled = game.mission_population_count[index];
    RunSlotScript(game, slot, MissionEvent::Failure, kLabelOnFailureQuick, {});
    if (SameMission(game, slot, filled)) {
        game.mission_status[index].failed = true;
        if (game.mission_slots[index].can_abort) {
            // The failure script has already run, so the abort script is left out.
            Mission_Abort(game, slot, false, {});
        }
    }
    game.mission_last_roll_stellar = -1;
}

// Fails a mission fully: script, record loss, debrief, then release of the ships. The values for
// the penalty and the debrief are read before the script can refill the slot.
void Mission_Fail(GameState& game, std::int16_t slot, const MissionDialogSink& sink) {
    if (!IsMissionSlot(slot)) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    const MissionSlot& mission = game.mission_slots[index];
    const std::uint32_t filled = game.mission_population_count[index];
    const std::int16_t government = mission.completion_government;
    const std::int16_t record_change = mission.completion_reward;
    const std::int16_t text_id = mission.failure_text_id;
    const std::int16_t definition = mission.template_id;

    RunSlotScript(game, slot, MissionEvent::Failure, kLabelOnFailure, {});
    if (government != -1) {
        // Half the completion reward is lost, rounded towards zero: a reward of 5 costs 2. Only
        // systems of that very government are changed; its allies and enemies are not.
        const std::int32_t loss = record_change / 2;
        for (std::size_t system = 0; system < LegalSystemCount(game); ++system) {
            if (game.scenario.systems[system].government == government) {
                std::int16_t& record = game.legal_status[system];
                record = SaturateRecord(static_cast<std::int32_t>(record) - loss);
            }
        }
    }
    const bool same = SameMission(game, slot, filled);
    std::optional<MissionDialogText> text;
    if (text_id != -1) {
        // The text has to be built here, before the slot is made inactive just below, or its
        // tokens could no longer be expanded.
        text = DebriefText(game, slot, text_id, false);
    }
    if (same) {
        // The mission already counts as ended while the sink shows the text; its ships are
        // released after that.
        game.mission_status[index].active = false;
    }
    ShowDebrief(text, definition, text_id, false, sink);
    if (same) {
        ReleaseAndFree(game, slot);
    }
    game.mission_last_roll_stellar = -1;
}

// Completes a mission in a fixed order: debrief while the slot is active, then the script with the
// slot free, then days, legal record and pay.
void Mission_Succeed(GameState& game, std::int16_t slot, const MissionDialogSink& sink) {
    if (!IsMissionSlot(slot)) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    const MissionSlot& mission = game.mission_slots[index];
    // The slot is free while the OnSuccess script runs, so a mission it accepts may land in it: the
    // days, standing and pay are this mission's, read first.
    const std::int16_t days = mission.date_post_increment;
    const std::int16_t government = mission.completion_government;
    const std::int16_t record_change = mission.completion_reward;
    const std::int32_t reward = mission.reward;
    if (mission.completion_text_id != -1) {
        ShowDebrief(DebriefText(game, slot, mission.completion_text_id, true), mission.template_id,
                    mission.completion_text_id, true, sink);
    }
    game.mission_status[index].active = false;
    RunSlotScript(game, slot, MissionEvent::Success, kLabelOnSuccess, {});
    PassDays(game, days);
    // Success passes the change on to allied and hostile governments, which Mission_Fail does not
    // do with its loss.
    Player_ApplyMissionLegalChange(game, government, record_change, true);
    Player_ApplyMissionPay(game, reward);
    game.mission_last_roll_stellar = -1;
}

// Systems of `government` get the full amount. With `propagate`, systems of its enemies lose half
// and those of its allies gain half, while systems without a government stay as they are. A
// government outside 0 to 255 changes nothing.
void Player_ApplyMissionLegalChange(GameState& game, std::int16_t government, std::int16_t amount, bool propagate) {
    if (government < 0 || government > kLastGovernmentIndex) {
        return;
    }
    // Kept as a double so that the half survives until after the sum: with an amount of 5, a
    // record of 10 becomes 7 with enemies (7.5 cut) and 12 with allies (12.5 cut). The cut is
    // towards zero, so -12.5 becomes -12.
    const double half = static_cast<double>(amount) * 0.5;
    for (std::size_t system = 0; system < LegalSystemCount(game); ++system) {
        const std::int16_t owner = game.scenario.systems[system].government;
        std::int16_t& record = game.legal_status[system];
        if (owner == government) {
            record = SaturateRecord(static_cast<std::int32_t>(record) + amount);
        } else if (propagate && owner != -1) {
            // Hostility is asked first, so a government that is both hostile and allied is treated
            // as hostile.
            if (Government_AreHostile(game.scenario, owner, government)) {
                record = SaturateRecord(std::trunc(static_cast<double>(record) - half));
            } else if (Government_AreAllied(game.scenario, owner, government)) {
                record = SaturateRecord(std::trunc(static_cast<double>(record) + half));
            }
        }
    }
}

void Mission_ShowDenialText(GameState& /*game*/, const MissionDialogSink& sink, std::int16_t entry) {
    if (!sink) {
        Log_Todo("mission interaction denial STR# 0x7d2 0x{:x} has no UI sink", static_cast<std::uint16_t>(entry));
        return;
    }
    const std::optional<std::string> text = Str_GetListEntry(kGameMessageListId, static_cast<std::uint16_t>(entry));
    // An entry that is missing or empty opens no dialog.
    if (text && !text->empty()) {
        sink(MissionDialogText{*text, 0});
    }
}

// The capacity is tested before the free space so that the player learns the right reason. With a
// hold of 20 and 5 free, 30 tons are too much for the ship, while 10 tons only need room to be
// cleared. Zero or negative tonnage always fits.
bool Mission_CheckCargoRoom(GameState& game, std::int16_t tons, const MissionDialogSink& sink) {
    if (tons > 0) {
        if (Player_ShipCargoCapacity(game) < tons) {
            Mission_ShowDenialText(game, sink, kDenialCargoCapacity);
            return false;
        }
        if (Player_FreeCargoSpace(game) < tons) {
            Mission_ShowDenialText(game, sink, kDenialFreeSpace);
            return false;
        }
    }
    // Reached only when the cargo fits; a refusal leaves the flag as it was.
    game.player_stats_valid = false;
    return true;
}

bool Player_HasCargoOrActiveMission(const GameState& game) {
    if (Player_HasAnyCargo(game)) {
        return true;
    }
    return std::any_of(game.mission_status.begin(), game.mission_status.end(),
                       [](const MissionSlotStatus& status) { return status.active; });
}

// The entry for other code to run a slot's script. It ignores a slot number out of range but
// doesn't ask whether the slot is active, and it changes no mission status itself.
void Mission_RunSlotEventScript(GameState& game, std::int16_t slot, MissionEvent event, std::string_view label,
                                const MissionAcceptanceSink& sink) {
    if (IsMissionSlot(slot)) {
        RunSlotScript(game, slot, event, label, sink);
    }
}

}  // namespace game
