// What the player knows of the galaxy: twin groups of systems at one map position (one member
// visible at a time), explored levels, exploring the systems around one, the known-on-map flags
// the starmap draws, the nebula regions that exploring reaches, and the sensor interference of the
// player's system. Index arguments are system indexes (resource id - 128).
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// The first system of the index's twin group, or the index itself when it has no twins; -1 for an
// index outside the system table.
std::int16_t System_GetTwinGroupHead(const GameState& game, std::int16_t index);

// The visible member of the index's twin group (the index itself when it has no twins and is
// visible); -1 when none is visible or the index is outside the table.
std::int16_t System_ResolveVisibleTwin(const GameState& game, std::int16_t index);

// One of the system's first four stellar entries names an existing stellar that is neither
// uninhabited nor a hypergate or wormhole.
bool System_IsInhabited(GameState& game, std::int16_t index);

// Raises the system's explored level to at least `level`; nothing for an index outside the table.
void System_RaiseExploredLevel(GameState& game, std::int16_t index, std::int16_t level);

// Explores every system within `max_jumps` hyperlink jumps of `index` (links resolved to their
// visible twins): runs its nebula-region events and raises its level, and its twin head's, to at
// least `level`. Then refreshes the map knowledge. 0 jumps explores the system alone.
void System_ExploreWithinJumps(GameState& game, std::int16_t index, int max_jumps, std::int16_t level);

// Copies each twin head's explored level to its present members, then marks known every explored,
// visible and present system and the visible twins of its hyperlinks.
void System_RefreshMapKnowledge(GameState& game);

// The system's visible flag; false for an index outside the table.
bool System_IsVisible(const GameState& game, std::int16_t index);

// A jump or gate transit into the system: raises its explored level and its twin head's to at least
// `level`, runs the nebula-region events of the system alone and refreshes the map knowledge.
void System_MarkVisited(GameState& game, std::int16_t index, std::int16_t level);

// Evaluates every nebula's activation expression into its active flag; an active nebula that the
// system's map position lies well inside (8 units from each edge) is marked reached and runs its
// OnExplore script, once per game.
void TeskSystem_TriggerNebulaRegionEvents(GameState& game, std::int16_t index);

// How much the player's sensors are disturbed, 0..100: the current system's murk plus the murk
// modifiers of the held outfits.
int Player_SensorInterference(const GameState& game);

}  // namespace game
