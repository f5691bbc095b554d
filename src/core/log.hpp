// The program's one diagnostic channel: leveled lines to standard error, an optional log file
// and an in-memory ring of the most recent entries.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace game {

// 0 Debug, 1 Info, 2 Warn, 3 Error, 4 Todo (a data feature the program approximates or leaves out).
// Any other value is accepted and printed as "UNKNOWN".
using LogLevel = int;
inline constexpr LogLevel kLogDebug = 0;
inline constexpr LogLevel kLogInfo = 1;
inline constexpr LogLevel kLogWarn = 2;
inline constexpr LogLevel kLogError = 3;
inline constexpr LogLevel kLogTodo = 4;

inline constexpr std::size_t kLogRingCapacity = 1000;

struct LogEntry {
    std::uint64_t sequence = 0;  // the first entry of the run is 1
    std::int32_t level = 0;
    std::string text;            // the message alone, without level name or newline
};

struct Logger {
    std::mutex mutex;
    std::deque<LogEntry> ring;
    std::uint64_t sequence = 0;
    std::FILE* file = nullptr;
    bool opened_once = false;  // the environment has been consulted for KALTESK_LOG_FILE
};

// The process-wide logger; created on first use and deliberately never destroyed, so that
// logging from static destructors stays safe.
Logger& Log_Instance();

// The printed name of a level: "DEBUG", "INFO", "WARN", "ERROR", "TODO(decomp)" or "UNKNOWN".
std::string_view Log_LevelName(LogLevel level);

// Writes one finished line. Text from data must come here, never through a format string.
void Log_Write(LogLevel level, std::string_view text);

// A copy of the ring, oldest first (for diagnostics and tests).
std::vector<LogEntry> Log_Snapshot();

// The front-ends always run the format through the formatter, so a literal brace is written doubled.
template <typename... Args>
void Log_Error(fmt::format_string<Args...> format, Args&&... args) {
    Log_Write(kLogError, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Log_Warn(fmt::format_string<Args...> format, Args&&... args) {
    Log_Write(kLogWarn, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Log_Info(fmt::format_string<Args...> format, Args&&... args) {
    Log_Write(kLogInfo, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Log_Todo(fmt::format_string<Args...> format, Args&&... args) {
    Log_Write(kLogTodo, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace game
