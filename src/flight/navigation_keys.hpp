// The navigation keys (stellar tab, destinations, route hops) and the new pilot's flight hints.
#pragma once

namespace game {

struct GameState;
struct FlightPollResult;
struct TeskPreferences;

// Once per step with the frame's controls. For now nothing.
void Player_HandleNavigationKeys(GameState& game, const FlightPollResult& controls, bool option_held);

// The hints shown to a new pilot in the first minutes of flight. For now nothing.
void Player_ShowFlightHints(GameState& game, const TeskPreferences& prefs);

}  // namespace game
