// The flight world's short-lived objects as a whole.
#pragma once

namespace game {

struct GameState;

// Empties the flight world: the player's target, stellar selection, landing clearance and the
// selection the last step saw; shots, beams, weapon effects, explosions, escape pods, debris,
// particles with the particle and trail carries, and the pending weapon and explosion sounds. The
// guidance carry, the impact and interface sounds and the asteroid field stay.
void Spaceflight_ClearTransientObjects(GameState& game);

}  // namespace game
