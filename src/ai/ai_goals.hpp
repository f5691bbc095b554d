// The small operations that give a ship a goal or settle its start: the AI reset, escorting,
// roaming, the government variant and whether a new ship starts hostile to the player.
#pragma once

#include <cstdint>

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

// Starts the cloak when the ship is not cloaked: fades in from an uncloaked ship, else stops a fade
// out; the player's ship requests the cloak sound; a device that zeroes shields drops them. True
// when the ship was already cloaked, else whether the shields were dropped.
bool Ship_BeginCloak(GameState& game, Ship& ship);

// Starts the decloak when the ship is cloaked: fades out from a partly cloaked ship, else stops a
// fade in; the player's ship requests the decloak sound.
void Ship_BeginDecloak(GameState& game, Ship& ship);

// Every ship in use that follows `leader` and came from no stellar follows its jump: the leader's
// jump timer and transition tick, goal FollowLeaderJump (steering unchanged), no grudge, no primary
// target. A copied timer that had run out becomes 1 with the transition stamped at `tick`.
void Ship_OrderSquadToFollowJump(GameState& game, const Ship& leader, std::uint32_t tick);

// Turns the ship against the player. A personality ship that was not yet hostile and flies for no
// mission shows its hail quote once when its personality asks for it (flag 0x0010), unless it is
// disabled or, by the `safe` switch, it (switch on) or the player's ship (switch off) is dying. A
// ship jumping out stops its jump steering; then it attacks the player with no secondary target.
void Ship_BeginAttackOnPlayer(GameState& game, Ship& ship);

// Takes the ship off from stellar `stellar_id`: goal Launch with no steering, no primary target,
// the stellar as secondary target, manoeuvre timer 60, jump timer -1, thrust -3 and desired speed
// -15 for the player's escorts, -30 for others. For an existing stellar it remembers the stellar
// as the one it last used (when it carries fuel) and points the ship along the stellar's fixed
// departure heading, or a random one.
void Ship_BeginLaunchFromStellar(GameState& game, Ship& ship, std::int16_t stellar_id);

// Brings the ship in from hyperspace: goal Arrive (steering unchanged), jump timer -999, the arrival
// frames restarted at a random fold delay, and the arrival monitor armed (with an info line).
void Ship_BeginArrival(GameState& game, Ship& ship);

// Attacks a random ship that threatens the player (any other live ship 1..63 of the ship's system
// that `Ship_IsThreatToPlayer`), drawn by slot until one fits. Goal Attack either way, the primary
// target -1 when there is none. Returns the chosen slot or -1.
int Ship_TargetRandomPlayerThreat(GameState& game, Ship& ship);

// The same with a random ship that attacks the player or flees it (goal Attack or Flee with the
// player as its primary target).
int Ship_TargetRandomPlayerAttacker(GameState& game, Ship& ship);

// The ship's government variant (0 or 1): the top bit of one draw of the game's generator,
// replaced by the fixed variant of its class's government when that government has one.
void Ship_AssignGovernmentVariant(GameState& game, Ship& ship);

// Whether a new ship starts hostile to the player, by its class flags: 0x0400 never, 0x0040
// always, 0x0020 when half the player's combat rating reaches a draw of 256..1599. False without a
// class, and when another ship already trails this one.
bool Ship_RollHostileToPlayer(GameState& game, const Ship& ship);

// The hypergate or wormhole a newly spawned ship comes out of: a stellar id, or -1 to arrive by
// hyperspace. One time in three the ship's stellar pick prefers gates; a pick that is no hypergate
// or wormhole means hyperspace.
std::int16_t Ship_PickArrivalGate(GameState& game, Ship& ship);

}  // namespace game
