// Goal setters and the start values of a new ship's AI.
#include "ai/ai_goals.hpp"

#include <cstddef>

#include "ai/ai_codes.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::uint16_t kClassFlagSometimesHostile = 0x0020;
constexpr std::uint16_t kClassFlagAlwaysHostile = 0x0040;
constexpr std::uint16_t kClassFlagNeverHostile = 0x0400;
constexpr int kHostileRollSpan = 1344;
constexpr int kHostileRollBase = 256;

}  // namespace

void Ship::ResetAiState() {
    ai_last_inspected_slot = -1;
    jump_destination_stellar_id = -2;
    ai_state_code = AiCode(AiState::Idle);
    ai_control_mode = AiCode(AiControlMode::None);
    escort_command_code = -1;
    trail_target_slot = -1;
    resolved_squad_leader_ship_slot = -1;
}

void Ship_SetEscortGoal(GameState& game, Ship& ship) {
    ship.primary_target_ship_slot = -1;
    ship.ai_secondary_target_slot = ship.squad_leader_ship_slot;
    const bool fighter = ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter);
    ship.ai_state_code =
        AiCode(fighter || ship.squad_leader_ship_slot != 0 ? AiState::EscortLeader : AiState::EscortPlayer);
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        Ship& other = game.ships[i];
        if (static_cast<std::int16_t>(i) == ship.ship_instance_id || !other.in_use ||
            other.squad_leader_ship_slot != ship.ship_instance_id ||
            other.ai_behavior_code != AiCode(AiBehavior::CarriedFighter)) {
            continue;
        }
        other.primary_target_ship_slot = -1;
        other.ai_secondary_target_slot = ship.ship_instance_id;
        other.ai_state_code = AiCode(AiState::ReturnToCarrier);
        other.ai_control_mode = AiCode(AiControlMode::None);
    }
}

void Ship_SetRoamGoal(GameState& game, Ship& ship) {
    ship.ai_state_code = AiCode(AiState::Depart);
    if (ship.hyperspace_jump_timer < 0.0f) {
        ship.hyperspace_jump_timer = 0.0f;
    }
    ship.primary_target_ship_slot = -1;
    ship.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
}

void Ship_AssignGovernmentVariant(GameState& game, Ship& ship) {
    // The draw is made even when a fixed variant then replaces it.
    ship.government_variant = static_cast<std::int16_t>(game.random() >> 31);
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr) {
        return;
    }
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship_class->government);
    if (government != nullptr && government->fixed_variant != -1) {
        ship.government_variant = government->fixed_variant;
    }
}

bool Ship_RollHostileToPlayer(GameState& game, const Ship& ship) {
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        if (static_cast<std::int16_t>(i) != ship.ship_instance_id && other.in_use &&
            other.trail_target_slot == ship.ship_instance_id) {
            return false;
        }
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr || (ship_class->flags & kClassFlagNeverHostile) != 0) {
        return false;
    }
    if ((ship_class->flags & kClassFlagAlwaysHostile) != 0) {
        return true;
    }
    if ((ship_class->flags & kClassFlagSometimesHostile) != 0) {
        const int roll = Random_UniformBelow(game, kHostileRollSpan);
        return game.combat_rating / 2 >= roll + kHostileRollBase;
    }
    return false;
}

}  // namespace game
