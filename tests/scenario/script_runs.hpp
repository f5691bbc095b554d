// Counts the runs of the rules' scripts through their mission-trace lines: each script a test
// gives is a single bit operation, which logs one line under its run's label.
#pragma once

#include <string>
#include <vector>

#include "core/mission_trace.hpp"
#include "support/log_capture.hpp"

namespace scenario_test {

class ScriptRuns {
public:
    ScriptRuns() { game::MissionTrace_SetLevelForTesting(game::kMissionTraceOperations); }
    ~ScriptRuns() { game::MissionTrace_SetLevelForTesting(game::kMissionTraceOff); }
    ScriptRuns(const ScriptRuns&) = delete;
    ScriptRuns& operator=(const ScriptRuns&) = delete;

    // Runs under `label` since the start or the last Clear.
    int Count(const std::string& label) const {
        const std::string prefix = "[INFO] mission-trace " + label + " +";
        int count = 0;
        for (const std::string& line : log_.Lines()) {
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // The labels of the runs in order.
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        const std::string prefix = "[INFO] mission-trace ";
        for (const std::string& line : log_.Lines()) {
            if (line.rfind(prefix, 0) == 0) {
                labels.push_back(line.substr(prefix.size(), line.find(" +") - prefix.size()));
            }
        }
        return labels;
    }

    void Clear() { log_.Clear(); }

private:
    testkit::LogCapture log_;
};

}  // namespace scenario_test
