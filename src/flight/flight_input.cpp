// Latching the flight keys.
#include "flight/flight_input.hpp"

#include "scenario/game_state.hpp"

namespace game {

// Overwrites the latches without reading the keys, so a key that is up is marked held too.
void FlightInput_LatchAllHeld(GameState& game) {
    game.flight_latches.fill(true);
    game.cloak_key_latch = true;
    game.player_info_latch = true;
    game.minimap_key_latch = 1;
    game.escort_key_latches.fill(true);
}

}  // namespace game
