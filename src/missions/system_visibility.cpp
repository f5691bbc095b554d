// System visibility, twin groups and the cached activation flags of the scenario records.
#include "missions/system_visibility.hpp"

#include <bitset>
#include <cstddef>
#include <cstdint>

#include "core/log.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_expressions.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// A ship class the data marks as never used.
constexpr std::int16_t kRetiredTechLevel = -9999;
// A mission definition that is never offered.
constexpr std::int16_t kNeverOfferedStellar = -32000;

bool InSystemTable(const GameState& game, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < game.scenario.systems.size();
}

// Gives the stellars the system lists to it, unless an earlier system already claimed them.
void ClaimListedStellars(GameState& game, std::size_t index) {
    for (const std::int16_t id : game.scenario.systems[index].stellars) {
        Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        if (id >= kFirstScenarioId && stellar != nullptr && stellar->loaded && stellar->system_index == -1) {
            stellar->system_index = static_cast<std::int16_t>(index);
        }
    }
}

// Steps 1-4: the systems' visible flags and the stellars' links.
void UpdateSystems(GameState& game, const ControlExpressionState& answerers) {
    ScenarioTables& tables = game.scenario;
    for (Stellar& stellar : tables.stellars) {
        stellar.system_index = -1;
    }
    for (StarSystem& system : tables.systems) {
        system.visible = system.present && Mission_TestControlExpression(answerers, system.text_150);
    }
    // The first visible member of a twin chain claims its stellars; the members after it are
    // skipped even when visible too. A damaged chain cannot run longer than the table.
    std::bitset<kSystemSlots> marked;
    const std::size_t count = tables.systems.size();
    for (std::size_t i = 0; i < count; ++i) {
        const StarSystem& system = tables.systems[i];
        if (!system.present || !system.visible || (i < marked.size() && marked[i])) {
            continue;
        }
        int member = static_cast<int>(i);
        for (std::size_t step = 0; step < count && InSystemTable(game, member); ++step) {
            if (static_cast<std::size_t>(member) < marked.size()) {
                marked[static_cast<std::size_t>(member)] = true;
            }
            member = tables.systems[static_cast<std::size_t>(member)].next_twin;
        }
        ClaimListedStellars(game, i);
    }
    Stellar_RebuildSystemLinks(game);
}

// Step 5: the cached results of the records' activation expressions.
void UpdateRecordFlags(GameState& game, const ControlExpressionState& answerers) {
    ScenarioTables& tables = game.scenario;
    for (ShipClass& ship_class : tables.ship_classes) {
        ship_class.runtime_flag = ship_class.tech_level != kRetiredTechLevel &&
                                  Mission_TestControlExpression(answerers, ship_class.availability);
    }
    // The guard is the alive flag the pilot file keeps, never the cached flag itself: a cached
    // false would otherwise stay false for ever.
    for (Personality& personality : tables.personalities) {
        personality.active =
            personality.value_fixed_1 != 0 && Mission_TestControlExpression(answerers, personality.text_52);
    }
    for (FleetDef& fleet : tables.fleet_defs) {
        fleet.runtime_flag = fleet.lead_class >= 0 && Mission_TestControlExpression(answerers, fleet.text_30);
    }
    for (MissionDef& mission : tables.missions) {
        mission.runtime_byte = mission.offer_stellar != kNeverOfferedStellar &&
                               Mission_TestControlExpression(answerers, mission.availability_test);
    }
    for (Nebula& nebula : tables.nebulae) {
        nebula.active =
            nebula.width >= 1 && nebula.height >= 1 && Mission_TestControlExpression(answerers, nebula.active_test);
    }
}

// Step 6: the player never stays in an invisible system.
void KeepPlayerInVisibleSystem(GameState& game) {
    const std::int16_t current = game.player->current_system_id;
    if (!InSystemTable(game, current) || game.scenario.systems[static_cast<std::size_t>(current)].visible) {
        return;
    }
    std::int16_t taken = System_ResolveVisibleTwin(game, current);
    if (taken < 0) {
        Log_Warn("current system {} invisible with no visible twin; forcing slot visible", current);
        taken = System_GetTwinGroupHead(game, current);
        if (!InSystemTable(game, taken)) {
            taken = current;
        }
        game.scenario.systems[static_cast<std::size_t>(taken)].visible = true;
        // The forced system's stellars were linked while it was still invisible: link them again so
        // that the player does not sit in a system without its stellars.
        Stellar_RebuildSystemLinks(game);
    }
    for (Ship& ship : game.ships) {
        if (&ship == game.player || ship.in_use) {
            ship.current_system_id = taken;
        }
    }
    for (Shot& shot : game.shots) {
        shot.system_id = taken;
    }
    for (Debris& debris : game.debris) {
        if (debris.life >= 0.0f) {
            debris.system = taken;
        }
    }
}

}  // namespace

void System_UpdateVisibility(GameState& game) {
    // One set of answerers for the whole pass; they hold only a reference to the game.
    const ControlExpressionState answerers = MissionControlExpressionState(game);
    UpdateSystems(game, answerers);
    UpdateRecordFlags(game, answerers);
    KeepPlayerInVisibleSystem(game);
}

}  // namespace game
