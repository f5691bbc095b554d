// A plain-text account of the galaxy records a few ids name: twins, live links and loaded flags,
// one line each. Shared by the in-process load tests and the helper program that loads in a child.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenario/scenario_tables.hpp"

namespace testkit {

struct GalaxyIds {
    std::vector<std::int16_t> systems;
    std::vector<std::int16_t> stellars;
    std::vector<std::int16_t> dudes;
    std::vector<std::int16_t> missions;
};

inline std::vector<std::string> DescribeGalaxy(const game::ScenarioTables& tables, const GalaxyIds& ids) {
    std::vector<std::string> lines;
    for (const std::int16_t id : ids.systems) {
        const game::StarSystem* system = game::Scenario_FindSystem(tables, id);
        if (system == nullptr) {
            lines.push_back("system " + std::to_string(id) + ": none");
            continue;
        }
        std::string line = "system " + std::to_string(id) + " " + system->name + ": leader " +
                           std::to_string(system->twin_leader) + " next " + std::to_string(system->next_twin) +
                           " links";
        for (const std::int16_t link : system->links) {
            if (link >= game::kFirstScenarioId)
                line += " " + std::to_string(link);
        }
        lines.push_back(line);
    }
    for (const std::int16_t id : ids.stellars) {
        const game::Stellar* stellar = game::Scenario_FindStellar(tables, id);
        lines.push_back("stellar " + std::to_string(id) + " " + (stellar ? stellar->name : "?") + ": " +
                        (stellar && stellar->loaded ? "loaded" : "undefined"));
    }
    for (const std::int16_t id : ids.dudes) {
        const game::DudeDef* dude = game::Scenario_FindDudeDef(tables, id);
        lines.push_back("dude " + std::to_string(id) + ": " + (dude && dude->loaded ? "loaded" : "empty"));
    }
    for (const std::int16_t id : ids.missions) {
        const game::MissionDef* mission = game::Scenario_FindMission(tables, id);
        if (mission == nullptr || !mission->loaded) {
            lines.push_back("mission " + std::to_string(id) + ": none");
            continue;
        }
        lines.push_back("mission " + std::to_string(id) + " " + mission->name + ": travel " +
                        std::to_string(mission->travel_locator) + " return " + std::to_string(mission->return_locator));
    }
    return lines;
}

// The ids of the galaxy that the load tests write.
inline GalaxyIds TestGalaxyIds() {
    return {{128, 129, 130, 131, 132, 1152}, {200, 201, 202}, {128, 129}, {128, 129}};
}

}  // namespace testkit
