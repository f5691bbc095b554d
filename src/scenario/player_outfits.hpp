// The player's outfits as the rules see them: granting one, the state derived from the held outfits
// after every change, the questions control expressions ask about them, and the contribute bits that
// availability tests compare with their require masks.
#pragma once

#include <cstdint>

#include "scenario/outfit_effects.hpp"

namespace game {

struct GameState;

// A 64-bit contribute or require mask as its two halves.
struct ContributedBits {
    std::uint32_t high = 0;
    std::uint32_t low = 0;

    bool operator==(const ContributedBits&) const = default;
};

// Grants outfit index 0..511. A map, paint or record-clearing outfit takes effect at once, never
// enters the holds, and answers true. Any other outfit is added, one copy, when the player's limit
// allows, and the answer is false. The callers rebuild the weapon banks around it.
bool Player_GrantOutfit(GameState& game, int index);

// Recomputes what the held outfits, cargo and ranks imply after any change of them: the scan flags,
// the cached ship figures (marked stale), overfull holds scaled down, IFF scramblers, the bomb, the
// rank privileges, the cached capability answers and whether the player can scoop cargo.
void Player_RecomputeOutfitEffects(GameState& game);

// The O answer of control expressions for outfit id 128..639: a copy is held, or a fighter of the
// bay it fills is carried.
bool Player_HasOutfit(const GameState& game, int id);

// For the ammunition outfit of a fighter bay: the player's fighters of the bay's class in space
// (not disabled), or, when none are out, the fighters aboard the first such bay. 0 otherwise.
std::int16_t Player_CountBayFighters(const GameState& game, int id);

// Some held outfit has a pair of that kind.
bool Player_HasOutfitWithModType(const GameState& game, OutfitEffectKind kind);

// The contribute bits of the player's ship class, held ranks, held outfits and running timed events.
ContributedBits Player_ContributedBits(const GameState& game);

// Every bit of the require mask is contributed; an empty mask always passes.
bool Player_MeetsRequiredBits(const GameState& game, std::uint32_t high, std::uint32_t low);

}  // namespace game
