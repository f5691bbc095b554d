// How much cargo the player carries and may still take aboard, counting the cargo space of the
// player's trader escorts, and throwing cargo out in flight. Capacities and counts are 16-bit.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// The fleet's capacity stops here, however many escorts carry cargo.
inline constexpr int kFleetCargoCapacityLimit = 32000;

// A ship in use following the player (squad leader 0) as an escort (behaviour 6), not a mission
// ship, whose class exists with a default behaviour below 3 (a trader's).
bool Ship_IsCargoEscortOfPlayer(const GameState& game, const Ship& ship);

// Such a ship in slot `slot` 1..63 that is not destroyed: its class cargo counts toward the fleet's.
bool Ship_IsTraderEscort(const GameState& game, const Ship& ship, int slot);

// The player's class cargo plus count x value of every held outfit's cargo pairs; 0 without a class.
std::int16_t Player_ShipCargoCapacity(const GameState& game);

// The ship's capacity plus the class cargo of every trader escort, at most 32000.
std::int16_t Player_FleetCargoCapacity(const GameState& game);

// The commodities, the mission cargo aboard and the junk (negative holds count 0).
std::int16_t Player_CargoTonsInUse(const GameState& game);

// The mission cargo aboard, the mission part of Player_CargoTonsInUse.
std::int16_t Player_MissionCargoTons(const GameState& game);

// Free space: commodities and junk fill the escorts' space first, mission cargo must fit in the
// player's own ship. May be negative.
std::int16_t Player_FreeCargoSpace(const GameState& game);

// A commodity or junk hold above 0, or a mission with cargo aboard.
bool Player_HasAnyCargo(const GameState& game);

// Throws the commodities and junk out (and, when asked, the mission cargo of the missions that
// may be aborted, failing them), spawns the pieces behind the player and the trader escorts, plays
// the interface sound and shows the message. While the jump drive is engaging no pieces, messages
// or sound appear. `fail_option` is kept for the quick failure, which takes no option.
void Player_JettisonCargo(GameState& game, bool include_mission_cargo, bool fail_option);

}  // namespace game
