// The starmap's rules: view, projection, ring colours, mission systems, gate destinations, clicks
// and the closing result.
#include "flight/starmap_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/travel_routes.hpp"
#include "missions/mission_expressions.hpp"
#include "scenario/control_expression.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Shared "no system" and "no slot" value. Valid table indices start at 0, so callers here test
// results with `>= 0` or `< 0`.
constexpr std::int16_t kNone = -1;
constexpr std::size_t kLinkCount = 16;
// Two special landing minimums. The first refuses even a legal record that is numerically high
// enough; the second admits a record however low it is.
constexpr std::int16_t kLandingNever = 0x7fff;
constexpr std::int16_t kLandingAlways = -0x7fff;
// This bit suppresses both marks of a mission, the one at its destination and the one at its
// ships' system; the bit below only asks for the second.
constexpr std::uint16_t kMissionNoMarker = 0x0002;
constexpr std::uint16_t kMissionMarksShipSystem = 0x0200;

bool InSystemTable(const GameState& game, int index) {
    return Table_AtIndex(game.scenario.systems, index) != nullptr;
}

std::int16_t CurrentSystem(const GameState& game) {
    return game.player->current_system_id;
}

// A stellar by its 0-based index that exists, is present and names a system: that system.
std::int16_t SystemOfStellarIndex(const GameState& game, std::int16_t stellar_index) {
    // The mission fields passed here are 0-based table indices despite their `_id` names, so no
    // scenario id offset is subtracted.
    if (stellar_index < 0) {
        return kNone;
    }
    const Stellar* stellar = Table_AtIndex(game.scenario.stellars, stellar_index);
    if (stellar == nullptr || !stellar->loaded || !stellar->present || stellar->system_index < 0) {
        return kNone;
    }
    return stellar->system_index;
}

// Keeps the order of first appearance, which a sort or a set would lose.
void AddDistinct(std::vector<std::int16_t>& list, std::int16_t index) {
    if (std::find(list.begin(), list.end(), index) == list.end()) {
        list.push_back(index);
    }
}

// Several system records can stand at one spot of the map. Comparing exact coordinates lets the
// pick tests treat them as one place although their indices differ.
bool SamePosition(const StarSystem& a, const StarSystem& b) {
    return a.x == b.x && a.y == b.y;
}

// The system is one of the visible twins of `from`'s hyperlinks, or sits where one of them does.
bool ReachedByLinkOf(GameState& game, std::int16_t from, std::int16_t index) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    if (system == nullptr) {
        return false;
    }
    for (std::size_t slot = 0; slot < kLinkCount; ++slot) {
        const std::int16_t target = Starmap_LinkTarget(game, from, static_cast<int>(slot));
        const StarSystem* target_system = Table_AtIndex(game.scenario.systems, target);
        if (target_system != nullptr && (target == index || SamePosition(*target_system, *system))) {
            return true;
        }
    }
    return false;
}

// The normal test of a click's hit: a known system, the focus or a mission system may always be
// picked; an unknown one only when it is a jump away from the route's end (or the current system).
bool MayPickNormally(GameState& game, std::int16_t index, std::int16_t focus,
                     std::span<const std::int16_t> mission_systems, std::int16_t anchor) {
    // Indexes the table without a range test; the caller must have looked `index` up first, as
    // `Starmap_DecideMapClick` does.
    const StarSystem& system = game.scenario.systems[static_cast<std::size_t>(index)];
    if (system.known_on_map || index == focus ||
        std::find(mission_systems.begin(), mission_systems.end(), index) != mission_systems.end()) {
        return true;
    }
    // With an anchor, only the route's end counts: its own place or a jump from it. The current
    // system's links are not consulted, since the next hop has to start from the end of the route.
    if (anchor >= 0) {
        const StarSystem* anchor_system = Table_AtIndex(game.scenario.systems, anchor);
        if (anchor_system != nullptr && SamePosition(*anchor_system, system)) {
            return true;
        }
        return ReachedByLinkOf(game, anchor, index);
    }
    return ReachedByLinkOf(game, CurrentSystem(game), index);
}

// A Shift-click extends the route from its last system; none when that is the current system.
std::int16_t RouteAnchor(const GameState& game) {
    std::int16_t anchor = kNone;
    // Scans the whole route and keeps the last filled entry, so an empty entry in between does not
    // end the search. An empty route gives `kNone`.
    for (const std::int16_t entry : game.route) {
        if (entry != kNone) {
            anchor = entry;
        }
    }
    return anchor == CurrentSystem(game) ? kNone : anchor;
}

}  // namespace

