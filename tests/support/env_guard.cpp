// Environment guard for tests.
#include "support/env_guard.hpp"

#include <cstdlib>

namespace testkit {

// Changes environment variables and puts them back when the guard is destroyed. Set and Unset both
// save the current value through Remember before they change anything, so repeated edits of one
// name still restore the value from before the first.
void EnvGuard::Remember(const std::string& name) {
    for (const auto& entry : saved_) {
        if (entry.first == name) {
            return;  // the oldest value is the one to restore
        }
    }
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
}

EnvGuard& EnvGuard::Set(const std::string& name, const std::string& value) {
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
    return *this;
}

EnvGuard& EnvGuard::Unset(const std::string& name) {
    Remember(name);
    unsetenv(name.c_str());
    return *this;
}

EnvGuard::~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        // An empty optional marks a variable that did not exist, which must be removed rather than
        // set to empty text.
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
}

}  // namespace testkit
