// The control-script tokenizer and its operations. Script texts reach the log only as arguments
// or by concatenation, never as a format string.
#include "scenario/control_script.hpp"

#include <algorithm>
#include <cstddef>

#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "missions/mission_targets.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_moves.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/player_ranks.hpp"
#include "scenario/player_ship_class.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// The last index each operand range allows, for i = operand - 128 taken as unsigned 16-bit.
constexpr unsigned kLastMissionIndex = 999;
constexpr unsigned kLastOutfitIndex = 511;
constexpr unsigned kLastRankIndex = 127;
constexpr unsigned kLastSystemOrStellarIndex = 2047;
constexpr int kLastControlBit = 9999;

constexpr std::size_t kAbortScriptEvent = static_cast<std::size_t>(MissionEvent::Abort);

char UpperCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The letters (and '!', '^') that open an operation in place of any pending one. B is not among
// them: it keeps an operation already pending.
bool ReplacesPending(char c) {
    constexpr std::string_view kLetters = "!^ACDEFGHKLMNPQSTUXY";
    return kLetters.find(c) != std::string_view::npos;
}

bool IsBitOperation(char operation) {
    return operation == 'B' || operation == '!' || operation == '^';
}

std::string_view Describe(char operation) {
    switch (static_cast<ControlScriptOp>(operation)) {
        case ControlScriptOp::SetBit:
            return "set control bit";
        case ControlScriptOp::ClearBit:
            return "clear control bit";
        case ControlScriptOp::ToggleBit:
            return "toggle control bit";
        case ControlScriptOp::AbortMission:
            return "reset active mission";
        case ControlScriptOp::FailMission:
            return "fail active mission";
        case ControlScriptOp::StartMission:
            return "activate mission";
        case ControlScriptOp::RemoveOutfit:
            return "remove outfit";
        case ControlScriptOp::GrantOutfit:
            return "grant outfit";
        case ControlScriptOp::SwitchClassKeepOutfits:
            return "switch ship class (keep loadout)";
        case ControlScriptOp::SwitchClassAddDefaults:
            return "switch ship class (add default outfits)";
        case ControlScriptOp::SwitchClassDropOutfits:
            return "switch ship class (defaults, drop non-persistent)";
        case ControlScriptOp::ActivateRank:
            return "activate rank";
        case ControlScriptOp::DeactivateRank:
            return "deactivate rank";
        case ControlScriptOp::MoveToFirstStellar:
            return "move player to system, center on first nav";
        case ControlScriptOp::MoveToSystem:
            return "move player to system center";
        case ControlScriptOp::QueueSound:
            return "queue transient sound";
        case ControlScriptOp::StageMessage:
            return "stage pending overlay message";
        case ControlScriptOp::RenameShip:
            return "rename ship from string list";
        case ControlScriptOp::RestoreStellar:
            return "restore stellar";
        case ControlScriptOp::RevealSystem:
            return "reveal system";
        case ControlScriptOp::DestroyStellar:
            return "destroy stellar";
    }
    return {};
}

void ApplyBitOperation(GameState& game, char operation, std::uint16_t operand, const ScriptTraceLabel& label,
                       int offset) {
    const int bit = static_cast<std::int16_t>(operand);
    if (bit < 0 || bit > kLastControlBit) {
        return;
    }
    const bool old_value = ControlBit_Test(game, bit);
    const bool new_value = operation == '!' ? false : operation == '^' ? !old_value : true;
    ControlBit_Write(game, bit, new_value);
    MissionTrace_LogOperatorChange(label, static_cast<std::uint64_t>(offset), operation,
                                   static_cast<std::uint32_t>(bit), old_value, new_value);
}

// Every active slot of definition `index` is aborted with its OnAbort script; a slot whose abort is
// already under way (an abort script that aborts its own mission) is left to finish it.
void AbortMissions(GameState& game, unsigned index, const MissionAcceptanceSink& sink) {
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        if (game.mission_status[slot].active && game.mission_slots[slot].template_id == static_cast<int>(index) &&
            !game.mission_abort_running[slot]) {
            Mission_Abort(game, static_cast<std::int16_t>(slot), true, sink);
        }
    }
}