StarmapView Starmap_ReadView(const GameState& game) {
    StarmapView view;
    // The projection divides by the span, so a stored zoom of zero or less is replaced by 1.0
    // here.
    view.span = game.starmap_zoom > 0.0f ? game.starmap_zoom : 1.0f;
    view.center_x = game.starmap_center_x;
    view.center_y = game.starmap_center_y;
    return view;
}

void Starmap_WriteView(GameState& game, const StarmapView& view) {
    game.starmap_zoom = view.span;
    game.starmap_center_x = view.center_x;
    game.starmap_center_y = view.center_y;
}

// The span is map units per pixel, so zooming in makes it smaller. The limit is tested before the
// step, not after, so the last step may pass it: with a limit of 0.5, a start at 1.0 goes to 0.75,
// 0.5625 and 0.421875, and the next call is refused.
bool Starmap_ZoomIn(StarmapView& view) {
    if (!(view.span > kStarmapSpanZoomInLimit)) {
        return false;
    }
    view.span *= 0.75f;
    return true;
}

bool Starmap_ZoomOut(StarmapView& view) {
    if (!(view.span < kStarmapSpanZoomOutLimit)) {
        return false;
    }
    // Multiplying by 4/3 undoes one zoom-in step of 3/4, apart from rounding. From 1.0 the span
    // goes to about 1.33, 1.78 and 2.37, after which a limit of 2.0 refuses more.
    view.span = static_cast<float>(static_cast<double>(view.span) * 4.0 / 3.0);
    return true;
}

// The view's centre lands in the middle of the rectangle. With map_x 100, centre 40, span 2 and a
// rectangle at left 9 of width 458, the result is 60 / 2 + 229 + 9 = 268. Rounding comes before
// the left edge is added, so a whole-number edge keeps the result on a whole pixel.
float Starmap_ProjectX(float map_x, const StarmapView& view, const StarmapRect& rect) {
    return std::roundf((map_x - view.center_x) / view.span + rect.width * 0.5f) + rect.left;
}

float Starmap_ProjectY(float map_y, const StarmapView& view, const StarmapRect& rect) {
    return std::roundf((map_y - view.center_y) / view.span + rect.height * 0.5f) + rect.top;
}

// Writes one entry per system, hidden ones included, so position i in `out` is always system i;
// visibility is left to the reader of the list. Resizing the caller's vector lets repeated calls
// reuse its storage.
void Starmap_ProjectSystemsInto(const GameState& game, const StarmapView& view, const StarmapRect& rect,
                                std::vector<StarmapSystemPos>& out) {
    const std::vector<StarSystem>& systems = game.scenario.systems;
    out.resize(systems.size());
    for (std::size_t i = 0; i < systems.size(); ++i) {
        out[i].index = static_cast<std::int16_t>(i);
        out[i].x = Starmap_ProjectX(static_cast<float>(systems[i].x), view, rect);
        out[i].y = Starmap_ProjectY(static_cast<float>(systems[i].y), view, rect);
    }
}

std::vector<StarmapSystemPos> Starmap_ProjectSystems(const GameState& game, const StarmapView& view,
                                                     const StarmapRect& rect) {
    std::vector<StarmapSystemPos> out;
    Starmap_ProjectSystemsInto(game, view, rect, out);
    return out;
}

std::vector<std::int16_t> Starmap_CollectMissionSystems(GameState& game) {
    std::vector<std::int16_t> systems;
    for (std::size_t i = 0; i < game.mission_slots.size(); ++i) {
        // Status and slot are parallel arrays: the same index describes the same mission in both.
        const MissionSlotStatus& status = game.mission_status[i];
        if (!status.active) {
            continue;
        }
        const MissionSlot& slot = game.mission_slots[i];
        const std::int16_t travel = SystemOfStellarIndex(game, slot.travel_stellar_id);
        std::int16_t target = travel;
        // The mark moves from the travel stellar to the return stellar only once the travel part
        // is done and the two differ. If the return stellar gives no system, the travel system
        // stays the target.
        if (slot.return_stellar_id >= 0 && slot.return_stellar_id != slot.travel_stellar_id && status.travel_done) {
            const std::int16_t back = SystemOfStellarIndex(game, slot.return_stellar_id);
            if (back >= 0) {
                target = back;
            }
        }
        const bool marked = (slot.flags_primary & kMissionNoMarker) == 0;
        if (target >= 0 && marked) {
            AddDistinct(systems, target);
        }
        // The ships' system is marked in addition to the destination, not instead of it.
        // `AddDistinct` keeps it to one entry when both are the same system.
        if (marked && (slot.flags_primary & kMissionMarksShipSystem) != 0 && slot.ship_count > 0 &&
            slot.ship_system >= 0) {
            const std::int16_t twin = System_ResolveVisibleTwin(game, slot.ship_system);
            if (twin >= 0) {
                AddDistinct(systems, twin);
            }
        }
    }
    return systems;
}

