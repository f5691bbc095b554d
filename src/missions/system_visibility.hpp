// Which systems are visible, the stellars that follow them, and the story's switches on ship
// classes, personalities, fleets, missions and nebulae.
#pragma once

namespace game {

struct GameState;

// Re-evaluates every visibility and activation expression against the control bits, before every
// flight step, at flight start and wherever the bits may have changed:
// - a system is visible when it is loaded and its expression holds;
// - of a twin group only the first visible member (in index order) claims its stellars; the links
//   of the rest are completed as the flight code completes them;
// - ship classes, personalities, fleets, mission definitions and nebulae cache their expressions'
//   results (false for a record without a class, alive flag, lead ship, offer or size);
// - the player, every ship in use, every shot and live debris move into the visible twin of the
//   player's system; without one the group head is forced visible, with a Warn line.
// Allocates nothing.
void System_UpdateVisibility(GameState& game);

}  // namespace game