void FailMissions(GameState& game, unsigned index) {
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        if (game.mission_status[slot].active && game.mission_slots[slot].template_id == static_cast<int>(index)) {
            game.mission_status[slot].failed = true;
        }
    }
}

// Targets offered by a script are resolved from the player's system while the player is in space.
void StartMission(GameState& game, unsigned index, const MissionAcceptanceSink& sink) {
    const bool in_space_before = game.mission_offer_in_space;
    game.mission_offer_in_space = !game.player_landed;
    Mission_ResolveDefinitionTargets(game, static_cast<std::int16_t>(index));
    Mission_Accept(game, static_cast<std::int16_t>(index), sink);
    game.mission_offer_in_space = in_space_before;
}

void RemoveOutfit(GameState& game, unsigned index) {
    Player_SyncWeaponOutfitsFromBanks(game);
    std::int16_t& count = game.outfit_counts[index];
    count = static_cast<std::int16_t>(std::max(count - 1, 0));
    Player_RebuildWeaponBanksFromOutfits(game);
}

void GrantOutfit(GameState& game, unsigned index) {
    Player_SyncWeaponOutfitsFromBanks(game);
    Player_GrantOutfit(game, static_cast<int>(index));
    Player_RebuildWeaponBanksFromOutfits(game);
}

void StageMessage(GameState& game, std::uint16_t list_id) {
    std::optional<std::string> row = Str_RandomRow(game.random, list_id);
    if (!row) {
        return;
    }
    const int slot = game.current_script_mission;
    if (slot >= 0 && slot < static_cast<int>(kMissionSlotCount)) {
        *row = Text_ExpandTokens(game, *row, false, static_cast<std::int16_t>(slot));
    }
    game.staged_message = std::move(*row);
}

// Each '*' of the row becomes the current name; the inserted name is not scanned again. The
// result stops at the longest row a list can hold, so that a row of stars used again and again
// cannot grow the name without end.
void RenameShip(GameState& game, std::uint16_t list_id) {
    const std::optional<std::string> row = Str_RandomRow(game.random, list_id);
    if (!row || row->empty()) {
        return;
    }
    const std::string& current = game.player->ship_name;
    std::string renamed;
    for (const char c : *row) {
        if (renamed.size() >= kMaxRenamedShipName) {
            break;
        }
        if (c == '*') {
            renamed += current;
        } else {
            renamed += c;
        }
    }
    if (renamed.size() > kMaxRenamedShipName) {
        renamed.resize(kMaxRenamedShipName);
    }
    game.player->ship_name = std::move(renamed);
}

void RestoreStellar(GameState& game, unsigned index) {
    if (Stellar* stellar = Table_AtIndex(game.scenario.stellars, static_cast<int>(index))) {
        stellar->regen_countdown = -1;
        stellar->current_strength = stellar->strength;
    }
}

// The explosion shows only when the player can see it: an intact stellar of the player's system
// with an explosion type. The stellar is destroyed either way.
void DestroyStellar(GameState& game, unsigned index) {
    Stellar* stellar = Table_AtIndex(game.scenario.stellars, static_cast<int>(index));
    if (stellar == nullptr) {
        return;
    }
    const std::int16_t explosion_type = stellar->value_570;
    if (stellar->system_index == game.player->current_system_id && !Stellar_IsDestroyed(*stellar) &&
        explosion_type != -1) {
        Explosion_Spawn(game, static_cast<float>(stellar->x), static_cast<float>(stellar->y),
                        static_cast<std::uint16_t>(explosion_type), 0, true);
    }
    stellar->regen_countdown = stellar->regen_days < 0 ? std::int16_t{1} : stellar->regen_days;
    stellar->current_strength = -1;
}

