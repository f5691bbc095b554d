// The player's ship each step.
#include "flight/player_ship.hpp"

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"

namespace game {

bool Player_TickShip(GameState& game, float /*s*/, bool /*eject_pressed*/) {
    const Ship& player = *game.player;
    return !player.in_use || Ship_IsDestroyed(player);
}

bool Player_FaceTarget(GameState& /*game*/, const FlightPollResult& /*controls*/, bool /*option_held*/) {
    return false;
}

void Player_ApplyFlightControls(GameState& /*game*/, const FlightPollResult& /*controls*/, float /*s*/,
                                bool /*face_target*/) {}

void Player_RegenerateShieldArmor(GameState& /*game*/, float /*step_ms*/) {}

void Player_RegenerateFuel(GameState& /*game*/, float /*step_ms*/) {}

}  // namespace game
