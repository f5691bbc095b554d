// Where a mission leads: its travel and return stellars resolved for the player's position.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Resolves definition `definition`'s travel and return stellars (with their systems and visible
// twins) into its resolved-targets record. An index with bit 0x8000, of 1000 or more, or without a
// definition is ignored. For now nothing is resolved: target resolution comes with the missions.
void Mission_ResolveDefinitionTargets(GameState& game, std::int16_t definition);

// Whether the auxiliary ships of mission slot `slot` belong in system index `system`, by the slot's
// auxiliary ship system code. For now only the codes -1 and -6 (the player's current system) and
// 128..2175 (that system or its visible twin) are read; every other code and a slot outside 0..15
// give false.
bool Mission_SlotShipsBelongToSystem(GameState& game, std::int16_t system, std::int16_t slot);

}  // namespace game