// The order of the tests matters: an unexplored system gets its colour before its inhabitants or
// landing rules are looked at, so the ring gives nothing away about them.
StarmapColor Starmap_SystemColor(GameState& game, std::int16_t index) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    if (system == nullptr) {
        return kStarmapRingNothing;
    }
    if (system->explored_level <= 0) {
        return kStarmapRingUnexplored;
    }
    if (!System_IsInhabited(game, index)) {
        return kStarmapRingNothing;
    }
    // A system past the end of the legal table counts as a neutral record of 0.
    const std::int32_t record = static_cast<std::size_t>(index) < game.legal_status.size()
                                    ? game.legal_status[static_cast<std::size_t>(index)]
                                    : 0;
    // The flags are gathered over all stellars first and ranked afterwards, so the colour does not
    // depend on the order of the stellars in the system.
    bool dominated = false;
    bool open = false;
    bool refused_clean = false;
    bool refused_wanted = false;
    for (const std::int16_t id : system->stellars) {
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        // Gates, wormholes, uninhabited and inaccessible stellars have no say in the colour. If
        // nothing else is there, the system ends with the colour for nothing.
        if (stellar == nullptr || !stellar->loaded || !stellar->present ||
            (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) != 0 ||
            (stellar->flags & kStellarFlagUninhabited) != 0 || !Stellar_IsAccessible(*stellar)) {
            continue;
        }
        const std::int16_t minimum = stellar->value_22;
        if (stellar->dominated) {
            // A dominated stellar skips the landing test altogether, whatever its minimum.
            dominated = true;
        } else if (Government_RankPrivilege(game.scenario, stellar->government, 1) ||
                   (record >= minimum && minimum != kLandingNever) || minimum == kLandingAlways) {
            // Reached through a rank privilege, a sufficient record or the always-land minimum.
            // With a minimum of 10, a record of 12 is open, 5 is refused as clean and -3 is
            // refused as wanted.
            open = true;
        } else if (record >= 0) {
            refused_clean = true;
        } else {
            refused_wanted = true;
        }
    }
    // The best news wins: one dominated stellar outranks open ones, and one open stellar outranks
    // any number of refusals. A clean refusal is reported before a wanted one.
    if (dominated) {
        return kStarmapRingDominated;
    }
    if (open) {
        return kStarmapRingOpen;
    }
    if (refused_clean) {
        return kStarmapRingRefusedClean;
    }
    if (refused_wanted) {
        return kStarmapRingRefusedWanted;
    }
    return kStarmapRingNothing;
}

std::int16_t Starmap_LinkTarget(GameState& game, std::int16_t index, int slot) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    if (system == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= kLinkCount) {
        return kNone;
    }
    // Links are stored as scenario ids, so `kFirstScenarioId` itself means index 0 and smaller
    // values mean an unused link. The visible twin is returned, which may have another index than
    // the link names.
    const std::int16_t link = system->links[static_cast<std::size_t>(slot)];
    if (link < kFirstScenarioId) {
        return kNone;
    }
    return System_ResolveVisibleTwin(game, static_cast<std::int16_t>(link - kFirstScenarioId));
}

std::int16_t Starmap_PlottedJumpTarget(GameState& game) {
    if (game.player->nav_mode != kNavModeHyperlink) {
        return kNone;
    }
    return Starmap_LinkTarget(game, CurrentSystem(game), game.travel_slot);
}

bool HypergateDestinations::Contains(std::int16_t index) const {
    // The sign test keeps `kNone` from ever counting as a destination.
    return index >= 0 &&
           std::find(destination_systems.begin(), destination_systems.end(), index) != destination_systems.end();
}

