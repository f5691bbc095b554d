// The interpreter of the data's control-bit "set" scripts: runs of one-letter operations with
// numeric operands ("B123 G200 S140") that missions, timed events, purchases, sales, stellars,
// nebulae and the pilot's start use to change the game.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/mission_trace.hpp"
#include "missions/mission_events.hpp"

namespace game {

struct GameState;

// The operations, by the letter that opens each in a script. Every other letter is a separator.
enum class ControlScriptOp : char {
    SetBit = 'B',
    ClearBit = '!',
    ToggleBit = '^',
    AbortMission = 'A',
    FailMission = 'F',
    StartMission = 'S',
    RemoveOutfit = 'D',
    GrantOutfit = 'G',
    SwitchClassKeepOutfits = 'C',
    SwitchClassAddDefaults = 'E',
    SwitchClassDropOutfits = 'H',
    ActivateRank = 'K',
    DeactivateRank = 'L',
    MoveToFirstStellar = 'M',
    MoveToSystem = 'N',
    QueueSound = 'P',
    StageMessage = 'Q',
    RenameShip = 'T',
    RestoreStellar = 'U',
    RevealSystem = 'X',
    DestroyStellar = 'Y',
};

// The longest name T leaves: the longest row a string list can hold.
inline constexpr std::size_t kMaxRenamedShipName = 255;

// The most operations one script run applies, counting the scripts it runs in turn (abort scripts,
// and through them acceptances): far above the 16 nested mission scripts of 255 bytes that a run
// can reach, it stops scripts that start and abort each other's missions again and again.
inline constexpr std::int32_t kMaxScriptOperationsPerRun = 10000;

// Runs a script, then recomputes the player's outfit effects once. An empty text does nothing.
// Missions the script accepts are reported to `sink`, which may be empty.
void ControlScript_Run(GameState& game, std::string_view script, const ScriptTraceLabel& label,
                       const MissionAcceptanceSink& sink);

// The same for a script of mission slot `slot`: `current_script_mission` is the slot while it runs
// and -1 afterwards (not the value it had before), and the trace names the slot.
void ControlScript_RunForMission(GameState& game, std::string_view script, std::int16_t slot,
                                 const ScriptTraceLabel& label, const MissionAcceptanceSink& sink);

// The tokenizer: runs the script's operations without the recompute at the end. At the full trace
// level the text is logged once; each operation run logs its trace line. Past the operation budget
// of the outermost run the rest is skipped, with one warning.
void ControlScript_Execute(GameState& game, std::string_view script, const ScriptTraceLabel& label,
                           const MissionAcceptanceSink& sink);

// Performs one operation (its letter upper case) with `operand`; `offset` is where its letter
// stood, for the trace. `description` receives the operation's trace text. True for every known
// operation, also when its operand is out of range and it does nothing; false for any other
// character. The control-bit operations log their own trace line; the caller logs the others.
bool ControlScript_ApplyOperation(GameState& game, char operation, std::uint16_t operand, const ScriptTraceLabel& label,
                                  const MissionAcceptanceSink& sink, int offset, std::string_view& description);

// A uniformly drawn entry of string list `list_id`, one engine output per draw (more only when a
// draw is rejected). Nothing, and no draw, for an id above 0xFFFF or a list that is missing,
// shorter than its count word or empty.
std::optional<std::string> Str_RandomRow(std::mt19937& engine, std::uint32_t list_id);

}  // namespace game
