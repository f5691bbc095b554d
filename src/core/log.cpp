// Log sink: one mutex covers formatting, both writes, the one-time file open and the ring.
#include "core/log.hpp"

#include <cstdlib>

namespace game {

Logger& Log_Instance() {
    // Leaked on purpose: the logger must outlive every static destructor that may still log.
    static Logger* const instance = new Logger();
    return *instance;
}

std::string_view Log_LevelName(LogLevel level) {
    switch (level) {
    case kLogDebug: return "DEBUG";
    case kLogInfo: return "INFO";
    case kLogWarn: return "WARN";
    case kLogError: return "ERROR";
    case kLogTodo: return "TODO(decomp)";
    default: return "UNKNOWN";
    }
}

void Log_Write(LogLevel level, std::string_view text) {
    Logger& logger = Log_Instance();
    std::lock_guard<std::mutex> lock(logger.mutex);

    std::string line;
    line.reserve(text.size() + 20);
    line += '[';
    line += Log_LevelName(level);
    line += "] ";
    line += text;
    line += '\n';

    if (stderr != nullptr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }

    // Consulted after the first line reached standard error, so the file still gets every line.
    if (!logger.opened_once) {
        logger.opened_once = true;
        const char* path = std::getenv("KALTESK_LOG_FILE");
        if (path != nullptr && path[0] != '\0') {
            logger.file = std::fopen(path, "w");
        }
    }
    if (logger.file != nullptr) {
        std::fwrite(line.data(), 1, line.size(), logger.file);
        std::fflush(logger.file);
    }

    ++logger.sequence;
    logger.ring.push_back(LogEntry{logger.sequence, static_cast<std::int32_t>(level), std::string(text)});
    while (logger.ring.size() > kLogRingCapacity) {
        logger.ring.pop_front();
    }
}

std::vector<LogEntry> Log_Snapshot() {
    Logger& logger = Log_Instance();
    std::lock_guard<std::mutex> lock(logger.mutex);
    return {logger.ring.begin(), logger.ring.end()};
}

}  // namespace game
