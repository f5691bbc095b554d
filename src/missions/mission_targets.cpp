// Mission target resolution.
#include "missions/mission_targets.hpp"

#include <cstddef>

#include "flight/system_knowledge.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr std::int16_t kCodeAnyPlayerSystem = -1;
constexpr std::int16_t kCodeFollowPlayer = -6;
constexpr std::int16_t kFirstSystemId = 128;
constexpr std::int16_t kLastSystemId = 2175;

}  // namespace

void Mission_ResolveDefinitionTargets(GameState& /*game*/, std::int16_t /*definition*/) {}

bool Mission_SlotShipsBelongToSystem(GameState& game, std::int16_t system, std::int16_t slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kMissionSlotCount || system < 0 ||
        static_cast<std::size_t>(system) >= game.scenario.systems.size()) {
        return false;
    }
    const std::int16_t code = game.mission_slots[static_cast<std::size_t>(slot)].aux_ship_system;
    if (code == kCodeAnyPlayerSystem || code == kCodeFollowPlayer) {
        return system == game.player->current_system_id;
    }
    if (code >= kFirstSystemId && code <= kLastSystemId) {
        const auto index = static_cast<std::int16_t>(code - kFirstSystemId);
        return system == index || system == System_ResolveVisibleTwin(game, index);
    }
    return false;
}

}  // namespace game
