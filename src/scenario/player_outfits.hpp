// The player's ship and outfit rules.
#pragma once

namespace game {

struct GameState;

// Recomputes what the held outfits, cargo and ranks imply after any change of them. For now only
// the first step: the cargo scan flags, the cached ship figures, the bomb mode and every
// government's IFF scrambler are cleared and both ion caches marked stale.
void Player_RecomputeOutfitEffects(GameState& game);

}  // namespace game