// Fills two lists with different uses: `destination_systems` holds visible twins and decides which
// clicks choose a destination, while `lookup_systems` holds the systems found by stellar id and is
// what `Starmap_StepGateLookup` walks. An entry can be missing from one list only, so their
// positions must not be paired.
HypergateDestinations Starmap_BuildHypergateDestinations(GameState& game, std::int16_t gate_id) {
    HypergateDestinations gate;
    gate.gate = gate_id;
    const Stellar* stellar = Scenario_FindStellar(game.scenario, gate_id);
    if (stellar == nullptr) {
        return gate;
    }
    const std::array<std::int16_t, 8> destinations = stellar->id_list;
    for (const std::int16_t destination_id : destinations) {
        const Stellar* destination = Scenario_FindStellar(game.scenario, destination_id);
        if (destination == nullptr || !destination->loaded) {
            continue;
        }
        const std::int16_t found = System_FindByStellar(game.scenario.systems, destination_id);
        std::int16_t system = destination->system_index;
        // The stellar's own system index comes first; the search result stands in only when that
        // index is outside the table. The search runs either way because the lookup list needs it.
        if (!InSystemTable(game, system)) {
            system = found;
        }
        const std::int16_t twin = System_ResolveVisibleTwin(game, system);
        if (twin >= 0) {
            gate.destination_systems.push_back(twin);
        }
        if (found >= 0) {
            gate.lookup_systems.push_back(found);
        }
    }
    return gate;
}

// Later choices override earlier ones: the current system, then the target of a plotted hyperlink,
// then `requested` if it is in the table. Passing -1 as `requested` therefore leaves the choice to
// the first two.
std::int16_t Starmap_InitialFocus(GameState& game, std::int16_t requested) {
    std::int16_t focus = CurrentSystem(game);
    if (game.player->nav_mode == kNavModeHyperlink && game.travel_slot >= 0 &&
        game.travel_slot < static_cast<std::int16_t>(kLinkCount) && InSystemTable(game, focus)) {
        const std::int16_t target = Starmap_LinkTarget(game, focus, game.travel_slot);
        if (target >= 0) {
            focus = target;
        }
    }
    if (InSystemTable(game, requested)) {
        focus = requested;
    }
    return focus;
}

std::int16_t Starmap_StepGateLookup(const HypergateDestinations& gate, std::int16_t focus, bool backwards) {
    const std::vector<std::int16_t>& list = gate.lookup_systems;
    if (list.empty()) {
        return kNone;
    }
    const auto found = std::find(list.begin(), list.end(), focus);
    // A focus that is not in the list starts at the front in both directions.
    if (found == list.end()) {
        return list.front();
    }
    const std::size_t at = static_cast<std::size_t>(found - list.begin());
    if (backwards) {
        // Index 0 is handled apart because `at` is unsigned and subtracting 1 would wrap to a huge
        // value. In a list of three, stepping back from 0 gives 2, and stepping forward from 2
        // gives 0.
        return list[at == 0 ? list.size() - 1 : at - 1];
    }
    return list[(at + 1) % list.size()];
}

// Only decides what was hit; `Starmap_ApplyMapClick` makes the changes. The projected list is
// searched in order and the first system that is near enough and may be picked wins, even if a
// later one lies closer to the point.
StarmapMapClick Starmap_DecideMapClick(GameState& game, std::span<const StarmapSystemPos> projected, float x, float y,
                                       std::int16_t focus, std::span<const std::int16_t> mission_systems,
                                       const HypergateDestinations* gate, bool shift) {
    StarmapMapClick click;
    const std::int16_t anchor = shift ? RouteAnchor(game) : kNone;
    const std::int16_t current = CurrentSystem(game);
    for (const StarmapSystemPos& pos : projected) {
        const StarSystem* system = Table_AtIndex(game.scenario.systems, pos.index);
        // The reach is a square around the system, edges included, since the two axes are tested
        // separately.
        if (system == nullptr || !system->visible || std::fabs(x - pos.x) > kStarmapClickReach ||
            std::fabs(y - pos.y) > kStarmapClickReach) {
            continue;
        }
        bool gate_destination = false;
        // With a gate, its destinations need no further test, the current system still goes
        // through the normal one, and others are passed over. Skipping rather than returning lets
        // a pickable system be found under one that is not.
        if (gate != nullptr && gate->Contains(pos.index)) {
            gate_destination = true;
        } else if (gate != nullptr && pos.index != current) {
            continue;
        } else if (!MayPickNormally(game, pos.index, focus, mission_systems, anchor)) {
            continue;
        }
        const std::int16_t twin = System_ResolveVisibleTwin(game, pos.index);
        if (twin < 0) {
            return click;  // nothing that can be picked: the click drags
        }
        click.picked = true;
        click.system = twin;
        click.gate_destination = gate_destination;
        return click;
    }
    return click;
}

