// Shots, beams and weapon effects in flight.
#pragma once

namespace game {

struct GameState;
struct TeskPreferences;

// Moves, guides and ages every shot, once per flight step. For now nothing.
void Shot_UpdateAll(GameState& game, float s, const TeskPreferences& prefs);

// Ages and follows every beam, last in the world step. For now nothing.
void Beam_UpdateAll(GameState& game, float s);

// Per 60 Hz tick: the damage of the shots homing on each ship. For now nothing.
void Ship_TallyInboundThreats(GameState& game);

}  // namespace game
