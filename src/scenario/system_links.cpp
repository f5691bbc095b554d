// The galaxy passes of the loader: which stellars some system lists, twin groups of systems that
// share a map position, and the clean-up of hyperspace links (pruned, canonical, symmetric).
#include <cstdint>
#include <vector>

#include "core/log.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

constexpr std::int16_t kNoLink = -1;

// The slot that stands for slot i's twin group, or -1 when i is no slot.
int LeaderOf(const std::vector<StarSystem>& systems, int i) {
    if (i < 0 || i >= static_cast<int>(systems.size())) {
        return -1;
    }
    const int leader = systems[static_cast<std::size_t>(i)].twin_leader;
    return leader != -1 ? leader : i;
}

bool IsLink(std::int16_t entry) {
    return entry >= kFirstScenarioId;
}

int SlotOfLink(std::int16_t entry) {
    return entry - kFirstScenarioId;
}

std::int16_t LinkToSlot(int slot) {
    return static_cast<std::int16_t>(slot + kFirstScenarioId);
}

// Present systems at one map position form a group led by the lowest slot and chained upwards
// through next_twin.
void BuildTwinGroups(std::vector<StarSystem>& systems) {
    for (StarSystem& system : systems) {
        system.twin_leader = -1;
        system.next_twin = -1;
    }
    const int count = static_cast<int>(systems.size());
    for (int l = 0; l < count; ++l) {
        StarSystem& leader = systems[static_cast<std::size_t>(l)];
        if (!leader.present || leader.twin_leader != -1) {
            continue;
        }
        leader.twin_leader = static_cast<std::int16_t>(l);
        int previous = l;
        // Every present slot below l already belongs to a group, so only later slots can join.
        for (int y = l + 1; y < count; ++y) {
            StarSystem& member = systems[static_cast<std::size_t>(y)];
            if (!member.present || member.x != leader.x || member.y != leader.y) {
                continue;
            }
            systems[static_cast<std::size_t>(previous)].next_twin = static_cast<std::int16_t>(y);
            member.twin_leader = static_cast<std::int16_t>(l);
            previous = y;
        }
    }
}

// Entries below the first id are empty slots of the list and become -1 silently; a link to a
// system that is absent is reported, since the data names something that is not there.
void PruneLinks(std::vector<StarSystem>& systems) {
    const int count = static_cast<int>(systems.size());
    for (int s = 0; s < count; ++s) {
        StarSystem& system = systems[static_cast<std::size_t>(s)];
        if (!system.present) {
            continue;
        }
        for (std::int16_t& entry : system.links) {
            if (!IsLink(entry)) {
                entry = kNoLink;
                continue;
            }
            const int target = SlotOfLink(entry);
            if (target >= count || !systems[static_cast<std::size_t>(target)].present) {
                Log_Info("system 0x{:x}: pruning link 0x{:x} (no syst)", s + kFirstScenarioId, entry);
                entry = kNoLink;
            }
        }
    }
}

// Each link names its target's group leader; a link into the system's own group, or a second
// link into a group already linked, is dropped.
void MakeLinksCanonical(std::vector<StarSystem>& systems) {
    const int count = static_cast<int>(systems.size());
    for (int s = 0; s < count; ++s) {
        if (!systems[static_cast<std::size_t>(s)].present) {
            continue;
        }
        const int own_group = LeaderOf(systems, s);
        auto& links = systems[static_cast<std::size_t>(s)].links;
        for (std::size_t k = 0; k < links.size(); ++k) {
            if (!IsLink(links[k])) {
                continue;
            }
            const int target_group = LeaderOf(systems, SlotOfLink(links[k]));
            bool drop = target_group == own_group;
            for (std::size_t j = 0; j < k && !drop; ++j) {
                drop = IsLink(links[j]) && LeaderOf(systems, SlotOfLink(links[j])) == target_group;
            }
            links[k] = drop ? kNoLink : LinkToSlot(target_group);
        }
    }
}

// Hyperspace links work both ways: a linked group that has no link back gains one in its first
// free entry, when it has a free entry.
void MakeLinksSymmetric(std::vector<StarSystem>& systems) {
    const int count = static_cast<int>(systems.size());
    for (int s = 0; s < count; ++s) {
        if (!systems[static_cast<std::size_t>(s)].present) {
            continue;
        }
        const int own_group = LeaderOf(systems, s);
        for (const std::int16_t entry : systems[static_cast<std::size_t>(s)].links) {
            if (!IsLink(entry)) {
                continue;
            }
            const int target = LeaderOf(systems, SlotOfLink(entry));
            if (target < 0 || target >= count || target == s) {
                continue;
            }
            auto& target_links = systems[static_cast<std::size_t>(target)].links;
            bool links_back = false;
            for (const std::int16_t back : target_links) {
                if (IsLink(back) && LeaderOf(systems, SlotOfLink(back)) == own_group) {
                    links_back = true;
                    break;
                }
            }
            if (links_back) {
                continue;
            }
            for (std::int16_t& free_entry : target_links) {
                if (!IsLink(free_entry)) {
                    free_entry = LinkToSlot(own_group);
                    break;
                }
            }
        }
    }
}

}  // namespace

void Scenario_KeepListedStellars(ScenarioTables& tables) {
    std::vector<bool> listed(tables.stellars.size(), false);
    for (const StarSystem& system : tables.systems) {
        for (const std::int16_t id : system.stellars) {
            if (id >= kFirstScenarioId && static_cast<std::size_t>(id - kFirstScenarioId) < listed.size()) {
                listed[static_cast<std::size_t>(id - kFirstScenarioId)] = true;
            }
        }
    }
    for (std::size_t slot = 0; slot < tables.stellars.size(); ++slot) {
        tables.stellars[slot].loaded = tables.stellars[slot].loaded && listed[slot];
    }
}

void Scenario_LinkSystems(ScenarioTables& tables) {
    BuildTwinGroups(tables.systems);
    PruneLinks(tables.systems);
    MakeLinksCanonical(tables.systems);
    MakeLinksSymmetric(tables.systems);
}

}  // namespace game
