// Sets or unsets environment variables for the life of a scope and restores the old values after.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testkit {

class EnvGuard {
public:
    EnvGuard() = default;
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    EnvGuard& Set(const std::string& name, const std::string& value);
    EnvGuard& Unset(const std::string& name);

private:
    void Remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testkit
