// Slot allocation and the player's escorts.
#include "ai/ship_slots.hpp"

#include <cstddef>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kLastNpcSlot = 63;
constexpr std::int16_t kEscortReserve = 8;
constexpr std::int16_t kFreshEngineGlowSteps = 32;
constexpr std::uint16_t kEscortRenderCadence = 2;
// Behaviours above this one are the player's carried fighters and escorts.
constexpr std::int16_t kLastFreeBehavior = 4;

// A ship of the player's own group that a change of system leaves where it is.
bool IsKeptEscort(const GameState& game, const Ship& ship) {
    return ship.ai_behavior_code > kLastFreeBehavior && ship.squad_leader_ship_slot == 0 &&
           ship.origin_stellar_id == -1 && ship.mission_fleet_slot == -1 && !Ship_IsDisabled(game, ship);
}

}  // namespace

std::int16_t Npc_AllocateSlot(GameState& game, std::int16_t system, std::int16_t reserve) {
    if (reserve >= kLastNpcSlot) {
        return -1;
    }
    // A negative reserve keeps nothing back; it never opens a slot past the table.
    const int last = reserve > 0 ? kLastNpcSlot - reserve : kLastNpcSlot;
    for (int slot = 1; slot <= last; ++slot) {
        Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        if (ship.in_use) {
            continue;
        }
        ship = Ship{};
        ship.in_use = true;
        ship.ai_behavior_code = AiCode(AiBehavior::Trader);
        ship.ai_state_code = AiCode(AiState::Idle);
        ship.current_system_id = system;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.government_id = -1;
        ship.dude_index = -1;
        ship.ship_class_id = 0;
        ship.vel_x = 0.0f;
        ship.vel_y = 0.0f;
        ship.speed = 0.0f;
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
        ship.squad_leader_ship_slot = -1;
        ship.ai_control_mode = AiCode(AiControlMode::None);
        ship.mission_fleet_slot = -1;
        ship.grudge = 0;
        ship.death_countdown = 0.0f;
        ship.combat_odds = -1.0f;
        ship.escort_command_code = -1;
        ship.engine_glow_steps = kFreshEngineGlowSteps;
        return static_cast<std::int16_t>(slot);
    }
    return -1;
}

std::int16_t Npc_SpawnPlayerEscort(GameState& game, std::int16_t ship_class, std::int16_t stellar_id) {
    if (ship_class < 0) {
        return -1;
    }
    const std::int16_t slot = Npc_AllocateSlot(game, game.player->current_system_id, kEscortReserve);
    if (slot < 0) {
        return -1;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    ship.ship_class_id = ship_class;
    ship.ai_behavior_code = AiCode(AiBehavior::Escort);
    ship.squad_leader_ship_slot = 0;
    ship.government_id = -1;
    ship.random_ai_render_cadence = kEscortRenderCadence;
    if (const ShipClass* record = Table_AtIndex(game.scenario.ship_classes, ship_class)) {
        ship.shield = record->max_shield;
        ship.armor = record->max_armor;
    }
    ship.dude_index = -1;
    ship.primary_target_ship_slot = -1;
    ship.ai_secondary_target_slot = -1;
    ship.hired_escort = true;
    ship.mission_fleet_slot = -1;
    ship.escort_command_code = -1;

    if (stellar_id == -1) {
        ship.pos_x = game.player->pos_x;
        ship.pos_y = game.player->pos_y;
        ship.heading = game.player->heading;
    } else if (const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id)) {
        ship.pos_x = stellar->x;
        ship.pos_y = stellar->y;
    }

    Ship_ArmFromClassDefaults(game, ship);
    ship.ResetAiState();
    Ship_SetEscortGoal(game, ship);
    return slot;
}

void Npc_ClearSlots(GameState& game, bool include_escorts) {
    for (std::size_t slot = 1; slot <= static_cast<std::size_t>(kLastNpcSlot); ++slot) {
        Ship& ship = game.ships[slot];
        if (!include_escorts && IsKeptEscort(game, ship)) {
            continue;
        }
        ship.in_use = false;
        ship.mission_fleet_slot = -1;
        ship.squad_leader_ship_slot = -1;
        ship.origin_stellar_id = -1;
        ship.velocity_match_target_ship_slot = -1;
        ship.current_system_id = -1;
        ship.hired_escort = false;
    }
}

}  // namespace game
