// Cloak, stellar state and the stellars' systems.
#include "flight/targeting_queries.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr float kCloakedLevel = 16.0f;
constexpr float kFadingCloakedLevel = 8.0f;

// Rank privilege selector 0: the government's ships do not attack the player on their own.
constexpr int kRankPrivilegeNoAttack = 0;

// Every goal but the passive ones (bombarding counted among them) attacks the primary target.
bool IsAttackingState(std::int16_t state) {
    return !AiState_IsPassive(state, true);
}

bool ListsNoStellars(const StarSystem& system) {
    return std::all_of(system.stellars.begin(), system.stellars.end(), [](std::int16_t id) { return id == -1; });
}

bool ListsStellarId(const StarSystem& system, int id) {
    return std::find(system.stellars.begin(), system.stellars.end(), id) != system.stellars.end();
}

}  // namespace

bool Ship_IsCloaked(const Ship& ship) {
    return ship.cloak_level > kCloakedLevel || (ship.cloak_level > kFadingCloakedLevel && ship.cloak_transition < 0);
}

bool Ship_IsThreatToPlayer(const GameState& game, const Ship& ship) {
    if (!ship.in_use || ship.ai_maneuver_timer > 0.0f || !IsAttackingState(ship.ai_state_code)) {
        return false;
    }
    const int target = ship.primary_target_ship_slot;
    if (target < 0 || target >= static_cast<int>(kShipSlotCount)) {
        return false;
    }
    if (target != 0 && game.ships[static_cast<std::size_t>(target)].squad_leader_ship_slot != 0) {
        return false;
    }
    return !Ship_IsDisabled(game, ship);
}

bool Ship_IsThreatToShip(const GameState& game, const Ship& a, const Ship& b) {
    if (!b.in_use || b.squad_leader_ship_slot == a.ship_instance_id || Ship_IsDisabled(game, b)) {
        return false;
    }
    if (b.ship_instance_id == 0) {
        return !Government_RankPrivilege(game.scenario, a.government_id, kRankPrivilegeNoAttack) &&
               Ship_IsThreatToPlayer(game, a);
    }
    if (!IsAttackingState(b.ai_state_code)) {
        return false;
    }
    const int target = b.primary_target_ship_slot;
    if (target == a.ship_instance_id) {
        return true;
    }
    if (target < 1 || target >= static_cast<int>(kShipSlotCount) || target == b.ship_instance_id) {
        return false;
    }
    const Ship& led = game.ships[static_cast<std::size_t>(target)];
    return led.in_use && led.squad_leader_ship_slot == a.ship_instance_id;
}

bool Stellar_IsDestroyed(const Stellar& stellar) {
    return stellar.strength > 0 && (stellar.current_strength < 0 || stellar.regen_countdown > 0);
}

bool Stellar_IsLandable(const Stellar& stellar) {
    const bool lands_when_destroyed = (stellar.flags & kStellarFlagLandWhenDestroyed) != 0;
    return (stellar.flags & kStellarFlagCanLand) != 0 && Stellar_IsDestroyed(stellar) == lands_when_destroyed &&
           (stellar.flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) == 0;
}

void Stellar_RebuildSystemLinks(GameState& game) {
    ScenarioTables& tables = game.scenario;
    const std::int16_t current_index = game.player->current_system_id;
    const StarSystem* current = Table_AtIndex(tables.systems, current_index);
    if (current == nullptr) {
        return;
    }
    const int system_count = static_cast<int>(tables.systems.size());
    const auto in_system_table = [system_count](int index) { return index >= 0 && index < system_count; };

    // The first system that lists a stellar claims it.
    for (int i = 0; i < system_count; ++i) {
        for (const std::int16_t id : tables.systems[static_cast<std::size_t>(i)].stellars) {
            if (id < kFirstScenarioId) {
                continue;
            }
            Stellar* stellar = Scenario_FindStellar(tables, id);
            if (stellar != nullptr && stellar->loaded && !in_system_table(stellar->system_index)) {
                stellar->system_index = static_cast<std::int16_t>(i);
            }
        }
    }

    for (std::size_t j = 0; j < tables.stellars.size(); ++j) {
        Stellar& stellar = tables.stellars[j];
        stellar.present = false;
        stellar.second_present = false;
        // Compared as unsigned, so that -1 (no system yet) is out of range as well.
        if (static_cast<std::uint16_t>(stellar.system_index) >= kSystemSlots &&
            (ListsNoStellars(*current) || ListsStellarId(*current, static_cast<int>(j) + kFirstScenarioId))) {
            stellar.system_index = current_index;
        }
        const StarSystem* system = Table_AtIndex(tables.systems, stellar.system_index);
        if (system != nullptr && system->visible) {
            stellar.present = true;
            stellar.second_present = (stellar.flags2 & kStellarFlag2SecondPresent) != 0;
        }
    }
}

}  // namespace game
