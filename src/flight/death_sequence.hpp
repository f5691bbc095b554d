// The death sequence of a destroyed ship: its ticks, small explosions and the end of the ship.
#pragma once

namespace game {

struct GameState;
struct Ship;

// The player's sequence, once per world step at step scale `s`. For now nothing.
void Ship_StepDeathSequence(GameState& game, Ship& player, float s);

// One 21 ms tick of a ship's sequence. For now nothing: the ship stays a wreck.
void Ship_DeathSequenceTick(GameState& game, Ship& ship);

}  // namespace game
