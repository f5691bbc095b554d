// Mission target resolution: the codes of the definitions, their random choices and the stellar and
// system identities behind them.
#include "missions/mission_targets.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/string_lookup.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/bounded_draws.hpp"
#include "scenario/calendar.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Turns the location codes of mission definitions into stellar and system indexes, and answers
// whether two places match. A random code is tested by one candidate predicate, which
// DrawCandidate uses both to find out whether anything qualifies and to accept a draw.
// Mission_ResolveDefinitionTargets settles the travel stellar before the return stellar, which
// excludes it and falls back to it. Records are named by ids from 128 in the data and by indexes
// from 0 in the code, with -1 for no place. Draws come from the shared game generator, so adding
// or reordering them changes later random results.
constexpr int kIndexSlots = 2048;  // stellar and system indexes the codes can name (ids 128..2175)
constexpr std::int16_t kLastRecordId = kFirstScenarioId + kIndexSlots - 1;
constexpr int kCandidateDrawShift = 21;  // the top 11 bits of a draw: 0..2047
constexpr int kLinkDrawShift = 28;       // the top 4 bits of a draw: a link number 0..15

// Masks both flags at once, so that one comparison can tell apart the combinations needed for
// codes -2 and -3.
constexpr std::int32_t kStationAndUninhabited = kStellarFlagStation | kStellarFlagUninhabited;
constexpr std::uint16_t kGovernmentFlagHostileToAll = kGovernmentFlagXenophobic;
constexpr std::int16_t kNavModeJump = 3;
constexpr std::int16_t kMaxMissionDefinition = 999;
constexpr std::int16_t kRandomCommodity = 1000;
constexpr int kCommodityCount = 6;

// The code families from 9999 up, by their base.
enum class GovernmentCode {
    kNone,
    kWithoutGovernment,
    kOf,
    kAlliedWith,
    kNotOf,
    kHostileTo,
    kSharingClass,
    kSharingNoClass
};

// The default, kNone with g -1, stands for a code outside the families, which both matchers below
// reject.
struct GovernmentFamily {
    GovernmentCode kind = GovernmentCode::kNone;
    std::int16_t g = -1;
};

// Splits a code into its kind and the government index above the base: 10005 gives kOf with 5, and
// 25003 gives kHostileTo with 3.
GovernmentFamily FamilyOf(std::int16_t code) {
    if (code == 9999) {
        return {GovernmentCode::kWithoutGovernment, -1};
    }
    struct Range {
        std::int16_t base;
        std::int16_t end;
        GovernmentCode kind;
    };
    static constexpr Range kRanges[] = {
        {10000, 15000, GovernmentCode::kOf},           {15000, 20000, GovernmentCode::kAlliedWith},
        {20000, 25000, GovernmentCode::kNotOf},        {25000, 30000, GovernmentCode::kHostileTo},
        {30000, 31000, GovernmentCode::kSharingClass}, {31000, 32000, GovernmentCode::kSharingNoClass},
    };
    for (const Range& range : kRanges) {
        // The end is exclusive, so 15000 belongs to kAlliedWith with government 0, not to kOf.
        if (code >= range.base && code < range.end) {
            return {range.kind, static_cast<std::int16_t>(code - range.base)};
        }
    }
    return {};
}

bool HasGovernment(std::int16_t government) {
    return government >= 0;
}

const Stellar* StellarAt(const GameState& game, int index) {
    if (index < 0 || index >= kIndexSlots) {
        return nullptr;
    }
    return Table_AtIndex(game.scenario.stellars, index);
}

const StarSystem* SystemAt(const GameState& game, int index) {
    if (index < 0 || index >= kIndexSlots) {
        return nullptr;
    }
    return Table_AtIndex(game.scenario.systems, index);
}

bool IsRecordId(int id) {
    return id >= kFirstScenarioId && id <= kLastRecordId;
}

