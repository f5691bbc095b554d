// Mission progress checks.
#include "missions/mission_progress.hpp"

#include <algorithm>
#include <cstddef>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr int kAvailabilityRollSpan = 100;

}  // namespace

void Mission_UpdateSlotsOnSystemArrival(GameState& /*game*/) {}

void Mission_ResetAllState(GameState& game) {
    game.mission_offer_in_space = false;
    game.mission_last_roll_stellar = -1;
    game.offering_ship_slot = -1;
    game.current_script_mission = -1;
    game.mission_offer_location = -1;
    for (MissionSlotStatus& status : game.mission_status) {
        status.active = false;
        status.failed = false;
    }
    game.control_bits.reset();
    game.control_bit_bytes.fill(0);
    for (auto& marks : game.mission_offer_marks) {
        marks.fill(0);
    }
}

void Mission_RerollAvailabilityRandoms(GameState& game) {
    const std::size_t count = std::min(game.scenario.missions.size(), game.mission_availability_rolls.size());
    for (std::size_t i = 0; i < count; ++i) {
        game.mission_availability_rolls[i] =
            static_cast<std::int16_t>(1 + Random_UniformBelow(game, kAvailabilityRollSpan));
    }
    game.mission_rolls_stale = true;
}

void Mission_CheckAllShipDone(GameState& /*game*/, std::uint32_t /*tick*/, const MissionDialogSink& /*sink*/) {}

void Mission_PrepareSlotShipsOnJumpArrival(GameState& /*game*/, bool /*through_gate*/) {}

void Mission_ProcessSlotsOnLanding(GameState& /*game*/, std::int16_t /*stellar*/, std::uint64_t /*tick*/,
                                   const MissionDialogSink& /*sink*/) {}

void Mission_RerollSlotCountersOnLaunch(GameState& /*game*/) {}

void Mission_RerollAvailabilityOnLanding(GameState& /*game*/, std::int16_t /*stellar*/) {}

}  // namespace game
