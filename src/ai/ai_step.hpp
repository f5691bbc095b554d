// The per-step AI of a non-player ship: its upkeep, the one goal chooser that runs, and its combat
// odds; and the goal choosers that do not depend on the AI type (bombarding, stellar defence, mining
// and cargo collection).
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// One step of one live non-player ship in the player's system: weapons armed from its class, cloak
// intent, formation bookkeeping, squad orders and wing leader, then exactly one goal chooser (a
// bombarding mission ship, a stellar's defence ship, a miner or collector without leader, or the
// behaviour of its AI type), and last the goal state machine and the steering. An arriving ship is
// held in its arrival, and a ship leaving by hyperspace runs no chooser. `clock_ms` is the gameplay
// clock, `step_scale` the step's scale.
void Ship_StepAi(GameState& game, Ship& ship, std::uint64_t clock_ms, float step_scale);

// The hostile-to-friendly strength ratio around the ship: its own class strength and its allies'
// against its enemies', the ships attacking it and the player when the player threatens it or its
// squad (weighed by the combat rating, up to twice). The ships' systems do not count.
void Ship_UpdateCombatOdds(GameState& game, Ship& ship);

// Switches the cloak on or off by what the ship is doing and what its class's cloak bits ask for;
// off when the device is missing, the ship disabled, or the fuel or shield its drains need is gone.
void Ship_UpdateCloakIntent(GameState& game, Ship& ship);

// The squad leader's orders to its escorts and fighters, one per escort group, by its shield, its
// target, its odds and its goal.
void Ship_IssueSquadOrders(GameState& game, const Ship& leader);

// A wingman class keeps or finds its wing leader: a lower slot of a wingman class with the same
// primary target and the same government or the same squad leader. Other classes keep theirs.
void Ship_UpdateWingLeader(const GameState& game, Ship& ship);

// A mission ship that bombards: the first intact, hostile stellar of its system with strength when
// it has a ready bombarding weapon; otherwise it stops bombarding and behaves as a warship.
void Ship_ChooseBombardTarget(GameState& game, Ship& ship);

// A stellar's defence ship attacks the nearest of the player and the player's escorts that it can
// see, and goes home when there is none.
void Ship_StepDefenseShip(GameState& game, Ship& ship);

// A miner or cargo collector without squad leader: flees when provoked, mines while there are rocks,
// collects while there is debris, else lands at the nearest friendly stellar it did not just leave,
// or leaves the system.
void Ship_StepSpecialClass(GameState& game, Ship& ship);

}  // namespace game