// The range is tested before the cast, so an out-of-range int cannot wrap into a valid 16-bit
// index.
int TwinHead(const GameState& game, int index) {
    return index < 0 || index >= kIndexSlots ? -1 : System_GetTwinGroupHead(game, static_cast<std::int16_t>(index));
}

int VisibleTwin(const GameState& game, int index) {
    return index < 0 || index >= kIndexSlots ? -1 : System_ResolveVisibleTwin(game, static_cast<std::int16_t>(index));
}

// Expects an id, not an index, because the system's entries are stored as ids.
bool ListsStellar(const StarSystem& system, std::int16_t id) {
    for (const std::int16_t entry : system.stellars) {
        if (entry == id) {
            return true;
        }
    }
    return false;
}

// Some hyperlink of `from` leads into the twin group headed by `head`.
bool LinksIntoGroup(const GameState& game, const StarSystem& from, int head) {
    for (const std::int16_t link : from.links) {
        // Links to any twin of the target count, since each link is reduced to its group head.
        // Entries that are not record ids are unused links.
        if (IsRecordId(link) && TwinHead(game, link - kFirstScenarioId) == head) {
            return true;
        }
    }
    return false;
}

// The stellar of the code's kind by its flags and government; the common tests come first.
bool StellarOfCodeKind(const GameState& game, std::int16_t code, const Stellar& stellar) {
    const bool inhabited = (stellar.flags & kStellarFlagUninhabited) == 0;
    // Neither flag may be set: an inhabited stellar that is no station.
    if (code == -2) {
        return (stellar.flags & kStationAndUninhabited) == 0;
    }
    // Exactly the uninhabited flag may be set, which leaves out uninhabited stations.
    if (code == -3) {
        return (stellar.flags & kStationAndUninhabited) == kStellarFlagUninhabited;
    }
    const GovernmentFamily family = FamilyOf(code);
    const ScenarioTables& tables = game.scenario;
    const std::int16_t government = stellar.government;
    switch (family.kind) {
        case GovernmentCode::kOf: {
            // Government itself is required first. An uninhabited stellar then passes only if that
            // government is loaded and carries the ignores-crimes flag.
            if (government != family.g) {
                return false;
            }
            if (inhabited) {
                return true;
            }
            const Government* owner = Scenario_FindGovernmentByIndex(tables, family.g);
            return owner != nullptr && owner->loaded && (owner->flags_primary & kGovernmentFlagIgnoresCrimes) != 0;
        }
        // The named government does not count as its own ally here; code kOf is there for that.
        case GovernmentCode::kAlliedWith:
            return inhabited && HasGovernment(government) && government != family.g &&
                   Government_AreAllied(tables, family.g, government);
        // Accepts inhabited stellars without a government as well, since -1 differs from any named
        // index.
        case GovernmentCode::kNotOf:
            return inhabited && government != family.g;
        case GovernmentCode::kHostileTo:
            return inhabited && HasGovernment(government) && Government_AreHostile(tables, family.g, government);
        case GovernmentCode::kSharingClass:
            return inhabited && HasGovernment(government) && government != family.g &&
                   Government_SharesClass(tables, family.g, government);
        case GovernmentCode::kSharingNoClass:
            return inhabited && HasGovernment(government) && government != family.g &&
                   !Government_SharesClass(tables, family.g, government);
        // Code 9999 matches no stellar, although SystemOfCodeKind does accept it for systems.
        case GovernmentCode::kWithoutGovernment:
        case GovernmentCode::kNone:
            return false;
    }
    return false;
}

