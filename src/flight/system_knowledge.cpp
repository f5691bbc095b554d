// Twin groups, explored levels, map knowledge, nebula regions and sensor interference.
#include "flight/system_knowledge.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/log.hpp"
#include "core/mission_trace.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_expressions.hpp"
#include "scenario/control_expression.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Keeps the player's explored levels and derives the starmap's known flags from them. A visit or
// an exploration walks the hyperlinks depth first; at each system it runs the nebula events, then
// raises the level of the system and of its twin head. After the walk, one refresh shares the
// heads' levels with their members and rebuilds the flags from nothing. Nebula scripts may start
// another exploration from inside the walk, so the order of marking and running matters. Sensor
// interference is a separate sum over murk and held outfits.
constexpr std::size_t kInhabitedEntries = 4;  // only the first four stellar entries count
// A system must lie this far inside a nebula's rectangle, on every side, to reach it.
constexpr int kNebulaMargin = 8;
constexpr std::int64_t kMaxSensorInterference = 100;

bool InSystemTable(const GameState& game, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < game.scenario.systems.size();
}

StarSystem& SystemAt(GameState& game, int index) {
    return game.scenario.systems[static_cast<std::size_t>(index)];
}

const StarSystem& SystemAt(const GameState& game, int index) {
    return game.scenario.systems[static_cast<std::size_t>(index)];
}

// Depth counts the links followed from the start, which is depth 0, and visited is shared by all
// branches of one walk. An index outside the table ends the branch without effect.
void ExploreRecursive(GameState& game, int index, int depth, int max_depth, std::int16_t level,
                      std::vector<bool>& visited) {
    if (depth > max_depth || !InSystemTable(game, index) || visited[static_cast<std::size_t>(index)]) {
        return;
    }
    // Marked before the links are followed, so that two systems that link to each other do not
    // recurse for ever.
    visited[static_cast<std::size_t>(index)] = true;
    const auto system_index = static_cast<std::int16_t>(index);
    // The nebula events see the level from before this exploration.
    TeskSystem_TriggerNebulaRegionEvents(game, system_index);
    System_RaiseExploredLevel(game, system_index, level);
    // A system without twins is its own head and needs no second raise. The head only gets the
    // level here; its own links and nebula events are not walked.
    const std::int16_t head = System_GetTwinGroupHead(game, system_index);
    if (head != system_index && InSystemTable(game, head)) {
        System_RaiseExploredLevel(game, head, level);
    }
    // A copy: the scripts that the walk runs may change the links.
    const std::array<std::int16_t, 16> links = SystemAt(game, index).links;
    for (const std::int16_t link : links) {
        if (link < kFirstScenarioId) {
            continue;
        }
        // A link holds a resource id: 130 stands for index 2. It leads to whichever twin is
        // visible now, and a group with no visible member is not entered.
        const std::int16_t next = System_ResolveVisibleTwin(game, static_cast<std::int16_t>(link - kFirstScenarioId));
        if (next >= 0) {
            ExploreRecursive(game, next, depth + 1, max_depth, level, visited);
        }
    }
}

}  // namespace

std::int16_t System_GetTwinGroupHead(const GameState& game, std::int16_t index) {
    if (!InSystemTable(game, index)) {
        return -1;
    }
    const std::int16_t head = SystemAt(game, index).twin_leader;
    return head == -1 ? index : head;
}

std::int16_t System_ResolveVisibleTwin(const GameState& game, std::int16_t index) {
    if (!InSystemTable(game, index)) {
        return -1;
    }
    const StarSystem& system = SystemAt(game, index);
    if (system.twin_leader == -1) {
        return system.visible ? index : -1;
    }
    // The chain comes from the data's positions, but a damaged one could loop: it never has more
    // members than the table has systems.
    const std::size_t limit = game.scenario.systems.size();
    // Starts at the head, not at the index asked for, so the first visible member in chain order
    // wins. With 5 as the head, 9 as its next twin and only 9 visible, the second step returns 9.
    int member = system.twin_leader;
    for (std::size_t step = 0; step < limit && InSystemTable(game, member); ++step) {
        const StarSystem& candidate = SystemAt(game, member);
        if (candidate.visible) {
            return static_cast<std::int16_t>(member);
        }
        member = candidate.next_twin;
    }
    return -1;
}

bool System_IsInhabited(GameState& game, std::int16_t index) {
    if (!InSystemTable(game, index)) {
        return false;
    }
    const StarSystem& system = SystemAt(game, index);
    for (std::size_t k = 0; k < kInhabitedEntries; ++k) {
        const Stellar* stellar = Scenario_FindStellar(game.scenario, system.stellars[k]);
        if (stellar == nullptr || !stellar->loaded) {
            continue;
        }
        // Both tests must hold for the same stellar, so a gate does not make a system inhabited
        // even when its uninhabited flag is clear.
        if ((stellar->flags & kStellarFlagUninhabited) == 0 &&
            (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) == 0) {
            return true;
        }
    }
    return false;
}

void System_RaiseExploredLevel(GameState& game, std::int16_t index, std::int16_t level) {
    if (!InSystemTable(game, index)) {
        return;
    }
    StarSystem& system = SystemAt(game, index);
    system.explored_level = std::max(system.explored_level, level);
}

