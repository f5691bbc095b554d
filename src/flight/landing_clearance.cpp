// Landing clearance, the screen fade and the nearest landable stellar.
#include "flight/landing_clearance.hpp"

#include <cstddef>

#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kFirstStellarId = 128;
constexpr double kFarthestSquared = 1e12;
// Gates and wormholes are passed through, not landed on: they count only when the player is close.
constexpr double kGateReachSquared = 1000000.0;

}  // namespace

void Stellar_UpdateLandingClearance(GameState& /*game*/) {}

void ScreenFade_Step(GameState& /*game*/, float /*ms*/) {}

std::int16_t System_NearestLandableStellarSlot(const GameState& game) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    if (system == nullptr) {
        return -1;
    }
    std::int16_t best = -1;
    double best_squared = kFarthestSquared;
    for (std::size_t entry = 0; entry < system->stellars.size(); ++entry) {
        const std::int16_t id = system->stellars[entry];
        if (id < kFirstStellarId) {
            continue;
        }
        const Stellar* stellar = Table_AtIndex(game.scenario.stellars, id - kFirstStellarId);
        if (stellar == nullptr || !stellar->present || (stellar->flags & kStellarFlagCanLand) == 0) {
            continue;
        }
        const double dx = static_cast<double>(stellar->x) - game.player->pos_x;
        const double dy = static_cast<double>(stellar->y) - game.player->pos_y;
        const double squared = dx * dx + dy * dy;
        const bool gate = (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) != 0;
        if (gate && squared >= kGateReachSquared) {
            continue;
        }
        if (squared < best_squared) {
            best_squared = squared;
            best = static_cast<std::int16_t>(entry);
        }
    }
    return best;
}

}  // namespace game
