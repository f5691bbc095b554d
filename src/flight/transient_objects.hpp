// The flight world's short-lived objects as a whole.
#pragma once

namespace game {

struct GameState;

// Empties the flight world: the player's target and stellar selection, shots, beams, weapon
// effects, explosions, escape pods, debris, particles and the pending weapon and explosion sounds.
void Spaceflight_ClearTransientObjects(GameState& game);

}  // namespace game
