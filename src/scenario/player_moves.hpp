// The scripted moves of the player to another star system (script operations M and N).
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Moves the player and the player's escorts to system id `system_id` (128 and up). With operation
// 'M' the player arrives at the system's first stellar (lands there while landed); with any other
// operation the player keeps the position and the next launch leaves it unchanged. In flight the
// flight world is refreshed for the new system. False, and nothing changed, for a system that does
// not exist.
bool Player_MoveToSystemFirstNav(GameState& game, std::int16_t system_id, char operation);

// The refresh after a move, only while the player is not landed: the flight world emptied, no
// target, the stellars' systems rebuilt and the missions told of the arrival.
void Player_MoveToSystemCenter(GameState& game);

}  // namespace game
