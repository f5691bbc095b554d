// Finding the independent programs of the cross-checks.
#include "support/independent_tools.hpp"

#include <cstdlib>

#include <unistd.h>

#include "support/child_process.hpp"

namespace testkit {

// Answers what the cross-checks need to know before they run: whether this is a CI run, where a
// program lies on PATH, and whether the system Python has a module. KT_REQUIRE_TOOL combines such
// an answer with the CI check and the message built here.
bool InContinuousIntegration() {
    const char* value = std::getenv("CI");
    return value != nullptr && value[0] != '\0';
}

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // The last folder has no colon after it, so npos is cut to the length. For "/usr/bin:/bin"
        // the ends are 8 and 13, and the next start, 14, ends the loop.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
        // An empty entry would mean the working directory: a test never runs programs from there.
        if (end > start && access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool SystemPythonHasModule(const std::string& module) {
    if (!std::filesystem::exists(kSystemPython)) return false;
    ChildOptions probe;
    probe.arguments = {"-c", "import " + module};
    // Python exits with a non-zero status when the import fails, so the output need not be read.
    return RunChild(kSystemPython, probe).exit_status == 0;
}

std::string MissingToolMessage(const std::string& what, const std::string& package) {
    return what + " is not installed: the cross-check needs the Debian package " + package +
           " (tools/setup --tests installs it)";
}

}  // namespace testkit
