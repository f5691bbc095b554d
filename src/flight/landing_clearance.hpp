// Landing clearance of the selected stellar, whether the player may land on a stellar, the nearest
// landable stellar, and the flight screen's fade.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;
struct Stellar;

// Once per step while no hyperspace sequence runs: a selected stellar of another system (or none)
// is dropped; a new selection counts as requested (0); a stellar that allows landing grants
// clearance (750) once the player is within 250 px of it on both axes, with a hail from an
// inhabited one; the clearance then counts up one a step and lapses past 2047.
void Stellar_UpdateLandingClearance(GameState& game);

// The hail of a stellar granting clearance, in one of three forms (one draw), a station or planet
// adding a welcome or the final-approach line (a second draw) and the landing fee unless the player
// dominates it. A hypergate's hail has neither addition.
std::string Stellar_FormatClearanceHail(GameState& game, const Stellar& stellar);

// Once per frame with the frame's milliseconds. Mode 1 holds the level, 2 fades in over 1.5 s, 3
// out over 1.5 s, 4 out over 60 ms; a level run out in mode 3 or 4 ends the fade (mode 0). Modes 1
// and 2 belong to a running jump: with none engaging they fade out as mode 4, so that a sequence cut
// short (a death, a reset) never leaves the screen white.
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
