// The player's ranks: holding and releasing them with their cascades over the ranks of the same
// government, and the top rank whose titles the text tokens show.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Rank flag bits.
inline constexpr std::int16_t kRankFlagActivateReleasesGovernment = 0x0001;
inline constexpr std::int16_t kRankFlagDeactivateReleasesGovernment = 0x0002;
inline constexpr std::int16_t kRankFlagLostByDisablingCrime = 0x0004;
inline constexpr std::int16_t kRankFlagProtected = 0x0008;  // never released by a cascade or a crime
inline constexpr std::int16_t kRankFlagActivateReleasesLower = 0x0010;
inline constexpr std::int16_t kRankFlagDeactivateReleasesLower = 0x0020;
inline constexpr std::int16_t kRankFlagLostByAlliedCrime = 0x0040;
inline constexpr std::int16_t kRankFlagNoAutoAttack = 0x0100;
inline constexpr std::int16_t kRankFlagAlwaysLand = 0x0200;

// Holds rank `rank` (its table index) and releases the unprotected ranks of its government that its
// flags name; `rank_index` becomes `rank` even when the rank was already held. Nothing for an index
// outside the rank table.
void Player_ActivateRank(GameState& game, int rank);

// Releases rank `rank` and, by its flags, the unprotected ranks of its government; `rank_index`
// becomes -1 when it named a released rank.
void Player_DeactivateRank(GameState& game, int rank);

// The held, loaded rank with a non-empty chosen title (second title when asked) and the greatest
// weight, the first in table order among equals; -1 when none.
std::int16_t Player_TopRankIndex(const GameState& game, bool second_title);

// The same among the ranks of one government index.
std::int16_t Player_TopRankIndexForGovernment(const GameState& game, std::int16_t government, bool second_title);

}  // namespace game
