// The events that start and end an active mission: acceptance, abort and quick failure, and the
// release of the mission's ships that the ends share. Slots are 0..15, definitions mission id - 128.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

struct GameState;

// Receives the definition index of every mission that gets accepted.
using MissionAcceptanceSink = std::function<void(short)>;

// Accepts mission definition `definition` into the first free mission slot and calls the sink
// with its index; false for a missing definition or when no slot is free. For now the slot gets
// only its definition index: population, the OnAccept script, the price, the cargo and the travel
// checks come with the missions.
bool Mission_Accept(GameState& game, std::int16_t definition, const MissionAcceptanceSink& sink);

// Ends the mission in `slot`: its ships are released (a ship that followed a leader gets its
// class's behaviour back and roams off; during the missions' landing pass they leave play), its
// cargo is no longer aboard, the slot is free and the last availability roll forgotten. With
// `run_script` the OnAbort script runs first; for now there is no script to run. Nothing for a slot
// outside 0..15.
void Mission_Abort(GameState& game, std::int16_t slot, bool run_script, const MissionAcceptanceSink& sink);

// Fails the mission in `slot` without a debrief: it is marked failed, and a mission that may be
// aborted disappears at once (without its OnAbort script). For now the OnFailure script does not
// run. Nothing for a slot outside 0..15.
void Mission_FailQuick(GameState& game, std::int16_t slot);

}  // namespace game
