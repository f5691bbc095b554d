// The checks that move active missions on during play.
#pragma once

#include <cstdint>

#include "missions/mission_events.hpp"

namespace game {

struct GameState;

// Runs the ship-done checks of the 16 mission slots, every 60 Hz sub-tick of the flight world;
// texts go to `sink`. For now nothing is checked.
void Mission_CheckAllShipDone(GameState& game, std::uint32_t tick, const MissionDialogSink& sink);

// Re-arms the special ships of the slots whose ships follow the player, after a hyperspace jump
// (`through_gate` for a hypergate transit). For now nothing is re-armed.
void Mission_PrepareSlotShipsOnJumpArrival(GameState& game, bool through_gate);

// Arrival bookkeeping of the active mission slots for the player's (new) system, after every
// arrival and every scripted move. For now it does nothing: the progress checks come with the
// missions.
void Mission_UpdateSlotsOnSystemArrival(GameState& game);

// Clears all mission state for a new game or a pilot load: every slot's status, the control bits
// (with their bytes), the per-definition offer marks, the last roll's stellar, the offer location,
// the offering ship, the running script's mission and the targets-from-here switch. The pilot's
// gender, kept beside the bits, stays.
void Mission_ResetAllState(GameState& game);

// Gives each of the first min(definition count, 1000) mission definitions a new availability
// number 1..100 from the game's random generator, in definition order, and marks the definitions'
// targets for resolving again.
void Mission_RerollAvailabilityRandoms(GameState& game);

// The landing's pass over the active mission slots at stellar `stellar` (a stellar id, or a table
// index): ship goals, cargo, and the missions that end here; texts go to `sink`. For now nothing:
// the landing and launch passes come with the missions.
void Mission_ProcessSlotsOnLanding(GameState& game, std::int16_t stellar, std::uint64_t tick,
                                   const MissionDialogSink& sink);

// At take-off: the auxiliary ship counters of the active slots are refilled and re-timed. For now
// nothing.
void Mission_RerollSlotCountersOnLaunch(GameState& game);

// On landing at `stellar`: the availability rolls are drawn again unless the last roll was made at
// the same stellar. For now nothing.
void Mission_RerollAvailabilityOnLanding(GameState& game, std::int16_t stellar);

}  // namespace game
