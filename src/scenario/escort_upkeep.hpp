// What the player's escorts take with them: an escort that leaves or is sold carries off its share of
// the fleet's cargo.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Splits the holds by slot `slot`'s share of the local fleet's cargo space (its class cargo over
// the player's capacity plus that of the local trader escorts, at most all of it). An escort keeps
// its share of each commodity in its `cargo_share` and the holds keep the rest; for slot 0 (the
// player's own ship, on a ship purchase) the holds keep the own ship's share and the rest is
// dropped. Junk loses the share. Nothing for a slot outside 0..63.
void Fleet_DetachCargoShare(GameState& game, std::int16_t slot);

}  // namespace game
