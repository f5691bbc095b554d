// Mission acceptance, abort and quick failure.
#include "missions/mission_events.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/ai_goals.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

bool IsMissionSlot(int slot) {
    return slot >= 0 && slot < static_cast<int>(kMissionSlotCount);
}

void Mission_ReleaseShips(GameState& game, std::int16_t slot) {
    for (Ship& ship : game.ships) {
        if (!ship.in_use || ship.mission_fleet_slot != slot) {
            continue;
        }
        ship.mission_fleet_slot = -1;
        if (ship.squad_leader_ship_slot != -1) {
            if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id)) {
                ship.ai_behavior_code = ship_class->default_ai_behavior;
            }
            ship.squad_leader_ship_slot = -1;
            Ship_SetRoamGoal(game, ship);
        }
        if (game.mission_landing_pass) {
            ship.in_use = false;
        }
    }
}

void RunSlotScript(GameState& game, std::int16_t slot, MissionEvent event, std::string_view label,
                   const MissionAcceptanceSink& sink) {
    const MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(slot)];
    ControlScript_RunForMission(game, ScriptText_View(mission.event_scripts[static_cast<std::size_t>(event)]), slot,
                                ScriptTraceLabel{label, slot}, sink);
}

}  // namespace

std::string_view ScriptText_View(const std::array<char, kMissionScriptSize>& field) {
    const std::string_view whole(field.data(), field.size());
    return whole.substr(0, whole.find('\0'));
}

bool Mission_Accept(GameState& game, std::int16_t definition, const MissionAcceptanceSink& sink) {
    const MissionDef* record = Table_AtIndex(game.scenario.missions, definition);
    if (record == nullptr || !record->loaded) {
        return false;
    }
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        MissionSlotStatus& status = game.mission_status[slot];
        if (status.active) {
            continue;
        }
        status.active = true;
        status.travel_done = false;
        status.objective_complete = false;
        status.failed = false;
        game.mission_slots[slot].template_id = definition;
        if (sink) {
            sink(definition);
        }
        return true;
    }
    return false;
}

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
    Mission_ReleaseShips(game, slot);
    if (run_script) {
        RunSlotScript(game, slot, MissionEvent::Abort, "OnAbort", sink);
    }
    game.mission_slots[index].carrying_resources = false;
    game.mission_status[index].active = false;
    game.mission_last_roll_stellar = -1;
    game.mission_abort_running[index] = false;
}

void Mission_AutoAbort(GameState& game, std::int16_t slot) {
    Mission_Abort(game, slot, false, {});
}

void Mission_FailQuick(GameState& game, std::int16_t slot) {
    if (!IsMissionSlot(slot)) {
        return;
    }
    RunSlotScript(game, slot, MissionEvent::Failure, "OnFailure (quick)", {});
    game.mission_status[static_cast<std::size_t>(slot)].failed = true;
    if (game.mission_slots[static_cast<std::size_t>(slot)].can_abort) {
        Mission_Abort(game, slot, false, {});
    }
    game.mission_last_roll_stellar = -1;
}

bool Player_HasCargoOrActiveMission(const GameState& game) {
    if (Player_HasAnyCargo(game)) {
        return true;
    }
    return std::any_of(game.mission_status.begin(), game.mission_status.end(),
                       [](const MissionSlotStatus& status) { return status.active; });
}

}  // namespace game