void System_ExploreWithinJumps(GameState& game, std::int16_t index, int max_jumps, std::int16_t level) {
    if (game.scenario.systems.empty()) {
        return;
    }
    // Each call has its own marks, so an exploration started by a script does not disturb the walk
    // it interrupts.
    std::vector<bool> visited(game.scenario.systems.size(), false);
    ExploreRecursive(game, index, 0, max_jumps, level, visited);
    System_RefreshMapKnowledge(game);
}

void System_RefreshMapKnowledge(GameState& game) {
    std::vector<StarSystem>& systems = game.scenario.systems;
    // Levels are shared first, because the marking below looks at each member's own level: a
    // visible twin still at 0 would be passed over although its head is at 2. The copy goes from
    // head to member only.
    for (std::size_t i = 0; i < systems.size(); ++i) {
        StarSystem& system = systems[i];
        const int head = system.twin_leader;
        if (system.present && head != -1 && head != static_cast<int>(i) && InSystemTable(game, head)) {
            system.explored_level = std::max(system.explored_level, SystemAt(game, head).explored_level);
        }
    }
    // Cleared in a loop of its own: marking a system also sets flags of linked systems anywhere in
    // the table, which a combined loop could wipe again.
    for (StarSystem& system : systems) {
        system.known_on_map = false;
    }
    for (StarSystem& system : systems) {
        if (system.explored_level <= 0 || !system.visible || !system.present) {
            continue;
        }
        system.known_on_map = true;
        for (const std::int16_t link : system.links) {
            if (link < kFirstScenarioId) {
                continue;
            }
            const std::int16_t twin =
                System_ResolveVisibleTwin(game, static_cast<std::int16_t>(link - kFirstScenarioId));
            if (twin >= 0) {
                SystemAt(game, twin).known_on_map = true;
            }
        }
    }
}

bool System_IsVisible(const GameState& game, std::int16_t index) {
    return InSystemTable(game, index) && game.scenario.systems[static_cast<std::size_t>(index)].visible;
}

void System_MarkVisited(GameState& game, std::int16_t index, std::int16_t level) {
    if (InSystemTable(game, index)) {
        System_RaiseExploredLevel(game, index, level);
        const std::int16_t head = SystemAt(game, index).twin_leader;
        if (InSystemTable(game, head)) {
            System_RaiseExploredLevel(game, head, level);
        }
    }
    // The walk of depth 0 runs the system's own nebula events and raises it and its head again; it
    // ends with the refresh of the map knowledge.
    System_ExploreWithinJumps(game, index, 0, level);
}

void TeskSystem_TriggerNebulaRegionEvents(GameState& game, std::int16_t index) {
    if (game.scenario.nebulae.empty() || !InSystemTable(game, index)) {
        return;
    }
    const ControlExpressionState answers = MissionControlExpressionState(game);
    // By index: a script may explore again and come back here while this walk is under way.
    for (std::size_t n = 0; n < game.scenario.nebulae.size(); ++n) {
        Nebula& nebula = game.scenario.nebulae[n];
        // An empty rectangle is passed over before its expression is evaluated, so its active flag
        // keeps its old value.
        if (nebula.width == 0 || nebula.height == 0) {
            continue;
        }
        // Refreshed before the explored test, so that a nebula already reached still turns on and
        // off with its expression.
        nebula.active = ControlExpression_Evaluate(nebula.active_test, answers);
        if (!nebula.active || nebula.explored) {
            continue;
        }
        const StarSystem& system = SystemAt(game, index);
        // The bounds are inclusive: x 100 with width 50 reaches systems from 108 to 142. Below 16
        // in width or height the bounds cross and no system qualifies.
        const int left = nebula.x + kNebulaMargin;
        const int top = nebula.y + kNebulaMargin;
        const int right = nebula.x + nebula.width - kNebulaMargin;
        const int bottom = nebula.y + nebula.height - kNebulaMargin;
        if (system.x < left || system.x > right || system.y < top || system.y > bottom) {
            continue;
        }
        // Marked before the script runs, so that a script which explores again finds it done.
        nebula.explored = true;
        Log_Info("nebula region reached at system {} (resource {}); running OnExplore expression", index,
                 index + kFirstScenarioId);
        ControlScript_Run(game, nebula.on_explore, ScriptTraceLabel{"nebula OnExplore", -1}, MissionAcceptanceSink{});
    }
}

int Player_SensorInterference(const GameState& game) {
    std::int64_t total = 0;
    const int current = game.player->current_system_id;
    if (InSystemTable(game, current)) {
        total = std::max<std::int16_t>(System_Murk(game.scenario.systems[static_cast<std::size_t>(current)]), 0);
    }
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int count) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
            if (pair.kind == EffectCode(OutfitEffectKind::MurkModifier)) {
                total += std::int64_t{count} * pair.value;
            }
        }
    });
    // Clamped once, after the sum, so the order of the outfits does not matter: murk 40 with three
    // outfits of -15 gives -5, hence 0.
    return static_cast<int>(std::clamp<std::int64_t>(total, 0, kMaxSensorInterference));
}

}  // namespace game
