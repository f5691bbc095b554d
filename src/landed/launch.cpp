// The launch.
#include "landed/launch.hpp"

#include "flight/flight_input.hpp"

namespace game {

void Player_LaunchFromStellar(GameState& game) {
    FlightInput_LatchAllHeld(game);
}

void System_ReenterAfterLaunch(GameState& /*game*/) {}

void Stellar_ResetVisitState(GameState& /*game*/, std::int16_t /*stellar_id*/) {}

}  // namespace game