// Has three separate modes. A gate click only moves the focus and the choice, a Shift-click only
// extends the route, and a plain click plots a jump. The gate comes first, so Shift has no effect
// there.
void Starmap_ApplyMapClick(GameState& game, const StarmapMapClick& click, const HypergateDestinations* gate, bool shift,
                           std::int16_t& focus, std::int16_t& gate_choice) {
    if (!click.picked) {
        return;
    }
    const std::int16_t target = click.system;
    if (gate != nullptr) {
        focus = target;
        // Clicking the current system withdraws an earlier gate choice.
        gate_choice = click.gate_destination ? target : kNone;
        return;
    }
    if (shift) {
        // The focus follows only if the hop was accepted; otherwise the map keeps showing the old
        // one.
        if (Travel_AppendRouteHop(game, target)) {
            focus = target;
        }
        return;
    }
    focus = target;
    // Clicking the current system cancels the plotted jump and the stored destination, as there is
    // nowhere to go.
    if (target == CurrentSystem(game)) {
        Travel_SetLinkSlot(game, kNone);
        game.starmap_destination_system_id = kNone;
        return;
    }
    // Without a plotted jump the link slot is cleared, so an earlier target does not stay selected
    // while the focus is already on the new system.
    if (!Travel_PlotJumpToSystem(game, target)) {
        Travel_SetLinkSlot(game, kNone);
    }
}

// Stores each test's result in the nebula itself, so the flags are only as fresh as the last call.
// One set of answerers serves the whole loop.
void Starmap_ActivateNebulae(GameState& game) {
    const ControlExpressionState answerers = MissionControlExpressionState(game);
    for (Nebula& nebula : game.scenario.nebulae) {
        nebula.active = ControlExpression_Evaluate(nebula.active_test, answerers);
    }
}

StarmapResult Starmap_CloseResult(GameState& game, std::int16_t focus, const HypergateDestinations* gate,
                                  std::int16_t gate_choice) {
    StarmapResult result;
    // A gate map reports just the gate choice, `kNone` included, and leaves the route untouched.
    if (gate != nullptr) {
        result.system = gate_choice;
        return result;
    }
    // The next hop is rearmed before the route is tested. The focus is reported only when there is
    // no route and it is not the current system; otherwise the result keeps its default.
    Travel_RearmRouteNextHop(game);
    if (!Travel_HasRoute(game)) {
        result.system = focus == CurrentSystem(game) ? kNone : focus;
    }
    return result;
}

namespace {

constexpr std::int32_t kStellarFlagTrades = 0x2;

// The stellars of the system's entries that exist, are present and are not uninhabited, in entry
// order; nothing for an index outside the table.
template <typename Visit>
void ForEachInhabitedStellar(GameState& game, std::int16_t index, Visit&& visit) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    if (system == nullptr) {
        return;
    }
    // The walk has no early stop: visitors are called for later stellars too, so the yes/no
    // callers below must combine each answer with the earlier ones.
    for (const std::int16_t id : system->stellars) {
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        if (stellar == nullptr || !stellar->loaded || !stellar->present ||
            (stellar->flags & kStellarFlagUninhabited) != 0) {
            continue;
        }
        visit(*stellar);
    }
}

// Handles A to Z only, independent of the locale; other bytes pass through unchanged.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool System_HasService(GameState& game, std::int16_t index, SystemService service) {
    // Services map to consecutive flag bits starting at 0x2: value 0 tests 0x2, value 1 tests 0x4.
    // Reordering `SystemService` would change which bit is tested.
    const std::int32_t flag = 2 << static_cast<int>(service);
    bool offered = false;
    ForEachInhabitedStellar(game, index, [&](const Stellar& stellar) {
        offered = offered || (Stellar_IsLandable(stellar) && (stellar.flags & flag) != 0);
    });
    return offered;
}

