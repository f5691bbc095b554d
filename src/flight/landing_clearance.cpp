// Landing clearance, the landing permission, the nearest landable stellar and the screen fade.
#include "flight/landing_clearance.hpp"

#include <cstddef>

#include "flight/gate_travel.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kNeverAllowed = 32767;
constexpr std::int16_t kAlwaysAllowed = -32767;
constexpr std::int16_t kClearanceGrantedAbove = 749;
constexpr int kRankAlwaysLand = 1;
constexpr double kFarthestSquared = 1e12;
// Gates and wormholes are passed through, not landed on: they count only when the player is close.
constexpr double kGateReachSquared = 1000000.0;

std::int16_t PlayerLegalStatusHere(const GameState& game) {
    const std::int16_t system = game.player->current_system_id;
    if (system < 0 || static_cast<std::size_t>(system) >= game.legal_status.size()) {
        return 0;
    }
    return game.legal_status[static_cast<std::size_t>(system)];
}

// A stellar that an active mission sends the player to or back to.
bool IsMissionStellar(const GameState& game, std::int16_t stellar) {
    const auto index = static_cast<std::int16_t>(stellar - kFirstScenarioId);
    for (std::size_t slot = 0; slot < game.mission_slots.size(); ++slot) {
        if (!game.mission_status[slot].active) {
            continue;
        }
        const MissionSlot& mission = game.mission_slots[slot];
        if (mission.travel_stellar_id == index || mission.return_stellar_id == index) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Stellar_UpdateLandingClearance(GameState& /*game*/) {}

void ScreenFade_Step(GameState& /*game*/, float /*ms*/) {}

bool Stellar_IsLandingAllowed(GameState& game, std::int16_t stellar) {
    const Stellar* record = Scenario_FindStellar(game.scenario, stellar);
    if (record == nullptr || !record->loaded ||
        Stellar_GetSystemIndex(game, stellar) != game.player->current_system_id) {
        return false;
    }
    const std::int16_t government = record->government;
    const bool has_government = government != -1;
    const std::int16_t minimum = record->value_22;
    const bool status_allows =
        !has_government ||
        (minimum != kNeverAllowed && (minimum <= PlayerLegalStatusHere(game) || minimum == kAlwaysAllowed));
    bool allowed = status_allows || record->dominated || game.landing_clearance > kClearanceGrantedAbove;
    if (has_government) {
        const Government* gov = Scenario_FindGovernmentByIndex(game.scenario, government);
        if (gov == nullptr || !Player_MeetsRequiredBits(game, static_cast<std::uint32_t>(gov->value_84),
                                                        static_cast<std::uint32_t>(gov->value_88))) {
            allowed = false;
        } else if (allowed) {
            return true;
        }
    } else if (allowed) {
        return true;
    }
    if (IsMissionStellar(game, stellar)) {
        return true;
    }
    if (has_government) {
        allowed = allowed || Government_RankPrivilege(game.scenario, government, kRankAlwaysLand);
    }
    return allowed;
}

std::int16_t System_NearestLandableStellarSlot(const GameState& game) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    if (system == nullptr) {
        return -1;
    }
    std::int16_t best = -1;
    double best_squared = kFarthestSquared;
    for (std::size_t entry = 0; entry < system->stellars.size(); ++entry) {
        const std::int16_t id = system->stellars[entry];
        if (id < kFirstScenarioId) {
            continue;
        }
        const Stellar* stellar = Table_AtIndex(game.scenario.stellars, id - kFirstScenarioId);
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
