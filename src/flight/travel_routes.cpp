// Route editing, link selection and destinations.
#include "flight/travel_routes.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/log.hpp"
#include "flight/system_knowledge.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_arrays.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Keeps the player's course in the shared game state: a route array whose entry 0 is the start and
// whose hops run from entry 1 to the first -1, plus one selected link slot. Hops and links are
// turned into visible system indexes first, then matched against the current system's 16 links to
// find a slot. Plotting and cycling select the slot and the jump destination at once, while
// re-arming a route selects the slot and leaves the jump destination alone. Neither plotting nor
// cycling edits the route.
constexpr std::int16_t kNone = -1;

bool InSystemTable(const GameState& game, int index) {
    return Table_AtIndex(game.scenario.systems, index) != nullptr;
}

std::int16_t CurrentSystem(const GameState& game) {
    return game.player->current_system_id;
}

// The current system when it has a record (a system the data defines); null otherwise.
const StarSystem* CurrentSystemRecord(const GameState& game) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, CurrentSystem(game));
    return system != nullptr && system->present ? system : nullptr;
}

// The visible system that a hyperlink entry leads to; -1 for an empty entry or a group with no
// visible member.
std::int16_t LinkTarget(GameState& game, std::int16_t link) {
    // Links hold resource ids, so id 130 means system index 2, and anything below the first id
    // counts as empty.
    if (link < kFirstScenarioId) {
        return kNone;
    }
    return System_ResolveVisibleTwin(game, static_cast<std::int16_t>(link - kFirstScenarioId));
}

// The links of system `index` (a copy: resolving them must not hold a reference into the table).
std::array<std::int16_t, 16> LinksOf(const GameState& game, std::int16_t index) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    // An index outside the table yields sixteen empty links, so a search through them finds
    // nothing and needs no null check.
    return system != nullptr ? system->links : Array_Filled<std::int16_t, 16>(kNone);
}

// The first hyperlink slot of system `from` that leads to the visible system `to`; -1 when none.
int FindLinkSlot(GameState& game, std::int16_t from, std::int16_t to) {
    // Empty links also resolve to -1, so without this test a search for -1 would match the first
    // unused slot.
    if (to < 0) {
        return kNone;
    }
    const std::array<std::int16_t, 16> links = LinksOf(game, from);
    for (std::size_t slot = 0; slot < links.size(); ++slot) {
        // Only visible systems come out of the resolving, so `to` must be the visible member of
        // its group; a hidden twin's index matches no slot.
        if (LinkTarget(game, links[slot]) == to) {
            return static_cast<int>(slot);
        }
    }
    return kNone;
}

// The current system's link slot `slot` becomes the jump destination's: the player's navigation
// points at it, and the stellar entry of the same number (when it names one) is engaged.
void EngageLinkSlot(GameState& game, int slot, std::int16_t destination) {
    Travel_SetLinkSlot(game, static_cast<std::int16_t>(slot));
    game.destination_system_id = destination;
    game.player->nav_mode = kNavModeHyperlink;
    const StarSystem* current = CurrentSystemRecord(game);
    // The same slot number indexes both the links and the stellars, so it must be a valid slot
    // from FindLinkSlot or the cycling list.
    const std::int16_t stellar = current != nullptr ? current->stellars[static_cast<std::size_t>(slot)] : kNone;
    // The engaged stellar is kept as a resource id, not as an index.
    game.engaged_stellar_id = stellar >= kFirstScenarioId ? stellar : kNone;
    game.selected_stellar_id = kNone;
    game.selected_stellar_is_manual = false;
}

}  // namespace

void Travel_SetLinkSlot(GameState& game, std::int16_t slot) {
    game.travel_slot = slot;
    game.player->ai_secondary_target_slot = slot;
}

// Entry 1 ends up as -1, so Travel_HasRoute is false afterwards even though entry 0 names the
// current system. The jump destination and navigation mode are untouched.
void Travel_ClearRoute(GameState& game) {
    game.route.fill(kNone);
    game.route[0] = CurrentSystem(game);
    Travel_SetLinkSlot(game, kNone);
    game.starmap_destination_system_id = kNone;
}

bool Travel_HasRoute(const GameState& game) {
    return game.route[1] != kNone;
}

void Travel_NormalizeRoute(GameState& game) {
    auto& route = game.route;
    if (route[0] == kNone) {
        // For example, -1, 5, 7 becomes 5, 7, -1: the old first hop is now the start. With -1, 5
        // alone no hop remains after the shift, and the next test clears the route.
        std::copy(route.begin() + 1, route.end(), route.begin());
        route.back() = kNone;
    }
    if (route[1] == kNone) {
        route.fill(kNone);
    }
}

