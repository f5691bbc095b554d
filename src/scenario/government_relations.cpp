// Alliance, hostility and class tests between governments.
#include "scenario/government_relations.hpp"

#include <array>
#include <cstddef>

#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Answers whether two governments are allied, hostile or share a class, and reads one government's
// rank privileges, crime penalties and 0x0800 flag. Indexes are resolved through GovernmentAt,
// which yields null for an independent or unknown side, and the tests turn that null into a
// neutral answer. Alliance and hostility compare the classes of one record with the ally or enemy
// list of the other, in both directions. Hostility falls back on the alliance test, so a change to
// alliances also changes who is hostile. The tables are only read, so the calls need no particular
// order.
constexpr std::uint16_t kLastGovernmentIndex = 255;
constexpr std::int16_t kNoClass = -1;

// The record at the index when it is 0..255 and inside the table, whatever its flags.
const Government* GovernmentAt(const ScenarioTables& tables, std::int16_t index) {
    // The unsigned view lets one comparison reject negative indexes too: -1 becomes 65535, which
    // is above 255.
    const auto unsigned_index = static_cast<std::uint16_t>(index);
    if (unsigned_index > kLastGovernmentIndex || unsigned_index >= tables.governments.size()) {
        return nullptr;
    }
    return &tables.governments[unsigned_index];
}

bool HasFlag(const Government* government, std::uint16_t flag) {
    return government != nullptr && (government->flags_primary & flag) != 0;
}

// Some class of `a` (not -1) is among `list`.
bool AnyClassAmong(const Government& a, const std::array<std::int16_t, 4>& list) {
    for (const std::int16_t class_id : a.class_ids) {
        // Unused slots hold -1 in both arrays, so without this skip two governments with a free
        // slot each would match.
        if (class_id == kNoClass) {
            continue;
        }
        for (const std::int16_t listed : list) {
            if (listed == class_id) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

const Government* Scenario_FindGovernmentForRelations(const ScenarioTables& tables, std::int16_t index) {
    const Government* government = GovernmentAt(tables, index);
    return HasFlag(government, kGovernmentFlagIgnoresCrimes) ? nullptr : government;
}

bool Government_AreAllied(const ScenarioTables& tables, std::int16_t a, std::int16_t b) {
    // Compared before the lookup, so two independents (-1 and -1) and a government with flag
    // 0x0800 still count as allied with themselves.
    if (a == b) {
        return true;
    }
    const Government* first = Scenario_FindGovernmentForRelations(tables, a);
    const Government* second = Scenario_FindGovernmentForRelations(tables, b);
    if (first == nullptr || second == nullptr) {
        return false;
    }
    // A listing on one side is enough: if the first has class 5 and the second lists 5 as an ally,
    // both argument orders give true.
    return AnyClassAmong(*first, second->ally_ids) || AnyClassAmong(*second, first->ally_ids);
}

bool Government_AreHostile(const ScenarioTables& tables, std::int16_t a, std::int16_t b) {
    if (a == b) {
        return false;
    }
    // Looked up without the 0x0800 filter, because the flags of such a government are still tested
    // below.
    const Government* first = GovernmentAt(tables, a);
    const Government* second = GovernmentAt(tables, b);
    // Between two valid governments the enemy lists decide before any alliance; an independent side
    // skips them, so that flag 0x0001 still makes a government hostile to independents below.
    if (first != nullptr && second != nullptr) {
        if (HasFlag(first, kGovernmentFlagIgnoresCrimes) || HasFlag(second, kGovernmentFlagIgnoresCrimes)) {
            return false;
        }
        // Tested before the alliance, so a class found in both the enemy and the ally list makes
        // the pair hostile. One side's listing is enough here too.
        if (AnyClassAmong(*first, second->enemy_ids) || AnyClassAmong(*second, first->enemy_ids)) {
            return true;
        }
    }
    if (Government_AreAllied(tables, a, b)) {
        return false;
    }
    // HasFlag is false for a null record, so an independent side adds no hostility of its own; the
    // other side's flag 0x0001 alone decides.
    return HasFlag(first, kGovernmentFlagXenophobic) || HasFlag(second, kGovernmentFlagXenophobic);
}

bool Government_SharesClass(const ScenarioTables& tables, std::int16_t a, std::int16_t b) {
    if (a == b) {
        return true;
    }
    const Government* first = GovernmentAt(tables, a);
    const Government* second = GovernmentAt(tables, b);
    if (first == nullptr || second == nullptr) {
        return false;
    }
    // Position by position: the same class at different positions does not count.
    for (std::size_t k = 0; k < first->class_ids.size(); ++k) {
        // Classes {3, 7, -1, -1} and {7, 3, -1, -1} share nothing, while {3, 7, -1, -1} and {9, 7,
        // -1, -1} match at the second position. Testing one side for -1 is enough, since the ids
        // must also be equal.
        if (first->class_ids[k] != kNoClass && first->class_ids[k] == second->class_ids[k]) {
            return true;
        }
    }
    return false;
}

bool Government_RankPrivilege(const ScenarioTables& tables, std::int16_t index, int selector) {
    const Government* government = GovernmentAt(tables, index);
    if (government == nullptr) {
        return false;
    }
    switch (selector) {
        case 0:
            return government->rank_no_auto_attack;
        case 1:
            return government->rank_always_land;
        default:
            return false;
    }
}

bool Government_IgnoresPlayerCrimes(const ScenarioTables& tables, std::int16_t index) {
    return HasFlag(GovernmentAt(tables, index), kGovernmentFlagIgnoresCrimes);
}

std::int16_t Government_CrimePenalty(const ScenarioTables& tables, std::int16_t index, CrimeType crime) {
    const Government* government = GovernmentAt(tables, index);
    const auto type = static_cast<std::int16_t>(crime);
    // The null test has to come first, because the size is read through the record.
    if (government == nullptr || type < 0 || static_cast<std::size_t>(type) >= government->crime_penalties.size()) {
        return 0;
    }
    return government->crime_penalties[static_cast<std::size_t>(type)];
}

}  // namespace game
