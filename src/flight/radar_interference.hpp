// The radar's interference: whether the radar shows static this world step.
#pragma once

namespace game {

struct GameState;

// Rolls the radar's static for this world step. For now nothing: the radar stays clear.
void Radar_RollInterference(GameState& game);

}  // namespace game
