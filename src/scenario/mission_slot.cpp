// Resetting mission slots to the empty slot.
#include "scenario/mission_slot.hpp"

namespace game {

void MissionSlot_DefaultConstructArray(std::span<MissionSlot> slots) {
    // Assigning keeps the slots' storage owned and destroyed once; constructing over live slots
    // would leak their texts.
    for (MissionSlot& slot : slots) {
        slot = MissionSlot{};
    }
}

}  // namespace game
