// Taking off from a stellar and flying on in its system.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// The take-off, in order: the ship stops and is set on the stellar it landed on (unless a script
// moved it while landed, which is kept once); shield and armour to the ship's maxima; with the safe
// option the auto-refueller; one day passes (economy drift, the system marked visited, the mission
// counters); the pilot is saved when it has a name (a failed save is logged and the take-off goes
// on); a new random heading; the landed state, the selection and the clearance end, the flight keys
// count as held and the transient objects are cleared.
void Player_LaunchFromStellar(GameState& game);

// Repopulates the system around the player after the take-off: no target, the traffic spawn delay
// 30..59, the slots cleared (escorts stay) and refilled by the arrival and spawn passes, the system
// links and route re-armed, the stellars' animations reset and the asteroid field spawned.
void System_ReenterAfterLaunch(GameState& game);

// Resets every stellar's sprite animation and starts `stellar_id`'s at its last frame (below 128
// only resets); a stellar without frames starts at frame 0.
void Stellar_ResetVisitState(GameState& game, std::int16_t stellar_id);

}  // namespace game
