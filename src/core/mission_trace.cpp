// Mission trace level and lines. Texts from the data are only ever arguments or concatenated,
// never a format string.
#include "core/mission_trace.hpp"

#include <atomic>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "core/log.hpp"

namespace game {

namespace {

// Written once before the game starts and read by the log calls afterwards.
std::atomic<int> g_trace_level{kMissionTraceOff};

// The cast to unsigned makes this a plain bit test: -1 becomes 0xFFFF and has no slot, while 0 to
// 32767 do.
bool HasSlot(const ScriptTraceLabel& label) {
    return (static_cast<std::uint16_t>(label.mission_slot) & 0x8000u) == 0;
}

// "mission-trace NAME slot N" or "mission-trace NAME".
std::string TracePrefix(const ScriptTraceLabel& label) {
    std::string prefix = "mission-trace ";
    prefix += label.name;
    if (HasSlot(label)) {
        prefix += fmt::format(" slot {}", label.mission_slot);
    }
    return prefix;
}

// The "b" marks the number after it as a control bit: clearing bit 42 prints "!b42", setting it
// prints "b42".
std::string_view OperatorName(char operation) {
    switch (operation) {
    case '!': return "!b";
    case '^': return "^b";
    default: return "b";
    }
}

}  // namespace

void MissionTrace_ReadEnvironment() {
    // Starting from off means that an unset, empty or unrecognised variable also replaces a level
    // stored earlier.
    int level = kMissionTraceOff;
    if (const char* value = std::getenv("KT_MISSION_TRACE")) {
        const std::string_view text(value);
        if (text == "full") {
            level = kMissionTraceFull;
        } else if (text == "1" || text == "on" || text == "commands") {
            level = kMissionTraceOperations;
        }
    }
    // The release store pairs with the acquire load in MissionTrace_Level, through which the log
    // functions read the level.
    g_trace_level.store(level, std::memory_order_release);
}

bool MissionTrace_IsEnabled() {
    return MissionTrace_Level() != kMissionTraceOff;
}

int MissionTrace_Level() {
    return g_trace_level.load(std::memory_order_acquire);
}

void MissionTrace_LogExpression(const ScriptTraceLabel& label, std::string_view text) {
    if (MissionTrace_Level() < kMissionTraceFull) {
        return;
    }
    // The text is appended unescaped, so quotes or line breaks inside it appear in the log as they
    // are.
    std::string line = TracePrefix(label);
    line += ": \"";
    line += text;
    line += '"';
    Log_Write(kLogDebug, line);
}

// The operation character is printed unchanged, not through OperatorName. Offset 4, operation 'A',
// operand 128 and description "done" end the line with "+4: A128 -> done".
void MissionTrace_LogBitChange(const ScriptTraceLabel& label, std::uint64_t offset, char operation, int operand,
                               std::string_view description) {
    if (!MissionTrace_IsEnabled()) {
        return;
    }
    std::string line = TracePrefix(label);
    line += fmt::format(" +{}: {}{} -> ", offset, operation, operand);
    line += description;
    Log_Write(kLogInfo, line);
}

// Both values come from the caller and are not compared, so a change that leaves the bit as it was
// is logged too. Clearing bit 42 at offset 7 ends the line with "+7: !b42 true -> false".
void MissionTrace_LogOperatorChange(const ScriptTraceLabel& label, std::uint64_t offset, char operation,
                                    std::uint32_t bit, bool old_value, bool new_value) {
    if (!MissionTrace_IsEnabled()) {
        return;
    }
    std::string line = TracePrefix(label);
    line += fmt::format(" +{}: {}{} {} -> {}", offset, OperatorName(operation), bit, old_value, new_value);
    Log_Write(kLogInfo, line);
}

// The level is stored without a range check. Any value except 0 counts as enabled, but script
// texts need at least 2.
void MissionTrace_SetLevelForTesting(int level) {
    g_trace_level.store(level, std::memory_order_release);
}

}  // namespace game