// The system of the code's kind by its government, as the system resolvers read the table.
bool SystemOfCodeKind(const GameState& game, std::int16_t code, std::int16_t government) {
    // Looks at the government alone, with none of the inhabited tests that StellarOfCodeKind
    // makes.
    const GovernmentFamily family = FamilyOf(code);
    const ScenarioTables& tables = game.scenario;
    switch (family.kind) {
        case GovernmentCode::kWithoutGovernment:
            return !HasGovernment(government);
        case GovernmentCode::kOf:
            return government == family.g;
        case GovernmentCode::kAlliedWith:
            return HasGovernment(government) && government != family.g &&
                   Government_AreAllied(tables, family.g, government);
        case GovernmentCode::kNotOf:
            return government != family.g;
        case GovernmentCode::kHostileTo:
            return HasGovernment(government) && Government_AreHostile(tables, family.g, government);
        case GovernmentCode::kSharingClass:
            // Unlike the stellar version, this does not exclude the named government's own
            // systems.
            return HasGovernment(government) && Government_SharesClass(tables, family.g, government);
        case GovernmentCode::kSharingNoClass:
            return HasGovernment(government) && government != family.g &&
                   !Government_SharesClass(tables, family.g, government);
        case GovernmentCode::kNone:
            return false;
    }
    return false;
}

// Draws indexes 0..2047 until `qualifies` holds; -1 when nothing qualifies. The scan in index order
// with the same predicate decides whether the draws can succeed and gives the answer when they
// take too long.
template <typename Predicate>
int DrawCandidate(GameState& game, Predicate qualifies) {
    // The predicate runs in this scan and again for the draws, so it must give the same answer
    // each time and must not use the generator itself.
    int first = -1;
    for (int i = 0; i < kIndexSlots; ++i) {
        if (qualifies(i)) {
            first = i;
            break;
        }
    }
    // Leaves before any draw, so a code that matches nothing does not advance the generator.
    if (first < 0) {
        return -1;
    }
    return Random_DrawCandidateBounded(game.random, kCandidateDrawShift, first, qualifies);
}

// The system of a resolved stellar when its own link gives none: the first system that lists it,
// visible systems first.
std::int16_t SystemListingStellar(const GameState& game, std::int16_t stellar) {
    // Stops -1 from being turned into id 127 below.
    if (stellar < 0) {
        return -1;
    }
    return System_FindByStellar(game.scenario.systems, stellar + kFirstScenarioId);
}

// Where the definition's "here" is: the first stellar of the player's system for an offer in space,
// else the stellar the player landed on, else the selected stellar.
std::int16_t ReferenceStellar(const GameState& game) {
    if (game.mission_offer_in_space) {
        const StarSystem* current = SystemAt(game, game.player->current_system_id);
        if (current == nullptr) {
            return -1;
        }
        // Skips unused entries, so the first real stellar is found even if the list starts with
        // gaps.
        for (const std::int16_t entry : current->stellars) {
            if (IsRecordId(entry)) {
                return static_cast<std::int16_t>(entry - kFirstScenarioId);
            }
        }
        return -1;
    }
    const std::int16_t landed_on = game.player->ai_secondary_target_slot;
    // The field holds an id here. When it is not one, the selected stellar, also an id, is tried
    // next.
    if (IsRecordId(landed_on)) {
        return static_cast<std::int16_t>(landed_on - kFirstScenarioId);
    }
    const int selected = game.selected_stellar_id - kFirstScenarioId;
    if (selected >= 0 && selected < kIndexSlots) {
        return static_cast<std::int16_t>(selected);
    }
    return -1;
}

std::int16_t CargoTons(GameState& game, std::int16_t quantity) {
    if (quantity >= 0) {
        return quantity;
    }
    // Both values mean no cargo and return without a draw.
    if (quantity == -1 || quantity == INT16_MIN) {
        return 0;
    }
    const int n = -quantity;
    // A negative quantity is a size to vary around. For -10 the result is 5 plus 0 to 9, so 5 to
    // 14 tons; for -3 it is 2 to 4.
    return static_cast<std::int16_t>((n + 1) / 2 + Random_UniformBelow(game, n));
}

}  // namespace

