// The checks that move active missions on during play: the ship goals and deadlines of every flight
// sub-tick, the cargo and the ends of a landing, the re-arming of the mission ships on arrival and
// launch, and the renewal of the availability rolls.
#pragma once

#include <cstdint>

#include "missions/mission_events.hpp"

namespace game {

struct GameState;

// Interface sound 3 with its priority, queued when a mission runs out of time.
inline constexpr std::int16_t kMissionTimeoutSound = 3;
inline constexpr std::int16_t kMissionTimeoutSoundPriority = 1;
// STR# 2002 entry shown in the status line when a mission runs out of time, and for how long.
inline constexpr std::int16_t kMissionTimeoutMessage = 285;
inline constexpr std::uint64_t kMissionTimeoutMessageSteps = 240;

// The ship-goal and deadline check of mission slot `slot` (nothing for an inactive slot): the goal
// is tested afresh (it is not sticky: while fewer special ships have appeared than the goal asks it
// is cleared again), an expired deadline fails the mission (not during the landing pass), and a goal
// that became complete in this call shows the ship-done text through `sink` and runs the ship-done
// script. `tick` is handed on to nothing that depends on it.
void Mission_ShowShipDone(GameState& game, std::int16_t slot, std::uint32_t tick, const MissionDialogSink& sink);

// Runs the ship-done checks of the 16 mission slots, every 60 Hz sub-tick of the flight world;
// texts go to `sink`.
void Mission_CheckAllShipDone(GameState& game, std::uint32_t tick, const MissionDialogSink& sink);

// Loads, drops or keeps the cargo of the mission in `slot` on landing at stellar index `stellar`.
void Mission_HandleCargoAtStellar(GameState& game, std::int16_t slot, std::int16_t stellar,
                                  const MissionDialogSink& sink);

// The missions' part of a landing at `stellar` (an id 128.. or an index): goals, cargo, and the
// failure or success of every mission whose return stellar this is. Ships released meanwhile leave
// play. A success refreshes the availability and clears the offered-this-landing marks.
void Mission_ProcessSlotsOnLanding(GameState& game, std::int16_t stellar, std::uint32_t tick,
                                   const MissionDialogSink& sink);

// Re-arms the special ships of the slots whose ships follow the player, after a hyperspace jump
// (`through_gate` for a hypergate or wormhole transit), and holds auxiliary ships that belong to the
// system the player left.
void Mission_PrepareSlotShipsOnJumpArrival(GameState& game, bool through_gate);

// Arrival bookkeeping of the active mission slots for the player's (new) system, after every
// arrival and every scripted move: special ships that belong here and start at once get their
// spawn delay, and the auxiliary ships are re-armed.
void Mission_UpdateSlotsOnSystemArrival(GameState& game);

// On launch: the auxiliary ships of every active slot are re-armed.
void Mission_RerollSlotCountersOnLaunch(GameState& game);

// On landing at stellar index `stellar`: new availability rolls unless the previous landing was at
// the same stellar and no mission ended since; then the stellar is remembered.
void Mission_RerollAvailabilityOnLanding(GameState& game, std::int16_t stellar);

// Clears all mission state for a new game or a pilot load: every slot's status, the control bits
// (with their bytes), the per-definition offer marks, the last roll's stellar, the offer location,
// the offering ship, the running script's mission and the targets-from-here switch. The pilot's
// gender, kept beside the bits, stays.
void Mission_ResetAllState(GameState& game);

// Gives each of the first min(definition count, 1000) mission definitions a new availability
// number 1..100 from the game's random generator, in definition order, and marks the definitions'
// targets for resolving again.
void Mission_RerollAvailabilityRandoms(GameState& game);

}  // namespace game
