// Personality ships that hail the player, the special personality that comes for revenge, and the
// ships of the missions that personalities give.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// On entering a system (and re-entering after a launch): while the special personality (table
// index 1022) is switched on and the player dominates inhabited stellars, a chance of 1 in 10 (one
// stellar) or 1 in 5 (more) that its ship appears, turns on the player and hails.
void System_MaybeSpawnSpecialPersonality(GameState& game);

// After the player accepted the linked mission of the personality ship in `slot` (1..63): the
// personality may retire or its ship roam off; with flag 0x0040 a one-ship mission's own ship takes
// the place, motion and heading of the old one, which leaves play, and becomes the player's target.
// True when the ship was replaced.
bool Mission_ReplaceLinkedPersonalityShip(GameState& game, std::int16_t slot);

// Shows personality hail quote `hail_id` in the status line for 420 steps, with the hail sound
// (interface sound 4): 'STR ' 5000 + id - 1 when present, else entry id of STR# 7101, its
// conditional blocks applied and its tokens expanded without a mission. A negative id or a missing
// text logs a warning and shows nothing (the sound is still queued).
void Personality_ShowHailQuote(GameState& game, std::int16_t hail_id);

// Lets a personality ship hail the player at 60 Hz tick `tick`: at once and once when it turns on
// the player (flag 0x0010), otherwise on a chance of 1 in 140, at most every 2700 ticks and never
// over another status message, as the personality's flags allow.
void Personality_MaybeHailPlayer(GameState& game, Ship& ship, std::uint32_t tick);

}  // namespace game