bool Travel_AppendRouteHop(GameState& game, std::int16_t index) {
    if (!InSystemTable(game, index)) {
        return false;
    }
    Travel_NormalizeRoute(game);
    auto& route = game.route;
    const std::int16_t current = CurrentSystem(game);
    // Twins are compared by group head, so clicking any member of a group counts as clicking the
    // same place.
    const std::int16_t clicked_head = System_GetTwinGroupHead(game, index);
    if (clicked_head == System_GetTwinGroupHead(game, current)) {
        route.fill(kNone);
        return false;
    }
    // A system already on the route: the route is cut back to just before it.
    for (std::size_t k = 1; k < route.size() && route[k] != kNone; ++k) {
        if (System_GetTwinGroupHead(game, route[k]) == clicked_head) {
            // Control then goes on to the append below. With route 1, 5, 7, 9, a click on 7 leaves
            // 1, 5 and adds 7 again if its link test passes, so only 9 is lost.
            std::fill(route.begin() + static_cast<std::ptrdiff_t>(k), route.end(), kNone);
            break;
        }
    }
    std::size_t j = 1;
    // The bound is tested before the entry is read, so a full route ends with j at its size.
    while (j < route.size() && route[j] != kNone) {
        ++j;
    }
    // A full route takes no further hop; overwriting one would leave the hops disconnected.
    if (j == route.size()) {
        return false;
    }
    std::int16_t previous = current;
    // With j at 1 there are no hops yet and the link must start from the current system. Otherwise
    // it starts from the last hop's visible twin, or from the stored hop when none is visible.
    if (j >= 2) {
        const std::int16_t twin = System_ResolveVisibleTwin(game, route[j - 1]);
        previous = twin >= 0 ? twin : route[j - 1];
    }
    const StarSystem& clicked = game.scenario.systems[static_cast<std::size_t>(index)];
    const StarSystem* from = Table_AtIndex(game.scenario.systems, previous);
    // One end of the link must be known: the system it leaves explored, or the clicked one on the
    // map.
    const bool accepted = from != nullptr && (from->explored_level > 0 || clicked.known_on_map) &&
                          FindLinkSlot(game, previous, index) >= 0;
    const StarSystem* last = Table_AtIndex(game.scenario.systems, route[j - 1]);
    // This runs before the acceptance test, so a click at the last entry's coordinates removes
    // that entry whether or not a link exists.
    if (last != nullptr && last->x == clicked.x && last->y == clicked.y) {
        route[j - 1] = kNone;
        return false;
    }
    if (!accepted) {
        return false;
    }
    // The start is filled in only once a hop is accepted, so a refused click on an empty route
    // leaves it empty.
    if (route[0] == kNone) {
        route[0] = current;
    }
    route[j] = index;
    return true;
}

void Travel_RearmRouteNextHop(GameState& game) {
    if (game.route[1] == kNone || CurrentSystemRecord(game) == nullptr) {
        return;
    }
    // A hop with no visible member gives -1, for which no slot is found, and the present selection
    // stays as it was.
    const std::int16_t next = System_ResolveVisibleTwin(game, game.route[1]);
    const int slot = FindLinkSlot(game, CurrentSystem(game), next);
    if (slot < 0) {
        return;
    }
    Travel_SetLinkSlot(game, static_cast<std::int16_t>(slot));
    game.starmap_destination_system_id = next;
    game.player->nav_mode = kNavModeHyperlink;
    game.selected_stellar_id = kNone;
    game.selected_stellar_is_manual = false;
    // The jump itself sets the destination system when it engages.
    Log_Info("starmap route re-armed: next hop system {} on link slot {}", next, slot);
}

bool Travel_PlotJumpToSystem(GameState& game, std::int16_t index) {
    // Stored before any test, so the starmap keeps this choice even when the function returns
    // false.
    game.starmap_destination_system_id = index;
    if (index < 0 || index == CurrentSystem(game) || CurrentSystemRecord(game) == nullptr) {
        return false;
    }
    const int slot = FindLinkSlot(game, CurrentSystem(game), index);
    if (slot < 0) {
        return false;
    }
    EngageLinkSlot(game, slot, index);
    Log_Info("plotted starmap jump to system {} (hyperlink slot {})", index, slot);
    return true;
}

std::int16_t Travel_CycleDestination(GameState& game, bool forward) {
    if (CurrentSystemRecord(game) == nullptr) {
        return kNone;
    }
    const std::int16_t current = CurrentSystem(game);
    const std::array<std::int16_t, 16> links = LinksOf(game, current);
    std::array<int, 16> candidates{};
    std::array<std::int16_t, 16> targets{};
    int count = 0;
    for (std::size_t slot = 0; slot < links.size(); ++slot) {
        const std::int16_t link = links[slot];
        // Links back to the current system are skipped, as they would offer a jump to nowhere.
        if (link < kFirstScenarioId || link - kFirstScenarioId == current) {
            continue;
        }
        const std::int16_t target = LinkTarget(game, link);
        if (target >= 0) {
            // Both arrays share one position, in slot order. Two slots leading to the same system
            // stay separate entries.
            candidates[static_cast<std::size_t>(count)] = static_cast<int>(slot);
            targets[static_cast<std::size_t>(count)] = target;
            ++count;
        }
    }
    if (count == 0) {
        Travel_SetLinkSlot(game, kNone);
        game.destination_system_id = kNone;
        game.starmap_destination_system_id = kNone;
        return kNone;
    }
    const int* found = std::find(candidates.data(), candidates.data() + count, static_cast<int>(game.travel_slot));
    int pick = 0;
    if (found != candidates.data() + count) {
        const int k = static_cast<int>(found - candidates.data());
        // Adding `count` keeps the backward step from going negative: with 3 candidates, going
        // back from 0 gives (0 + 3 - 1) % 3 = 2, the last one.
        pick = forward ? (k + 1) % count : (k + count - 1) % count;
    } else {
        // When the selected slot is not a candidate, such as -1, cycling enters at the first entry
        // going forward and at the last going back.
        pick = forward ? 0 : count - 1;
    }
    const int slot = candidates[static_cast<std::size_t>(pick)];
    const std::int16_t target = targets[static_cast<std::size_t>(pick)];
    EngageLinkSlot(game, slot, target);
    game.starmap_destination_system_id = target;
    Log_Info("cycled destination system to {} (hyperlink slot {})", target, slot);
    return target;
}

}  // namespace game
