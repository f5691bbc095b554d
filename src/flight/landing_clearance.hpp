// Landing clearance of the selected stellar, the flight screen's fade, and the stellar a pilot
// stands at.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Once per step while no hyperspace sequence runs. For now nothing.
void Stellar_UpdateLandingClearance(GameState& game);

// Once per frame with the frame's milliseconds. For now nothing.
void ScreenFade_Step(GameState& game, float ms);

// The entry (0..15) of the player's current system's stellar list nearest the player among the
// stellars that exist, are present and can be landed on; a hypergate or wormhole counts only within
// 1000 px. -1 when none qualifies or the current system has no record.
std::int16_t System_NearestLandableStellarSlot(const GameState& game);

}  // namespace game
