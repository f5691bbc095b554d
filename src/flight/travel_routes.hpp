// Where the player is going: the selected hyperlink slot of the current system, the jump and
// starmap destinations, and the starmap route of up to 31 hops that re-arms its next hop after
// every jump. Every hyperlink is resolved to the visible member of its twin group before it is
// compared or followed. Index arguments are system indexes (resource id - 128).
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// The player's `nav_mode` while a hyperlink is selected.
inline constexpr std::int16_t kNavModeHyperlink = 3;

// Selects hyperlink slot `slot` (-1 none): `travel_slot` and the player's copy of it together.
void Travel_SetLinkSlot(GameState& game, std::int16_t slot);

// Empties the route down to its start, the current system, and clears the link slot and the
// starmap destination.
void Travel_ClearRoute(GameState& game);

// A route is set when it has a first hop.
bool Travel_HasRoute(const GameState& game);

// Drops an empty start entry (shifting the hops down) and clears a route left without a first hop.
void Travel_NormalizeRoute(GameState& game);

// A Shift-click on system `index` in the starmap: appends it as the next hop when the last system
// of the route links to it, cuts the route back when it is already on it, and clears the route for
// the current system's own group. True when the system became a hop. A full route of 31 hops
// takes no further hop.
bool Travel_AppendRouteHop(GameState& game, std::int16_t index);

// Selects the current system's hyperlink that leads to the route's first hop as the jump target
// (after a jump, on launch, from the starmap and the navigation keys). Nothing without a route or a
// current system, or when no link leads there.
void Travel_RearmRouteNextHop(GameState& game);

// A system chosen in the starmap or the mission windows: always the starmap destination; true, and
// selected as the jump destination, when a hyperlink of the current system leads there.
bool Travel_PlotJumpToSystem(GameState& game, std::int16_t index);

// The next (or previous) travelable hyperlink of the current system as the jump destination; the
// system it leads to, or -1 when there is none (then the selection is cleared) or the current
// system has no record.
std::int16_t Travel_CycleDestination(GameState& game, bool forward);

}  // namespace game
