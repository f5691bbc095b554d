// Escort command keys and the escort groups.
#include "ai/escort_commands.hpp"

#include <cstddef>

#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

// Copies the frame's escort keys into latches kept in the game state, tells whether a group of the
// player's escorts has a member by scanning the ship slots from 1 up, and appends interface sounds
// to a queue.
void Escort_HandleCommandKeys(GameState& game, const EscortCommandInput& input, std::uint64_t /*now*/) {
    // The latch count sets the bound, so it may not exceed the input's eleven keys.
    for (std::size_t k = 0; k < game.escort_key_latches.size(); ++k) {
        game.escort_key_latches[k] = input[k];
    }
}

bool Hud_EscortGroupHasMembers(const GameState& game, std::int16_t group) {
    const bool any_group = (static_cast<std::uint16_t>(group) & 0x8000) != 0;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& ship = game.ships[i];
        if (!ship.in_use || ship.squad_leader_ship_slot != 0) {
            continue;
        }
        if (any_group) {
            return true;
        }
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        if (ship_class != nullptr && ship_class->escort_group == group) {
            return true;
        }
    }
    return false;
}

void UiSound_Queue(GameState& game, std::int16_t index) {
    game.ui_sound_requests.push_back({index, 1});
}

}  // namespace game
