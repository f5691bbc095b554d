// The navigation keys and the flight hints.
#include "flight/navigation_keys.hpp"

namespace game {

void Player_HandleNavigationKeys(GameState& /*game*/, const FlightPollResult& /*controls*/, bool /*option_held*/) {}

void Player_ShowFlightHints(GameState& /*game*/, const TeskPreferences& /*prefs*/) {}

}  // namespace game
