// The death sequence of a destroyed ship: a class-timed countdown of small explosions over the hull,
// then the end of the ship with its blast, final explosion and the bookkeeping its loss affects.
#pragma once

namespace game {

struct GameState;
struct Ship;

// The player's sequence, once per world step at step scale `s`: runs the whole 21 ms ticks that s
// adds (carrying the rest in the ship's accumulator), counting the death countdown down by one each.
void Ship_StepDeathSequence(GameState& game, Ship& player, float s);

// One 21 ms tick of a ship's sequence: arms the countdown (the class's death delay, three times it
// for the player) on the first destroyed tick, throws small explosions while it is above 2, and ends
// the ship when it reaches 2. A delay of 0 or 1 ends the ship at once with the safe switch on; with
// it off such a ship is armed again every tick and never ends. Nothing for a ship that is not
// destroyed, has no class, a class marked -9999, or is an escape pod.
void Ship_DeathSequenceTick(GameState& game, Ship& ship);

// One small explosion somewhere over the hull, thinned out while much of the countdown is left.
void Ship_SpawnDeathExplosion(GameState& game, Ship& ship);

// The end of the ship: the blast on the ships around a heavy hull, the mission that loses a ship,
// the escort's share of the player's cargo, the personality that leaves play, the final explosion,
// and the slot is freed.
void Ship_FinishDestruction(GameState& game, Ship& ship);

}  // namespace game
