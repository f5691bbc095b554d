// Which systems are visible, and the stellars that follow them.
#pragma once

namespace game {

struct GameState;

// Recomputes the systems' visible flags from their visibility expressions, keeps one member of each
// twin group visible and refreshes the stellar-to-system links; before every world step and at
// flight start. Then re-evaluates which ship classes are available and which personalities and
// fleets are active. For now the visible flags stay as they are.
void System_UpdateVisibility(GameState& game);

}  // namespace game
