// Log ring reader for tests.
#include "support/log_capture.hpp"

#include <algorithm>

namespace testkit {

namespace {

// Reports log entries by sequence number: a capture keeps the newest number at its start, and
// Entries filters a fresh snapshot for higher ones. Lines formats those entries, and Count and
// Contains search the formatted lines, so each call also sees what was logged since the last.
std::uint64_t NewestSequence() {
    const auto entries = game::Log_Snapshot();
    return entries.empty() ? 0 : entries.back().sequence;
}

}  // namespace

LogCapture::LogCapture() : start_(NewestSequence()) {}

void LogCapture::Clear() {
    start_ = NewestSequence();
}

std::vector<game::LogEntry> LogCapture::Entries() const {
    std::vector<game::LogEntry> result;
    for (auto& entry : game::Log_Snapshot()) {
        if (entry.sequence > start_) {
            result.push_back(std::move(entry));
        }
    }
    return result;
}

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> lines;
    for (const auto& entry : Entries()) {
        lines.push_back("[" + std::string(game::Log_LevelName(entry.level)) + "] " + entry.text);
    }
    return lines;
}

bool LogCapture::Contains(const std::string& line) const {
    return Count(line) > 0;
}

std::size_t LogCapture::Count(const std::string& line) const {
    const auto lines = Lines();
    // The whole line has to match, level prefix included; part of a message does not count.
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace testkit
