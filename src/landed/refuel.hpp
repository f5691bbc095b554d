// Fuel bought while landed: the automatic refueller outfit.
#pragma once

namespace game {

struct GameState;

// With an auto-refuel outfit held, fills the tank at 1 credit per unit as far as the credits go: the
// fuel is first rounded to a whole unit (ties to even), nothing is bought when that is already at
// the whole capacity. Logs the purchase. Nothing without such an outfit.
void Player_RunAutoRefueller(GameState& game);

}  // namespace game
