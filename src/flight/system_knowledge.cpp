// Twin groups, explored levels and map knowledge.
#include "flight/system_knowledge.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::size_t kInhabitedEntries = 4;  // only the first four stellar entries count

bool InSystemTable(const GameState& game, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < game.scenario.systems.size();
}

StarSystem& SystemAt(GameState& game, int index) {
    return game.scenario.systems[static_cast<std::size_t>(index)];
}

void ExploreRecursive(GameState& game, int index, int depth, int max_depth, std::int16_t level,
                      std::vector<bool>& visited) {
    if (depth > max_depth || !InSystemTable(game, index) || visited[static_cast<std::size_t>(index)]) {
        return;
    }
    visited[static_cast<std::size_t>(index)] = true;
    const auto system_index = static_cast<std::int16_t>(index);
    // The nebula events see the level from before this exploration.
    TeskSystem_TriggerNebulaRegionEvents(game, system_index);
    System_RaiseExploredLevel(game, system_index, level);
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
        const std::int16_t next = System_ResolveVisibleTwin(game, static_cast<std::int16_t>(link - kFirstScenarioId));
        if (next >= 0) {
            ExploreRecursive(game, next, depth + 1, max_depth, level, visited);
        }
    }
}

}  // namespace

std::int16_t System_GetTwinGroupHead(GameState& game, std::int16_t index) {
    if (!InSystemTable(game, index)) {
        return -1;
    }
    const std::int16_t head = SystemAt(game, index).twin_leader;
    return head == -1 ? index : head;
}

std::int16_t System_ResolveVisibleTwin(GameState& game, std::int16_t index) {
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
    std::vector<bool> visited(game.scenario.systems.size(), false);
    ExploreRecursive(game, index, 0, max_jumps, level, visited);
    System_RefreshMapKnowledge(game);
}

void System_RefreshMapKnowledge(GameState& game) {
    std::vector<StarSystem>& systems = game.scenario.systems;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        StarSystem& system = systems[i];
        const int head = system.twin_leader;
        if (system.present && head != -1 && head != static_cast<int>(i) && InSystemTable(game, head)) {
            system.explored_level = std::max(system.explored_level, SystemAt(game, head).explored_level);
        }
    }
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

void TeskSystem_TriggerNebulaRegionEvents(GameState& /*game*/, std::int16_t /*index*/) {}

}  // namespace game
