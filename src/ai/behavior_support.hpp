// Small questions the behaviours of the AI types share: a ship's live target, its class, its goal
// and steering, and the squared distance the AI compares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ai/ai_codes.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game::behavior_support {

inline bool IsShipSlot(int slot) {
    return slot >= 0 && slot < static_cast<int>(kShipSlotCount);
}

// The ship in slot `slot` when it is a slot number and in use.
inline const Ship* LiveSlot(const GameState& game, int slot) {
    if (!IsShipSlot(slot)) {
        return nullptr;
    }
    const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    return ship.in_use ? &ship : nullptr;
}

inline Ship* LiveSlot(GameState& game, int slot) {
    return const_cast<Ship*>(LiveSlot(static_cast<const GameState&>(game), slot));
}

// The ship's primary target while it names a ship in use; a stale or out-of-range one is no target.
inline const Ship* TargetOf(const GameState& game, const Ship& ship) {
    return LiveSlot(game, ship.primary_target_ship_slot);
}

inline const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

inline bool IsState(const Ship& ship, AiState state) {
    return ship.ai_state_code == AiCode(state);
}

inline bool HasState(const Ship& ship, std::initializer_list<AiState> states) {
    for (const AiState state : states) {
        if (ship.ai_state_code == AiCode(state)) {
            return true;
        }
    }
    return false;
}

inline bool IsMode(const Ship& ship, AiControlMode mode) {
    return ship.ai_control_mode == AiCode(mode);
}

inline bool JumpTimerDone(const Ship& ship) {
    return ship.hyperspace_jump_timer <= 0.0f;
}

// The squared distance between two ships, truncated to an integer as the AI compares it.
inline std::int64_t SquaredDistance(const Ship& a, const Ship& b) {
    const double dx = static_cast<double>(a.pos_x) - b.pos_x;
    const double dy = static_cast<double>(a.pos_y) - b.pos_y;
    return static_cast<std::int64_t>(dx * dx + dy * dy);
}

// Every behaviour leaves alone a disabled ship and one that refuels, assists or stands off.
bool RunsFor(const GameState& game, const Ship& ship);

}  // namespace game::behavior_support
