// Point defence: the weapons that fire by themselves at missiles and small attackers.
#pragma once

namespace game {

struct GameState;
struct Ship;

// Fires at most one point-defence round or beam for the ship this step: the first ready
// point-defence weapon (only it is tried) at the nearest homing missile aimed at the ship or its
// squad leader within reach, else at the nearest ship of a point-defence target class attacking
// them (the player: while the ship is hostile to it).
void Ship_AutoFirePointDefence(GameState& game, Ship& ship);

}  // namespace game
