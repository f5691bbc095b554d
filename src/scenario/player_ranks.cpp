// Rank activation, deactivation and the top rank.
#include "scenario/player_ranks.hpp"

#include <cstddef>
#include <optional>
#include <vector>

#include "scenario/game_state.hpp"

namespace game {

namespace {

// Holds and releases the player's ranks and finds the weightiest held one. Activating or
// deactivating a rank changes its `held` flag and may then, by the rank's own flags, run a cascade
// over the other ranks of its government. Each release goes through one helper, so
// `game.rank_index` does not go on naming a rank that was let go. The two top-rank queries share
// one search that changes nothing.
bool InRankTable(const GameState& game, int rank) {
    return rank >= 0 && static_cast<std::size_t>(rank) < game.scenario.ranks.size();
}

// The record keeps its flags, weight and government; only `held` changes, so a caller may go on
// reading them after the release.
void Release(GameState& game, std::size_t index) {
    game.scenario.ranks[index].held = false;
    if (game.rank_index == static_cast<std::int16_t>(index)) {
        game.rank_index = -1;
    }
}

// Releases every other held, loaded and unprotected rank of the same government; with a weight
// limit only those lighter than it.
void ReleaseGovernmentRanks(GameState& game, std::size_t cause, std::optional<std::int16_t> lighter_than) {
    // Ranks released here do not start cascades of their own, because only `Release` is called on
    // them.
    std::vector<Rank>& ranks = game.scenario.ranks;
    const std::int16_t government = ranks[cause].government;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        const Rank& other = ranks[i];
        if (i == cause || !other.held || !other.loaded || other.government != government ||
            (other.flags & kRankFlagProtected) != 0) {
            continue;
        }
        // An equal weight is kept: with a limit of 10, a rank of weight 9 goes and one of weight
        // 10 stays.
        if (lighter_than && other.weight >= *lighter_than) {
            continue;
        }
        Release(game, i);
    }
}

std::int16_t TopRank(const GameState& game, std::optional<std::int16_t> government, bool second_title) {
    std::int16_t best = -1;
    const std::vector<Rank>& ranks = game.scenario.ranks;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        const Rank& rank = ranks[i];
        const std::string& title = second_title ? rank.second_title : rank.title;
        if (!rank.held || !rank.loaded || title.empty() || (government && rank.government != *government)) {
            continue;
        }
        // The strict comparison keeps the earlier rank on a tie: weights 5, 9, 9 give index 1.
        // Testing for -1 first lets a rank of any weight, even a negative one, become the first
        // candidate.
        if (best == -1 || rank.weight > ranks[static_cast<std::size_t>(best)].weight) {
            best = static_cast<std::int16_t>(i);
        }
    }
    return best;
}

}  // namespace

void Player_ActivateRank(GameState& game, int rank) {
    if (!InRankTable(game, rank)) {
        return;
    }
    const auto index = static_cast<std::size_t>(rank);
    Rank& record = game.scenario.ranks[index];
    // The cascades run only on the change from not held to held, so activating a held rank again
    // releases nothing.
    if (!record.held) {
        record.held = true;
        if ((record.flags & kRankFlagActivateReleasesGovernment) != 0) {
            ReleaseGovernmentRanks(game, index, std::nullopt);
        }
        if ((record.flags & kRankFlagActivateReleasesLower) != 0) {
            ReleaseGovernmentRanks(game, index, record.weight);
        }
    }
    game.rank_index = static_cast<std::int16_t>(rank);
}

void Player_DeactivateRank(GameState& game, int rank) {
    if (!InRankTable(game, rank)) {
        return;
    }
    const auto index = static_cast<std::size_t>(rank);
    const Rank& record = game.scenario.ranks[index];
    if (record.held) {
        Release(game, index);
        if ((record.flags & kRankFlagDeactivateReleasesGovernment) != 0) {
            ReleaseGovernmentRanks(game, index, std::nullopt);
        }
        if ((record.flags & kRankFlagDeactivateReleasesLower) != 0) {
            ReleaseGovernmentRanks(game, index, record.weight);
        }
    }
    // Covers a rank that was not held but was still named by `rank_index`; for a held one
    // `Release` has already done this.
    if (game.rank_index == static_cast<std::int16_t>(rank)) {
        game.rank_index = -1;
    }
}

std::int16_t Player_TopRankIndex(const GameState& game, bool second_title) {
    return TopRank(game, std::nullopt, second_title);
}

std::int16_t Player_TopRankIndexForGovernment(const GameState& game, std::int16_t government, bool second_title) {
    return TopRank(game, government, second_title);
}

}  // namespace game