void Mission_ResolveDefinitionTargets(GameState& game, std::int16_t definition) {
    // The number must fit the definition limit, the loaded table and the state array, which may
    // differ in length.
    if (definition < 0 || definition > kMaxMissionDefinition ||
        static_cast<std::size_t>(definition) >= game.scenario.missions.size() ||
        static_cast<std::size_t>(definition) >= game.mission_def_state.size()) {
        return;
    }
    const MissionDef& def = game.scenario.missions[static_cast<std::size_t>(definition)];
    if (!def.loaded) {
        return;
    }
    MissionDefTargets& targets = game.mission_def_state[static_cast<std::size_t>(definition)];
    // Saved before the reset below, because a definition without a time limit keeps the deadline
    // it had.
    const GameDate previous_deadline = targets.deadline;
    // Starts from defaults so that nothing from an earlier resolution survives, such as a cargo
    // type that neither branch below sets.
    targets = MissionDefTargets{};
    if (def.time_limit < 1) {
        targets.deadline = previous_deadline;
    }

    const std::int16_t reference = ReferenceStellar(game);
    // -1 means no travel stop and must be caught here, since Mission_ResolveStellarCode reads -1
    // as the reference stellar.
    const std::int16_t travel = def.travel_locator == -1
                                    ? std::int16_t{-1}
                                    : Mission_ResolveStellarCode(game, def.travel_locator, reference, -1, -1);
    targets.travel_stellar_id = travel;
    std::int16_t travel_system = static_cast<std::int16_t>(VisibleTwin(game, Stellar_SystemIndex(game, travel)));
    // Used when the stellar's own link leads to no visible system.
    if (travel_system == -1) {
        travel_system = SystemListingStellar(game, travel);
    }
    targets.travel_system_id = travel_system;

    // Without a return code the mission ends at its travel stellar. Otherwise travel is passed
    // both as the excluded place, so that the two stops differ, and as the fallback when nothing
    // else fits.
    const std::int16_t back = def.return_locator == -1
                                  ? travel
                                  : Mission_ResolveStellarCode(game, def.return_locator, reference, travel, travel);
    targets.return_stellar_id = back;
    // The return system is the stellar's own link, not its visible twin.
    std::int16_t return_system = Stellar_SystemIndex(game, back);
    if (return_system == -1) {
        return_system = SystemListingStellar(game, back);
    }
    targets.return_system_id = return_system;

    // 1000 draws a commodity from 0 to 5, and 0 to 999 are taken as they are. Other values leave
    // the default.
    if (def.cargo_type == kRandomCommodity) {
        targets.cargo_type_id = static_cast<std::int16_t>(Random_UniformBelow(game, kCommodityCount));
    } else if (def.cargo_type >= 0 && def.cargo_type < kRandomCommodity) {
        targets.cargo_type_id = def.cargo_type;
    }
    targets.cargo_qty_tons = CargoTons(game, def.cargo_quantity);
    targets.reward = def.pay;
    // Counted from the current day, so resolving again later also moves the deadline.
    if (def.time_limit > 0) {
        targets.deadline = GameDate_DaysFromToday(game, def.time_limit);
    }
}

// Returns an index, or `fallback` when the code yields nothing. Only random codes use the
// generator; fixed ids and the two reference codes do not.
std::int16_t Mission_ResolveStellarCode(GameState& game, std::int16_t code, std::int16_t reference,
                                        std::int16_t excluded, std::int16_t fallback) {
    if (code == -1 || code == -4) {
        return reference;
    }
    if (code >= 1 && code < kFirstScenarioId) {
        return fallback;
    }
    // A fixed id only has to exist and differ from `excluded`: id 130 gives index 2. Visibility,
    // landing and distance are not tested, unlike for a random pick.
    if (IsRecordId(code)) {
        const int index = code - kFirstScenarioId;
        return index != excluded && StellarAt(game, index) != nullptr ? static_cast<std::int16_t>(index) : fallback;
    }
    // Codes of no known kind, such as 0, also get here. They match nothing and give the fallback.
    const int picked =
        DrawCandidate(game, [&](int i) { return Mission_IsStellarCandidate(game, code, i, reference, excluded); });
    return picked < 0 ? fallback : static_cast<std::int16_t>(picked);
}

