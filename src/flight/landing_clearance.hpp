// Landing clearance of the selected stellar, whether the player may land on a stellar, the nearest
// landable stellar, and the flight screen's fade.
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

// Whether the player may land on (or use) stellar `stellar` of the current system: by its minimum
// legal status, the player's domination of it or a clearance already granted, but never without
// its government's required bits unless it is a stellar of an active mission or the player's rank
// lets the player always land there.
bool Stellar_IsLandingAllowed(GameState& game, std::int16_t stellar);

}  // namespace game
