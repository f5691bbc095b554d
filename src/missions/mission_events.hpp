// The events that start and end an active mission: acceptance, abort and quick failure, and the
// release of the mission's ships that the ends share. Slots are 0..15, definitions mission id - 128.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "scenario/mission_def.hpp"

namespace game {

struct GameState;

// Receives the definition index of every mission that gets accepted.
using MissionAcceptanceSink = std::function<void(short)>;

// A text for the player from the mission logic, which never draws: the caller's sink shows it.
struct MissionDialogText {
    std::string text;               // Mac OS Roman, blocks applied and tokens expanded
    std::int16_t graphicId = 0;     // the picture shown with it; 0 none

    bool operator==(const MissionDialogText&) const = default;
};

// Shows mission texts; an empty sink means no screen shows them.
using MissionDialogSink = std::function<void(const MissionDialogText&)>;

// How the mission offer window closed.
enum class MissionOfferResult : std::int16_t {
    Accepted = 0,
    Declined = 1,
    NotAccepted = 2,
};

// The six scripts of a mission, in the order a definition and a slot store them.
enum class MissionEvent { Accept, Refuse, Success, Failure, Abort, ShipDone };

// A script field as text: up to its first NUL, at most the field's 255 bytes.
std::string_view ScriptText_View(const std::array<char, kMissionScriptSize>& field);

// Accepts mission definition `definition` into the first free mission slot and calls the sink
// with its index; false for a missing definition or when no slot is free. For now the slot gets
// only its definition index: population, the OnAccept script, the price, the cargo and the travel
// checks come with the missions.
bool Mission_Accept(GameState& game, std::int16_t definition, const MissionAcceptanceSink& sink);

// Ends the mission in `slot`: its ships are released (a ship that followed a leader gets its
// class's behaviour back and roams off; during the missions' landing pass they leave play), with
// `run_script` its OnAbort script runs (missions it accepts go to `sink`), then its cargo is no
// longer aboard, the slot is free and the last availability roll forgotten. Nothing for a slot
// outside 0..15, or for a slot whose abort is already under way: an OnAbort script that aborts
// its own mission, or two missions whose scripts abort each other, end each slot once.
void Mission_Abort(GameState& game, std::int16_t slot, bool run_script, const MissionAcceptanceSink& sink);

// Ends the mission in `slot` by itself once its ships are made or its work is done. For now it is
// the abort without the OnAbort script.
void Mission_AutoAbort(GameState& game, std::int16_t slot);

// Fails the mission in `slot` without a debrief: its OnFailure script runs, it is marked failed,
// and a mission that may be aborted disappears at once (without its OnAbort script). Nothing for a
// slot outside 0..15.
void Mission_FailQuick(GameState& game, std::int16_t slot);

// The player carries cargo (a commodity or special hold above 0, or an active mission's cargo
// aboard) or has an active mission.
bool Player_HasCargoOrActiveMission(const GameState& game);

}  // namespace game
