// The small operations that give a ship a goal or settle its start: the AI reset, escorting,
// roaming, the government variant and whether a new ship starts hostile to the player.
#pragma once

namespace game {

struct GameState;
struct Ship;

// Clears the primary target and puts the ship with its squad leader: escorting that leader when it
// is a carried fighter or its leader is a ship, else escorting the player. The carried fighters
// that it leads return to it.
void Ship_SetEscortGoal(GameState& game, Ship& ship);

// Leaves the system: goal Depart (steering unchanged), a negative jump timer raised to 0, no
// primary target, and the transition stamped with the current 60 Hz tick.
void Ship_SetRoamGoal(GameState& game, Ship& ship);

// The ship's government variant (0 or 1): the top bit of one draw of the game's generator,
// replaced by the fixed variant of its class's government when that government has one.
void Ship_AssignGovernmentVariant(GameState& game, Ship& ship);

// Whether a new ship starts hostile to the player, by its class flags: 0x0400 never, 0x0040
// always, 0x0020 when half the player's combat rating reaches a draw of 256..1599. False without a
// class, and when another ship already trails this one.
bool Ship_RollHostileToPlayer(GameState& game, const Ship& ship);

}  // namespace game
