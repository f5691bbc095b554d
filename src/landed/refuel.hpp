// Fuel bought while landed: at the spaceport, and by the automatic refueller outfit.
#pragma once

namespace game {

struct GameState;

// The spaceport's Refuel service at `price_per_unit` credits a unit: whole units as far as the
// credits go (a fraction of a unit is never sold, and a player in debt buys nothing); a price of 0
// or less fills the tank for nothing. The ship's figures are computed afresh first. Returns the
// credits spent.
int Player_RefuelAtStellar(GameState& game, int price_per_unit);

// With an auto-refuel outfit held, fills the tank at 1 credit per unit as far as the credits go: the
// fuel is first rounded to a whole unit (ties to even), nothing is bought when that is already at
// the whole capacity. Logs the purchase. Nothing without such an outfit.
void Player_RunAutoRefueller(GameState& game);

}  // namespace game
