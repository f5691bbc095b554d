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

// Shows personality hail quote `hail_id` in the status line for 420 steps, with the hail sound
// (interface sound 4): 'STR ' 5000 + id - 1 when present, else entry id of STR# 7101. A negative id
// or a missing text logs a warning and shows nothing. For now the text is shown as it stands, without
// its conditional blocks and tokens.
void Personality_ShowHailQuote(GameState& game, std::int16_t hail_id);

// Lets a personality ship hail the player at 60 Hz tick `tick`. For now no ship hails.
void Personality_MaybeHailPlayer(GameState& game, Ship& ship, std::uint32_t tick);

}  // namespace game