bool Mission_IsStellarCandidate(const GameState& game, std::int16_t code, int stellar, int reference, int excluded) {
    const Stellar* candidate = StellarAt(game, stellar);
    // The cheap tests come first, because this runs for up to 2048 indexes in a scan and again for
    // each draw.
    if (candidate == nullptr || stellar == reference || stellar == excluded || !candidate->present) {
        return false;
    }
    const StarSystem* system = SystemAt(game, candidate->system_index);
    // Besides being visible and landable, the place must lie far enough from the reference, which
    // Stellar_IsDistinctDestination decides.
    if (system == nullptr || !system->visible || !Stellar_IsLandable(*candidate) ||
        !Stellar_IsDistinctDestination(game, stellar, reference)) {
        return false;
    }
    return StellarOfCodeKind(game, code, *candidate);
}

// Tests with no reference and nothing excluded, so true does not promise a pick for a given player
// position, where near stellars are ruled out as well.
bool Mission_RandomStellarExists(const GameState& game, std::int16_t code) {
    for (int i = 0; i < kIndexSlots; ++i) {
        if (Mission_IsStellarCandidate(game, code, i, -1, -1)) {
            return true;
        }
    }
    return false;
}

bool Stellar_IsDistinctDestination(const GameState& game, int stellar, int reference) {
    const Stellar* destination = StellarAt(game, stellar);
    if (destination == nullptr || !destination->loaded) {
        return false;
    }
    const auto id = static_cast<std::int16_t>(stellar + kFirstScenarioId);
    const int e = destination->system_index;
    const Stellar* from = StellarAt(game, reference);
    // Without a reference there is no distance to test, and only the listing in the twin group
    // counts.
    if (from == nullptr) {
        return SystemAt(game, e) != nullptr && Stellar_ListedInWholeTwinChain(game, e, id);
    }
    const StarSystem* system = SystemAt(game, e);
    const int reference_index = from->system_index;
    const StarSystem* reference_system = SystemAt(game, reference_index);
    // Two stellars of one system are never distinct, whichever of them is the reference.
    if (system == nullptr || reference_system == nullptr || reference_index == e) {
        return false;
    }
    const int head = TwinHead(game, e);
    const int reference_head = TwinHead(game, reference_index);
    // Compares whole twin groups and checks links both ways, because a link may be recorded on one
    // side only. A destination one jump away is therefore refused.
    if (head == reference_head || LinksIntoGroup(game, *system, reference_head) ||
        LinksIntoGroup(game, *reference_system, head)) {
        return false;
    }
    return Stellar_ListedInWholeTwinChain(game, e, id);
}

// Requires each twin of the system to list the stellar, so that it remains a valid destination
// whichever twin is visible.
bool Stellar_ListedInWholeTwinChain(const GameState& game, int system, std::int16_t stellar_id) {
    // Starting at the head makes the result the same for any member of the group.
    int member = TwinHead(game, system);
    const std::size_t limit = game.scenario.systems.size();
    bool visited = false;
    // The step limit ends the walk even if the twin links form a circle.
    for (std::size_t step = 0; step < limit; ++step) {
        const StarSystem* current = SystemAt(game, member);
        if (current == nullptr) {
            break;
        }
        if (!ListsStellar(*current, stellar_id)) {
            return false;
        }
        visited = true;
        member = current->next_twin;
    }
    // Stays false when the head itself is no valid system, so an empty chain does not count as
    // listing the stellar.
    return visited;
}