bool System_TradesCommodity(GameState& game, std::int16_t index, int commodity) {
    if (commodity < 0 || commodity > 5) {
        return false;
    }
    // Each commodity has a three-bit field, four bits apart from the next: commodity 0 uses
    // 0x70000000 and commodity 5 uses 0x00000700. The range test above matters, since 6 would
    // reach down into 0x70.
    const std::uint32_t price_bits = 0x70000000u >> (4 * commodity);
    bool traded = false;
    ForEachInhabitedStellar(game, index, [&](const Stellar& stellar) {
        // A price field alone is not enough: the same stellar must also be landable and carry the
        // trade flag.
        traded = traded || (Stellar_IsLandable(stellar) && (stellar.flags & kStellarFlagTrades) != 0 &&
                            (static_cast<std::uint32_t>(stellar.flags) & price_bits) != 0);
    });
    return traded;
}

// Lists accessible stellars, a different test from the landable one used for services and trade.
// Names follow the system's entry order.
std::vector<std::string> Starmap_SystemPortNames(GameState& game, std::int16_t index) {
    std::vector<std::string> names;
    ForEachInhabitedStellar(game, index, [&](const Stellar& stellar) {
        if (Stellar_IsAccessible(stellar)) {
            names.push_back(stellar.name);
        }
    });
    return names;
}

bool Starmap_SystemHasGravityShear(GameState& game, std::int16_t index) {
    bool shear = false;
    ForEachInhabitedStellar(game, index, [&](const Stellar& stellar) {
        shear = shear || (Stellar_IsAccessible(stellar) && Stellar_GravityShear(stellar) != 0);
    });
    return shear;
}

// Drops spaces, punctuation and non-ASCII bytes, so "Port-Town 7" and "port town7" both become
// "porttown7". Text without ASCII letters or digits becomes empty.
std::string Starmap_NormalizeName(std::string_view text) {
    std::string normal;
    normal.reserve(text.size());
    for (const char raw : text) {
        const char c = LowerAscii(raw);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            normal.push_back(c);
        }
    }
    return normal;
}

// Scores each system by how many leading characters its normalised name shares with the query, so
// a query longer than the name, or wrong near its end, can still match.
std::int16_t Starmap_FindSystemByName(GameState& game, std::string_view text) {
    const std::string query = Starmap_NormalizeName(text);
    if (query.empty() || game.scenario.systems.empty()) {
        return kNone;
    }
    std::int16_t best = kNone;
    std::size_t best_length = 0;
    std::size_t best_name_length = 0;
    int matches = 0;
    for (std::size_t i = 0; i < game.scenario.systems.size(); ++i) {
        const StarSystem& system = game.scenario.systems[i];
        // Systems the player has not explored or does not know on the map are left out, so a
        // search cannot reveal them.
        if (!system.visible || system.explored_level <= 0 || !system.known_on_map) {
            continue;
        }
        const std::string name = Starmap_NormalizeName(system.name);
        const std::size_t limit = std::min(name.size(), query.size());
        std::size_t shared = 0;
        while (shared < limit && name[shared] == query[shared]) {
            ++shared;
        }
        if (shared == 0) {
            continue;
        }
        ++matches;
        // On equal prefixes the shorter name wins: "sol" prefers "Sol" to "Solaris". If the
        // lengths are equal too, the strict comparison keeps the lower index.
        if (best == kNone || shared > best_length || (shared == best_length && name.size() < best_name_length)) {
            best = static_cast<std::int16_t>(i);
            best_length = shared;
            best_name_length = name.size();
        }
    }
    // A single shared letter is accepted only when exactly one system matched. The query "sx"
    // finds "Sol" if no other candidate starts with s, and nothing if "Sirius" is there as well.
    if (best == kNone || (best_length < 2 && matches != 1)) {
        return kNone;
    }
    return best;
}

// Returns the first usable image in array order that covers the target, so the arrays should run
// from small to large for the smallest fit. If none covers it, the last usable one is returned, or
// -1 when there is none.
int NebulaImage_Pick(const std::array<std::int32_t, 7>& widths, const std::array<std::int32_t, 7>& heights,
                     std::int32_t target_width, std::int32_t target_height, bool both_axes) {
    int last = -1;
    for (int j = 0; j < 7; ++j) {
        const std::int32_t w = widths[static_cast<std::size_t>(j)];
        const std::int32_t h = heights[static_cast<std::size_t>(j)];
        if (w <= 0 || h <= 0) {
            continue;
        }
        last = j;
        // For a 100 by 80 target, a 120 by 60 image covers when one axis is enough, but not when
        // both are required.
        const bool covers = both_axes ? (w >= target_width && h >= target_height)
                                      : (w >= target_width || h >= target_height);
        if (covers) {
            return j;
        }
    }
    return last;
}

}  // namespace game
