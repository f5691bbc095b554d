// The events that start and end an active mission: filling a slot from its definition, acceptance,
// abort, automatic abort, quick failure, failure and success, and what they share (the release of
// the mission's ships, the legal-record change, the denial texts). Slots are 0..15, definitions
// mission id - 128.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/mission_trace.hpp"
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

// The trace labels under which the mission events run their scripts.
inline constexpr std::string_view kLabelOnAccept = "OnAccept";
inline constexpr std::string_view kLabelOnSuccess = "OnSuccess";
inline constexpr std::string_view kLabelOnFailure = "OnFailure";
inline constexpr std::string_view kLabelOnFailureQuick = "OnFailure (quick)";
inline constexpr std::string_view kLabelOnAbort = "OnAbort";
inline constexpr std::string_view kLabelOnAbortAuto = "OnAbort (auto)";
inline constexpr std::string_view kLabelOnShipDone = "OnShipDone";

// STR# 2002 entries that refuse a mission whose cargo does not fit: the ship's capacity is too
// small, or its free space is.
inline constexpr std::int16_t kDenialCargoCapacity = 357;
inline constexpr std::int16_t kDenialFreeSpace = 358;

// A flag word bit of a mission slot, as the events read them.
inline constexpr std::uint16_t kMissionAbortsWhenDone = 0x0001;
inline constexpr std::uint16_t kMissionTakesFuel = 0x0008;
inline constexpr std::uint16_t kMissionAbortCostsRecord = 0x0040;
inline constexpr std::uint16_t kMissionOneShipClass = 0x0800;
inline constexpr std::uint16_t kMissionAutoAbortPays = 0x0002;  // in the second flag word

// How the events run a slot's script; tests put a recording runner in its place.
using MissionScriptRunner = std::function<void(GameState&, std::string_view script, std::int16_t slot,
                                               const ScriptTraceLabel& label, const MissionAcceptanceSink& sink)>;

// Replaces the script runner of the events (an empty runner restores the control-script one).
void Mission_SetScriptRunnerForTesting(MissionScriptRunner runner);

// Holds `mission_dialog_open` set while a mission window runs; gives back the value it found.
class MissionDialogScope {
public:
    explicit MissionDialogScope(GameState& game);
    ~MissionDialogScope();
    MissionDialogScope(const MissionDialogScope&) = delete;
    MissionDialogScope& operator=(const MissionDialogScope&) = delete;

private:
    GameState& game_;
    bool previous_;
};

// Fills mission slot `slot` from definition `definition` and its resolved targets: the special and
// auxiliary ships, their system, class, names and timers (drawn from the game's generator in that
// order), cargo, pay, texts, deadline and the six scripts. False, with the slot unchanged, for a
// slot outside 0..15 or a definition that is missing or not loaded.
bool Mission_PopulateMissionSlotFromDef(GameState& game, std::int16_t definition, std::int16_t slot);

// Accepts mission definition `definition` into the first free slot: the slot is filled and made
// active, its OnAccept script runs, a price is charged, the cargo put aboard, the travel part
// marked done when the player already stands at its stellar, and `sink` gets the definition index
// (as it gets every mission a script accepts). A mission that has nothing left to do ends at once.
// False, with nothing changed, for a missing definition, cargo that does not fit or no free slot.
bool Mission_Accept(GameState& game, std::int16_t definition, const MissionAcceptanceSink& sink);

// Ends the mission in `slot`: its ships are released (a ship that followed a leader gets its
// class's behaviour back and roams off; during the missions' landing pass they leave play), with
// `run_script` its OnAbort script runs (missions it accepts go to `sink`), then its cargo is no
// longer aboard, the slot is free and the last availability roll forgotten. Nothing for a slot
// outside 0..15, or for a slot whose abort is already under way: an OnAbort script that aborts
// its own mission, or two missions whose scripts abort each other, end each slot once.
void Mission_Abort(GameState& game, std::int16_t slot, bool run_script, const MissionAcceptanceSink& sink);

// Ends the mission in `slot` by itself once its ships are made or its work is done: its OnAbort
// script runs, its days pass, it may take fuel, pay and change the legal record, and its ships are
// released.
void Mission_AutoAbort(GameState& game, std::int16_t slot);

// Fails the mission in `slot` without a debrief: its OnFailure script runs, it is marked failed,
// and a mission that may be aborted disappears at once (without its OnAbort script). Nothing for a
// slot outside 0..15.
void Mission_FailQuick(GameState& game, std::int16_t slot);

// Fails the mission in `slot` with its debrief: the OnFailure script, the lost standing with the
// mission's government, the failure text to `sink`, then its ships are released.
void Mission_Fail(GameState& game, std::int16_t slot, const MissionDialogSink& sink);

// Completes the mission in `slot`: the completion text to `sink` first, then the slot is free, the
// OnSuccess script runs, the mission's days pass, the standing changes and the pay is made. The
// mission's ships and its cargo flag stay as they are.
void Mission_Succeed(GameState& game, std::int16_t slot, const MissionDialogSink& sink);

// Changes the player's record by `amount` in every system of government `government` (0..255,
// else nothing); with `propagate` also by half of it, truncated, the other way in the systems of
// hostile governments and the same way in allied ones. Records stay within 16 bits.
void Player_ApplyMissionLegalChange(GameState& game, std::int16_t government, std::int16_t amount, bool propagate);

// Shows STR# 2002 entry `entry` through `sink` (nothing when the entry is missing or empty); without
// a sink it is only logged.
void Mission_ShowDenialText(GameState& game, const MissionDialogSink& sink, std::int16_t entry);

// Whether `tons` of mission cargo fit the player's ship: a denial text and false when its capacity
// or its free space is too small; otherwise the ship's figures are marked for recomputing and true.
bool Mission_CheckCargoRoom(GameState& game, std::int16_t tons, const MissionDialogSink& sink);

// The player carries cargo (a commodity or special hold above 0, or an active mission's cargo
// aboard) or has an active mission.
bool Player_HasCargoOrActiveMission(const GameState& game);

// Runs event script `event` of the mission in `slot` (0..15, else nothing) under trace label
// `label`; missions it accepts go to `sink`.
void Mission_RunSlotEventScript(GameState& game, std::int16_t slot, MissionEvent event, std::string_view label,
                                const MissionAcceptanceSink& sink);

}  // namespace game