// A fixed id or a random pick can give -1, while unknown codes, and -5 without a usable link, fall
// back to the player's current system.
std::int16_t Mission_ResolveShipSystemCode(GameState& game, std::int16_t code) {
    const std::int16_t current = game.player->current_system_id;
    if (IsRecordId(code)) {
        const int index = code - kFirstScenarioId;
        return SystemAt(game, index) != nullptr ? static_cast<std::int16_t>(index) : std::int16_t{-1};
    }
    if (code == -2 || (code >= 9999 && code < 32000)) {
        return Mission_PickRandomSystem(game, code, current);
    }
    // Only -5, a random neighbour of the current system, continues past this point.
    if (code != -5) {
        return current;
    }
    const StarSystem* system = SystemAt(game, current);
    if (system == nullptr) {
        return current;
    }
    const auto& links = system->links;
    // Gives the visible twin behind link number k, or -1 for an unused link or one with nothing
    // visible behind it.
    const auto linked_visible = [&](int k) {
        const std::int16_t link = links[static_cast<std::size_t>(k)];
        return IsRecordId(link) ? VisibleTwin(game, link - kFirstScenarioId) : -1;
    };
    int first = -1;
    for (int k = 0; k < static_cast<int>(links.size()) && first < 0; ++k) {
        if (linked_visible(k) >= 0) {
            first = k;
        }
    }
    // Tested before drawing, so that a system without usable links costs no random number.
    if (first < 0) {
        return current;
    }
    // A draw gives 0 to 15 and is used directly as an index, so `links` must have at least 16
    // entries. Link numbers are drawn, not systems, so two links to the same place double its
    // chance.
    const int link =
        Random_DrawCandidateBounded(game.random, kLinkDrawShift, first, [&](int k) { return linked_visible(k) >= 0; });
    return static_cast<std::int16_t>(linked_visible(link));
}

// Returns -1 when no system fits and does not fall back to `current`, which callers must allow
// for.
std::int16_t Mission_PickRandomSystem(GameState& game, std::int16_t code, std::int16_t current) {
    const int picked = DrawCandidate(game, [&](int i) { return Mission_IsSystemCandidate(game, code, i, current); });
    return static_cast<std::int16_t>(picked);
}

bool Mission_IsSystemCandidate(const GameState& game, std::int16_t code, int system, int current) {
    const StarSystem* candidate = SystemAt(game, system);
    // Twins of the current system are refused along with it, since they stand for the same place.
    if (candidate == nullptr || !candidate->visible || TwinHead(game, system) == TwinHead(game, current)) {
        return false;
    }
    if (code == -2) {
        return true;
    }
    // Keeps other codes away from the government match; only 9999 to 31999 name a kind.
    if (code < 9999 || code >= 32000) {
        return false;
    }
    return SystemOfCodeKind(game, code, candidate->government);
}

bool Mission_SlotShipsBelongToSystem(GameState& game, std::int16_t system, std::int16_t slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= game.mission_slots.size()) {
        return false;
    }
    const StarSystem* candidate = SystemAt(game, system);
    if (candidate == nullptr) {
        return false;
    }
    const MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(slot)];
    const std::int16_t code = mission.aux_ship_system;
    // Both codes tie the ships to wherever the player is at the moment of the call.
    if (code == -1 || code == -6) {
        return system == game.player->current_system_id;
    }
    if (code == -2 || code == -3) {
        const std::int16_t stellar = code == -2 ? mission.travel_stellar_id : mission.return_stellar_id;
        // The -1 test is needed because Stellar_SystemIndex also gives -1 for a missing stellar,
        // which must not pass for a system.
        return stellar != -1 && system == Stellar_SystemIndex(game, stellar);
    }
    if (IsRecordId(code)) {
        const int named = code - kFirstScenarioId;
        // Accepts the named system and its visible twin, so the ships still belong when another
        // twin has taken its place.
        return system == named || system == VisibleTwin(game, named);
    }
    // Means a system and its direct neighbours: 5012 accepts system 12 and those it links to. The
    // range includes 9999, which is therefore not read as the no-government code here.
    if (code >= 5000 && code <= 9999) {
        const int x = code - 5000;
        // The centre matches before its record is examined; the presence test below applies only
        // to its neighbours.
        if (system == x) {
            return true;
        }
        const StarSystem* around = SystemAt(game, x);
        if (around == nullptr || !around->present) {
            return false;
        }
        for (const std::int16_t link : around->links) {
            if (link == system + kFirstScenarioId) {
                return true;
            }
        }
        return false;
    }
    if (code < 10000 || code >= 32000) {
        return false;
    }
    const GovernmentFamily family = FamilyOf(code);
    const std::int16_t government = candidate->government;
    // A system without a government can match only kNotOf.
    if (!HasGovernment(government) && family.kind != GovernmentCode::kNotOf) {
        return false;
    }
    // Here a government's own systems count as allied, which SystemOfCodeKind would refuse.
    if (family.kind == GovernmentCode::kAlliedWith && government == family.g) {
        return true;
    }
    // A government flagged as hostile to all also claims the systems of others that are neither
    // its own nor allied. Where this does not apply, the ordinary hostility test still follows.
    if (family.kind == GovernmentCode::kHostileTo) {
        const Government* g = Scenario_FindGovernmentByIndex(game.scenario, family.g);
        if (g != nullptr && (g->flags_primary & kGovernmentFlagHostileToAll) != 0 && government != family.g &&
            !Government_AreAllied(game.scenario, family.g, government)) {
            return true;
        }
    }
    return SystemOfCodeKind(game, code, government);
}

