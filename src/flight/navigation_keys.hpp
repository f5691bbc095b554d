// The navigation keys (stellar tab, destinations, route hops) and the new pilot's flight hints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace game {

struct GameState;
struct FlightPollResult;
struct TeskPreferences;

// Once per step with the frame's controls: Tab and Shift+Tab cycle the stellars, clear navigation
// (with Option: the ship target) and route hop share one latch, and the next-destination key
// cycles the hyperlinks.
void Player_HandleNavigationKeys(GameState& game, const FlightPollResult& controls, bool option_held);

// Selects the next (`forward`) or previous selectable stellar of the player's system; past the last
// (or first) the selection clears instead. True when a stellar is now selected.
bool Player_CycleSelectedStellar(GameState& game, bool forward);

// The selectable stellar nearest the player (the earlier entry on a tie), or -1. A stellar is
// selectable when it exists, is present, lies in the player's system and can be landed on; a gate
// or wormhole only while the player is within jump distance of it.
std::int16_t Player_NearestSelectableStellar(GameState& game);

// Every 60 steps: the hints shown to a new pilot (how to land, how to jump) and, on the way out of
// the first system, the two hints about leaving it. The key names come from the published lookup.
void Player_ShowFlightHints(GameState& game, const TeskPreferences& prefs);

// The display name of the key bound to key-map slot `slot` of `prefs`, empty for an unbound slot.
// The rules know no keyboard: the flight screen publishes the key map's naming; until it does, or
// with null, every name is empty.
using FlightKeyNameLookup = std::string (*)(const TeskPreferences& prefs, std::size_t slot);
void Player_SetFlightKeyNameLookup(FlightKeyNameLookup lookup);

}  // namespace game
