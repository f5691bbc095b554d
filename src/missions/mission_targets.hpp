// Where a mission leads: its travel and return stellars resolved for the player's position.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Resolves definition `definition`'s travel and return stellars (with their systems and visible
// twins) into its resolved-targets record. An index with bit 0x8000, of 1000 or more, or without a
// definition is ignored. For now nothing is resolved: target resolution comes with the missions.
void Mission_ResolveDefinitionTargets(GameState& game, std::int16_t definition);

}  // namespace game