std::int16_t Mission_CurrentStellar(const GameState& game) {
    const auto as_index = [](std::int16_t value) {
        return value >= kFirstScenarioId ? static_cast<std::int16_t>(value - kFirstScenarioId) : value;
    };
    const Ship& player = *game.player;
    // While landed the answer is fixed by the landing, and any selection or jump setting is
    // ignored.
    if (game.player_landed) {
        return as_index(player.ai_secondary_target_slot);
    }
    // The jump's slot is a hyperlink number; the stellar entry at that number of the current system
    // is what the jump leaves from.
    if (player.nav_mode == kNavModeJump && game.travel_slot >= 0) {
        const StarSystem* current = SystemAt(game, player.current_system_id);
        // A link number may exceed the stellar list or hit an unused entry; both cases go on to
        // the selected stellar.
        if (current != nullptr && static_cast<std::size_t>(game.travel_slot) < current->stellars.size()) {
            const std::int16_t entry = current->stellars[static_cast<std::size_t>(game.travel_slot)];
            if (entry >= kFirstScenarioId) {
                return static_cast<std::int16_t>(entry - kFirstScenarioId);
            }
        }
    }
    if (game.selected_stellar_id >= kFirstScenarioId) {
        return static_cast<std::int16_t>(game.selected_stellar_id - kFirstScenarioId);
    }
    // Last resort: an id is converted, and a value below 128, including a negative one, is
    // returned unchanged.
    return as_index(player.ai_secondary_target_slot);
}

bool Stellar_IsSameOrTwin(const GameState& game, int a, int b) {
    const Stellar* first = StellarAt(game, a);
    const Stellar* second = StellarAt(game, b);
    // Comes before the equality test, so -1 is not the same as -1. The landing code relies on this
    // for missions without a travel or return stellar.
    if (first == nullptr || second == nullptr) {
        return false;
    }
    if (a == b) {
        return true;
    }
    // Twins are separate records of one place, recognised by equal coordinates and name; all three
    // must match exactly.
    return first->loaded && second->loaded && first->x == second->x && first->y == second->y &&
           first->name == second->name;
}

std::int16_t Stellar_SystemIndex(const GameState& game, int stellar) {
    const Stellar* record = StellarAt(game, stellar);
    return record == nullptr ? std::int16_t{-1} : record->system_index;
}

// Entry numbers start at 1, and -1 means that the list is invalid or empty.
std::int16_t Str_PickRandomListIndex(GameState& game, std::int16_t list_id) {
    if (list_id < 0) {
        return -1;
    }
    // The entry numbers this returns stop at the largest the signed result holds.
    const int count = std::min<int>(Str_CountListEntries(list_id), INT16_MAX);
    if (count == 0) {
        return -1;
    }
    // A single entry needs no choice, so the generator is left alone.
    if (count == 1) {
        return 1;
    }
    // With 8 entries this gives 1 to 8.
    return static_cast<std::int16_t>(1 + Random_UniformBelow(game, count));
}

}  // namespace game
