// Ship condition and hostility queries.
#include "ai/ship_queries.hpp"

#include <cstddef>

#include "ai/ai_codes.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::uint16_t kGovernmentFlagDerelict = 0x0800;
constexpr std::int16_t kMissionGoalRescue = 5;
constexpr std::uint16_t kClassFlagLowDisableThreshold = 0x0010;
constexpr double kDisabledPercent = 33.333;
constexpr double kLowDisabledPercent = 10.0;
constexpr float kCarriedFighterFactor = 1.333f;

bool IsPlayer(const Ship& ship) {
    return ship.ship_instance_id == 0;
}

const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

// A class value scaled as the AI sees a non-player ship: the personality's factor, and the carried
// fighter's bonus.
float NonPlayerClassValue(const GameState& game, const Ship& ship, std::int16_t class_value) {
    float value = static_cast<float>(class_value);
    if (const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
        personality != nullptr && personality->factor_40 > 0.0f) {
        value *= personality->factor_40;
    }
    if (ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter)) {
        value *= kCarriedFighterFactor;
    }
    return value;
}

const Ship* SlotAt(const GameState& game, int slot) {
    if (slot < 0 || slot >= static_cast<int>(kShipSlotCount)) {
        return nullptr;
    }
    return &game.ships[static_cast<std::size_t>(slot)];
}

// The player, or a ship whose squad leader is the player.
bool IsPlayerOrPlayersEscort(const GameState& game, int slot) {
    if (slot == 0) {
        return true;
    }
    const Ship* ship = SlotAt(game, slot);
    return ship != nullptr && ship->squad_leader_ship_slot == 0;
}

}  // namespace

bool Ship_IsDestroyed(const Ship& ship) {
    return ship.death_countdown > 0.0f || ship.armor <= 0.0f;
}

bool Ship_IsDisabled(const GameState& game, const Ship& ship) {
    if (const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
        government != nullptr && (government->flags_primary & kGovernmentFlagDerelict) != 0) {
        return true;
    }
    if (!IsPlayer(ship)) {
        const int mission = ship.mission_fleet_slot;
        if (mission >= 0 && mission < static_cast<int>(kMissionSlotCount)) {
            const MissionSlotStatus& status = game.mission_status[static_cast<std::size_t>(mission)];
            if (status.active &&
                game.mission_slots[static_cast<std::size_t>(mission)].ship_goal == kMissionGoalRescue &&
                !status.objective_complete && !ship.boarded_target_latch) {
                return true;
            }
        }
        if (ship.origin_stellar_id != -1) {
            return false;
        }
    }
    const float max_armor = Ship_GetMaxArmor(game, ship);
    if (max_armor <= 0.0f) {
        return false;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    const bool low_threshold = ship_class != nullptr && (ship_class->flags & kClassFlagLowDisableThreshold) != 0;
    const double percent = low_threshold ? kLowDisabledPercent : kDisabledPercent;
    return static_cast<double>(max_armor) * percent > static_cast<double>(ship.armor) * 100.0;
}

bool AiState_IsPassive(std::int16_t state, bool bombard_is_passive) {
    switch (static_cast<AiState>(state)) {
        case AiState::ReturnToCarrier:
        case AiState::Inspect:
        case AiState::Refuel:
        case AiState::EscortLeader:
        case AiState::FollowLeaderJump:
        case AiState::EscortPlayer:
        case AiState::Assist:
            return true;
        case AiState::BombardStellar:
            return bombard_is_passive;
        default:
            return false;
    }
}

bool Ship_IsHostileToPlayer(const GameState& game, const Ship& ship) {
    if (!ship.in_use || ship.squad_leader_ship_slot == 0 || ship.primary_target_ship_slot < 0 ||
        ship.ai_state_code == AiCode(AiState::Launch) || Ship_IsDisabled(game, ship)) {
        return false;
    }
    if (!Ship_CanEngageUnderCloakRules(game, ship, *game.player)) {
        return false;
    }
    if (ship.origin_stellar_id != -1) {
        return true;
    }
    const bool quiet = ship.ai_maneuver_timer > 0.0f || AiState_IsPassive(ship.ai_state_code, true);
    if (!quiet && IsPlayerOrPlayersEscort(game, ship.primary_target_ship_slot)) {
        return true;
    }
    if (AiState_IsPassive(ship.ai_state_code, true)) {
        return false;
    }
    // A leader is hostile through a follower that attacks the player's side.
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& follower = game.ships[i];
        if (follower.in_use && follower.squad_leader_ship_slot == ship.ship_instance_id &&
            follower.ai_maneuver_timer <= 0.0f && !Ship_IsDisabled(game, follower) &&
            IsPlayerOrPlayersEscort(game, follower.primary_target_ship_slot)) {
            return true;
        }
    }
    return false;
}

bool Ship_CanEngageUnderCloakRules(const GameState& /*game*/, const Ship& target, const Ship& observer) {
    if (target.ai_state_code == AiCode(AiState::Launch)) {
        return false;
    }
    return observer.pers_def_slot == kAllSeeingPersonality || !Ship_IsCloaked(target);
}

float Ship_GetMaxArmor(const GameState& game, const Ship& ship) {
    if (IsPlayer(ship)) {
        return game.player_stats_valid ? game.max_armor : Player_ComputeShipStats(game).max_armor;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class == nullptr) {
        return 0.0f;
    }
    return NonPlayerClassValue(game, ship, ship_class->max_armor);
}

float Ship_GetMaxFuel(const GameState& game, const Ship& ship) {
    if (IsPlayer(ship)) {
        return game.player_stats_valid ? game.fuel_capacity : Player_ComputeShipStats(game).fuel_capacity;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr ? static_cast<float>(ship_class->max_fuel) : 0.0f;
}

}  // namespace game
