// Personality ships that hail the player and the missions linked to them.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// On entering a system (and re-entering after a launch): the chance of a special personality ship.
// For now none appears.
void System_MaybeSpawnSpecialPersonality(GameState& game);

// After the player accepted the linked mission of the personality ship in `slot`. For now nothing.
void Mission_ReplaceLinkedPersonalityShip(GameState& game, std::int16_t slot);

// Lets a personality ship hail the player at 60 Hz tick `tick`. For now no ship hails.
void Personality_MaybeHailPlayer(GameState& game, Ship& ship, std::uint32_t tick);

}  // namespace game
