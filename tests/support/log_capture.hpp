// Reads the log's in-memory ring: the entries written since a capture began.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/log.hpp"

namespace testkit {

class LogCapture {
public:
    LogCapture();  // remembers the newest sequence number; earlier entries are not reported

    std::vector<game::LogEntry> Entries() const;
    // Each entry as its printed line without the newline, e.g. "[WARN] placement stack underflow".
    std::vector<std::string> Lines() const;
    bool Contains(const std::string& line) const;
    std::size_t Count(const std::string& line) const;
    void Clear();  // forget everything logged so far

private:
    std::uint64_t start_ = 0;
};

}  // namespace testkit