// One script run, nested or not; the outermost one sets the operation budget of all of them.
class ScriptRun {
public:
    explicit ScriptRun(GameState& game) : game_(game) {
        if (game_.script_run_depth++ == 0) {
            game_.script_operations_left = kMaxScriptOperationsPerRun;
        }
    }
    ~ScriptRun() { --game_.script_run_depth; }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

private:
    GameState& game_;
};

// False once the budget is spent; the first refusal warns, and leaves the count at -1 so that the
// scripts around it stop without a warning of their own.
bool TakeOperation(GameState& game, const ScriptTraceLabel& label) {
    if (game.script_operations_left > 0) {
        --game.script_operations_left;
        return true;
    }
    if (game.script_operations_left == 0) {
        game.script_operations_left = -1;
        std::string line = "control script ";
        line += label.name;
        line +=
            ": more than " + std::to_string(kMaxScriptOperationsPerRun) + " operations in one run; the rest is skipped";
        Log_Write(kLogWarn, line);
    }
    return false;
}

}  // namespace

void ControlScript_Run(GameState& game, std::string_view script, const ScriptTraceLabel& label,
                       const MissionAcceptanceSink& sink) {
    if (script.empty()) {
        return;
    }
    ControlScript_Execute(game, script, label, sink);
    Player_RecomputeOutfitEffects(game);
}

void ControlScript_RunForMission(GameState& game, std::string_view script, std::int16_t slot,
                                 const ScriptTraceLabel& label, const MissionAcceptanceSink& sink) {
    if (script.empty()) {
        return;
    }
    game.current_script_mission = slot;
    ControlScript_Execute(game, script, ScriptTraceLabel{label.name, slot}, sink);
    game.current_script_mission = -1;
    Player_RecomputeOutfitEffects(game);
}

void ControlScript_Execute(GameState& game, std::string_view script, const ScriptTraceLabel& label,
                           const MissionAcceptanceSink& sink) {
    MissionTrace_LogExpression(label, script);
    // The script's own copy: an operation may change the record the text was read from (an abort
    // frees a mission slot that an acceptance then fills anew).
    const std::string text(script);

    const ScriptRun run(game);
    char pending = 0;
    std::uint16_t operand = 0;
    std::size_t offset = 0;
    int coin = -1;  // none
    int run_since_coin = 0;
    // The position after the last character reads as a NUL, which ends the last operation.
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        const char c = UpperCase(pos < text.size() ? text[pos] : '\0');
        if (c == 'B') {
            operand = 0;
            offset = pos;
            if (pending == 0) {
                pending = 'B';
            }
        } else if (ReplacesPending(c)) {
            pending = c;
            operand = 0;
            offset = pos;
        } else if (c == 'R') {
            // A coin from the top bit of one output: with 1 the first of the two operations that
            // follow runs, with 0 the second. The operand is kept.
            pending = 0;
            offset = pos;
            coin = static_cast<int>(game.random() >> 31);
            run_since_coin = 0;
        } else if (IsDigit(c)) {
            operand = static_cast<std::uint16_t>(operand * 10u + static_cast<unsigned>(c - '0'));
        } else if (coin >= 0 && run_since_coin == coin) {
            // The operation the coin passes over. For the coin 0 that is the first one: its letter
            // right after this separator is skipped, so its digits run nothing.
            pending = 0;
            coin = -1;
            if (run_since_coin == 0) {
                ++pos;
            } else {
                run_since_coin = 2;
            }
        } else if (pending != 0) {
            if (!TakeOperation(game, label)) {
                return;
            }
            std::string_view description;
            ControlScript_ApplyOperation(game, pending, operand, label, sink, static_cast<int>(offset), description);
            if (!IsBitOperation(pending)) {
                MissionTrace_LogBitChange(label, offset, pending, operand, description);
            }
            ++run_since_coin;
            pending = 0;
        }
    }
}

