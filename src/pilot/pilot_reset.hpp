// Clearing what the previous pilot left in the game state, before a pilot is loaded or created.
#pragma once

namespace game {

struct GameState;

// Puts the player's ship (keeping its name) and everything the player holds back to a fresh state:
// a default ship at (50, 50) in use with no death countdown running, no cargo, outfits or weapons,
// every active mission aborted (without its abort script) and all mission slots cleared, the flight
// world emptied, the travel, jump and selection state forgotten with a new arrival roll (one draw
// of the game random); then the outfit effects and the ship's figures are worked out
// again and its shield, armour and fuel filled.
void Pilot_ResetPlayer(GameState& game);

// Resets the galaxy's view of the player: the combat rating (when asked; every caller asks), one
// legal record per system raised to the system government's initial record, every stellar's
// dominated flag from its always-dominated flag, and no current rank.
void Pilot_ResetWorldState(GameState& game, bool reset_combat_rating);

// Every stellar as a new game finds it: dominated when always dominated, and destroyed (live flags
// -1, counting down its regeneration days, at least 1) when it starts destroyed; otherwise intact.
void Stellar_ResetAllForNewGame(GameState& game);

}  // namespace game
