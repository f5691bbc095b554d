// The mission trace: log lines that let scenario authors follow their control scripts. Switched
// on by KT_MISSION_TRACE, read once at start-up; at level 0 nothing is formatted.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// What the trace prints for a running script: its name ("OnAccept", "cron OnStart", ...) and the
// mission slot it belongs to; a slot with bit 0x8000 set (such as -1) means none.
struct ScriptTraceLabel {
    std::string_view name;
    std::int16_t mission_slot = -1;
};

inline constexpr int kMissionTraceOff = 0;
inline constexpr int kMissionTraceOperations = 1;  // operations and bit changes
inline constexpr int kMissionTraceFull = 2;        // also the script texts

// Sets the process-wide level from KT_MISSION_TRACE (case-sensitive): "full" gives 2; "1", "on"
// or "commands" give 1; anything else, or no variable, gives 0. Call once before the game starts.
void MissionTrace_ReadEnvironment();

bool MissionTrace_IsEnabled();
int MissionTrace_Level();

// Level 2: one Debug line with the script text between double quotes.
void MissionTrace_LogExpression(const ScriptTraceLabel& label, std::string_view text);

// Level 1 and up: one Info line for an applied operation that is not a bit operation.
void MissionTrace_LogBitChange(const ScriptTraceLabel& label, std::uint64_t offset, char operation, int operand,
                               std::string_view description);

// Level 1 and up: one Info line for a control-bit change; operation '!' clears, '^' toggles and
// any other character sets.
void MissionTrace_LogOperatorChange(const ScriptTraceLabel& label, std::uint64_t offset, char operation,
                                    std::uint32_t bit, bool old_value, bool new_value);

void MissionTrace_SetLevelForTesting(int level);

}  // namespace game