bool ControlScript_ApplyOperation(GameState& game, char operation, std::uint16_t operand, const ScriptTraceLabel& label,
                                  const MissionAcceptanceSink& sink, int offset, std::string_view& description) {
    description = Describe(operation);
    if (description.empty()) {
        if (MissionTrace_IsEnabled()) {
            std::string line = "mission script ";
            line += label.name;
            line += " +" + std::to_string(offset) + ": opcode ";
            line += operation;
            line += " (operand " + std::to_string(operand) + ") is not modelled";
            Log_Write(kLogInfo, line);
        }
        return false;
    }
    const unsigned index = static_cast<std::uint16_t>(operand - 128u);
    switch (static_cast<ControlScriptOp>(operation)) {
        case ControlScriptOp::SetBit:
        case ControlScriptOp::ClearBit:
        case ControlScriptOp::ToggleBit:
            ApplyBitOperation(game, operation, operand, label, offset);
            break;
        case ControlScriptOp::AbortMission:
            if (index <= kLastMissionIndex) {
                AbortMissions(game, index, sink);
            }
            break;
        case ControlScriptOp::FailMission:
            if (index <= kLastMissionIndex) {
                FailMissions(game, index);
            }
            break;
        case ControlScriptOp::StartMission:
            if (index <= kLastMissionIndex) {
                StartMission(game, index, sink);
            }
            break;
        case ControlScriptOp::RemoveOutfit:
            if (index <= kLastOutfitIndex) {
                RemoveOutfit(game, index);
            }
            break;
        case ControlScriptOp::GrantOutfit:
            if (index <= kLastOutfitIndex) {
                GrantOutfit(game, index);
            }
            break;
        case ControlScriptOp::SwitchClassKeepOutfits:
        case ControlScriptOp::SwitchClassAddDefaults:
        case ControlScriptOp::SwitchClassDropOutfits:
            Player_SwitchShipClass(game, operand, operation);
            break;
        case ControlScriptOp::ActivateRank:
            if (index <= kLastRankIndex) {
                Player_ActivateRank(game, static_cast<int>(index));
            }
            break;
        case ControlScriptOp::DeactivateRank:
            if (index <= kLastRankIndex) {
                Player_DeactivateRank(game, static_cast<int>(index));
            }
            break;
        case ControlScriptOp::MoveToFirstStellar:
            Player_MoveToSystemFirstNav(game, static_cast<std::int16_t>(operand), operation);
            break;
        case ControlScriptOp::MoveToSystem:
            if (index <= kLastSystemOrStellarIndex) {
                Player_MoveToSystemFirstNav(game, static_cast<std::int16_t>(operand), operation);
            } else {
                Player_MoveToSystemCenter(game);
            }
            break;
        case ControlScriptOp::QueueSound:
            game.pending_transient_sound = static_cast<std::int16_t>(operand);
            break;
        case ControlScriptOp::StageMessage:
            StageMessage(game, operand);
            break;
        case ControlScriptOp::RenameShip:
            RenameShip(game, operand);
            break;
        case ControlScriptOp::RestoreStellar:
            if (index <= kLastSystemOrStellarIndex) {
                RestoreStellar(game, index);
            }
            break;
        case ControlScriptOp::RevealSystem:
            if (index <= kLastSystemOrStellarIndex) {
                System_RaiseExploredLevel(game, static_cast<std::int16_t>(index), 1);
            }
            break;
        case ControlScriptOp::DestroyStellar:
            if (index <= kLastSystemOrStellarIndex) {
                DestroyStellar(game, index);
            }
            break;
    }
    return true;
}

std::optional<std::string> Str_RandomRow(std::mt19937& engine, std::uint32_t list_id) {
    if (list_id > 0xFFFFu) {
        return std::nullopt;
    }
    const auto id = static_cast<std::int16_t>(static_cast<std::uint16_t>(list_id));
    const std::uint16_t count = Str_CountListEntries(id);
    if (count == 0) {
        return std::nullopt;
    }
    const std::int32_t row = Random_UniformInRange(engine, 0, count - 1);
    return Str_GetListEntry(id, static_cast<std::uint16_t>(row + 1));
}

}  // namespace game
